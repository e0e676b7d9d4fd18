#pragma once
// Small readings of text shared by the date, minutes and number formats.

#include <QString>
#include <QStringView>

// The number at the start of the text as C's atoi reads it: leading white
// space, an optional sign, then digits up to the first other character;
// 0 when there are none.
int LeadingInt(QStringView text);

// The C locale's digits, nothing wider.
inline bool IsCDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// True when the text is not empty and holds ASCII digits only; inline, as
// the day rows' writes ask it for each value.
inline bool IsAllDigits(QStringView text)
{
  for (const QChar c : text)
    if (!IsCDigit(c))
      return false;
  return !text.isEmpty();
}

// As QString::toLower(), quicker for the ASCII names of tables and columns:
// a name without capitals comes back shared, not copied.
QString LowerCase(const QString& text);

// The text without the blanks at its end (masks are compared without them).
QString CutTrailingBlanks(const QString& text);
