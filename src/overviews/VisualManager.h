#pragma once
// The program's visual style as a palette of the application: one of four
// colour schemes, optionally tinted with a custom colour. Start-up and the
// month-overview layout dialog apply it through the one function here.

#include "shell/MonthLayout.h"

// Applies a style as the kit's visual manager took it: a set custom flag
// starts from the blue scheme with the colour as tint (the automatic colour
// tints nothing), a cleared flag removes the tint, and scheme -1 keeps the
// scheme in force. A running main window is re-laid out and repainted at once.
void ApplyVisualStyle(const VisualStyle& style);

// The scheme and tint in force (custom: a tint is set).
VisualStyle CurrentVisualStyle();
