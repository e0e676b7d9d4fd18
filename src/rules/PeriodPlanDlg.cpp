/*
 * Edits period plans: a cycle of days, each naming a day plan or a shift plan, with overtime sums
 * and formulas. LoadRecord spreads a stored record over the form, FormRecord gathers it again, and
 * CheckRecord, CollectValues and WriteRecord carry it to the table. The grid shows plan names
 * while the record holds codes, so m_choices translates between them and must match the chosen
 * kind of plan. m_dayCodes remembers the codes behind the rows, and m_nRows how many rows have
 * been filled.
 */
#include "rules/PeriodPlanDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/GeneralOptions.h"
#include "common/data/LangText.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "platform/MessageBox.h"
#include "rules/FormulaEditorDlg.h"
#include "rules/OvertimeSumDlg.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kTemplate = 126;
constexpr int kDayWidths[kPeriodDayColumns] = {40, 40, 180};
// Stands in the plan cell when the day's code is not among the choices. Normally no plan has this
// name, so reading the cell back gives no code and RowCode falls back.
const QString kNoPlanFound = QStringLiteral("kein Programm gefunden        ");

// A free function, because its result goes to the base constructor, when the members of the dialog
// do not exist yet.
MasterDataSetup Setup()
{
  MasterDataSetup setup;
  setup.table = CyclusTable();
  setup.rightKey = QStringLiteral("MPG003");
  setup.title = QStringLiteral("Periodenplan");
  setup.codeId = IDC_PP_CODE;
  setup.nameId = IDC_PP_NAME;
  setup.listId = IDC_PP_LIST;
  setup.addId = IDC_PP_ADD;
  setup.deleteId = IDC_PP_DELETE;
  setup.codeHeading = LangTextOr("ID000122", QStringLiteral("Nr."));
  setup.nameHeading = LangTextOr("ID000244", QStringLiteral("Bezeichner"));
  setup.nameWidth = 200;
  setup.confirmDelete = false;     // a period plan goes without a question
  setup.deleteFormCode = true;
  // A plan is changed where it was loaded (leaving the number field loads
  // it); a new plan never takes the number of another.
  setup.existingCodeMessage = QStringLiteral("Diese Nummer hat bereits ein anderer Periodenplan.\nBitte eine andere wählen.");
  setup.codeMessageIcon = MB_ICONINFORMATION;
  setup.codeMessageTitle = QStringLiteral("Fehler");
  setup.proposeNextCode = true;
  setup.headingClicks = true;
  setup.addLeavesOk = AddLeavesOk::Disabled;
  return setup;
}

// "Mo" .. "So" of the day count days after the stored date.
QString WeekdayLetters(const QString& start, int days)
{
  // AddDays changes its argument, so it works on a copy. With days 0 the result is the weekday of
  // the start date itself.
  QString date = start;
  AddDays(date, days);
  QString name;
  GetWeekdayName(date, &name);
  return name.left(2);
}
} // namespace

CPeriodPlanDlg::CPeriodPlanDlg(QWidget* parent)
    : CMasterDataDlg(kTemplate, Setup(), parent)
{
  // BuildForm registers the controls under the ids that DeclareForm then refers to.
  BuildFrame(BuildForm());
  DeclareForm();
}

QWidget* CPeriodPlanDlg::BuildForm()
{
  const auto label = [this](int id, const char* text) { return AddControl(id, new QLabel(QString::fromUtf8(text))); };
  auto* form = new QWidget;
  auto* grid = new QGridLayout(form);
  grid->addWidget(label(IDC_PP_LABEL_CODE, "Nr. :"), 0, 0);
  grid->addWidget(AddControl(IDC_PP_CODE, &m_editCode), 0, 1);
  grid->addWidget(label(IDC_PP_LABEL_NAME, "Name :"), 1, 0);
  grid->addWidget(AddControl(IDC_PP_NAME, &m_editName), 1, 1, 1, 3);
  grid->addWidget(label(IDC_PP_LABEL_LENGTH, "Zyklusdauer :"), 2, 0);
  grid->addWidget(AddControl(IDC_PP_LENGTH, &m_editLength), 2, 1);
  grid->addWidget(label(IDC_PP_DAYS_UNIT, "Tage"), 2, 2);
  grid->addWidget(label(IDC_PP_LABEL_START, "Startdatum :"), 3, 0);
  grid->addWidget(AddControl(IDC_PP_START, &m_editStart), 3, 1);
  grid->addWidget(AddControl(IDC_PP_WEEKDAY, &m_labelWeekday), 3, 2);

  m_groupUsage.setTitle(QStringLiteral("Nutzung der"));
  auto* usage = new QVBoxLayout(AddControl(IDC_PP_USAGE_GROUP, &m_groupUsage));
  m_radioDayPlans.setText(QStringLiteral("Tagespläne"));
  m_radioShiftPlans.setText(QStringLiteral("Schichtpläne"));
  usage->addWidget(AddControl(IDC_PP_DAY_PLANS, &m_radioDayPlans));
  usage->addWidget(AddControl(IDC_PP_SHIFT_PLANS, &m_radioShiftPlans));
  grid->addWidget(&m_groupUsage, 4, 0, 1, 2);

  auto* buttons = new QVBoxLayout;
  m_btnSums.setText(QStringLiteral("&Summenüberstunden ..."));
  m_btnFormulas.setText(QStringLiteral("Formeleditor ..."));
  m_btnCopy.setText(QStringLiteral("\nKopieren"));
  buttons->addWidget(AddControl(IDC_PP_SUMS, &m_btnSums));
  buttons->addWidget(AddControl(IDC_PP_FORMULAS, &m_btnFormulas));
  buttons->addWidget(AddControl(IDC_PP_COPY, &m_btnCopy));
  buttons->addStretch();
  grid->addLayout(buttons, 4, 2, 1, 2);

  m_groupCycle.setTitle(QStringLiteral("Zyklus"));
  auto* cycle = new QVBoxLayout(&m_groupCycle);
  cycle->addWidget(AddControl(IDC_PP_DAYS, &m_days));
  grid->addWidget(&m_groupCycle, 0, 4, 6, 1);
  grid->setRowStretch(5, 1);
  return form;
}

void CPeriodPlanDlg::DeclareForm()
{
  // The last value is true for the labels whose text ends in " :".
  DeclareLabels({
    {IDC_PP_USAGE_GROUP, "ID000198", false}, {IDC_PP_DAY_PLANS, "ID000068", false},
    {IDC_PP_SHIFT_PLANS, "ID000199", false}, {IDC_PP_DAYS_UNIT, "ID000200", false},
    {IDC_PP_SUMS, "ID000194", false},        {IDC_PP_LABEL_CODE, "ID000122", true},
    {IDC_PP_LABEL_NAME, "ID000091", true},   {IDC_PP_LABEL_LENGTH, "ID000201", true},
    {IDC_PP_LABEL_START, "ID000260", true},
  });
  for (const int id : {IDC_PP_CODE, IDC_PP_NAME, IDC_PP_LENGTH, IDC_PP_START})
    CountAsChange(id, EN_CHANGE);
  CountAsChange(IDC_PP_DAY_PLANS, BN_CLICKED, [this] { OnUsageChanged(); });
  CountAsChange(IDC_PP_SHIFT_PLANS, BN_CLICKED, [this] { OnUsageChanged(); });
  // These three react when the field is left, not at each key. Typing 28 as a cycle length passes
  // through 2, which would otherwise cut the grid to two rows and lose the plans of the other
  // days.
  MapCommand(IDC_PP_CODE, EN_KILLFOCUS, [this] { OnCodeKillFocus(); });
  MapCommand(IDC_PP_LENGTH, EN_KILLFOCUS, [this] { OnCycleLengthKillFocus(); });
  MapCommand(IDC_PP_START, EN_KILLFOCUS, [this] { OnStartDateKillFocus(); });
  MapCommand(IDC_PP_SUMS, BN_CLICKED, [this] { OnOvertimeSums(); });
  MapCommand(IDC_PP_FORMULAS, BN_CLICKED, [this] { OnFormulaEditor(); });
  MapCommand(IDC_PP_COPY, BN_CLICKED, [this] { CopyAsNew(); });
}

void CPeriodPlanDlg::OnInitForm()
{
  // Read once here; CheckRecord prepares the week columns with this length and CollectValues
  // writes with it, so both must use the same value.
  m_nProgramLen = ReadProgramLength();
  m_editCode.m_nLength = 3;
  m_editName.setMaxLength(Store().TextWidth(QStringLiteral("Name")));
  m_editStart.m_nLength = 8;
  m_labelWeekday.clear();
  m_radioDayPlans.setChecked(true);
  m_days.SetColCount(kPeriodDayColumns);
  m_days.horizontalHeader()->hide();
  m_days.verticalHeader()->hide();
  m_days.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  int width = 0;
  // The columns add up to 40 + 40 + 180 = 260, so the grid becomes at least 284 wide.
  for (int col = 0; col < kPeriodDayColumns; ++col) {
    m_days.setColumnWidth(col, kDayWidths[col]);
    width += kDayWidths[col];
  }
  m_days.setMinimumWidth(width + 24);
  BuildPlanChoices();
}

// --- the plans the days name ---

void CPeriodPlanDlg::SetShiftDp(int shiftDp)
{
  (shiftDp == 1 ? m_radioShiftPlans : m_radioDayPlans).setChecked(true);
}

void CPeriodPlanDlg::BuildPlanChoices()
{
  // The usage setting selects the table. If it cannot be opened the list stays empty, and days
  // with a code then show kNoPlanFound.
  CMasterDataStore plans(DayCodeTable(ShiftDp()));
  CDbTable table;
  m_choices = table.Open(plans.Def().table) ? plans.List() : std::vector<MasterListRow>();
}

QString CPeriodPlanDlg::ChoicesText() const
{
  // One name per line, in the form the drop list of a plan cell is given.
  QString text;
  for (const MasterListRow& choice : m_choices)
    text += choice.name + u'\n';
  return text;
}

int CPeriodPlanDlg::CodeOfName(const QString& name) const
{
  // Both sides are trimmed, as names may carry padding. A blank name matches nothing, even if a
  // plan has a blank name, and of equal names the first in the list wins.
  const QString wanted = name.trimmed();
  for (const MasterListRow& choice : m_choices)
    if (!wanted.isEmpty() && choice.name.trimmed() == wanted)
      return choice.code;
  return -1;
}

QString CPeriodPlanDlg::NameOfCode(int code) const
{
  for (const MasterListRow& choice : m_choices)
    if (choice.code == code)
      return choice.name;
  return kNoPlanFound;
}

// The code of the plan named in a row. If the name is unknown, keepUnknown decides: true returns
// the code remembered for the row, false returns 0. A row loaded with code 17, for which no plan
// exists, thus gives 17 when the usage is switched but 0 in the record to be saved.
int CPeriodPlanDlg::RowCode(int row, bool keepUnknown) const
{
  const int code = CodeOfName(m_days.GetCellText(kColPlan, row));
  if (code >= 0)
    return code;
  return keepUnknown && row < static_cast<int>(m_dayCodes.size()) ? m_dayCodes[row] : 0;
}

std::vector<int> CPeriodPlanDlg::RowCodes(bool keepUnknown) const
{
  std::vector<int> codes;
  for (int row = 0; row < m_days.rowCount(); ++row)
    codes.push_back(RowCode(row, keepUnknown));
  return codes;
}

// --- the day grid ---

void CPeriodPlanDlg::ShowDayRow(int row, const QString& planName)
{
  m_days.SetCellText(kColDay, row, QString::number(row + 1));
  m_days.SetCellText(kColPlan, row, planName);
  // A row starts as a plain cell; OnNotify turns the plan cell into a drop list when it becomes
  // the current one.
  m_days.SetCellType(kColPlan, row, CGridBase::CELLTYPE_NORMAL);
  const QString start = m_editStart.GetDate();
  // Row 0 is the start date itself. With a start on a Monday, row 8 is day 9 and shows "Di".
  // Without a start date the column stays blank.
  m_days.SetCellText(kColWeekday, row, start.isEmpty() ? QString() : WeekdayLetters(start, row));
}

void CPeriodPlanDlg::FillDayGrid(const std::vector<int>& codes)
{
  // Keeps the codes as well as their names, since a code without a plan could not be recovered
  // from the grid.
  m_dayCodes = codes;
  m_days.setRowCount(0);
  for (int row = 0; row < static_cast<int>(codes.size()); ++row)
    ShowDayRow(row, NameOfCode(codes[row]));
  m_days.setRowCount(static_cast<int>(codes.size()));
  m_nRows = static_cast<int>(codes.size());
}

// Rewrites the weekday column alone, so plans already chosen in the rows survive a new start date.
void CPeriodPlanDlg::ShowWeekdays()
{
  const QString start = m_editStart.GetDate();
  if (start.isEmpty())
    return;
  for (int row = 0; row < m_days.rowCount(); ++row)
    m_days.SetCellText(kColWeekday, row, WeekdayLetters(start, row));
}

int CPeriodPlanDlg::OnNotify(int code, NotifyRecord& record)
{
  // Notifications of other controls belong to the base class.
  if (record.idFrom != IDC_PP_DAYS)
    return CMasterDataDlg::OnNotify(code, record);
  // The column arrives counted from 1, the row from 0.
  const int col = record.value[0] - 1;
  const int row = record.value[1];
  switch (code) {
  case NM_GRID_CELLEDITED:
  case NM_GRID_CELLTYPE: MarkChanged(); break;
  case NM_GRID_DCLICKED:
    if (col == kColPlan)
      m_days.StartEdit();
    break;
  case NM_GRID_CELLCHANGED:
    // Only the current plan cell is a drop list.
    for (int r = 0; r < m_days.rowCount(); ++r)
      m_days.SetCellType(kColPlan, r, CGridBase::CELLTYPE_NORMAL);
    // Has to follow the loop above, which would turn this cell back into a plain one. The names
    // are built anew, so they belong to the usage chosen now.
    if (col == kColPlan)
      m_days.SetCellType(kColPlan, row, CGridBase::CELLTYPE_DROPLIST, ChoicesText());
    break;
  default: break;
  }
  return 1;
}

// --- the form ---

int CPeriodPlanDlg::CycleLength() const { return LeadingInt(m_editLength.text().trimmed()); }

CCyclusRecord CPeriodPlanDlg::FormRecord() const
{
  CCyclusRecord record;
  // Placeholders of the input mask are taken out before the number is read.
  record.code = LeadingInt(CMaskEdit::StripPlaceholders(m_editCode.text()).trimmed());
  record.name = m_editName.text();
  record.nrDays = CycleLength();
  record.startDate = m_editStart.GetDate();
  record.shiftDp = ShiftDp();
  record.days = RowCodes(false);
  // Fits the days to the length typed, even if the grid has not followed it yet: 7 rows with
  // length 10 gain three zeros, with length 5 the last two are dropped. A negative length gives no
  // days.
  record.days.resize(static_cast<size_t>(std::max(record.nrDays, 0)), 0);
  record.sums = m_sums;
  record.formulas = m_formulas;
  return record;
}

void CPeriodPlanDlg::ClearRecord()
{
  m_editName.clear();
  m_editLength.setText(QStringLiteral("0"));
  m_editStart.SetDate(QString());
  m_labelWeekday.clear();
  // The usage has to be set before BuildPlanChoices, which picks its table by it.
  SetShiftDp(0);
  BuildPlanChoices();
  FillDayGrid({});
  m_sums = {};
  m_formulas = {};
}

void CPeriodPlanDlg::LoadRecord(const MasterRecord& row)
{
  const CCyclusRecord record = ReadCyclusRecord(row);
  m_editName.setText(record.name);
  m_editLength.setText(QString::number(record.nrDays));
  // The order from here on matters: the rows take their weekdays from the start date and their
  // names from m_choices, and the choices depend on the usage. The grid is therefore filled last.
  m_editStart.SetDate(record.startDate);
  ShowStartWeekday();
  SetShiftDp(record.shiftDp);
  m_sums = record.sums;
  m_formulas = record.formulas;
  BuildPlanChoices();
  FillDayGrid(record.days);
  if (m_days.rowCount() > 0)
    m_days.setCurrentCell(0, kColDay);
}

// Returns true when there is a fault to stop for, after telling the user and moving to the field
// concerned.
bool CPeriodPlanDlg::RefuseFault(CyclusFault fault)
{
  if (fault == CyclusFault::None)
    return false;
  if (fault == CyclusFault::BadStartDate)
    return RefuseUnreadableDate(m_editStart, false);
  // The cycle length is the field for the faults that are not singled out here.
  QWidget* field = &m_editLength;
  if (fault == CyclusFault::BlankName)
    field = &m_editName;
  else if (fault == CyclusFault::BadCode)
    field = &m_editCode;
  ShowMessage(CyclusFaultMessage(fault), MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
  field->setFocus();
  return true;
}

void CPeriodPlanDlg::OnOK()
{
  // Without full access this returns silently, before the form is read or checked.
  if (AccessLevel() != kFullAccess || RefuseFault(CheckCyclusRecord(FormRecord())))
    return;
  CMasterDataDlg::OnOK();
}

// The days must name plans of a table that exists; the week columns must
// hold the form written.
bool CPeriodPlanDlg::CheckRecord()
{
  const MasterTableDef plans = DayCodeTable(ShiftDp());
  CDbTable table;
  if (!table.Open(plans.table)) {
    ShowMessage(ShiftDp() == 1 ? QStringLiteral("Es gibt noch keine Schichtpläne.")
                               : QStringLiteral("Es gibt noch keine Tagespläne."),
                MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
    return false;
  }
  // The week columns are prepared after the table has been opened; if either step fails, the save
  // is stopped with the same message.
  if (Store().Open() && PrepareWeekColumns(m_nProgramLen))
    return true;
  ShowMessage(QStringLiteral("Die Tabelle Cyclus kann nicht angepasst werden."), MB_OK | MB_ICONSTOP,
              QStringLiteral("Fehler"));
  return false;
}

void CPeriodPlanDlg::CollectValues(FieldValues& values)
{
  // The plan's values are added behind those already in the list, which stay as they are.
  const FieldValues record = CyclusValues(FormRecord(), m_nProgramLen);
  values.insert(values.end(), record.begin(), record.end());
}

SaveResult CPeriodPlanDlg::WriteRecord(int code, const FieldValues& values, int recNo)
{
  const SaveResult result = CMasterDataDlg::WriteRecord(code, values, recNo);
  // Marks that a plan has been stored; a refused save leaves the mark as it was.
  if (result != kSaveRefused) {
    m_bPlanStored = true;
    m_nRows = CycleLength();
  }
  return result;
}

bool CPeriodPlanDlg::CanDelete(int code)
{
  // Permits every deletion, but first looks up whether the code is stored, while the record can
  // still be found. Once set, the mark stays set and the lookup is skipped.
  m_bPlanStored = m_bPlanStored || Store().FindRecNo(code) >= 0;
  return true;
}

// --- the handlers ---

// The same codes shown as plans of the other kind.
void CPeriodPlanDlg::OnUsageChanged()
{
  // The codes must be read before the choices are replaced, since the names in the grid can be
  // resolved against the old list only. Unknown codes are kept: if code 5 has a day plan but no
  // shift plan, switching to shift plans shows kNoPlanFound, and switching back brings the day
  // plan's name again.
  const std::vector<int> codes = RowCodes(true);
  BuildPlanChoices();
  FillDayGrid(codes);
}

void CPeriodPlanDlg::OnOvertimeSums()
{
  COvertimeSumDlg dlg(this);
  // The sums dialog writes straight into m_sums, and does so on acceptance, so a cancelled dialog
  // needs no undoing.
  dlg.m_pBlock = &m_sums;
  if (dlg.DoModal() == IDOK)
    MarkChanged();
}

void CPeriodPlanDlg::OnFormulaEditor()
{
  CFormulaEditorDlg dlg(this);
  // The editor works on a copy of the formulas; cancelling leaves m_formulas untouched.
  dlg.m_lines.assign(m_formulas.begin(), m_formulas.end());
  dlg.m_nLineCount = kPeriodFormulaCount;
  dlg.m_nPlanCode = FormRecord().code;
  if (dlg.DoModal() != IDOK)
    return;
  // The array has a fixed size: lines missing from the editor's list become empty ones, surplus
  // lines are ignored.
  for (int n = 0; n < kPeriodFormulaCount; ++n)
    m_formulas[n] = n < static_cast<int>(dlg.m_lines.size()) ? dlg.m_lines[n] : CFormulaLine();
  MarkChanged();
}

// A typed number of another stored plan loads that plan; passing through
// the number of the plan shown keeps what was changed in the form.
void CPeriodPlanDlg::OnCodeKillFocus()
{
  const int code = FormRecord().code;
  CGridBase& list = List();
  for (int row = 0; row < list.rowCount(); ++row) {
    if (list.GetCellText(0, row).toInt() != code)
      continue;
    // Moving to another row is what brings up its plan. If the row is already the current one, no
    // move takes place, so during a new entry the plan is loaded directly.
    if (row != list.currentRow())
      list.setCurrentCell(row, 0);
    else if (IsNewRecord())
      LoadCurrentRow();
    return;
  }
}

void CPeriodPlanDlg::OnCycleLengthKillFocus()
{
  // Limits the number of rows, not the text in the field, so a length out of range is still there
  // for the check at saving.
  const int length = std::clamp(CycleLength(), 0, kMaxCycleDays);
  // Going from 7 to 10 days adds rows 7 to 9 with no plan and leaves the first seven as edited.
  for (int row = m_nRows; row < length; ++row)
    ShowDayRow(row, QString());
  m_days.setRowCount(length);
  // Cut together with the rows, so that a day removed and added again starts with code 0 and not
  // with its former plan.
  m_dayCodes.resize(static_cast<size_t>(length), 0);
  m_nRows = length;
}

void CPeriodPlanDlg::ShowStartWeekday()
{
  QString weekday;
  m_editStart.GetWeekday(&weekday);
  m_labelWeekday.setText(weekday);
}

void CPeriodPlanDlg::OnStartDateKillFocus()
{
  // The label beside the date and the weekday column of the grid both derive from the start date
  // and are brought up to date together.
  ShowStartWeekday();
  ShowWeekdays();
}
