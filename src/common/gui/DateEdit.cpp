/*
 * Edits a date in a fixed layout of digit places and dots, and checks date fields and grid cells
 * before saving. OnKeyDown derives m_nCursor from the selection; OnChar relies on that place,
 * edits a copy of the text there with the functions of EditTyping and hands text and cursor to
 * ShowText. GetDate reads the text together with m_setDate, which the textChanged handler clears
 * as soon as the field shows something else.
 */
#include "common/gui/DateEdit.h"

#include "common/format/DateUtil.h"
#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "platform/MessageBox.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {
constexpr int kFourDigitYearLength = 10;  // DD.MM.YYYY
} // namespace

CDateEdit::CDateEdit(QWidget* parent)
    : CKitEdit(parent)
{
  // Once the field shows another text (cleared, typed, set), the date set
  // is forgotten: the same text typed again reads as any typed date.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text != DateToDisplay(m_setDate).left(m_nLength))
      m_setDate.clear();
  });
}

FixedLayout CDateEdit::Layout() const
{
  // The dots stand at places 2 and 5. The long form always lays out ten places, so with m_nLength
  // 8 a two-digit year ends inside the layout and two more digits still fit.
  return {IsLongForm() ? kFourDigitYearLength : m_nLength, {2, 5}, u'.'};
}

QSize CDateEdit::minimumSizeHint() const
{
  QSize size = CKitEdit::minimumSizeHint();
  size.rwidth() += fontMetrics().horizontalAdvance(QString(Layout().length, u'0'));
  return size;
}

QString CDateEdit::GetDate() const
{
  // m_setDate supplies what the text cannot show, such as the year in the short form.
  return DateFieldDate(text(), IsLongForm(), m_setDate);
}

void CDateEdit::SetDate(const QString& date)
{
  setText(DateToDisplay(date).left(m_nLength));
  // This must follow setText, whose textChanged signal runs the handler that clears m_setDate when
  // the new text differs from the old date.
  m_setDate = date;
  if (hasFocus())
    selectAll();  // typing replaces the date set, as on entering the field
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

QString CDateEdit::EmptyPattern() const
{
  return IsLongForm() ? QStringLiteral("__.__.__") : QStringLiteral("__.__");
}

void CDateEdit::focusInEvent(QFocusEvent* event)
{
  CKitEdit::focusInEvent(event);
  // A text without a free place passes -1, the result of indexOf when it finds no "_".
  EnterPlaces(event, text().isEmpty() ? 0 : int(text().indexOf(u'_')));
}

void CDateEdit::OnKeyDown(QKeyEvent* event)
{
  const FixedLayout layout = Layout();
  m_nCursor = CursorAfterKeyDown(layout, SelectionStart(), event->key());
  // Plain arrows are handled here so that the cursor jumps over the dots. With Shift they carry no
  // text and reach the base edit below, which extends the selection.
  const bool plainArrow = (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
                          && !(event->modifiers() & Qt::ShiftModifier);
  if (plainArrow) {
    setCursorPosition(m_nCursor);
  } else if (event->key() == Qt::Key_Delete) {
    QString edited = text();
    // A selection is emptied in place, whereas a single Delete closes the gap. RemoveDigitBefore
    // takes the digit left of its cursor, hence the + 1: Delete at place 3 of 12.34.56 removes the
    // 3 and gives 12.45.6_, with the cursor still at 3.
    if (hasSelectedText())
      ClearPlaces(layout, edited, selectionStart(), selectionEnd());
    else if (m_nCursor < qMin(layout.length, int(edited.size())))
      RemoveDigitBefore(layout, edited, m_nCursor + 1);
    ShowText(edited, m_nCursor);
  } else if (event->text().isEmpty() || event->matches(QKeySequence::SelectAll)
             || event->matches(QKeySequence::Copy)) {
    CKitEdit::OnKeyDown(event);  // moving, selecting and copying as in any edit
  }
}

void CDateEdit::OnChar(QChar ch, QKeyEvent*)
{
  const FixedLayout layout = Layout();
  QString edited = text();
  if (edited.isEmpty())
    edited = EmptyPattern();
  const bool edits = ch == u'\b' || IsAsciiDigit(ch);
  // Typing over a selection replaces it; Backspace only empties it.
  if (edits && hasSelectedText()) {
    m_nCursor = ClearPlaces(layout, edited, selectionStart(), selectionEnd());
    if (ch == u'\b') {
      ShowText(edited, m_nCursor);
      return;
    }
  }
  if (ch == u'\b' && m_nCursor != 0) {
    m_nCursor = RemoveDigitBefore(layout, edited, m_nCursor);
  } else if (IsAsciiDigit(ch) && m_nCursor < layout.length) {
    // Typing 9 and 5 from place 6 of 01.01.1989 gives 01.01.9589 for a moment, then the cut below
    // leaves 01.01.95. A further digit goes to place 8.
    m_nCursor = TypeDigit(layout, edited, m_nCursor, ch);
    // The year's second digit ends a two-digit year, so typing over a
    // four-digit one leaves none of it behind; digits typed on make four.
    if (IsLongForm() && m_nCursor == m_nLength)
      edited.truncate(m_nLength);
  } else if (ch == u'.' && EndPart(layout, edited, m_nCursor)) {
    // "1.1.89" is typed as 01.01.89 is.
  } else if (edited == text()) {
    // An ignored character changes nothing, except in an empty field: there edited already holds
    // the empty pattern, differs from the text and is shown.
    return;
  }
  ShowText(edited, m_nCursor);
}

namespace {
void ShowUnreadableDate(const QString& caption, const QString& text)
{
  // Both values go into one arg call, so a "%1" typed by the user is not replaced in its turn.
  const QString message = QString::fromUtf8("%1: „%2“ ist kein gültiges Datum.\n"
                                            "Bitte das Datum als TT.MM.JJ oder TT.MM.JJJJ (1990 bis 2089) eingeben.")
                            .arg(caption, text);
  ShowMessage(message, MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
}
} // namespace

bool RefuseUnreadableDate(CDateEdit& edit, bool blankAllowed)
{
  if (!edit.GetDate().isEmpty() || (blankAllowed && IsBlankDateText(edit.text())))
    return false;
  ShowUnreadableDate(FieldCaption(&edit, QStringLiteral("Datum")), edit.text());
  edit.setFocus();
  return true;
}

bool RefuseUnreadableDateCell(const CGridBase& grid, int col, int row)
{
  const QString text = grid.GetCellText(col, row);
  if (IsBlankDateText(text) || !DateEditTextToDate(text, true).isEmpty())
    return false;
  ShowUnreadableDate(grid.GetCellText(col, -1), text);
  return true;
}
