/*
 * Shows the result of a typed query in a grid that can be sorted and printed. OnInitDialog opens
 * the command dialog first and passes its text to RunQuery, which fills the grid; cancelling the
 * command dialog ends this one too. Only after a query has run does m_bResultShown let
 * LayoutResult place the controls, at once and at each later resize.
 */
#include "common/gui/SqlReportDlg.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/gui/GridPrint.h"
#include "common/gui/PrinterChoice.h"
#include "common/gui/SqlCommandDlg.h"
#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QPrinter>
#include <QStyle>

namespace {
constexpr int kTemplate = 1110;
const QString kFailed = QStringLiteral("Fehler bei der Ausführung des SQL-Befehls!");
} // namespace

CSqlReportDlg::CSqlReportDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
    , m_caption(this)
    , m_btnPrint(this)
    , m_grid(this)
{
  setWindowTitle(QStringLiteral("SQL-Report"));
  m_caption.setText(QStringLiteral("Report"));
  m_caption.setAlignment(Qt::AlignCenter);
  AddControl(IDC_SQLREPORT_CAPTION, &m_caption);
  m_btnPrint.setText(QStringLiteral("\nDrucken"));
  m_btnPrint.setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  m_btnPrint.setGeometry(20, 5, 28, 26);
  AddControl(IDC_SQLREPORT_PRINT, &m_btnPrint);
  AddControl(IDC_SQLREPORT_GRID, &m_grid);
  MapCommand(IDC_SQLREPORT_PRINT, BN_CLICKED, [this] { OnPrint(); });
  resize(640, 420);
}

void CSqlReportDlg::OnInitDialog()
{
  CSqlCommandDlg command(this, true);
  if (command.DoModal() != IDOK) {
    EndDialog(IDCANCEL);
    return;
  }
  m_grid.verticalHeader()->setDefaultSectionSize(18);
  m_grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The same command object is opened again after a failure, so the user corrects the text instead
  // of typing it anew. An empty result counts as success and ends the loop.
  while (!RunQuery(command.m_strCommand)) {
    if (command.DoModal() != IDOK) {
      EndDialog(IDCANCEL);
      return;
    }
  }
  EnableVisualStyle(false);
  m_bResultShown = true;
  LayoutResult();
}

bool CSqlReportDlg::RunQuery(const QString& sql)
{
  CDbTable table;
  bool ran = false;
  {
    // Nothing the list runs can change data, whatever the text says.
    CDbTransaction readOnly(theDatabase, true);
    // The query is sent only if the transaction opened. The block closes the transaction before a
    // message box can wait for the user, while the table outlives it and is read below.
    ran = readOnly.IsOpen() && table.Query(sql, true);
  }
  if (!ran) {
    ShowMessage(kFailed);
    return false;
  }
  // Ran, and asked again it would run again: said apart from a failure.
  if (table.FieldCount() == 0)
    ShowMessage(QStringLiteral("Der SQL-Befehl wurde ausgeführt; er liefert keine Zeilen."));
  const int columns = std::min(table.FieldCount(), kMaxColumns);
  // Dropping all rows first clears what an earlier query left in the grid.
  m_grid.setRowCount(0);
  m_grid.SetColCount(columns);
  int recNoColumn = -1;
  for (int col = 0; col < columns; ++col) {
    m_grid.SetCellText(col, -1, table.GetFieldName(col));
    // This column is filled from GetRecNo instead of the field value.
    if (table.GetFieldName(col) == u"rec_num")
      recNoColumn = col;
  }
  // An empty result shows one empty row.
  m_grid.setRowCount(1);
  m_grid.SetCellText(-1, 0, QStringLiteral("1"));
  int row = 0;
  // NotFound tells whether there is a first row; Next is called only after the current row has
  // been copied.
  for (bool more = !table.NotFound(); more; more = table.Next(), ++row) {
    m_grid.SetCellText(-1, row, QString::number(row + 1));
    for (int col = 0; col < columns; ++col)
      m_grid.SetCellText(col, row, col == recNoColumn ? QString::number(table.GetRecNo()) : table.GetFieldValue(col));
  }
  table.Close();
  return true;
}

int CSqlReportDlg::OnNotify(int code, NotifyRecord& record)
{
  if (code == NM_GRID_HEADINGCLICKED && record.idFrom == IDC_SQLREPORT_GRID) {
    // The notice counts columns one higher than SortBy does: value 1 sorts by column 0.
    m_grid.SortBy(record.value[0] - 1, true);
    m_grid.RedrawAll();
  }
  return 1;
}

void CSqlReportDlg::resizeEvent(QResizeEvent* event)
{
  CAppDialog::resizeEvent(event);
  LayoutResult();
}

void CSqlReportDlg::LayoutResult()
{
  // Resize events that come before there is a result leave the controls where they are.
  if (!m_bResultShown)
    return;
  const int width = this->width();
  const int height = this->height();
  // At 640 by 420 the grid is 600 by 345, which leaves 40 free below it, and the caption starts at
  // 170.
  m_grid.setGeometry(20, 35, width - 40, height - 75);
  m_caption.setGeometry(width / 2 - 150, 5, 300, m_caption.sizeHint().height());
}

void CSqlReportDlg::OnPrint()
{
  QPrinter printer(QPrinter::HighResolution);
  // Leaving the printer choice without a printer ends quietly, with no message.
  if (!AskPrinter(printer, QStringLiteral("SQL Report"), this))
    return;
  if (!PrintGrid(m_grid, printer))
    ShowMessage(QStringLiteral("Der Ausdruck konnte nicht erstellt werden."), MB_OK | MB_ICONEXCLAMATION);
}
