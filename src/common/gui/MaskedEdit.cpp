/*
 * Edits a text laid out by a mask, in which typing, Delete and Backspace write to the input places
 * and step over the fixed characters. A key handler copies the text, searches the mask forwards or
 * backwards for its place, alters the copy and shows it with the new cursor. A search that finds
 * nothing ends at the mask's length or at -1, and the handlers test for that before they index the
 * text.
 */
#include "common/gui/MaskedEdit.h"

#include "common/gui/EditTyping.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {
constexpr QChar kInputPlace = u'A';
constexpr QChar kEmptyPlace = u' ';
} // namespace

CMaskedEdit::CMaskedEdit(QWidget* parent)
    : CKitEdit(parent)
{
}

void CMaskedEdit::SetMask(const QString& mask)
{
  m_strMask = mask;
  setMaxLength(qMax(1, int(mask.size())));
  ShowText(EmptyText(), NextInputPlace(0));
}

QString CMaskedEdit::EmptyText() const
{
  QString empty = m_strMask;
  for (QChar& ch : empty)
    if (ch == kInputPlace)
      ch = kEmptyPlace;
  return empty;
}

bool CMaskedEdit::IsInputPlace(int place) const
{
  return place >= 0 && place < m_strMask.size() && m_strMask[place] == kInputPlace;
}

int CMaskedEdit::NextInputPlace(int place) const
{
  while (place < m_strMask.size() && !IsInputPlace(place))
    ++place;
  return place;
}

int CMaskedEdit::PreviousInputPlace(int place) const
{
  do
    --place;
  while (place >= 0 && !IsInputPlace(place));
  return place;
}

void CMaskedEdit::SetInputText(const QString& text)
{
  QString shown = EmptyText();
  // Text and mask are matched by index, so the text must bring the fixed characters along:
  // "123:45" fills "AAA:AA", while in "12345" the "4" falls on the colon and is left out.
  for (int place = 0; place < shown.size() && place < text.size(); ++place)
    if (IsInputPlace(place) || text[place] == m_strMask[place])
      shown[place] = text[place];
  ShowText(shown, NextInputPlace(0));
}

int CMaskedEdit::ClickPlace(int place) const
{
  // In "AAA:AA" a click at 6 has no input place at or after it and is moved; one at 3, before the
  // colon, stays.
  if (NextInputPlace(place) < m_strMask.size())
    return place;
  const int empty = FirstEmptyPlace();
  return empty >= 0 ? empty : NextInputPlace(0);
}

int CMaskedEdit::FirstEmptyPlace() const
{
  const QString shown = text();
  for (int input = NextInputPlace(0); input < m_strMask.size(); input = NextInputPlace(input + 1))
    if (input >= shown.size() || shown[input] == kEmptyPlace)
      return input;
  return -1;
}

void CMaskedEdit::focusInEvent(QFocusEvent* event)
{
  CKitEdit::focusInEvent(event);
  EnterPlaces(event, FirstEmptyPlace());
}

int CMaskedEdit::EmptySelection(QString& edited) const
{
  for (int place = selectionStart(); place < selectionEnd() && place < edited.size(); ++place)
    if (IsInputPlace(place))
      edited[place] = kEmptyPlace;
  return NextInputPlace(selectionStart());
}

void CMaskedEdit::OnKeyDown(QKeyEvent* event)
{
  if (event->key() != Qt::Key_Delete) {
    CKitEdit::OnKeyDown(event);
    return;
  }
  QString edited = text();
  if (hasSelectedText()) {
    // EmptySelection runs before the body of ShowText, so the reference passed along already shows
    // the blanked text, and the selection is read before setText drops it.
    ShowText(edited, EmptySelection(edited));
    return;
  }
  const int place = NextInputPlace(SelectionStart());
  if (place >= m_strMask.size())
    return;
  edited[place] = kEmptyPlace;
  ShowText(edited, place);
}

void CMaskedEdit::OnChar(QChar ch, QKeyEvent*)
{
  QString edited = text();
  const FixedLayout layout = MaskLayout(m_strMask, kInputPlace);
  int cursor = SelectionStart();
  if (ch == layout.fixedChar && !hasSelectedText() && EndPart(layout, edited, cursor)) {
    ShowText(edited, cursor);  // "5.3.1990" is typed as 05.03.1990 is
    return;
  }
  const bool edits = ch == u'\b' || ch.isLetterOrNumber();
  // Typing over a selection replaces it; Backspace only empties it.
  if (edits && hasSelectedText()) {
    const int start = EmptySelection(edited);
    if (ch == u'\b' || start >= m_strMask.size()) {
      ShowText(edited, start);
      return;
    }
    edited[start] = ch;
    ShowText(edited, NextInputPlace(start + 1));
    return;
  }
  if (ch == u'\b') {
    // From 4 in "012:34" the search skips the colon at 3 and empties place 2, giving "01 :34" with
    // the cursor at 2.
    const int place = PreviousInputPlace(SelectionStart());
    if (place < 0)
      return;
    edited[place] = kEmptyPlace;
    ShowText(edited, place);
    return;
  }
  const int place = NextInputPlace(SelectionStart());
  // A separator that EndPart did not take is refused here.
  if (!ch.isLetterOrNumber() || place >= m_strMask.size())
    return;
  edited[place] = ch;
  ShowText(edited, NextInputPlace(place + 1));
}
