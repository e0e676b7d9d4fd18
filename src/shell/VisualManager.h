#pragma once
// The program's visual style as a palette of the application: one of four
// colour schemes, optionally tinted with a custom colour.

#include "shell/MonthLayout.h"

void ApplyVisualStyle(const VisualStyle& style);
