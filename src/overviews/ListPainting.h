#pragma once
// Drawing helpers of the print lists' views.

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// Arial at a height in layout units (hundredths of an inch).
QFont ListFont(int height, int weight, bool underline = false);
// Draws a cell's text inside its rectangle and nowhere else: the fonts here
// run wider than the lists were laid out for.
void DrawClipped(QPainter& painter, const QRect& cell, int flags, const QString& text);
