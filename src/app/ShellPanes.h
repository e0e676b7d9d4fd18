#pragma once
// The shell's own panes of the main window: calendar, navigation toolbox,
// day and accounts, registered under their pane ids once at start-up.

void RegisterShellPanes();
