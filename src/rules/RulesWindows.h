#pragma once
// Makes the rule editors known to the main frame's commands.

void RegisterRulesWindows();
