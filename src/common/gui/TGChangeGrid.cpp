/*
 * Keeps the grid's cells and the row list m_rows in step. Cell text reaches the list through
 * WriteCellIntoRow, called when the current cell moves or through WriteCurrentCell; ShowRow goes
 * the other way. While rows are added or removed, m_bRebuilding holds back that writing, because
 * cell and list indexes may not match then. Grid row and list index are the same number
 * throughout.
 */
#include "common/gui/TGChangeGrid.h"

#include "common/data/Database.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "common/gui/DateEdit.h"
#include "platform/MessageBox.h"

#include <QScopedValueRollback>

CTGChangeGrid::CTGChangeGrid(QWidget* parent)
    : CGridBase(parent)
{
  setEditTriggers(AnyKeyPressed);  // typing into a cell edits it as a double click does
}

// While rows come and go the current cell moves, but the cells it leaves
// belong to the rows as they were: nothing is written into the row list.
void CTGChangeGrid::ShowRowCount()
{
  const QScopedValueRollback rebuilding(m_bRebuilding, true);
  setRowCount(static_cast<int>(m_rows.size()));
}

void CTGChangeGrid::RemoveRow(int row)
{
  if (row < 0 || row >= static_cast<int>(m_rows.size()))
    return;
  const QScopedValueRollback rebuilding(m_bRebuilding, true);
  removeRow(row);
  m_rows.erase(m_rows.begin() + row);
  RedrawAll();
}

void CTGChangeGrid::ShowRow(int row)
{
  // The index is not checked: the row must be in the list, and the grid must already have it
  // (ShowRowCount).
  const TGChangeRow& entry = m_rows[row];
  const auto shown = [](const QString& date) { return date.isEmpty() ? QString() : DateToDisplay(date); };
  SetCellText(kColName, row, entry.name);
  SetCellText(kColFrom, row, shown(entry.fromDate));
  SetCellText(kColTo, row, shown(entry.toDate));
  SetCellMask(kColFrom, row, kDateCellMask);
  SetCellMask(kColTo, row, kDateCellMask);
}

int CTGChangeGrid::AppendRow()
{
  // The cell being edited may hold the first day that the next test looks for, so it is written
  // into its row first.
  WriteCurrentCell();
  if (!m_rows.empty() && m_rows.back().fromDate.isEmpty()) {
    ShowMessage(QStringLiteral("Erst vorherige Einträge füllen !!!"));
    return -1;
  }
  m_rows.push_back({});
  ShowRowCount();
  const int added = static_cast<int>(m_rows.size()) - 1;
  ShowRow(added);
  // With row 0 open from 01.01. and row 1 starting 01.03., adding row 2 ends row 0 on 01.03., the
  // same day. Only the row two above the new one is looked at; cell and list are both set.
  if (added >= 2 && m_rows[added - 2].toDate.isEmpty()) {
    SetCellText(kColTo, added - 2, GetCellText(kColFrom, added - 1));
    m_rows[added - 2].toDate = m_rows[added - 1].fromDate;
  }
  return added;
}

bool CTGChangeGrid::CheckDates()
{
  for (int row = 0; row < rowCount(); ++row) {
    for (int col : {kColFrom, kColTo}) {
      if (!RefuseUnreadableDateCell(*this, col, row))
        continue;
      setCurrentCell(row, col);
      setFocus();
      return false;
    }
  }
  return true;
}

void CTGChangeGrid::WriteCellIntoRow(int col, int row)
{
  // Also catches the row -1 of a grid without a current cell.
  if (row < 0 || row >= static_cast<int>(m_rows.size()))
    return;
  TGChangeRow& entry = m_rows[row];
  const QString text = GetCellText(col, row);
  switch (col) {
  case kColName:
    entry.name = text;
    // The result is ignored: a name that TimeGroupCodeOfName does not find leaves the old code
    // beside the new name.
    if (m_nameLookup)
      m_nameLookup(text, entry.timeGroup);
    break;
  case kColFrom:
    // An emptied first day leaves the row's day as it was.
    if (!IsBlankDateText(text))
      entry.fromDate = DateFieldDate(text, true, entry.fromDate);
    break;
  case kColTo:
    entry.toDate = DateFieldDate(text, true, entry.toDate);
    break;
  default:
    break;
  }
}

void CTGChangeGrid::OnCellChanged(int oldCol, int newCol, int oldRow, int newRow)
{
  // A negative old index means that no cell was left. The row is written before the base class
  // handles the move.
  if (!m_bRebuilding && oldCol >= 0 && oldRow >= 0 && (oldCol != newCol || oldRow != newRow))
    WriteCellIntoRow(oldCol, oldRow);
  CGridBase::OnCellChanged(oldCol, newCol, oldRow, newRow);
}

void CTGChangeGrid::OnDClicked(int col, int row, QPoint point)
{
  // Making the cell current first writes the cell being left into its row. The base class gets the
  // double click only when no edit starts, as in a read-only grid.
  setCurrentCell(row, col);
  if (!StartEdit())
    CGridBase::OnDClicked(col, row, point);
}

bool CTGChangeGrid::OnEditStarting(int, int) { return !m_bReadOnly; }

bool CTGChangeGrid::OnEditMoving(int oldCol, int oldRow, int& newCol, int& newRow)
{
  // The base class picks the target first; a target in column 0 then becomes column 1 of the same
  // row.
  const bool goOn = CGridBase::OnEditMoving(oldCol, oldRow, newCol, newRow);
  // Going on by the keyboard skips the name.
  if (newCol == kColName)
    newCol = kColFrom;
  return goOn;
}

bool CTGChangeGrid::OnMenuOpening(int col, int row, int section)
{
  EmptyMenu();
  if (section == GRID && col >= 0 && row >= 0)
    AddMenuItem(kDeleteEntry, QStringLiteral("Eintrag löschen"));
  return CGridBase::OnMenuOpening(col, row, section);
}

void CTGChangeGrid::OnMenuCommand(int col, int row, int section, int item)
{
  if (item == kDeleteEntry && row >= 0 && row < static_cast<int>(m_rows.size())) {
    // With a hook set, the row stays until the owner calls RemoveRow.
    if (m_deleteHook)
      m_deleteHook(row);
    else
      RemoveRow(row);
    return;
  }
  CGridBase::OnMenuCommand(col, row, section, item);
}

bool TimeGroupCodeOfName(const QString& name, int& code)
{
  Snapshot result;
  // Among rows with the same name the lowest rec_num wins. When the query fails, finds no row or
  // finds a null code, the caller's code stays untouched.
  if (!theDatabase.QueryBound(QStringLiteral("SELECT code FROM departm WHERE name=? ORDER BY name, rec_num LIMIT 1"),
                              name, result)
      || result.rows.empty() || !result.rows[0][0])
    return false;
  code = LeadingInt(*result.rows[0][0]);
  return true;
}
