/*
 * Splits a key press in a line edit into a key-down step and a character step that derived edits
 * can override separately. keyPressEvent runs both in that order, and TypedChar decides in either
 * step whether the press types a character, so by default exactly one of them hands the press to
 * QLineEdit. The mouse handlers let Qt act first and then correct its cursor or selection.
 */
#include "common/gui/KitEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
bool IsDialogKey(const QKeyEvent* event)
{
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Escape: return true;
  default: return false;
  }
}

// The character a key types, as Windows would deliver it; none for keys
// that only act on key-down (Delete, select all and copy among them).
QChar TypedChar(const QKeyEvent* event)
{
  if (event->key() == Qt::Key_Delete || event->text().isEmpty() || event->matches(QKeySequence::SelectAll)
      || event->matches(QKeySequence::Copy))
    return {};
  return event->text().front();
}
} // namespace

CKitEdit::CKitEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void CKitEdit::keyPressEvent(QKeyEvent* event)
{
  if (IsDialogKey(event)) {
    // An ignored key event goes on to the parent widget, so Return reaches the dialog instead of
    // ending here.
    event->ignore();
    return;
  }
  OnKeyDown(event);
  const QChar ch = TypedChar(event);
  if (!ch.isNull())
    OnChar(ch, event);
}

void CKitEdit::mousePressEvent(QMouseEvent* event)
{
  QLineEdit::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && !hasSelectedText())
    setCursorPosition(ClickPlace(cursorPosition()));
}

void CKitEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
  QLineEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && SelectsAllOnDoubleClick())
    selectAll();
}

void CKitEdit::OnKeyDown(QKeyEvent* event)
{
  if (TypedChar(event).isNull())
    QLineEdit::keyPressEvent(event);
}

void CKitEdit::OnChar(QChar, QKeyEvent* event)
{
  QLineEdit::keyPressEvent(event);
}

void CKitEdit::ShowText(const QString& text, int place)
{
  // setText drops the selection and moves the cursor to the end, so the place must be set after
  // it.
  setText(text);
  setCursorPosition(place);
}

void CKitEdit::EnterPlaces(const QFocusEvent* event, int firstFree)
{
  if (event->reason() == Qt::MouseFocusReason)
    return;  // the click places the cursor
  if (firstFree >= 0)
    setCursorPosition(firstFree);
  else
    selectAll();
}

int CKitEdit::SelectionStart() const
{
  return hasSelectedText() ? selectionStart() : cursorPosition();
}
