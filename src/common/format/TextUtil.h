#pragma once
// Small readings of text shared by the date, minutes and number formats.

#include <QString>
#include <QStringView>

// The number at the start of the text as C's atoi reads it: leading white
// space, an optional sign, then digits up to the first other character;
// 0 when there are none.
int LeadingInt(QStringView text);

// True when the text is not empty and holds ASCII digits only.
bool IsAllDigits(QStringView text);

// The text without the blanks at its end (masks are compared without them).
QString CutTrailingBlanks(const QString& text);
