/*
 * Lays a computed statistic out as a grid, each interval taking a run of neighbouring columns and
 * each group a row, and prints that grid on request. FillTable writes the cells interval by
 * interval and offers every value to StatisticMarks; Colour then paints the backgrounds and puts
 * the marks on top. A grid column is the interval's index times the columns per interval plus the
 * column's index, and marks carry that same number. Definition and result are held by reference,
 * so both must outlive the window.
 */
#include "statistics/gui/StatisticDlg.h"

#include "common/format/TextUtil.h"
#include "common/gui/GridPrint.h"
#include "common/gui/PrinterChoice.h"
#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QPrinter>

namespace {
constexpr int kTemplate = 1099;
constexpr int kHeadingHeight = 20;
// A first column whose format gives no width.
constexpr int kFallbackWidth = 60;

const QColor kTotalRow(190, 190, 255);
const QColor kTotalEven(240, 240, 255);
const QColor kTotalOdd(250, 250, 255);
const QColor kEven(240, 240, 240);
const QColor kMarked(255, 0, 0);
} // namespace

CStatisticDlg::CStatisticDlg(const StatisticDefinition& definition, StatisticResult& result, QWidget* parent)
    : CAppDialog(kTemplate, parent)
    , m_definition(definition)
    , m_result(result)
{
  setWindowTitle(QStringLiteral("Statistik"));
  setSizeGripEnabled(true);
  AddControl(IDC_ST_TITLE, &m_title)->setParent(this);
  AddControl(IDC_ST_GRID, &m_grid)->setParent(this);
  AddControl(IDC_ST_PRINT, &m_print)->setParent(this);
  m_title.setAlignment(Qt::AlignCenter);
  m_print.setText(QStringLiteral("Drucken"));
  m_print.move(20, 5);
  MapCommand(IDC_ST_PRINT, BN_CLICKED, [this] { OnPrint(); });
  resize(800, 500);
}

void CStatisticDlg::OnInitDialog()
{
  m_grid.verticalHeader()->setDefaultSectionSize(18);
  m_grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
  FillTable();
  m_bReady = true;
  PlaceControls();
}

// The starting width of every grid column, taken from the first column's format: its leading
// number, or its trimmed length when that number is 0. The factor falls as the count grows: 10
// gives 10 * 10 = 100, 12 gives 12 * 9 = 108, 30 gives 30 * 6 = 180. An empty format ends at
// kFallbackWidth.
int CStatisticDlg::DefaultColumnWidth() const
{
  const QString format = m_definition.columns[0].format;
  int k = LeadingInt(format);
  if (k == 0)
    k = static_cast<int>(CutTrailingBlanks(format).size());
  const int factor = k <= 10 ? 10 : k <= 15 ? 9 : k <= 20 ? 8 : k <= 25 ? 7 : 6;
  return k > 0 ? k * factor : kFallbackWidth;
}

void CStatisticDlg::FillTable()
{
  m_title.setText(CutTrailingBlanks(m_definition.header));
  m_marked.clear();
  // Without intervals only the title is set and the marks are dropped.
  if (m_result.intervals.empty())
    return;
  const int n = m_definition.ColumnCount();
  const int rows = m_result.GroupRows();
  const int intervals = static_cast<int>(m_result.intervals.size());
  m_grid.SetColCount(intervals * n);
  m_grid.setRowCount(rows);
  m_grid.SetHeadingRowCount(2);
  m_grid.SetHeadingRowHeight(-1, kHeadingHeight);
  m_grid.SetHeadingRowHeight(-2, kHeadingHeight);
  m_grid.verticalHeader()->setFixedWidth(100);
  for (int row = 0; row < rows && row < m_result.groupNames.size(); ++row)
    m_grid.SetCellText(-1, row, m_result.groupNames[row]);
  for (int col = 0; col < intervals * n; ++col)
    m_grid.SetLayoutColumnWidth(col, DefaultColumnWidth());
  StatisticMarks marks(m_definition, rows, intervals);
  FormulaValues values{};
  for (int i = 0; i < intervals; ++i) {
    StatisticInterval& interval = m_result.intervals[i];
    if (n > 0) {
      m_grid.SetCellText(i * n, -2, interval.label);
      if (n > 1)
        m_grid.JoinCells(i * n, -2, i * n + n - 1, -2);
    }
    for (int c = 0; c < n; ++c)
      m_grid.SetCellText(i * n + c, -1, m_definition.columns[c].header);
    for (int row = 0; row < rows; ++row)
      for (int c = 0; c < n; ++c) {
        StatisticCell& cell = interval.cells[c][row];
        m_grid.SetCellText(i * n + c, row, StatisticCellText(m_definition.columns[c], cell, interval, values, false));
        m_grid.item(row, i * n + c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Stored after the cell's text is made, so that the columns further right in this row find
        // the values to their left.
        values[c] = cell.value;
        marks.Offer(c, i, row, i * n + c, cell.value);
      }
  }
  m_marked = marks.Marked();
  // Colour dereferences the item of each cell, so it has to follow the loop that wrote them, and
  // it reads m_marked.
  Colour(intervals * n);
  // The width of the first column's format, or wider where a value needs it.
  for (int col = 0; col < intervals * n; ++col) {
    const int width = m_grid.columnWidth(col);
    m_grid.resizeColumnToContents(col);
    m_grid.setColumnWidth(col, std::max(width, m_grid.columnWidth(col)));
  }
}

void CStatisticDlg::Colour(int columns)
{
  const int rows = m_grid.rowCount();
  const int n = m_definition.ColumnCount();
  // The totals over the intervals are the last n columns: 39 columns with n = 3 give 36, so 36 to
  // 38 are tinted. Without them no column reaches this limit.
  const int firstTotalCol = m_definition.intervalTotal ? columns - n : columns;
  for (int row = 0; row < rows; ++row) {
    const bool totalRow = m_definition.groupTotal && row == rows - 1;
    for (int col = 0; col < columns; ++col) {
      QColor color = row % 2 == 0 ? kEven : QColor(Qt::white);
      if (totalRow)
        color = kTotalRow;
      else if (col >= firstTotalCol)
        color = row % 2 == 0 ? kTotalEven : kTotalOdd;
      m_grid.item(row, col)->setBackground(color);
    }
  }
  if (m_definition.groupTotal && rows > 0)
    if (QTableWidgetItem* heading = m_grid.verticalHeaderItem(rows - 1))
      heading->setBackground(kTotalRow);
  // Painted last, so that red replaces the row and total shading.
  for (const StatisticMarks::Mark& mark : m_marked)
    m_grid.item(mark.row, mark.col)->setBackground(kMarked);
}

void CStatisticDlg::resizeEvent(QResizeEvent* event)
{
  CAppDialog::resizeEvent(event);
  PlaceControls();
}

void CStatisticDlg::PlaceControls()
{
  // A resize event can come before the grid is filled; OnInitDialog calls this itself once it is.
  if (!m_bReady)
    return;
  m_grid.setGeometry(20, 35, width() - 40, height() - 75);
  m_title.setGeometry(width() / 2 - 150, 5, 300, 25);
}

void CStatisticDlg::OnPrint()
{
  QPrinter printer;
  if (!AskPrinter(printer, QStringLiteral("Statistik"), this))
    return;
  if (!PrintGrid(m_grid, printer))
    ShowMessage(QStringLiteral("Die Statistik konnte nicht gedruckt werden."), MB_OK | MB_ICONSTOP,
                QStringLiteral("Fehler"));
}
