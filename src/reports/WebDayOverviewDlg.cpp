/*
 * Shows nine fixed fields in a grid with one check box each and keeps the ticks as a string of
 * digits in the general options. Opening the dialog spreads the stored string over the output
 * column, one character per row, and applying reads that column back and writes the string anew.
 * The row index is thus the link between field and stored digit. A successful save switches the
 * apply button off, and an edit in the grid switches it on again.
 */
#include "reports/WebDayOverviewDlg.h"

#include "common/data/GeneralOptions.h"
#include "platform/MessageBox.h"
#include "shell/ShellRegistry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <iterator>

namespace {
const QString kOptionKey = QStringLiteral("WCFIELDS");

// The position here is the position in the stored string, so moving or inserting an entry would
// attach saved ticks to other fields.
constexpr const char* kFieldTexts[CWebDayOverviewDlg::kFieldCount] = {
  "Name", "Status", "Tagesplan", "letzte Buchung", "Abwesenheit mit Buchung", "Tagesabwesenheit", "bis", "Info",
  "Tel.-Nr",
};

const struct {
  const char* heading;
  int width;
} kColumns[] = {{"Feld", 160}, {"Menübezeichner", 175}, {"Ausgabe", 60}};
} // namespace

QString WebClientFieldsText(const QStringList& outputCells)
{
  QString text;
  // An empty or unreadable cell counts as 0 and still gives a digit, so the later fields keep
  // their place: "1", "", "0" becomes "100".
  for (const QString& cell : outputCells)
    text += QString::asprintf("%d", cell.trimmed().toInt());
  return text;
}

void RegisterWebDayOverviewDlg()
{
  RegisterModalDialog<CWebDayOverviewDlg>("CWebDayOverviewDlg");
}

CWebDayOverviewDlg::CWebDayOverviewDlg(QWidget* parent)
    : CAppDialog(1109, parent)
{
  BuildControls();
}

void CWebDayOverviewDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Aufbau der Tagesübersicht"));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(AddControl(IDC_WEBDAY_GRID, &m_grid), 1);
  auto* buttons = new QVBoxLayout;
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  buttons->addStretch();
  layout->addLayout(buttons);
}

void CWebDayOverviewDlg::OnInitDialog()
{
  SetUpGrid();
  const QString stored = ReadGeneralOption(kOptionKey, QString());
  for (int row = 0; row < kFieldCount; ++row) {
    m_grid.SetCellText(COL_FIELD, row, QString::fromUtf8(kFieldTexts[row]));
    m_grid.SetCellType(COL_OUTPUT, row, CGridBase::CELLTYPE_CHECKBOX);
    // A stored text shorter than the row number yields an empty piece, so the rows behind its end
    // are simply not ticked.
    if (!stored.isEmpty())
      m_grid.SetCellText(COL_OUTPUT, row, stored.mid(row, 1));
  }
  // The apply button starts enabled; only a save disables it.
  EnableVisualStyle(false);
}

void CWebDayOverviewDlg::SetUpGrid()
{
  m_grid.SetColCount(static_cast<int>(std::size(kColumns)));
  m_grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  for (int col = 0; col < static_cast<int>(std::size(kColumns)); ++col) {
    m_grid.SetCellText(col, -1, QString::fromUtf8(kColumns[col].heading));
    m_grid.setColumnWidth(col, kColumns[col].width);
  }
  m_grid.setRowCount(kFieldCount);
  m_grid.EnableRowHighlight(false);
  m_grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid.verticalHeader()->hide();
  // All three columns and nine rows in view, as the dialog was laid out for.
  const int frame = 2 * m_grid.frameWidth();
  // The header lengths are sums over their sections, so the column widths and the row count have
  // to be set before this.
  m_grid.setMinimumSize(m_grid.horizontalHeader()->length() + frame,
                        m_grid.horizontalHeader()->sizeHint().height() + m_grid.verticalHeader()->length() + frame);
}

void CWebDayOverviewDlg::OnOK()
{
  QStringList outputCells;
  for (int row = 0; row < kFieldCount; ++row)
    outputCells << m_grid.GetCellText(COL_OUTPUT, row);
  // After a failed write the button stays enabled, so applying can be tried again.
  if (!WriteGeneralOption(kOptionKey, WebClientFieldsText(outputCells))) {
    ShowMessage(OptionsNotStoredText(), MB_OK | MB_ICONSTOP);
    return;
  }
  m_btnOk.EnableButton(false);
}

int CWebDayOverviewDlg::OnNotify(int code, NotifyRecord& record)
{
  // The notice counts columns from 1, hence the + 1: a double click on the caption column arrives
  // as 2.
  if (code == NM_GRID_CELLEDITED)
    m_btnOk.EnableButton(true);
  else if (code == NM_GRID_DCLICKED && record.value[0] == COL_CAPTION + 1)
    m_grid.StartEdit();
  return 1;
}
