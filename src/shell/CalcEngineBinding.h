#pragma once
// The terminal functions recalculate through the seam of the terminal core;
// at start-up the program binds the time calculation engine to it.

void BindCalcEngine();
