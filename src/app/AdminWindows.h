#pragma once
// The administrator's tools of the database menu, registered by class name
// for the frame's commands.

void RegisterAdminWindows();
