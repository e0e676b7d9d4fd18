/*
 * Shows a person's cost units in a grid and writes them back when the sheet saves. ReadChoices
 * builds the drop list and two lookups between code and shown text; Load goes from code to text,
 * Save from text to code. Edits set m_bChanged and enable the sheet's OK button, and OnAfterSave
 * then runs Save. A row's side heading links it to its stored record, which DeleteRow needs.
 */
#include "personnel/gui/EmplProjectAssign.h"

#include "common/data/AccessRights.h"
#include "common/data/LangText.h"
#include "common/format/DateUtil.h"
#include "common/gui/Notify.h"
#include "common/gui/RefusedStore.h"
#include "common/gui/TGChangeGrid.h"
#include "personnel/gui/PersSheet.h"
#include "personnel/ProjectAssignments.h"
#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1421;
constexpr int kRowHeight = 16;
// Not above 0, so DeleteRow takes such a row out of the grid without asking the store.
const QString kNotStored = QStringLiteral("-1");
} // namespace

CEmplProjectAssign::CEmplProjectAssign(CPersSheet& sheet)
    : CPersPage(kTemplate, QString::fromUtf8("Kostenträger"), sheet)
{
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddControl(IDC_PERS6_GRID, &m_grid), 1);
}

bool CEmplProjectAssign::FullAccess() const { return m_sheet.AccessLevel() == kFullAccess; }

void CEmplProjectAssign::OnInitDialog()
{
  m_grid.SetColCount(3);
  m_grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  m_grid.verticalHeader()->hide();
  m_grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
  m_grid.SetCellText(kColUnit, -1, LangTextOr("MPG017", QString::fromUtf8("Kostenträger")));
  m_grid.SetCellText(kColFrom, -1, QStringLiteral("Vom"));
  m_grid.SetCellText(kColTo, -1, QStringLiteral("Bis"));
  m_grid.SetLayoutColumnWidth(kColUnit, 300);
  m_grid.SetLayoutColumnWidth(kColFrom, 75);
  m_grid.SetLayoutColumnWidth(kColTo, 75);
  // Must come before Load, which looks codes up in m_codeChoices and gives new rows the drop list
  // from m_strChoices.
  ReadChoices();
  Load();
  EnableVisualStyle(true);
}

// Cost units of one name are told apart by their number.
void CEmplProjectAssign::ReadChoices()
{
  const std::vector<CostUnitChoice> units = ReadCostUnits();
  // Names are counted first, so that a repeated name gets its number at every occurrence, the
  // first included. Two units "Bau" with the codes 10 and 11 become "Bau (10)" and "Bau (11)"; a
  // single "Lager" stays as it is.
  QHash<QString, int> nameCount;
  for (const CostUnitChoice& unit : units)
    ++nameCount[unit.name];
  m_strChoices.clear();
  m_choiceCodes.clear();
  m_codeChoices.clear();
  for (const CostUnitChoice& unit : units) {
    const QString choice =
      nameCount.value(unit.name) > 1 ? QStringLiteral("%1 (%2)").arg(unit.name, unit.code) : unit.name;
    m_strChoices += choice + QLatin1Char('\n');
    m_choiceCodes.insert(choice, unit.code);
    // If a code comes twice, the first choice is the one Load shows.
    if (!m_codeChoices.contains(unit.code))
      m_codeChoices.insert(unit.code, choice);
  }
}

int CEmplProjectAssign::AppendEmptyRow()
{
  const int row = m_grid.rowCount();
  m_grid.setRowCount(row + 1);
  for (int col = kColUnit; col <= kColTo; ++col)
    m_grid.SetCellText(col, row, QString());
  // A drop list opens on a click: a read-only page has none.
  if (FullAccess()) {
    m_grid.SetCellType(kColUnit, row, CGridBase::CELLTYPE_DROPLIST, m_strChoices);
    m_grid.SetCellMask(kColFrom, row, CTGChangeGrid::kDateMask);
    m_grid.SetCellMask(kColTo, row, CTGChangeGrid::kDateMask);
  }
  // Column -1 is the side heading. Load and Save replace the mark once a record number is known.
  m_grid.SetCellText(-1, row, kNotStored);
  return row;
}

void CEmplProjectAssign::AddRow()
{
  // Rows are stored under the loaded person's file number, so a new person gets none yet.
  if (FullAccess() && !m_sheet.IsNewPerson())
    AppendEmptyRow();
}

void CEmplProjectAssign::Load()
{
  m_grid.setRowCount(0);
  if (m_sheet.IsNewPerson())
    return;
  // A cost unit that is gone leaves an empty row, dropped by the next save.
  for (const ProjectAssignment& assignment : ReadProjectAssignments(m_sheet.Loaded().fileNr)) {
    const int row = AppendEmptyRow();
    // The detour over a number drops leading zeros: "007" is looked up as "7".
    const auto choice = m_codeChoices.constFind(QString::number(assignment.code.toLongLong()));
    if (choice == m_codeChoices.constEnd())
      continue;
    m_grid.SetCellText(kColUnit, row, *choice);
    m_grid.SetCellText(kColFrom, row, assignment.fromDate.isEmpty() ? QString() : DateToDisplay(assignment.fromDate));
    m_grid.SetCellText(kColTo, row, assignment.toDate.isEmpty() ? QString() : DateToDisplay(assignment.toDate));
    m_grid.SetCellText(-1, row, QString::number(assignment.recNo));
  }
}

void CEmplProjectAssign::OnPersonLoaded()
{
  CPersPage::OnPersonLoaded();
  // Before the page is initialised the grid has no columns and the choices are not read;
  // OnInitDialog calls Load itself later.
  if (IsInitialised())
    Load();
}

void CEmplProjectAssign::OnNewPerson()
{
  CPersPage::OnNewPerson();
  m_grid.setRowCount(0);
}

void CEmplProjectAssign::OnAfterSave()
{
  // The result is not needed, as Save tells the user of a failure itself.
  if (IsInitialised())
    Save();
}

// A day of validity: empty, or a real day; refused otherwise, as an empty
// day would widen the validity.
bool CEmplProjectAssign::ReadDay(int col, int row, QString& date)
{
  const QString text = m_grid.GetCellText(col, row);
  if (IsBlankDateText(text)) {
    date.clear();
    return true;
  }
  // An empty result for a text that is not blank means it is no real day.
  date = DisplayToFullDate(text);
  if (!date.isEmpty())
    return true;
  ShowMessage(QString::fromUtf8("„%1“ ist kein gültiges Datum (TT.MM.JJ).\nDie Kostenträger wurden nicht gespeichert.")
                .arg(text),
              MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
  // Puts the user on the refused cell.
  m_grid.setCurrentCell(row, col);
  return false;
}

// Reads the whole grid before it touches the store, so a refused day leaves the stored rows as
// they were. Having nothing to do counts as success.
bool CEmplProjectAssign::Save()
{
  if (!m_bChanged || !FullAccess() || m_sheet.IsNewPerson())
    return true;
  std::vector<ProjectAssignment> rows;
  // Remembers the grid row of each collected entry, since skipped rows shift the numbering: if
  // grid row 1 is empty, rows[1] belongs to grid row 2.
  std::vector<int> gridRows;
  for (int row = 0; row < m_grid.rowCount(); ++row) {
    ProjectAssignment assignment;
    // A text that is no known choice, an empty cell included, gives an empty code, and the row is
    // left out.
    assignment.code = m_choiceCodes.value(m_grid.GetCellText(kColUnit, row));
    if (assignment.code.isEmpty())
      continue;
    if (!ReadDay(kColFrom, row, assignment.fromDate) || !ReadDay(kColTo, row, assignment.toDate))
      return false;
    rows.push_back(assignment);
    gridRows.push_back(row);
  }
  DbError error;
  if (!SaveProjectAssignments(m_sheet.Loaded().fileNr, rows, &error)) {
    TellStoreFailure(error, QString::fromUtf8("Die Kostenträger konnten nicht gespeichert werden."));
    return false;
  }
  // The record numbers come back in rows. Written to the side headings, they let DeleteRow find
  // the records.
  for (size_t i = 0; i < rows.size(); ++i)
    m_grid.SetCellText(-1, gridRows[i], QString::number(rows[i].recNo));
  return true;
}

void CEmplProjectAssign::DeleteRow()
{
  const int row = m_grid.currentRow();
  if (!FullAccess() || row < 0 || row >= m_grid.rowCount())
    return;
  if (ShowMessage(QString::fromUtf8("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION,
                  QString::fromUtf8("Löschen"))
      != IDYES)
    return;
  const int recNo = m_grid.GetCellText(-1, row).toInt();
  DbError error;
  // For a row not yet stored the first test fails and the store is not called. If the store
  // refuses, the row stays in the grid.
  if (recNo > 0 && !DeleteProjectAssignment(m_sheet.Loaded().fileNr, recNo, &error)) {
    TellStoreFailure(error, QString::fromUtf8("Der Eintrag konnte nicht gelöscht werden."));
    return;
  }
  m_grid.removeRow(row);
}

int CEmplProjectAssign::OnNotify(int code, NotifyRecord& record)
{
  if (code == NM_GRID_CELLEDITED && FullAccess()) {
    m_bChanged = true;
    m_sheet.EnableOK(true);
  } else if (code == NM_GRID_DCLICKED && FullAccess()) {
    m_grid.StartEdit();
  }
  // Codes from 9000 to 9099 end here with 1; others go on to the base page.
  return code >= 9000 && code <= 9099 ? 1 : CPersPage::OnNotify(code, record);
}
