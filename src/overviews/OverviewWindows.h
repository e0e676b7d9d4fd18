#pragma once
// Makes the month overview and its layout dialog known to the main
// frame's commands and to start-up.

void RegisterOverviewWindows();
