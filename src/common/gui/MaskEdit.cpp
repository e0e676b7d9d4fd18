/*
 * Edits a fixed number of places by rebuilding the whole text for a key and showing it again with
 * ShowText. Gaining the focus turns blanks and missing places into "_", the two key steps work on
 * that padded text, and losing the focus strips the marks again. The digit edit only narrows the
 * characters let through and leaves the editing to its base.
 */
#include "common/gui/MaskEdit.h"

#include "common/gui/EditTyping.h"
#include "common/format/TextUtil.h"

#include <QFocusEvent>
#include <QKeyEvent>

CMaskEdit::CMaskEdit(QWidget* parent)
    : CKitEdit(parent)
{
}

void CMaskEdit::SetText(const QString& text)
{
  setText(CutTrailingBlanks(text));
}

void CMaskEdit::Clear()
{
  clear();
}

QString CMaskEdit::GetText() const
{
  // Places close up when the marks go: with length 3, "1_3" gives "13 ".
  return StripPlaceholders(text()).leftJustified(m_nLength, u' ');
}

QString CMaskEdit::StripPlaceholders(const QString& text)
{
  return QString(text).remove(u'_');
}

void CMaskEdit::OnKeyDown(QKeyEvent* event)
{
  if (event->key() != Qt::Key_Delete) {
    CKitEdit::OnKeyDown(event);
    return;
  }
  // Delete empties the selection, or the place at the cursor.
  int cursor = SelectionStart();
  QString edited = text();
  if (hasSelectedText())
    RemoveSelection(edited);
  else if (cursor < qMin(m_nLength, int(edited.size())))
    edited[cursor] = u'_';
  ShowText(edited, cursor);
}

void CMaskEdit::RemoveSelection(QString& edited) const
{
  // With length 3 and the "2" of "123" selected, "13" is left and padded to "13_".
  edited.remove(selectionStart(), int(selectedText().size()));
  edited = edited.leftJustified(m_nLength, u'_');
}

void CMaskEdit::OnChar(QChar ch, QKeyEvent*)
{
  int cursor = SelectionStart();
  QString edited = text();
  // Typing over a selection (a proposed number) replaces all of it.
  const bool replacesSelection = hasSelectedText() && (ch == u'\b' || (ch.unicode() >= 32 && ch.unicode() <= 126));
  if (replacesSelection)
    RemoveSelection(edited);
  if (ch.unicode() >= 32 && ch.unicode() <= 126) {
    if (cursor >= m_nLength)
      return;
    WritePlace(edited, cursor++, ch);
  } else if (ch == u'\b') {
    // After a selection Backspace has nothing left to empty, as RemoveSelection has already taken
    // it out.
    if (cursor > 0 && !replacesSelection)
      edited[--cursor] = u'_';
  } else {
    return;
  }
  ShowText(edited, cursor);
}

void CMaskEdit::focusInEvent(QFocusEvent* event)
{
  CKitEdit::focusInEvent(event);
  QString shown = text();
  for (int i = 0; i < qMin(m_nLength, int(shown.size())); ++i)
    if (shown[i] == u' ')
      shown[i] = u'_';
  shown = shown.leftJustified(m_nLength, u'_');
  setText(shown);
  EnterPlaces(event, int(shown.indexOf(u'_')));
}

void CMaskEdit::focusOutEvent(QFocusEvent* event)
{
  CKitEdit::focusOutEvent(event);
  setText(StripPlaceholders(text()));
}

int CMaskEdit::ClickPlace(int place) const
{
  return PlaceForClick(text(), place, m_nLength);
}

CDigitEdit::CDigitEdit(QWidget* parent)
    : CMaskEdit(parent)
{
}

void CDigitEdit::OnChar(QChar ch, QKeyEvent* event)
{
  // Characters below 32 pass so that Backspace still reaches the base edit.
  if (ch.unicode() < 32 || (ch.unicode() >= 48 && ch.unicode() <= 64))
    CMaskEdit::OnChar(ch, event);
}
