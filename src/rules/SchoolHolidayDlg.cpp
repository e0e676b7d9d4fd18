/*
 * Shows the stored school-holiday periods in a three-column grid and writes the grid back as a
 * whole. Opening settles the access level first; without access nothing is set up or loaded.
 * LoadPeriods fills the grid's Rows(), which carry the record numbers, while OnOK reads the cell
 * texts. A successful save is followed by a new load, because OnDelete finds the stored period
 * through the record number of its row.
 */
#include "rules/SchoolHolidayDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/ColumnFit.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/data/LangText.h"
#include "common/format/DateUtil.h"
#include "common/gui/MasterDataDlg.h"
#include "common/gui/RefusedStore.h"
#include "platform/MessageBox.h"
#include "rules/RuleDialogOpening.h"
#include "rules/HolidayStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 145;
constexpr int kRowHeight = 16;
const QString kRightKey = QStringLiteral("MPG008");

struct ColumnDef {
  const char* caption;
  const char* key;
  int width;
};
// The position is the grid column that SetUpGrid gives the caption and width to. Entry 0 also
// supplies the field name in the refusals of ValidateNames.
constexpr ColumnDef kColumns[] = {{"Ferien", "MPG008", 115}, {"vom", "ID000005", 75}, {"bis", "ID000006", 75}};

// A date cell as stored: empty when blank.
QString CellDate(const QString& text) { return IsBlankDateText(text) ? QString() : DisplayToDate(text); }
} // namespace

CSchoolHolidayDlg::CSchoolHolidayDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Schulferien"));
  BuildControls();
  MapCommand(IDC_SH_ADD, BN_CLICKED, [this] { OnNew(); });
  MapCommand(IDC_SH_DELETE, BN_CLICKED, [this] { OnDelete(); });
  MapCommand(IDC_SH_HELP, BN_CLICKED, [] { CMasterDataDlg::OnHelpButton(); });
}

void CSchoolHolidayDlg::BuildControls()
{
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddControl(IDC_SH_GRID, &m_grid), 1);
  layout->addLayout(EditorButtonRow({&m_btnAdd, IDC_SH_ADD}, {&m_btnDelete, IDC_SH_DELETE}, {&m_btnOk, IDOK},
                                    {&m_btnCancel, IDCANCEL}, QStringLiteral("&Beenden"), {&m_btnHelp, IDC_SH_HELP}));
}

// --- opening ---

void CSchoolHolidayDlg::OnInitDialog()
{
  m_nAccessLevel = OpenWithAccessLevel(*this, kRightKey);
  if (m_nAccessLevel == kNoAccess)
    return;
  SetUpGrid();
  GiveCommonSize({&m_btnAdd, &m_btnDelete, &m_btnOk, &m_btnCancel});
  // A level other than full access still shows the periods, but with the three changing buttons
  // off and the grid read-only.
  m_btnOk.EnableButton(FullAccess());
  m_btnAdd.EnableButton(FullAccess());
  m_btnDelete.EnableButton(FullAccess());
  m_grid.SetReadOnly(!FullAccess());
  LoadPeriods();
}

void CSchoolHolidayDlg::SetUpGrid()
{
  m_grid.SetColCount(3);
  m_grid.verticalHeader()->hide();
  m_grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
  // The minimum width is both frame sides, 20 spare pixels and the columns: 20 + 115 + 75 + 75 =
  // 285 plus the frame.
  int width = 2 * m_grid.frameWidth() + 20;
  for (int col = 0; col < 3; ++col) {
    m_grid.SetCellText(col, -1, LangTextOr(kColumns[col].key, QString::fromUtf8(kColumns[col].caption)));
    m_grid.setColumnWidth(col, kColumns[col].width);
    width += kColumns[col].width;
  }
  m_grid.setMinimumWidth(width);
}

void CSchoolHolidayDlg::LoadPeriods()
{
  // A reference to the grid's own rows, so clearing and filling it changes the grid's data
  // directly. The display follows afterwards, the row count before the single rows.
  std::vector<TGChangeRow>& rows = m_grid.Rows();
  rows.clear();
  for (const SchoolHolidayPeriod& period : ReadSchoolHolidays())
    rows.push_back({period.recNo, 0, period.fromDate, period.toDate, period.name});
  m_grid.ShowRowCount();
  for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    m_grid.ShowRow(row);
}

// --- the buttons ---

void CSchoolHolidayDlg::OnNew()
{
  if (FullAccess())
    m_grid.AppendRow();
}

// A name longer than the table's column is refused, not cut.
bool CSchoolHolidayDlg::ValidateNames()
{
  // Opens Schoolho, creating it when missing, before its Name column is asked about.
  CDbTable table;
  OpenOrCreateTable(table, QStringLiteral("Schoolho"));
  const QString caption = LangTextOr(kColumns[0].key, QString::fromUtf8(kColumns[0].caption));
  for (int row = 0; row < m_grid.rowCount(); ++row) {
    const QString refusal = ColumnRefusal(QStringLiteral("Schoolho"), QStringLiteral("Name"),
                                          m_grid.GetCellText(CTGChangeGrid::kColName, row), caption);
    if (refusal.isEmpty())
      continue;
    // The first refused name ends the check, with its cell made current so that the user can
    // correct it at once.
    ShowMessage(refusal, MB_OK | MB_ICONSTOP);
    m_grid.setCurrentCell(row, CTGChangeGrid::kColName);
    m_grid.setFocus();
    return false;
  }
  return true;
}

void CSchoolHolidayDlg::OnOK()
{
  // The checks run from left to right and stop at the first refusal, so nothing is written unless
  // access, dates and names all pass.
  if (!FullAccess() || !m_grid.CheckDates() || !ValidateNames())
    return;
  // The periods carry -1 as record number, since the save replaces the stored ones instead of
  // updating them. A blank date goes in as an empty string.
  std::vector<SchoolHolidayPeriod> periods;
  for (int row = 0; row < m_grid.rowCount(); ++row)
    periods.push_back({-1, m_grid.GetCellText(CTGChangeGrid::kColName, row),
                       CellDate(m_grid.GetCellText(CTGChangeGrid::kColFrom, row)),
                       CellDate(m_grid.GetCellText(CTGChangeGrid::kColTo, row))});
  DbError error;
  if (!SaveSchoolHolidays(periods, &error)) {
    // The general message is shown when TellRefusedStore has not reported the error itself.
    // Returning here skips the reload, which would overwrite what the user typed.
    if (!TellRefusedStore(error, QStringLiteral("Die Schulferien konnten nicht gespeichert werden.")))
      ShowMessage(error.message, MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    return;
  }
  // The stored rows have new record numbers: "&Löschen" needs them.
  LoadPeriods();
}

void CSchoolHolidayDlg::OnDelete()
{
  if (!FullAccess()
      || ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION,
                     QStringLiteral("Löschen"))
             != IDYES)
    return;
  const int row = m_grid.currentRow();
  if (row < 0 || row >= static_cast<int>(m_grid.Rows().size()))
    return;
  DbError error;
  // A negative record number marks a row with nothing stored, so it just leaves the grid. A stored
  // period is deleted from the table first, and its row stays visible when that fails.
  if (const int recNo = m_grid.Rows()[row].recNo; recNo >= 0 && !DeleteSchoolHoliday(recNo, &error)) {
    if (!TellRefusedStore(error, QStringLiteral("Der Eintrag konnte nicht gelöscht werden.")))
      ShowMessage(error.message, MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    return;
  }
  m_grid.RemoveRow(row);
}

int CSchoolHolidayDlg::OnNotify(int, NotifyRecord&) { return 1; }
