#pragma once
// Makes the month overview, its layout dialog and the print lists known to
// the main frame's commands and to start-up.

void RegisterOverviewWindows();
