#pragma once
// Drawing helpers of the print lists' views.

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// The horizontal factor that makes a text fit a width: 1 when it fits, else
// the narrowing it needs, but not below two thirds.
qreal FitFactor(const QFont& font, const QString& text, int width);
// Draws a cell's text inside its rectangle and nowhere else: a text too
// wide for its cell is narrowed to fit (a sign or a digit would be cut
// otherwise), and cut only beyond that.
void DrawClipped(QPainter& painter, const QRect& cell, int flags, const QString& text);
