#include "common/gui/DateEdit.h"

#include "common/format/DateUtil.h"

#include <QKeyEvent>

namespace {
constexpr int kFourDigitYearLength = 10;  // DD.MM.YYYY
} // namespace

CDateEdit::CDateEdit(QWidget* parent)
    : CKitEdit(parent)
{
}

FixedLayout CDateEdit::Layout() const
{
  return {IsLongForm() ? kFourDigitYearLength : m_nLength, {2, 5}, u'.'};
}

QString CDateEdit::GetDate() const
{
  return DateEditTextToDate(text(), IsLongForm());
}

void CDateEdit::SetDate(const QString& date)
{
  setText(DateToDisplay(date).left(m_nLength));
}

QString CDateEdit::IncrementDay()
{
  setText(IncrementDisplayDay(text(), IsLongForm()));
  return text();
}

QString CDateEdit::DecrementDay()
{
  setText(DecrementDisplayDay(text(), IsLongForm()));
  return text();
}

int CDateEdit::GetWeekday(QString* pName) const
{
  return GetWeekdayName(GetDate(), pName);
}

int CDateEdit::ClickPlace(int place) const
{
  return PlaceForClick(text(), place, m_nLength);
}

void CDateEdit::OnKeyDown(QKeyEvent* event)
{
  m_nCursor = CursorAfterKeyDown(Layout(), SelectionStart(), event->key());
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
    setCursorPosition(m_nCursor);
}

void CDateEdit::OnChar(QChar ch, QKeyEvent*)
{
  const FixedLayout layout = Layout();
  QString edited = text();
  if (edited.isEmpty())
    edited = IsLongForm() ? QStringLiteral("__.__.__") : QStringLiteral("__.__");
  if (ch == u'\b' && m_nCursor != 0)
    m_nCursor = RemoveDigitBefore(layout, edited, m_nCursor);
  else if (IsAsciiDigit(ch) && m_nCursor < layout.length)
    m_nCursor = TypeDigit(layout, edited, m_nCursor, ch);
  else if (edited == text())
    return;
  ShowText(edited, m_nCursor);
}
