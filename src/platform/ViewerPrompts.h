#pragma once
// Registers the on-screen colour dialog and the help viewer with the seams.
void InstallViewerPrompts();
