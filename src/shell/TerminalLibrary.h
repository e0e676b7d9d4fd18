#pragma once
// The terminal makers' library is started once when the program starts and
// ended when it ends. Nothing reads the results; the drivers that need the
// library do their work inside these calls.

void StartTerminalLibrary();
void EndTerminalLibrary();
