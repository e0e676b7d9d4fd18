#pragma once
// Makes the month overview known to the main frame's commands and to
// start-up.

void RegisterOverviewWindows();
