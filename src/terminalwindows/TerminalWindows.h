#pragma once
// Makes the terminal set-up dialogs known to the main frame's commands.

void RegisterTerminalWindows();
