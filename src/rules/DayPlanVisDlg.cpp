/*
 * Shows a stored day plan as a grid of coloured quarter hours. When the dialog opens, the grid
 * gets its size, headings and borders first; then the bars of the plan are loaded, laid out by the
 * model and copied cell by cell into the grid. The model decides colours, texts and runs, while
 * the code here only transfers them. The plan code must be set before that point, as the plan is
 * read just once.
 */
#include "rules/DayPlanVisDlg.h"

#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1076;
constexpr int kColumnWidth = 8;
constexpr int kRowHeight = 25;
constexpr int kColumnsPerHour = 4;
constexpr int kDayColumns = 96;
} // namespace

CDayPlanVisDlg::CDayPlanVisDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Tagesplanvisualisierung"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddControl(IDC_VIS_GRID, &m_grid));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_btnCancel.setText(QStringLiteral("Abbrechen"));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons);
}

void CDayPlanVisDlg::OnInitDialog()
{
  BuildGrid();
  DrawPlan();
}

// Three heading rows: the two days, their hours, a thin empty row. A line
// left of each hour, and one under the last row.
void CDayPlanVisDlg::BuildGrid()
{
  const int columns = CDayPlanVisModel::kColumns;
  const int rows = CDayPlanVisModel::kRows;
  m_grid.SetColCount(columns);
  m_grid.setRowCount(rows);
  m_grid.verticalHeader()->hide();
  // A header section cannot be narrower than its minimum, so this is lowered to let the columns be
  // 8 pixels wide.
  m_grid.horizontalHeader()->setMinimumSectionSize(1);
  m_grid.horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  m_grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
  m_grid.AllowSizing(false, false);
  m_grid.setSelectionMode(QAbstractItemView::NoSelection);
  m_grid.setFocusPolicy(Qt::NoFocus);
  m_grid.SetHeadingRowCount(3);
  m_grid.SetHeadingRowHeight(-3, 20);
  m_grid.SetHeadingRowHeight(-2, 20);
  m_grid.SetHeadingRowHeight(-1, 5);
  m_grid.SetCellText(0, -3, QStringLiteral("aktueller Tag"));
  m_grid.JoinCells(0, -3, kDayColumns - 1, -3);
  m_grid.SetCellText(kDayColumns, -3, QStringLiteral("Folgetag"));
  m_grid.JoinCells(kDayColumns, -3, columns - 1, -3);
  for (int col = 0; col < columns; col += kColumnsPerHour) {
    // Column 100 gives 100 / 4 % 24 = 1, so the hours start again at 0 under the next day.
    m_grid.SetCellText(col, -2, QString::number(col / kColumnsPerHour % 24));
    m_grid.JoinCells(col, -2, col + kColumnsPerHour - 1, -2);
  }
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < columns; ++col)
      m_grid.SetCellBorder(col, row,
                           (col % kColumnsPerHour == 0 ? Qt::LeftEdge : Qt::Edges())
                               | (row == rows - 1 ? Qt::BottomEdge : Qt::Edges()));
  m_grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll bars are off, so the widget must hold all columns: 144 * 8 = 1152 pixels plus the
  // frame.
  m_grid.setFixedSize(columns * kColumnWidth + 2 * m_grid.frameWidth(),
                      m_grid.horizontalHeader()->sizeHint().height() + rows * kRowHeight + 2 * m_grid.frameWidth());
}

void CDayPlanVisDlg::DrawPlan()
{
  m_model.Draw(DayPlanBars(m_nPlanCode));
  // Joins of an earlier drawing would hide cells of the new one.
  m_grid.clearSpans();
  for (int row = 0; row < CDayPlanVisModel::kRows; ++row) {
    for (int col = 0; col < CDayPlanVisModel::kColumns; ++col) {
      // The text is set before item() is dereferenced, because QTableWidget returns null for a
      // cell without an item.
      m_grid.SetCellText(col, row, m_model.TextAt(col, row));
      m_grid.item(row, col)->setBackground(m_model.ColorAt(col, row));
    }
  }
  for (const CDayPlanVisModel::Run& run : m_model.Runs())
    m_grid.JoinCells(run.first, run.row, run.last, run.row);
  m_grid.RedrawAll();
}
