/*
 * Scans text by hand with ASCII rules, so a wider Unicode digit or space ends a scan; LowerCase
 * alone leaves text beyond ASCII to Qt.
 */
#include "common/format/TextUtil.h"

#include <limits>

namespace {
// The C locale's white space, nothing wider.
bool IsCSpace(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
} // namespace

int LeadingInt(QStringView text)
{
  qsizetype i = 0;
  while (i < text.size() && IsCSpace(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
    negative = text[i++] == u'-';
  // Saturates instead of overflowing on an absurdly long digit run.
  constexpr qint64 limit = std::numeric_limits<int>::max();
  // Capped after each digit, the value times 10 plus 9 fits 64 bits, and its negation fits an int.
  qint64 value = 0;
  for (; i < text.size() && IsCDigit(text[i]); ++i)
    value = qMin(value * 10 + (text[i].unicode() - u'0'), limit);
  return static_cast<int>(negative ? -value : value);
}

QString LowerCase(const QString& text)
{
  bool capitals = false;
  for (const QChar c : text) {
    // One character beyond ASCII, such as "Ä", sends the whole text to Qt.
    if (c.unicode() > 0x7f)
      return text.toLower();
    capitals = capitals || (c >= u'A' && c <= u'Z');
  }
  if (!capitals)
    return text;
  QString lower = text;
  for (QChar& c : lower)
    if (c >= u'A' && c <= u'Z')
      c = QChar(c.unicode() + (u'a' - u'A'));
  return lower;
}

QString CutTrailingBlanks(const QString& text)
{
  qsizetype end = text.size();
  // Tabs stay; a text of blanks only becomes empty.
  while (end > 0 && text[end - 1] == u' ')
    --end;
  return text.left(end);
}
