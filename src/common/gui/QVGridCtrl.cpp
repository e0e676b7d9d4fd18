/*
 * Fills and sorts a table of text cells and reports edits to the enclosing receiver. An edit
 * passes through three overrides in turn: edit remembers the cell, commitData notes whether its
 * text changed, and closeEditor sends the notice. The two persistent indexes carry the cell from
 * one step to the next.
 */
#include "common/gui/QVGridCtrl.h"

#include "common/gui/Notify.h"

#include <QHeaderView>
#include <utility>

CQVGridCtrl::CQVGridCtrl(QWidget* parent)
    : CQVGridCtrl(parent, true)
{
}

CQVGridCtrl::CQVGridCtrl(QWidget* parent, bool listSettings)
    : QTableWidget(parent)
{
  if (listSettings)
    ApplyListSettings();
}

bool CQVGridCtrl::CreateOverControl(QWidget* parent, int id)
{
  if (!PlaceOverControl(parent, id, this))
    return false;
  // The hidden control keeps its own id, so FindControl with that id still returns it and not the
  // grid; the grid's notices carry -1.
  SetControlId(this, -1);
  return true;
}

void CQVGridCtrl::InsertColumns(int count)
{
  for (int col = 0; col < count; ++col) {
    insertColumn(col);
    setHorizontalHeaderItem(col, new QTableWidgetItem);
    setColumnWidth(col, m_nDefaultColumnWidth);
  }
}

int CQVGridCtrl::SetDefaultColumnWidth(int width)
{
  m_nDefaultColumnWidth = width;
  return width;
}

bool CQVGridCtrl::SetItemValue(int col, int row, const QString& text)
{
  if (col >= columnCount())
    return true;  // Qt would drop the item without taking it
  if (row < 0) {
    if (QTableWidgetItem* title = horizontalHeaderItem(col))
      title->setText(text);
    else if (col >= 0)
      setHorizontalHeaderItem(col, new QTableWidgetItem(text));
    return true;
  }
  // The given number is not kept: with 3 rows, a call for row 10 fills the new row 3, and another
  // call for row 10 appends row 4. Fill a row's further columns under its real number.
  if (row >= rowCount()) {
    row = rowCount();
    insertRow(row);
  }
  if (col >= 0)
    setItem(row, col, new QTableWidgetItem(text));
  return true;
}

bool CQVGridCtrl::Clear(bool keep, bool relayout)
{
  // keep wins over relayout: nothing is laid out again either.
  if (keep)
    return true;
  setRowCount(0);
  if (relayout)
    AdjustLayoutNow();
  return true;
}

void CQVGridCtrl::SetHighlightActiveItem(bool highlight)
{
  setSelectionBehavior(highlight ? SelectRows : SelectItems);
}

void CQVGridCtrl::AdjustLayoutNow()
{
  doItemsLayout();
}

void CQVGridCtrl::OnItemChanged(int row, int col)
{
  NotifyRecord record;
  record.value[0] = col + 1;
  record.value[1] = row;
  record.value[7] = ControlId(this);
  SendNotify(this, NM_GRID_CELLEDITED, record);
}

bool CQVGridCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
  const bool editing = QTableWidget::edit(index, trigger, event);
  // Remembered only when an editor really opened, so a refused attempt does not overwrite the cell
  // of an edit in progress.
  if (editing)
    m_editIndex = index;
  return editing;
}

void CQVGridCtrl::commitData(QWidget* editor)
{
  const int col = m_editIndex.column();
  const int row = m_editIndex.row();
  // The text is compared around the commit, so confirming an unchanged cell sends no notice.
  const QString before = CellText(col, row);
  QTableWidget::commitData(editor);
  if (CellText(col, row) != before)
    m_changedIndex = m_editIndex;
}

// The parent hears of a change once the editor is closed: its handler may
// show a box or fill the grid anew, which must not meet the editor.
void CQVGridCtrl::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
  QTableWidget::closeEditor(editor, hint);
  // Emptied before the notice goes out, so an editor closed from within the handler does not
  // report the same change again. If the row was removed meanwhile, the index is invalid and
  // nothing is sent.
  const QPersistentModelIndex changed = std::exchange(m_changedIndex, QPersistentModelIndex());
  if (changed.isValid())
    OnItemChanged(changed.row(), changed.column());
}

void CQVGridCtrl::ApplyListSettings()
{
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setSortIndicatorShown(true);
  // Section -1 leaves every heading without an arrow until the first click.
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CQVGridCtrl::SortByHeading);
  verticalHeader()->setFixedWidth(30);
  setEditTriggers(NoEditTriggers);
  setSelectionBehavior(SelectRows);
  setSelectionMode(ExtendedSelection);
}

// The heading has turned its arrow already: round on the sorted column,
// ascending on another.
void CQVGridCtrl::SortByHeading(int col)
{
  // Cells hold text and are compared as text, so "10" comes before "9" in ascending order.
  sortItems(col, horizontalHeader()->sortIndicatorOrder());
}

QString CQVGridCtrl::CellText(int col, int row) const
{
  const QTableWidgetItem* cell = item(row, col);
  return cell ? cell->text() : QString();
}
