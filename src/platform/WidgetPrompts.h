#pragma once
// Registers the on-screen message box and file dialog with the seams.
void InstallWidgetPrompts();
