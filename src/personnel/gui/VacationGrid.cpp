/*
 * Turns clicks and edits in the grid into stored vacation values. A click on an entry cell opens
 * an edit, the text found there at the start is kept, and at the end only a text that differs from
 * it goes to Store, which parses it, checks it and saves it. A successful save queues RefreshPage,
 * which has the page refill the grid and then puts the cursor and a running edit back.
 */
#include "personnel/gui/VacationGrid.h"

#include "common/data/Globals.h"
#include "common/gui/Notify.h"
#include "common/gui/RefusedStore.h"
#include "personnel/gui/PersPage4.h"
#include "personnel/gui/PersSheet.h"
#include "personnel/VacationCard.h"
#include "platform/MessageBox.h"

#include <QMetaObject>
#include <algorithm>

CVacationGrid::CVacationGrid(CPersPage4& page)
    : m_page(page)
{
}

bool CVacationGrid::IsEntryColumn(int col)
{
  return col == kColHolidays || col == kColAdd || col == kColCorrection;
}

void CVacationGrid::OnLClicked(int col, int row, bool pressed, QPoint point)
{
  if (!IsEntryColumn(col) || row < 0) {
    CGridBase::OnLClicked(col, row, pressed, point);
    return;
  }
  // The press is swallowed here, so the edit opens on the release and the base class sees neither.
  if (pressed)
    return;
  setCurrentCell(row, col);
  StartEdit();
}

bool CVacationGrid::OnEditStarting(int col, int row)
{
  if (!IsEntryColumn(col) || m_page.EditableFileNr().isEmpty())
    return false;
  m_strStartText = GetCellText(col, row);
  m_bEditing = true;
  return true;
}

// Forward the entry cells follow one another: 1, 3, 4, then 1 of the next
// row (the last row stays the last); backward within the row.
bool CVacationGrid::OnEditMoving(int oldCol, int oldRow, int& newCol, int& newRow)
{
  CGridBase::OnEditMoving(oldCol, oldRow, newCol, newRow);
  if (IsEntryColumn(newCol))
    return true;
  // Reached only when the base class proposes a column without entries. A step from column 3 to 2
  // counts as backward and becomes column 1; from column 1 backward the move is refused.
  const bool forward = newRow > oldRow || newCol > oldCol;
  if (!forward) {
    newCol = oldCol == kColCorrection ? kColAdd : kColHolidays;
    newRow = oldRow;
    return oldCol != kColHolidays;
  }
  if (oldCol == kColHolidays && newRow == oldRow) {
    newCol = kColAdd;
  } else if (oldCol == kColAdd && newRow == oldRow) {
    newCol = kColCorrection;
  } else {
    // From column 4 a proposed column 5 ends here: row 2 leads to column 1 of row 3, and the last
    // row to its own column 1.
    newCol = kColHolidays;
    newRow = std::min(oldRow + 1, rowCount() - 1);
  }
  return true;
}

bool CVacationGrid::OnEditFinished(int col, int row, const QString& text, bool cancelled)
{
  // The flag is cleared before anything is stored, so a finish without an accepted start writes
  // nothing.
  const bool editing = m_bEditing;
  m_bEditing = false;
  if (cancelled || !editing || !IsEntryColumn(col) || text == m_strStartText)
    return true;
  return Store(col, row, text);
}

bool CVacationGrid::Store(int col, int row, const QString& text)
{
  double value = 0.0;
  if (!ParseVacationValue(text, value)) {
    ShowMessage(QString::fromUtf8("„%1“ ist keine Zahl. Der bisherige Wert bleibt erhalten.").arg(text),
                MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
    return false;
  }
  const int year = VacationYearOfLabel(GetCellText(-1, row));
  const VacationEntry entry = col == kColHolidays ? VacationEntry::Holidays
                              : col == kColAdd    ? VacationEntry::Add
                                                  : VacationEntry::Correction;
  if (entry == VacationEntry::Correction && !IsVacationCorrectionInRange(value, g_bVacationInHours)) {
    ShowMessage(QString::fromUtf8("%1: eine Korrektur um mehr als %2 %3 ist nicht möglich. Der bisherige Wert bleibt erhalten.")
                  .arg(GetCellText(kColCorrection, -2))
                  .arg(MaxVacationCorrection(g_bVacationInHours))
                  .arg(g_bVacationInHours ? QStringLiteral("Stunden") : QStringLiteral("Tage")),
                MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
    return false;
  }
  DbError error;
  if (year <= 0 || !StoreVacationEntry(m_page.EditableFileNr(), year, entry, value, &error)) {
    TellStoreFailure(error, QString::fromUtf8("Der Wert konnte nicht gespeichert werden."));
    return false;
  }
  // Queued, because the refill must wait until this handler has returned and the edit is closed.
  // With the grid as context object, the call is dropped if the grid is destroyed first.
  QMetaObject::invokeMethod(this, [this] { RefreshPage(); }, Qt::QueuedConnection);
  return true;
}

void CVacationGrid::RefreshPage()
{
  // Position and edit state are read before the notice, since refilling the grid can change them.
  const int col = currentColumn();
  const int row = currentRow();
  const bool editing = state() == EditingState;
  NotifyRecord record;
  SendNotify(this, NM_PERS_REFRESH_VACATION, record);
  if (row < 0 || row >= rowCount())
    return;
  setCurrentCell(row, col);
  if (editing)
    StartEdit();
}
