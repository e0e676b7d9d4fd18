/*
 * Turns keys into edits of a fixed time pattern that subclasses supply through Layout. OnKeyDown
 * must run before OnChar, since it sets the m_nCursor at which the character is then typed.
 */
#include "common/gui/TimeLayoutEdit.h"

#include "common/gui/Notify.h"
#include "common/gui/VirtualKey.h"

#include <QKeyEvent>

CTimeLayoutEdit::CTimeLayoutEdit(QWidget* parent)
    : CKitEdit(parent)
{
}

void CTimeLayoutEdit::OnKeyDown(QKeyEvent* event)
{
  const int key = event->key();
  m_nCursor = CursorAfterKeyDown(Layout().places, SelectionStart(), key);
  // Other keys change only m_nCursor here; the visible cursor stays put.
  if (key == Qt::Key_Left || key == Qt::Key_Right)
    setCursorPosition(m_nCursor);
  if (SendsKeyNotice()) {
    NotifyRecord record;
    record.code = VirtualKeyOf(key);
    SendNotify(this, NM_TIMEEDIT_KEY, record);
  }
}

void CTimeLayoutEdit::OnChar(QChar ch, QKeyEvent*)
{
  QString edited = text();
  // A character that TypeTimeChar refuses leaves the field as it is.
  if (TypeTimeChar(Layout(), edited, m_nCursor, ch))
    ShowText(edited, m_nCursor);
}

int CTimeLayoutEdit::ClickPlace(int place) const
{
  return PlaceForClick(text(), place, Layout().places.length);
}

void CTimeLayoutEdit::focusInEvent(QFocusEvent* event)
{
  CKitEdit::focusInEvent(event);
  if (text().isEmpty())
    ShowText(Layout().emptyPattern, 0);
}
