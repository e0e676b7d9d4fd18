/*
 * Edits the text of fixed-layout fields one character at a time, moving digits while dots and
 * separators stay put. The functions keep no state: the caller passes layout, text and cursor, and
 * must store the new text and cursor together, since the next call builds on both. A "_" marks a
 * free place. TypeTimeChar combines the digit steps with signs and the separator for time layouts;
 * the date edit calls the steps one by one.
 */
#include "common/gui/EditTyping.h"

#include <Qt>
#include <algorithm>

int CursorOffFixed(const FixedLayout& layout, int cursor)
{
  // One step is enough only while no two fixed places stand side by side.
  return layout.IsFixed(cursor) ? cursor + 1 : cursor;
}

int StepLeft(const FixedLayout& layout, int cursor)
{
  if (cursor <= 0)
    return cursor;
  --cursor;
  // From place 3 of DD.MM.YY the cursor passes the dot at 2 and ends at 1. A fixed place at 0 is
  // not jumped, which would lead to -1.
  if (cursor > 0 && layout.IsFixed(cursor))
    --cursor;
  return cursor;
}

int StepRight(const FixedLayout& layout, int cursor)
{
  if (cursor >= layout.length)
    return layout.length;
  ++cursor;
  if (layout.IsFixed(cursor))
    ++cursor;
  return qMin(cursor, layout.length);
}

int CursorAfterKeyDown(const FixedLayout& layout, int selectionStart, int qtKey)
{
  const int cursor = CursorOffFixed(layout, selectionStart);
  if (qtKey == Qt::Key_Left)
    return StepLeft(layout, cursor);
  if (qtKey == Qt::Key_Right)
    return StepRight(layout, cursor);
  return cursor;
}

int PlaceForClick(const QString& text, int place, int length)
{
  const int free = int(text.indexOf(u'_'));
  if (free >= 0 && place > free)
    return free;
  return place >= length ? 0 : place;
}

void WritePlace(QString& text, int place, QChar ch)
{
  // Padding to place + 1 characters makes sure that text[place] exists.
  if (text.size() <= place)
    text = text.leftJustified(place + 1, u'_');
  text[place] = ch;
}

int TypeDigit(const FixedLayout& layout, QString& text, int cursor, QChar digit)
{
  if (cursor >= layout.length)
    return cursor;
  WritePlace(text, cursor, digit);
  ++cursor;
  // In DD.MM.YY a digit typed at place 1 also writes the dot at 2, and the cursor returned is 3.
  if (layout.IsFixed(cursor)) {
    WritePlace(text, cursor, layout.fixedChar);
    ++cursor;
  }
  return cursor;
}

int RemoveDigitBefore(const FixedLayout& layout, QString& text, int cursor)
{
  // The cursor may stand beyond the end of a short text, so the search starts at the last
  // character there is.
  int removed = qMin(cursor, int(text.size())) - 1;
  while (removed >= 0 && layout.IsFixed(removed))
    --removed;
  if (removed < 0)
    return cursor;
  // Close up the digit places after the removed one.
  int to = removed;
  // Backspace at cursor 3 of 12.34.56 removes the 2: the 3, 4, 5 and 6 each move to the digit
  // place before, giving 13.45.6_ and cursor 1.
  for (int from = removed + 1; from < text.size(); ++from) {
    if (layout.IsFixed(from))
      continue;
    text[to] = text[from];
    to = from;
  }
  text[to] = u'_';
  return StepLeft(layout, cursor);
}

bool EndPart(const FixedLayout& layout, QString& text, int& cursor)
{
  int partStart = cursor;
  while (partStart > 0 && !layout.IsFixed(partStart - 1))
    --partStart;
  int partEnd = cursor;
  while (partEnd < layout.length && !layout.IsFixed(partEnd))
    ++partEnd;
  const QString digits = text.mid(partStart, cursor - partStart);
  const bool allDigits = std::all_of(digits.begin(), digits.end(), IsAsciiDigit);
  // After two digits the cursor already stands behind the dot, so a dot typed then finds no digits
  // and is refused. In a year no fixed place follows, and partEnd reaches the length.
  if (digits.isEmpty() || !allDigits || partEnd >= layout.length)
    return false;
  text = text.leftJustified(partEnd + 1, u'_');
  // Only the digits before the cursor count: a dot typed at cursor 1 of "12." gives "01.", and the
  // 2 is dropped.
  text.replace(partStart, partEnd - partStart, digits.rightJustified(partEnd - partStart, u'0'));
  text[partEnd] = layout.fixedChar;
  cursor = partEnd + 1;
  return true;
}

FixedLayout MaskLayout(const QString& mask, QChar inputPlace)
{
  FixedLayout layout{int(mask.size()), {}, {}};
  // "+AAA:AA" gives length 7 and the fixed places 0 and 4; the ":" overwrites the "+" as
  // fixedChar.
  for (int place = 0; place < mask.size(); ++place) {
    if (mask[place] != inputPlace) {
      layout.fixedPlaces.append(place);
      layout.fixedChar = mask[place];
    }
  }
  return layout;
}

int ClearPlaces(const FixedLayout& layout, QString& text, int from, int to)
{
  for (int place = from; place < qMin(to, int(text.size())); ++place)
    if (!layout.IsFixed(place))
      text[place] = u'_';
  return CursorOffFixed(layout, from);
}

namespace {
// The separator typed among the hours: the hours typed so far move right up
// to it ("7:" shows " 7:__"), and the minutes are typed afresh.
bool TypeSeparator(const TimeLayout& layout, QString& text, int& cursor)
{
  // A layout without fixed places yields -1 here, and the separator is then refused below.
  const int separator = layout.places.fixedPlaces.value(0, -1);
  const int first = layout.digitSkipsSign ? 1 : 0;
  cursor = qMax(cursor, first);
  if (cursor >= separator)
    return false;
  QString hours = text.mid(first, cursor - first);
  // A separator typed first means zero hours: in HH:MM it gives " 0:__" with the cursor at 3.
  if (hours.isEmpty())
    hours = QStringLiteral("0");
  const QString sign = text.leftJustified(first, u'_').left(first);
  // In ±HH:MM, "-7_:__" with the cursor at 2 becomes "- 7:__" and the cursor goes to 4. Minutes
  // already there are lost.
  text = sign + hours.rightJustified(separator - first, u' ') + layout.places.fixedChar
         + QString(layout.places.length - separator - 1, u'_');
  cursor = separator + 1;
  return true;
}
} // namespace

bool TypeTimeChar(const TimeLayout& layout, QString& text, int& cursor, QChar ch)
{
  if (ch == layout.places.fixedChar)
    return TypeSeparator(layout, text, cursor);
  if (IsAsciiDigit(ch)) {
    if (cursor == 0 && layout.digitSkipsSign)
      cursor = 1;
    if (cursor >= layout.places.length)
      return false;
    cursor = TypeDigit(layout.places, text, cursor, ch);
    return true;
  }
  if (ch == u'\b') {
    if (cursor < layout.firstBackspace)
      return false;
    cursor = RemoveDigitBefore(layout.places, text, cursor);
    return true;
  }
  if (ch != u'+' && ch != u'-')
    return false;
  if (layout.signAnywhere) {
    WritePlace(text, 0, ch == u'-' ? u'-' : u' ');
    // The cursor stays where it is, so the sign can change in the middle of typing.
    return true;
  }
  if (cursor != 0)
    return false;
  WritePlace(text, 0, ch);
  cursor = 1;
  return true;
}
