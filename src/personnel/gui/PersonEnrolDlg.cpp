/*
 * Offers the terminals of one type in a grid with a tick column and sends one person, fixed at
 * construction, to the ticked ones. OnInitDialog fills the rows from TermDef and ticks them all;
 * OnOK collects the ticked rows, serves them through a single driver object and gathers the
 * failures for one closing message. The hidden code column carries the key that the driver needs,
 * while the name column serves the display and the messages.
 */
#include "personnel/gui/PersonEnrolDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/Database.h"
#include "common/gui/WaitCursor.h"
#include "drivers/TermZkDlg.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QProgressDialog>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1111;
constexpr int kBiometricType = 16;
const QString kSendRight = QStringLiteral("MPM000");

struct Terminal {
  QString code, name;
};

// The biometric terminals in name order; none without TermDef.
std::vector<Terminal> ReadBiometricTerminals()
{
  std::vector<Terminal> terminals;
  Snapshot rows;
  // The table is looked for first, so a database without it gives an empty list and the query is
  // not run.
  if (!theDatabase.DescribeTable(QStringLiteral("TermDef"))
      || !theDatabase.Query(QStringLiteral("SELECT `Code`, `Name` FROM TermDef WHERE `TermType` = ? ORDER BY `Name`, "
                                           "rec_num"),
                            {kBiometricType}, rows))
    return terminals;
  for (const auto& row : rows.rows)
    terminals.push_back({row[0].value_or(QString()).trimmed(), row[1].value_or(QString()).trimmed()});
  return terminals;
}
} // namespace

CPersonEnrolDlg::CPersonEnrolDlg(const QString& fileNr, QWidget* parent)
    : CAppDialog(kTemplate, parent)
    , m_strFileNr(fileNr.trimmed())
{
  setWindowTitle(QStringLiteral("Person anmelden"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddControl(IDC_ENROL_GRID, &m_grid), 1);
  layout->addLayout(ClosingButtonRow(&m_btnSend, QStringLiteral("&Senden"), &m_btnCancel, QStringLiteral("&Abbrechen")));
  resize(520, 300);
}

void CPersonEnrolDlg::OnInitDialog()
{
  m_grid.SetColCount(3);
  m_grid.verticalHeader()->hide();
  m_grid.SetCellText(kColName, -1, QStringLiteral("Terminal"));
  m_grid.SetCellText(kColSend, -1, QStringLiteral("Senden"));
  m_grid.SetLayoutColumnWidth(kColName, 400);
  m_grid.SetLayoutColumnWidth(kColSend, 50);
  m_grid.setColumnHidden(kColCode, true);
  // Room for both columns beside the dialog's margins.
  resize(m_grid.columnWidth(kColName) + m_grid.columnWidth(kColSend) + 60, height());
  m_grid.setRowCount(0);
  for (const Terminal& terminal : ReadBiometricTerminals()) {
    // No other statement adds rows, so the loop relies on SetCellText extending the grid when it
    // writes to the row just past the end. The number is taken once, before the first write
    // changes the count.
    const int row = m_grid.rowCount();
    m_grid.SetCellText(kColCode, row, terminal.code);
    m_grid.SetCellText(kColName, row, terminal.name);
    m_grid.SetCellType(kColSend, row, CGridBase::CELLTYPE_CHECKBOX);
  }
  // Has to follow the loop, since it ticks only rows that exist.
  TickAll();
  m_btnSend.setEnabled(GetAccessLevel(kSendRight) == kFullAccess);
  EnableVisualStyle(true);
}

void CPersonEnrolDlg::TickAll()
{
  for (int row = 0; row < m_grid.rowCount(); ++row)
    m_grid.SetCellText(kColSend, row, QStringLiteral("1"));
}

int CPersonEnrolDlg::OnNotify(int code, NotifyRecord& record)
{
  // The notice counts columns from 1: a click on the third heading brings 3, and 3 - 1 = 2 is
  // kColSend.
  if (code == NM_GRID_HEADINGCLICKED && record.value[0] - 1 == kColSend)
    TickAll();
  return 1;
}

// The terminals one after another, each connected and left again by the
// driver; a cancel takes effect between two terminals.
void CPersonEnrolDlg::OnOK()
{
  if (GetAccessLevel(kSendRight) != kFullAccess)
    return;
  // Collected before the first transfer, so a tick that changes while events are processed below
  // has no effect on this run.
  std::vector<int> ticked;
  for (int row = 0; row < m_grid.rowCount(); ++row)
    if (m_grid.GetCellText(kColSend, row) == u"1")
      ticked.push_back(row);
  QStringList lines;
  {
    // The inner block ends the driver, the wait cursor and the progress window before the summary
    // is shown.
    CTermZkDlg terminals;
    WaitCursor wait;
    QProgressDialog progress(QStringLiteral("Person wird übertragen ..."), QStringLiteral("Abbrechen"), 0,
                             int(ticked.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    // Without this Qt would hold the progress window back for a few seconds.
    progress.setMinimumDuration(0);
    for (size_t index = 0; index < ticked.size(); ++index) {
      const QString name = m_grid.GetCellText(kColName, ticked[index]);
      // The loop goes on after a cancel instead of breaking off, so each remaining terminal gets
      // its line in the summary.
      if (progress.wasCanceled()) {
        lines << QString::fromUtf8("Terminal \"%1\" wurde nicht bedient (abgebrochen).").arg(name);
        continue;
      }
      progress.setLabelText(QString::fromUtf8("Übertragung zu Terminal \"%1\" ...").arg(name));
      progress.setValue(int(index));
      // Lets a click on the cancel button arrive. It is tested at the start of the next round, so
      // the terminal just announced is still served.
      QApplication::processEvents();
      if (terminals.SendUser(m_grid.GetCellText(kColCode, ticked[index]), m_strFileNr) == 0)
        lines << QString::fromUtf8("Datenübertragung zu Terminal \"%1\" war fehlerhaft.").arg(name);
    }
    // The value stops one short of the maximum (0, 1, 2 for three terminals), so the window does
    // not finish by itself and is closed here.
    progress.reset();
  }
  lines << QString::fromUtf8("Übertragung abgeschlossen!");
  ShowMessage(lines.join(u'\n'), MB_OK | MB_ICONINFORMATION, ApplicationTitle());
}
