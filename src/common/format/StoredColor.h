#pragma once
// Colours as the tables store them: one integer r + 256·g + 65536·b (red in
// the low byte), or -1 for the automatic colour. Some older rows hold the
// automatic colour as 4294967295, which reads back as -1. Every colour
// field converts through these functions.

#include <QColor>
#include <QString>

constexpr int kAutomaticColor = -1;

// The stored value of a column's text; an empty or foreign text is automatic.
int StoredColorFromText(const QString& text);
// The colour of a stored value; automatic (or out of range) gives an invalid QColor.
QColor ColorFromStored(int stored);
// The stored value of a colour; an invalid colour is automatic.
int StoredFromColor(const QColor& color);
