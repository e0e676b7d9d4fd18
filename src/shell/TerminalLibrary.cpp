#include "shell/TerminalLibrary.h"

// No driver needs the library yet.
void StartTerminalLibrary() {}

void EndTerminalLibrary() {}
