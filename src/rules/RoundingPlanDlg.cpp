/*
 * Shows the rounding plans in a list and edits the marked plan's number, name and entries beside
 * it. Marking a row loads the plan into m_entries and from there into the grid; saving goes from
 * the grid into a copy, then into m_entries and the table, after which list and form are loaded
 * afresh. While m_bFilling is set, a change of the list row loads nothing, so code that moves the
 * mark has to load the plan or clear the form itself. The access level is read once at opening and
 * decides whether plans can be stored or deleted.
 */
#include "rules/RoundingPlanDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/LangText.h"
#include "common/gui/MasterDataDlg.h"
#include "common/gui/RefusedStore.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 215;
// The grid row is used directly as the index into the plan, so this must not exceed the number of
// entries in a CRoundingPlan.
constexpr int kEntryRows = 10;
constexpr int kRowHeight = 16;
const QString kRightKey = QStringLiteral("MPG006");

struct ColumnDef {
  const char* caption;
  const char* key;
  int width;
};
// The position in this table is the column number in the grid, so its order has to follow the
// column constants.
constexpr ColumnDef kColumns[kRoundingColumns] = {
  {"von", "ID000220", 55},       {"bis", "ID000006", 55},         {"Intervall", "ID000224", 50},
  {"R-Punkt", "ID000225", 55},   {"Rundungsart", "ID000222", 120}, {"Buchungstyp", "ID000223", 120},
};
// The position is the number stored as BookType: "Gehen" is 2. Putting the lines in another order
// would change what stored plans mean.
const char* const kBookTypes[][2] = {
  {"Erstes Kommen", "ID000267"}, {"Kommen", "ID000268"}, {"Gehen", "ID000269"}, {"Letztes Gehen", "ID000270"}};

QString Choices(const auto& texts)
{
  QString choices;
  for (const QString& text : texts)
    choices += text + QLatin1Char('\n');
  return choices;
}

// The index of the text among the texts; -1 when it is none of them.
int IndexOf(const auto& texts, const QString& text)
{
  for (int i = 0; i < static_cast<int>(texts.size()); ++i)
    if (texts[i] == text)
      return i;
  return -1;
}

} // namespace

CRoundingPlanDlg::CRoundingPlanDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Rundungsplan"));
  BuildControls();
  MapCommand(IDC_RP_ADD, BN_CLICKED, [this] { OnAdd(); });
  MapCommand(IDC_RP_DELETE, BN_CLICKED, [this] { OnDelete(); });
  MapCommand(IDC_RP_ENTRIES, EN_CHANGE, [this] {
    if (FullAccess())
      m_btnOk.EnableButton(true);
  });
  MapCommand(IDC_RP_HELP, BN_CLICKED, [] { CMasterDataDlg::OnHelpButton(); });
}

void CRoundingPlanDlg::BuildControls()
{
  m_groupPlans.setTitle(QStringLiteral("Rundungspläne"));
  auto* plans = new QVBoxLayout(AddControl(IDC_RP_PLANS, &m_groupPlans));
  plans->addWidget(AddControl(IDC_RP_LIST, &m_list));

  m_groupDefinition.setTitle(QStringLiteral("Definition"));
  auto* definition = new QVBoxLayout(AddControl(IDC_RP_DEFINITION, &m_groupDefinition));
  auto* fields = new QHBoxLayout;
  m_labelCode.setText(QStringLiteral("Nr. :"));
  m_labelName.setText(QStringLiteral("Name :"));
  fields->addWidget(AddControl(IDC_RP_LABEL_CODE, &m_labelCode));
  fields->addWidget(AddControl(IDC_RP_CODE, &m_editCode));
  fields->addWidget(AddControl(IDC_RP_LABEL_NAME, &m_labelName));
  fields->addWidget(AddControl(IDC_RP_NAME, &m_editName), 1);
  definition->addLayout(fields);
  definition->addWidget(AddControl(IDC_RP_ENTRIES, &m_grid));

  auto* top = new QHBoxLayout;
  top->addWidget(&m_groupPlans);
  top->addWidget(&m_groupDefinition, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(EditorButtonRow({&m_btnAdd, IDC_RP_ADD}, {&m_btnDelete, IDC_RP_DELETE}, {&m_btnOk, IDOK},
                                    {&m_btnCancel, IDCANCEL}, QStringLiteral("&Beenden"), {&m_btnHelp, IDC_RP_HELP}));
}

// --- opening ---

void CRoundingPlanDlg::OnInitDialog()
{
  // The level has to be known before SetUpEntryGrid, which gives the cells drop lists only with
  // full access. Without any access the dialog ends before a plan is read.
  m_nAccessLevel = GetAccessLevel(kRightKey);
  if (m_nAccessLevel == kNoAccess) {
    EndDialog(IDCANCEL);
    return;
  }
  m_editCode.m_nLength = 3;
  m_editName.setMaxLength(30);
  // Has to run before SetUpEntryGrid, which builds the drop lists from the texts filled in here.
  TranslateControls();
  SetUpEntryGrid();
  SetUpPlanList();
  GiveCommonSize({&m_btnAdd, &m_btnDelete, &m_btnOk, &m_btnCancel});
  FillPlanList();
  // SelectPlanRow suppresses the loading that a row change brings, so the load follows explicitly.
  // With an empty list no row is marked and the load shows blank entries. OK is disabled after
  // that, as nothing has been edited yet.
  SelectPlanRow(0);
  LoadSelectedPlan();
  m_btnOk.EnableButton(false);
  m_editCode.setFocus();
  m_btnAdd.EnableButton(FullAccess());
  m_btnDelete.EnableButton(FullAccess());
}

void CRoundingPlanDlg::TranslateControls()
{
  TranslateItem(IDC_RP_PLANS, kRightKey);
  TranslateItem(IDC_RP_DEFINITION, QStringLiteral("ID000090"));
  TranslateItem(IDC_RP_LABEL_CODE, QStringLiteral("ID000122"));
  TranslateItem(IDC_RP_LABEL_NAME, QStringLiteral("ID000091"), QStringLiteral(":"));
  // The key goes in through the same variable that is then shown, so the title is set only when
  // Lookup succeeds; otherwise the one from the constructor stays.
  QString title = kRightKey;
  if (CLangText().Lookup(title))
    setWindowTitle(title + QLatin1Char(' '));
  // The index is the number stored as RoundType, 0 or 1. ReadEntryGrid gets it back by comparing
  // texts, so the texts within one list have to differ from each other.
  m_roundTexts = {QStringLiteral("Intervall-Rundung"), QStringLiteral("Zonen-Rundung")};
  for (int i = 0; i < 4; ++i)
    m_bookTexts[i] = LangTextOr(kBookTypes[i][1], QString::fromUtf8(kBookTypes[i][0]));
}

void CRoundingPlanDlg::SetUpEntryGrid()
{
  m_grid.SetColCount(kRoundingColumns);
  m_grid.setRowCount(kEntryRows);
  m_grid.verticalHeader()->hide();
  m_grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
  m_grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  for (int col = 0; col < kRoundingColumns; ++col) {
    m_grid.SetCellText(col, -1, LangTextOr(kColumns[col].key, QString::fromUtf8(kColumns[col].caption)));
    m_grid.setColumnWidth(col, kColumns[col].width);
  }
  for (int row = 0; row < kEntryRows; ++row) {
    for (int col = kColFrom; col <= kColValue; ++col) {
      // The text is set first so that the cell has an item: item() returns null for a cell that
      // was never given one.
      m_grid.SetCellText(col, row, QString());
      m_grid.item(row, col)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // A read-only user gets plain cells: a drop list would open on a click.
    if (FullAccess()) {
      m_grid.SetCellType(kColRoundType, row, CGridBase::CELLTYPE_DROPLIST, Choices(m_roundTexts));
      m_grid.SetCellType(kColBookType, row, CGridBase::CELLTYPE_DROPLIST, Choices(m_bookTexts));
    }
  }
  m_grid.AddMenuItem(ID_RP_DELETE_ENTRY, QStringLiteral("Eintrag löschen"));
  m_grid.EnableMenu(true);
  // All ten rows in sight.
  int width = 0;
  // The columns add up to 55 + 55 + 50 + 55 + 120 + 120 = 455 pixels, to which the frame on both
  // sides is added.
  for (const ColumnDef& column : kColumns)
    width += column.width;
  m_grid.setMinimumWidth(width + 2 * m_grid.frameWidth());
  m_grid.setMinimumHeight(m_grid.horizontalHeader()->sizeHint().height() + m_grid.verticalHeader()->length()
                          + 2 * m_grid.frameWidth());
}

void CRoundingPlanDlg::SetUpPlanList()
{
  m_list.SetColCount(2);
  m_list.verticalHeader()->hide();
  m_list.verticalHeader()->setDefaultSectionSize(kRowHeight);
  m_list.setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list.SetCellText(0, -1, QStringLiteral("Nr."));
  m_list.SetCellText(1, -1, QStringLiteral("Bezeichner"));
  m_list.setColumnWidth(0, 40);
  m_list.setColumnWidth(1, 120);
  m_list.setFixedWidth(40 + 120 + 20);
}

// --- the list and the entries ---

void CRoundingPlanDlg::FillPlanList()
{
  // Emptying and refilling the list can change its current row; the flag keeps OnNotify from
  // loading a plan for each such change. The rollback restores the former value on leaving.
  // Afterwards the caller has to mark a row again.
  const QScopedValueRollback filling(m_bFilling, true);
  m_list.setRowCount(0);
  const std::vector<MasterListRow> plans = RoundingPlanList();
  for (int row = 0; row < static_cast<int>(plans.size()); ++row) {
    m_list.SetCellText(0, row, QString::number(plans[row].code));
    m_list.SetCellText(1, row, plans[row].name);
  }
}

void CRoundingPlanDlg::SelectPlanRow(int row)
{
  // Moves the mark only; the form still shows the former plan until the caller loads or clears it.
  // A row outside the list, such as 0 in an empty one, is ignored.
  const QScopedValueRollback filling(m_bFilling, true);
  if (row >= 0 && row < m_list.rowCount())
    m_list.setCurrentCell(row, 0);
}

void CRoundingPlanDlg::LoadSelectedPlan()
{
  // Without a marked row the entries are reset but the number field is left as it is, which is why
  // OnDelete calls ClearForm for an empty list. If the plan has no rows any more, ReadRoundingPlan
  // leaves its entries reset, and the name becomes empty with them.
  const int row = m_list.currentRow();
  if (row < 0) {
    ResetEntries();
  } else {
    m_editCode.SetText(m_list.GetCellText(0, row));
    ReadRoundingPlan(m_list.GetCellText(0, row).toInt(), m_entries);
  }
  FillEntryGrid();
  m_editName.setText(m_entries[0].Name.trimmed());
}

void CRoundingPlanDlg::FillEntryGrid()
{
  for (int row = 0; row < kEntryRows; ++row)
    ShowEntry(row);
  m_grid.setCurrentCell(0, 0);
}

void CRoundingPlanDlg::ShowEntry(int row)
{
  const CRoundingRule& entry = m_entries[row];
  // An entry that would not be stored shows as a blank row, whatever its other fields hold: "von"
  // 360 and "bis" 360 give six empty cells. A type number outside its list also shows blank rather
  // than reading past the texts.
  const bool shown = IsKeptRoundingEntry(entry);
  const auto text = [shown](const auto& texts, int index) {
    return shown && index >= 0 && index < static_cast<int>(texts.size()) ? texts[index] : QString();
  };
  m_grid.SetCellText(kColFrom, row, shown ? RoundingTimeText(entry.From) : QString());
  m_grid.SetCellText(kColTo, row, shown ? RoundingTimeText(entry.To) : QString());
  m_grid.SetCellText(kColInterval, row, shown ? RoundingTimeText(entry.IntervSize) : QString());
  m_grid.SetCellText(kColValue, row, shown ? RoundingTimeText(entry.Value) : QString());
  m_grid.SetCellText(kColRoundType, row, text(m_roundTexts, entry.RoundType));
  m_grid.SetCellText(kColBookType, row, text(m_bookTexts, entry.BookType));
}

void CRoundingPlanDlg::ResetEntries() { ResetRoundingPlan(m_entries); }

// --- saving ---

int CRoundingPlanDlg::FormCode() const { return CMaskEdit::StripPlaceholders(m_editCode.text()).trimmed().toInt(); }

bool CRoundingPlanDlg::ReadEntryGrid(CRoundingPlan& entries)
{
  // Stops at the first bad time and puts the cursor there. By then the earlier cells have already
  // been written to entries, so the caller passes a copy. A blank row gives -1 for both "von" and
  // "bis"; being equal, they make the entry one that is not stored.
  for (int row = 0; row < kEntryRows; ++row) {
    CRoundingRule& entry = entries[row];
    // Indexed by the column number, so the four time columns have to be 0 to 3 in just this order.
    int* const times[] = {&entry.From, &entry.To, &entry.IntervSize, &entry.Value};
    for (int col = kColFrom; col <= kColValue; ++col) {
      if (!ReadRoundingTime(m_grid.GetCellText(col, row), *times[col])) {
        ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
        m_grid.setFocus();
        m_grid.setCurrentCell(row, col);
        return false;
      }
    }
    // A text that is none of the choices leaves the number the entry had. A stored type that
    // ShowEntry could only show as blank thus survives a save.
    if (const int round = IndexOf(m_roundTexts, m_grid.GetCellText(kColRoundType, row)); round >= 0)
      entry.RoundType = round;
    if (const int book = IndexOf(m_bookTexts, m_grid.GetCellText(kColBookType, row)); book >= 0)
      entry.BookType = book;
  }
  return true;
}

bool CRoundingPlanDlg::SavePlan()
{
  if (!FullAccess())
    return false;
  // The number field, not the marked row, says which plan is written. Changing 3 to 7 stores the
  // entries as plan 7, replacing the rows it had, and leaves plan 3 as it was.
  const int code = FormCode();
  if (code <= 0) {
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
    m_editCode.setFocus();
    return false;
  }
  if (RefuseBlankName(m_editName))
    return false;
  // Working on a copy keeps m_entries whole when a cell is refused halfway through the grid.
  CRoundingPlan entries = m_entries;
  if (!ReadEntryGrid(entries))
    return false;
  m_entries = entries;
  DbError error;
  if (!SaveRoundingPlan(code, m_editName.text(), m_entries, &error)) {
    // TellRefusedStore reports whether it has told the user; the plain error text is shown only if
    // it has not, so there is one message for each failure.
    if (!TellRefusedStore(error, QStringLiteral("Der Rundungsplan konnte nicht gespeichert werden.")))
      ShowMessage(error.message, MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    return false;
  }
  return true;
}

// Stores the plan and keeps the dialog open for the next one. When SavePlan refuses, the form
// stays as typed, so the input can be corrected.
void CRoundingPlanDlg::OnOK()
{
  const int code = FormCode();
  if (!SavePlan())
    return;
  FillPlanList();
  // The plan just stored, also when it is new and its row another one.
  for (int row = 0; row < m_list.rowCount(); ++row)
    if (m_list.GetCellText(0, row).toInt() == code)
      SelectPlanRow(row);
  // Reading the plan back shows it as stored: entries without a window are gone and the others
  // have moved up, so rows 0 and 2 come back as rows 0 and 1.
  LoadSelectedPlan();
  m_btnOk.EnableButton(false);
  m_editCode.setFocus();
}

// --- the buttons and the grids' notices ---

void CRoundingPlanDlg::ClearForm()
{
  m_editCode.SetText(QString());
  m_editName.clear();
  ResetEntries();
  FillEntryGrid();
}

void CRoundingPlanDlg::OnAdd()
{
  if (!FullAccess())
    return;
  // Marks the first row without loading it, then blanks the form. Nothing is stored until OK, and
  // the number typed by then decides the plan.
  SelectPlanRow(0);
  ClearForm();
  m_editCode.setFocus();
}

void CRoundingPlanDlg::OnDelete()
{
  if (!FullAccess()
      || ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION,
                     QStringLiteral("Löschen"))
             != IDYES)
    return;
  DbError error;
  // The plan deleted is that of the marked row, whatever the number field holds.
  if (const int row = m_list.currentRow(); row >= 0 && !DeleteRoundingPlan(m_list.GetCellText(0, row).toInt(), &error))
    TellRefusedStore(error, QStringLiteral("Der Rundungsplan konnte nicht gelöscht werden."));
  // The list is read again even after a failed delete, so it shows what the table holds. The first
  // plan is loaded then, or the whole form cleared when none is left.
  FillPlanList();
  if (m_list.rowCount() == 0) {
    ClearForm();
  } else {
    SelectPlanRow(0);
    LoadSelectedPlan();
  }
  m_btnOk.EnableButton(false);
}

// Clears the entry and its row only: edits in the other rows stay.
void CRoundingPlanDlg::OnDeleteEntry()
{
  const int row = m_grid.currentRow();
  if (row < 0)
    return;
  CRoundingRule& entry = m_entries[row];
  // Equal "von" and "bis" make the entry empty, so the next save drops it. The types have to be
  // zeroed too, since ReadEntryGrid keeps an entry's old type when the cell is blank.
  entry.BookType = entry.RoundType = entry.Value = entry.IntervSize = entry.From = entry.To = 0;
  ShowEntry(row);
  m_btnOk.EnableButton(true);
}

int CRoundingPlanDlg::OnNotify(int code, NotifyRecord& record)
{
  if (record.idFrom == IDC_RP_LIST) {
    // Only a row change made by the user gets through here. It replaces the form's contents, edits
    // not yet stored included, and so OK is disabled again.
    if (code == NM_GRID_ROWCHANGED && !m_bFilling) {
      LoadSelectedPlan();
      m_btnOk.EnableButton(false);
    }
    return 1;
  }
  // Users without full access stop here, so the cases below, and OnDeleteEntry with them, need no
  // check of their own.
  if (record.idFrom != IDC_RP_ENTRIES || !FullAccess())
    return 1;
  switch (code) {
  case NM_GRID_MENUCOMMAND:
    if (record.code == ID_RP_DELETE_ENTRY)
      OnDeleteEntry();
    break;
  case NM_GRID_EDITFINISHED:
  case NM_GRID_CELLTYPE:
    m_btnOk.EnableButton(true);
    break;
  case NM_GRID_DCLICKED:
    // The notice counts columns from 1, the grid from 0: value 4 is column 3, the last time
    // column. The edit is started by hand because the grid's own triggers react to typing only;
    // the two type columns are left out, as their drop lists open on a click.
    if (record.value[0] - 1 >= kColFrom && record.value[0] - 1 <= kColValue)
      m_grid.StartEdit();
    break;
  default:
    break;
  }
  return 1;
}
