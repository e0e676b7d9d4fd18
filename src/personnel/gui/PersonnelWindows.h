#pragma once
// Makes the organisation master tables and the change log known to the
// main frame's commands.

void RegisterPersonnelWindows();
