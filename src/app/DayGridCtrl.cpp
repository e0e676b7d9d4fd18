/*
 * Supplies the list grid on which the day pane shows its facts, accounts and bookings. Rows are
 * appended through AddRow, which stores the group name in a hidden column, and filled through
 * SetCell, which settles whether a cell can be edited and how it is aligned. AddGroupRow builds
 * the heading on both.
 */
#include "app/DayGridCtrl.h"

#include "common/gui/Notify.h"

#include <QHeaderView>
#include <algorithm>

namespace {
// The fixed look of the day lists.
void ApplyDayListColours(QTableWidget* grid)
{
  QPalette colours = grid->palette();
  colours.setColor(QPalette::Base, QColor(255, 255, 255));
  colours.setColor(QPalette::AlternateBase, QColor(242, 245, 250));
  colours.setColor(QPalette::Highlight, QColor(196, 214, 240));
  colours.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
  grid->setPalette(colours);
  grid->setAlternatingRowColors(true);
}
} // namespace

CBookingGridItem::CBookingGridItem(const QString& text)
    : QTableWidgetItem(text, QTableWidgetItem::UserType)
{
  setFlags(flags() & ~Qt::ItemIsEditable);
}

// widths needs an entry for the hidden group column too, as in {100, 99, 0}; its index is fixed by
// kGroupColumn, so a list has at least three columns.
CDayGridCtrl::CDayGridCtrl(QWidget* parent, int id, const std::vector<int>& widths,
                           const std::vector<int>& rightAligned)
    : CQVGridCtrl(parent, false)
    , m_rightAligned(rightAligned)
{
  SetControlId(this, id);
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  ApplyDayListColours(this);
  setSelectionBehavior(SelectItems);
  setSelectionMode(SingleSelection);
  setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
  InsertColumns(int(widths.size()));
  for (int column = 0; column < int(widths.size()); ++column)
    setColumnWidth(column, widths[column]);
  setColumnHidden(kGroupColumn, true);
}

QString CDayGridCtrl::GetGroupName(int groupColumn, int row) const
{
  const QTableWidgetItem* cell = item(row, groupColumn);
  return cell ? cell->text() : QString();
}

void CDayGridCtrl::AddGroupRow(const QString& name)
{
  // AddRow must come first: it stores the name in the group column, from which the heading text is
  // read back. The heading then spans the full width of the row.
  const int row = AddRow(name);
  auto* heading = new QTableWidgetItem(GetGroupName(kGroupColumn, row));
  QFont bold = font();
  bold.setBold(true);
  heading->setFont(bold);
  SetCell(row, 0, heading, false);
  setSpan(row, 0, 1, columnCount());
}

int CDayGridCtrl::AddRow(const QString& group)
{
  const int row = rowCount();
  insertRow(row);
  SetCell(row, kGroupColumn, new QTableWidgetItem(group), false);
  return row;
}

void CDayGridCtrl::SetCell(int row, int column, QTableWidgetItem* cell, bool editable)
{
  // The editable argument overrides the flags the cell came with, even those set by
  // CBookingGridItem. The table owns the cell after setItem and deletes the one it replaces.
  cell->setFlags(editable ? cell->flags() | Qt::ItemIsEditable : cell->flags() & ~Qt::ItemIsEditable);
  if (std::find(m_rightAligned.begin(), m_rightAligned.end(), column) != m_rightAligned.end())
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setItem(row, column, cell);
}

int CDayGridCtrl::ContentHeight() const
{
  // Counts default row heights, not actual ones: a heading and two rows of 30 pixels give 30 * (3
  // + 1) = 120.
  const int rowHeight = verticalHeader()->defaultSectionSize();
  return rowCount() == 0 ? rowHeight : rowHeight * (rowCount() + 1);
}

void CDayGridCtrl::SetReadOnly(bool readOnly)
{
  // Only the ways to start an edit change here. The flags of the cells stay, so cells set as not
  // editable remain so when the list is writable. The triggers repeat those of the constructor;
  // keep both alike.
  setEditTriggers(readOnly ? NoEditTriggers : DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
}
