/*
 * Shows a person's time-group changes in a grid, stores them as a whole and deletes them singly.
 * Reload reads the time-group names and the person's rows afresh; it runs at set-up, when a person
 * is loaded and after a successful save, and drops whatever was not stored. SaveRows tests every
 * row before it stores the first, whereas DeleteRow acts on the table at once and then
 * recalculates the period. The actions that change data check for full access themselves, besides
 * the grid being read-only.
 */
#include "personnel/gui/PersPage3.h"

#include "calc/TimeCalc.h"
#include "calc/gui/CalcProgressDlg.h"
#include "common/data/AccessRights.h"
#include "common/data/DbTable.h"
#include "common/data/LangText.h"
#include "common/format/DateUtil.h"
#include "common/gui/RefusedStore.h"
#include "personnel/gui/PersSheet.h"
#include "personnel/TimeGroupChanges.h"
#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1071;
constexpr int kRowHeight = 16;

// The key looks up the language text; the caption stands in when there is none.
struct ColumnDef {
  const char* caption;
  const char* key;
  int width;
};
constexpr ColumnDef kColumns[] = {{"Zeitgruppe", "MPG004", 300}, {"von", "ID000005", 75}, {"bis", "ID000006", 75}};

// The name is left behind: a change is stored by the number of its time group, and Reload finds
// the name again.
TimeGroupChange StoredChange(const TGChangeRow& row) { return {row.recNo, row.timeGroup, row.fromDate, row.toDate}; }
} // namespace

CPersPage3::CPersPage3(CPersSheet& sheet)
    : CPersPage(kTemplate, QStringLiteral("ZG-Wechsel"), sheet)
{
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddControl(IDC_PERS3_GRID, &m_grid), 1);
}

bool CPersPage3::FullAccess() const { return m_sheet.AccessLevel() == kFullAccess; }

void CPersPage3::OnInitDialog()
{
  m_grid.SetColCount(3);
  m_grid.verticalHeader()->hide();
  m_grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
  m_grid.SetHeadingRowHeight(-1, 90);
  for (int col = 0; col < 3; ++col) {
    m_grid.SetCellText(col, -1, LangTextOr(kColumns[col].key, QString::fromUtf8(kColumns[col].caption)));
    m_grid.setColumnWidth(col, kColumns[col].width);
  }
  // Below full access the grid only shows, and its menu deletes nothing.
  m_grid.SetReadOnly(!FullAccess());
  m_grid.EnableMenu(FullAccess());
  m_grid.SetNameLookup(TimeGroupCodeOfName);
  // Deleting from within the grid takes the same path as the sheet's delete button, with its
  // access check and recalculation.
  m_grid.SetDeleteHook([this](int row) { DeleteRow(row); });
  Reload();
}

void CPersPage3::OnSetActive()
{
  CPersPage::OnSetActive();
  // The page keeps no modified flag, so OK is available as soon as the page is shown, provided the
  // user may save.
  m_sheet.EnableOK(FullAccess());
}

void CPersPage3::OnPersonLoaded()
{
  CPersPage::OnPersonLoaded();
  // Before set-up the grid has no columns; OnInitDialog ends with its own Reload, so a person
  // loaded earlier is not missed.
  if (IsInitialised())
    Reload();
}

void CPersPage3::OnNewPerson()
{
  CPersPage::OnNewPerson();
  ClearRows();
}

// A drop list opens on a click whatever the grid allows: a read-only page has none.
void CPersPage3::ShowRowWithChoices(int row)
{
  m_grid.ShowRow(row);
  if (FullAccess())
    m_grid.SetCellType(CTGChangeGrid::kColName, row, CGridBase::CELLTYPE_DROPLIST, m_strChoices);
}

void CPersPage3::Reload()
{
  m_strChoices.clear();
  QHash<int, QString> names;
  CDbTable groups;
  // If the query fails, the choices and names stay empty, but the person's rows are still read and
  // shown without names.
  if (groups.Query(QStringLiteral("SELECT code, name FROM departm ORDER BY rec_num"), true))
    for (bool row = !groups.NotFound(); row; row = groups.Next()) {
      const QString name = groups.GetField(QStringLiteral("name"));
      m_strChoices += name + QLatin1Char('\n');
      names.insert(groups.GetField(QStringLiteral("code")).toInt(), name);
    }
  // This is the grid's own row list, not a copy, so the table must be brought into step with it by
  // ShowRowCount before rows are shown. A code without a time group gets an empty name.
  std::vector<TGChangeRow>& rows = m_grid.Rows();
  rows.clear();
  for (const TimeGroupChange& change : ReadTimeGroupChanges(m_sheet.Loaded().fileNr))
    rows.push_back({change.recNo, change.timeGroup, change.fromDate, change.toDate, names.value(change.timeGroup)});
  m_grid.clearContents();
  m_grid.ShowRowCount();
  for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    ShowRowWithChoices(row);
}

void CPersPage3::ClearRows()
{
  if (!IsInitialised())
    return;
  m_grid.Rows().clear();
  m_grid.ShowRowCount();
}

void CPersPage3::AddRow()
{
  if (!FullAccess())
    return;
  // A negative result means no row was added, so there is no cell to give a drop list.
  if (const int added = m_grid.AppendRow(); added >= 0)
    m_grid.SetCellType(CTGChangeGrid::kColName, added, CGridBase::CELLTYPE_DROPLIST, m_strChoices);
}

// Goes from the access check through the person, the dates and the single rows to the store, and
// stops at the first refusal with the grid's entries still in place.
bool CPersPage3::SaveRows()
{
  if (!FullAccess())
    return false;
  // Rows are stored under the loaded person's file number, which a person not yet saved does not
  // have.
  if (m_sheet.IsNewPerson() || m_sheet.Loaded().recNo < 0) {
    ShowMessage(QString::fromUtf8("Bitte die Person zuerst auf der Seite „Systemdaten“ speichern."),
                MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // Has to come before the checks and the copying, since those work on the grid's rows.
  m_grid.WriteCurrentCell();
  if (!m_grid.CheckDates())
    return false;
  // Collected first and stored in one call, so a refusal in the third row does not leave the first
  // two stored.
  std::vector<TimeGroupChange> changes;
  for (int row = 0; row < static_cast<int>(m_grid.Rows().size()); ++row) {
    const TimeGroupChange change = StoredChange(m_grid.Rows()[row]);
    if (const QString refusal = TimeGroupChangeRefusal(change); !refusal.isEmpty()) {
      ShowMessage(refusal, MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
      // The cursor goes to the name when the row has no time group, otherwise to the start date.
      m_grid.setCurrentCell(row, change.timeGroup <= 0 ? CTGChangeGrid::kColName : CTGChangeGrid::kColFrom);
      m_grid.setFocus();
      return false;
    }
    changes.push_back(change);
  }
  DbError error;
  if (!SaveTimeGroupChanges(m_sheet.Loaded().fileNr, changes, &error)) {
    TellStoreFailure(error, QString::fromUtf8("Die Zeitgruppenwechsel konnten nicht gespeichert werden."));
    return false;
  }
  // The stored rows have new record numbers: deleting needs them.
  Reload();
  return true;
}

// The row leaves the grid before its period is recalculated: the run takes
// a while and may tell about the locked period, and all that time the grid
// must not show a row that is gone from the table.
void CPersPage3::DeleteRow(int row)
{
  // The current row is -1 when no cell is selected, so the sheet's delete button can arrive here
  // without a row.
  if (!FullAccess() || row < 0 || row >= static_cast<int>(m_grid.Rows().size()))
    return;
  // A copy, because RemoveRow takes the entry out of the list while its dates are still needed for
  // the recalculation.
  const TGChangeRow deleted = m_grid.Rows()[row];
  // When the table refuses the delete, the row stays visible, as it still exists there.
  if (!DeleteStoredRow(deleted))
    return;
  m_grid.RemoveRow(row);
  // A row that was never stored cannot have influenced the calculated days.
  if (deleted.recNo >= 0)
    RecalculateDeleted(deleted);
}

bool CPersPage3::DeleteStoredRow(const TGChangeRow& row)
{
  // A row never stored touches no table.
  if (row.recNo < 0)
    return true;
  DbError error;
  if (!DeleteTimeGroupChange(m_sheet.Loaded().fileNr, row.recNo, &error)) {
    TellStoreFailure(error, QString::fromUtf8("Der Zeitgruppenwechsel konnte nicht gelöscht werden."));
    return false;
  }
  return true;
}

void CPersPage3::RecalculateDeleted(const TGChangeRow& row)
{
  const auto [from, to] = AffectedPeriod(StoredChange(row), m_sheet.Loaded().startCyc, GetToday());
  // Declared before the calculation that keeps a pointer to it, so it is destroyed after it.
  CCalcProgressDlg progress(this);
  CTimeCalc calc;
  calc.SetProgress(&progress);
  calc.Calc(from, to, m_sheet.Loaded().fileNr);
}

// The grid's notices are handled by the grid itself.
int CPersPage3::OnNotify(int code, NotifyRecord& record)
{
  // 1 reports the notice as handled; 9099 ends here, 9100 goes on to the base class.
  return code >= 9000 && code <= 9099 ? 1 : CPersPage::OnNotify(code, record);
}
