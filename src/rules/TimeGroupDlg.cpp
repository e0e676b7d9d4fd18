/*
 * Edits time groups, the Departm rows, on the master-data base. The choice lists keep each row's
 * code as item data, so the record works with codes whatever the order of the names. LoadRecord
 * spreads a row over the controls and over m_sums and m_formulas, which their own dialogs edit;
 * CheckRecord tests the typed fields, and CollectValues gathers everything again. Codes are
 * checked against freshly read tables when collected, since the lists may be out of date. After a
 * visit to another editor the affected list is refilled and keeps its choice where the row still
 * exists.
 */
#include "rules/TimeGroupDlg.h"

#include "common/data/AccessRights.h"
#include "common/format/MinutesFormat.h"
#include "common/format/MinutesParse.h"
#include "common/format/TextUtil.h"
#include "platform/MessageBox.h"
#include "rules/DayPlanDlg.h"
#include "rules/DayProgRecord.h"
#include "rules/FormulaEditorDlg.h"
#include "rules/OvertimeSumDlg.h"
#include "rules/PeriodPlanDlg.h"
#include "rules/PeriodPlanRecord.h"
#include "shell/ShellRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <algorithm>

namespace {
constexpr int kTemplate = 129;
constexpr int kNoPlan = 0;            // "<kein>" day plan, "<keine>" holiday group
constexpr int kNoSchoolHoliday = -1;  // "<keine>" school-holiday group
constexpr int kNoPeriodPlan = -1;     // no period plan chosen: Cyclus is not written
constexpr int kNoCapping = 4;
constexpr int kMaxEndCalc = 31;
const QString kWrongInput = QStringLiteral("Fehlerhafte Eingabe");
const QString kNone = QStringLiteral("<keine>");
const QString kNoDayPlan = QStringLiteral("<kein>");
// The order is fixed by CalcTypeOfEntry and EntryOfCalcType, which calculate with the position. A
// new entry or another order would change the meaning of stored values.
const char* const kCappingEntries[] = {"<keine>", "Monatswechsel", "Quartalswechsel", "Halbjahreswechsel",
                                       "Jahreswechsel"};
// Runs parallel to m_comboDayPlans: 0 to 5 are the lists T1 to T6, 6 is the pre-holiday list.
// Loading and saving both pair list and column by this index.
const char* const kDayPlanColumns[kTimeGroupDayPlans] = {"TpHol", "TpHol2", "TpHol3", "TpHol4",
                                                         "TpHol5", "TpHol6", "TpPreHol"};

// Builds the name of a numbered column: "Sum0" with 3 gives "Sum03", "SumTime" with 3 gives
// "SumTime3".
QString Numbered(const char* name, int n) { return QLatin1String(name) + QString::number(n); }

MasterDataSetup Setup()
{
  MasterDataSetup setup;
  setup.table = DepartmTable();
  setup.rightKey = QStringLiteral("MPG004");
  setup.title = QStringLiteral("Zeitgruppen");
  setup.codeId = IDC_TG_CODE;
  setup.nameId = IDC_TG_NAME;
  setup.listId = IDC_TG_LIST;
  setup.addId = IDC_TG_ADD;
  setup.deleteId = IDC_TG_DELETE;
  setup.nameWidth = 220;
  setup.refuseExistingCode = false;  // a known number updates its group
  setup.proposeNextCode = true;
  setup.headingClicks = true;
  setup.helpButton = true;
  setup.invalidCodeMessage = kWrongInput;
  setup.codeMessageIcon = MB_ICONINFORMATION;
  setup.codeMessageTitle = QStringLiteral("Fehler");
  return setup;
}

// The rows of a table as choices; none where the table is missing.
std::vector<MasterListRow> TableChoices(const MasterTableDef& def)
{
  CMasterDataStore store(def);
  std::vector<MasterListRow> rows = store.List();
  for (MasterListRow& row : rows)
    row.name = CutTrailingBlanks(row.name);
  return rows;
}

std::vector<MasterListRow> PeriodPlanChoices() { return TableChoices(CyclusTable()); }
std::vector<MasterListRow> DayPlanChoices() { return TableChoices(DayProgTable()); }
// These also fill the school-holiday choice, so SchoolHol holds the code of a time group and not
// of a holiday period.
std::vector<MasterListRow> TimeGroupChoices() { return TableChoices(DepartmTable()); }

// One entry per holiday group: its code and the group name of its first row.
std::vector<MasterListRow> HolidayGroupChoices()
{
  MasterTableDef def;
  def.table = QStringLiteral("Holiday");
  def.nameColumn = QStringLiteral("sgroup");
  std::vector<MasterListRow> rows = TableChoices(def);
  // std::unique drops equal neighbours only, so this depends on the list giving the rows of one
  // group next to each other. The first of them stays and supplies the name.
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [](const MasterListRow& a, const MasterListRow& b) { return a.code == b.code; }),
             rows.end());
  return rows;
}

void SelectCode(QComboBox& combo, int code, int none)
{
  // A code that is not listed falls back to the entry for none. Where the list has no such entry,
  // as with the period plans, findData returns -1 and the combo ends up without a selection.
  const int index = combo.findData(code);
  combo.setCurrentIndex(index >= 0 ? index : combo.findData(none));
}

int ChosenCode(const QComboBox& combo, int none) { return combo.currentIndex() >= 0 ? combo.currentData().toInt() : none; }

// Fills a sorted choice list (with the entry for none when noneText is
// given); the code chosen before stays chosen while it is listed.
void FillChoice(QComboBox& combo, const QString& noneText, int none, std::vector<MasterListRow> rows)
{
  // The choice must be read before clear(), which would lose it. The rows come by value, because
  // the entry for none is added and the copy sorted; that entry takes its place by name like the
  // others.
  const int chosen = ChosenCode(combo, none);
  if (!noneText.isEmpty())
    rows.push_back({none, noneText, -1});
  SortByName(rows);
  combo.clear();
  for (const MasterListRow& row : rows)
    combo.addItem(row.name, row.code);
  SelectCode(combo, chosen, none);
}

// The chosen code while its row still exists, else none.
// A balance cap: its sign stands fixed in the mask, "+" for the upper and
// "-" for the lower cap; a stored value of the other sign shows (and is
// stored again) with its own sign.
void ShowCap(CMaskedEdit& cap, int minutes, QChar usualSign)
{
  // Zero has no sign of its own and takes the usual one. A lower cap of 300 minutes therefore
  // shows with "+", while a lower cap of 0 shows with "-".
  const QChar sign = minutes > 0 ? u'+' : (minutes < 0 ? u'-' : usualSign);
  cap.SetMask(sign + QStringLiteral("AAA:AA"));
  cap.SetInputText(FormatSignedMinutes(minutes));
}

// The caller passes rows read at the time of saving, so a plan or group deleted since the list was
// filled is not stored again as a dead code.
int StoredCode(const QComboBox& combo, int none, const std::vector<MasterListRow>& rows)
{
  const int code = ChosenCode(combo, none);
  const bool exists = std::any_of(rows.begin(), rows.end(), [code](const MasterListRow& row) { return row.code == code; });
  return exists ? code : none;
}

// The first column of the first row, trailing blanks cut (NULL reads
// empty); none without a row.
std::optional<QString> FirstValue(const QString& sql, const SqlParams& params)
{
  Snapshot result;
  // A failed query counts as no row. A NULL in the first row gives an empty string instead, which
  // still tells the caller that a row was found.
  if (!theDatabase.Query(sql, params, result) || result.rows.empty() || result.rows.front().empty())
    return std::nullopt;
  return CutTrailingBlanks(result.rows.front().front().value_or(QString()));
}
} // namespace

MasterTableDef DepartmTable()
{
  MasterTableDef def;
  def.table = QStringLiteral("Departm");
  return def;
}

// "<keine>" is entry 0 but stored as 4, so the real cappings move down by one: entry 1 is stored
// as 0, entry 4 as 3. No selection, -1, also counts as no capping.
int CalcTypeOfEntry(int entry) { return entry <= 0 ? kNoCapping : entry - 1; }

// The reverse of CalcTypeOfEntry: 4 gives entry 0, 0 gives 1 and 3 gives 4. A stored value outside
// 0 to 4, such as 7, shows as entry 1, "Monatswechsel".
int EntryOfCalcType(int calcType)
{
  if (calcType == kNoCapping)
    return 0;
  return calcType >= 0 && calcType < kNoCapping ? calcType + 1 : 1;
}

// The first character is the sign and is not examined. After it digits, blanks and one colon are
// accepted, and the last two characters must stay below 60: "+012:45" passes, "+012:75" does not.
bool IsCapText(const QString& text)
{
  if (text.size() < 3)
    return false;
  const qsizetype colon = text.indexOf(u':');
  for (qsizetype i = 1; i < text.size(); ++i)
    if (i != colon && !text[i].isDigit() && text[i] != u' ')
      return false;
  return LeadingInt(QStringView(text).right(2)) < 60;
}

bool IsEndCalcText(const QString& text)
{
  const QString value = text.trimmed();
  if (value.isEmpty())
    return true;
  bool number = false;
  const int day = value.toInt(&number);
  // toInt would also accept a leading sign, so the first character has to be a digit: "5" and "31"
  // pass, "+5" and "32" do not. A blank text has passed above.
  return number && value[0].isDigit() && day >= 0 && day <= kMaxEndCalc;
}

std::optional<QString> TimeGroupUser(int code)
{
  // Looks first for an employee who has the group now, then for an entry in tgchange that names
  // it. The fixed order with LIMIT 1 makes the same data name the same person each time.
  if (auto person = FirstValue(
          QStringLiteral("SELECT `Name` FROM persstam WHERE `Time1` = ? ORDER BY `FileNr`, rec_num LIMIT 1"), {code}))
    return person;
  const auto fileNr =
      FirstValue(QStringLiteral("SELECT `Persid` FROM tgchange WHERE `TimeGroup` = ? ORDER BY rec_num LIMIT 1"), {code});
  if (!fileNr)
    return std::nullopt;
  // A number that is no plain whole number names nobody.
  const QString number = fileNr->trimmed();
  // The number is looked up only when it is a plain integer, as toInt would turn other text into 0
  // and could find the wrong employee. Without a matching employee the number itself is returned,
  // so the group still counts as used.
  std::optional<QString> name;
  if (IsPlainInteger(number))
    name = FirstValue(QStringLiteral("SELECT `Name` FROM persstam WHERE `FileNr` = ? ORDER BY rec_num LIMIT 1"),
                      {number.toInt()});
  return name.value_or(number);
}

CTimeGroupDlg::CTimeGroupDlg(QWidget* parent)
    : CMasterDataDlg(kTemplate, Setup(), parent)
{
  BuildFrame(BuildForm());
  DeclareForm();
}

// --- the controls ---

QPushButton* CTimeGroupDlg::SmallButton(QPushButton& button, int id)
{
  button.setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  button.setFixedWidth(28);
  return AddControl(id, &button);
}

// Builds a titled frame with a choice list and the small button that opens the editor for its
// entries. The combo gets the stretch, so the button keeps its width.
QWidget* CTimeGroupDlg::ChoiceGroup(QGroupBox& group, int groupId, const char* title, QComboBox& combo, int comboId,
                                    QPushButton& button, int buttonId)
{
  group.setTitle(QString::fromUtf8(title));
  auto* row = new QHBoxLayout(AddControl(groupId, &group));
  row->addWidget(AddControl(comboId, &combo), 1);
  row->addWidget(SmallButton(button, buttonId));
  return &group;
}

QWidget* CTimeGroupDlg::BuildGeneralGroup()
{
  const auto label = [this](int id, const char* text) { return AddControl(id, new QLabel(QString::fromUtf8(text))); };
  m_groupGeneral.setTitle(QStringLiteral("Allgemein"));
  auto* grid = new QGridLayout(AddControl(IDC_TG_GROUP_GENERAL, &m_groupGeneral));
  grid->addWidget(label(IDC_TG_LABEL_CODE, "Nr :"), 0, 0);
  grid->addWidget(AddControl(IDC_TG_CODE, &m_editCode), 0, 1);
  grid->addWidget(label(IDC_TG_LABEL_NAME, "Name :"), 1, 0);
  grid->addWidget(AddControl(IDC_TG_NAME, &m_editName), 1, 1, 1, 5);
  grid->addWidget(label(IDC_TG_LABEL_PERIOD_PLAN, "Periodenplan :"), 2, 0);
  grid->addWidget(AddControl(IDC_TG_PERIOD_PLAN, &m_comboPeriodPlan), 2, 1, 1, 4);
  grid->addWidget(SmallButton(m_btnPeriodPlans, IDC_TG_PERIOD_PLANS), 2, 5);
  grid->addWidget(new QLabel(QStringLiteral("Saldenberechnung :")), 3, 0);
  m_radioFixed.setText(QStringLiteral("Fest"));
  m_radioFlex.setText(QStringLiteral("Flex"));
  grid->addWidget(AddControl(IDC_TG_FIXED, &m_radioFixed), 3, 1);
  grid->addWidget(AddControl(IDC_TG_FLEX, &m_radioFlex), 3, 2);
  grid->addWidget(label(IDC_TG_LABEL_CARRY, "S.-Übertrag :"), 4, 0);
  grid->addWidget(label(IDC_TG_LABEL_MIN, "Min. :"), 4, 1);
  // Wide enough for the longest text the mask allows, with 16 pixels for the frame and margins.
  const int capWidth = fontMetrics().horizontalAdvance(QStringLiteral("+000:00")) + 16;
  m_editSaldoMin.setMinimumWidth(capWidth);
  m_editSaldoMax.setMinimumWidth(capWidth);
  grid->addWidget(AddControl(IDC_TG_SALDO_MIN, &m_editSaldoMin), 4, 2);
  grid->addWidget(label(IDC_TG_LABEL_MAX, "Max. :"), 4, 3);
  grid->addWidget(AddControl(IDC_TG_SALDO_MAX, &m_editSaldoMax), 4, 4);
  grid->addWidget(label(IDC_TG_LABEL_CAPPING, "Saldokappung :"), 5, 0);
  grid->addWidget(AddControl(IDC_TG_CAPPING, &m_comboCapping), 5, 1, 1, 2);
  m_editEndCalc.setMaxLength(2);
  m_editEndCalc.setFixedWidth(40);
  grid->addWidget(AddControl(IDC_TG_END_CALC, &m_editEndCalc), 5, 3);
  m_btnEndCalcImage.setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
  m_btnEndCalcImage.setFixedWidth(28);
  grid->addWidget(AddControl(IDC_TG_END_CALC_IMAGE, &m_btnEndCalcImage), 5, 4, Qt::AlignLeft);
  return &m_groupGeneral;
}

QWidget* CTimeGroupDlg::BuildHolidayPlanGroup()
{
  m_groupHolidayPlans.setTitle(QStringLiteral("Feiertagsregelung"));
  auto* grid = new QGridLayout(AddControl(IDC_TG_GROUP_HOLIDAY_PLANS, &m_groupHolidayPlans));
  for (int type = 0; type < 6; ++type) {
    // The id of T1 stands apart, while T2 to T6 are consecutive: type 4 is IDC_TG_HOLIDAY_T2 + 3.
    const int id = type == 0 ? IDC_TG_HOLIDAY_T1 : IDC_TG_HOLIDAY_T2 + type - 1;
    const int row = type % 3;
    // The integer division comes first and picks the left or right half: type 4 gives 4 / 3 * 2 =
    // 2, so its label is in column 2 and its list in column 3, both in row 1.
    const int column = type / 3 * 2;
    grid->addWidget(AddControl(IDC_TG_LABEL_T1 + type, new QLabel(QStringLiteral("T%1:").arg(type + 1))), row, column);
    grid->addWidget(AddControl(id, &m_comboDayPlans[type]), row, column + 1);
  }
  grid->addWidget(SmallButton(m_btnHolidayPlans, IDC_TG_HOLIDAY_PLANS), 0, 4);
  return &m_groupHolidayPlans;
}

QWidget* CTimeGroupDlg::BuildForm()
{
  auto* form = new QWidget;
  auto* grid = new QGridLayout(form);
  // Spans three grid rows, so the three choice groups stack up beside it.
  grid->addWidget(BuildGeneralGroup(), 0, 0, 3, 1);
  grid->addWidget(ChoiceGroup(m_groupSchool, IDC_TG_GROUP_SCHOOL, "Schulferien", m_comboSchoolHoliday, IDC_TG_SCHOOL_HOLIDAY,
                              m_btnSchoolHolidays, IDC_TG_SCHOOL_HOLIDAYS), 0, 1);
  grid->addWidget(ChoiceGroup(m_groupHolidayGroup, IDC_TG_GROUP_HOLIDAY_GROUP, "Feiertagsgruppe", m_comboHolidayGroup,
                              IDC_TG_HOLIDAY_GROUP, m_btnHolidays, IDC_TG_HOLIDAYS), 1, 1);
  grid->addWidget(ChoiceGroup(m_groupPreHoliday, IDC_TG_GROUP_PRE_HOLIDAY, "Vorfeiertagsregelung", m_comboDayPlans[6],
                              IDC_TG_PRE_HOLIDAY, m_btnPreHolidayPlans, IDC_TG_PRE_HOLIDAY_PLANS), 2, 1);
  grid->addWidget(BuildHolidayPlanGroup(), 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  m_btnSums.setText(QStringLiteral("&Summenüberstunden ..."));
  m_btnFormulas.setText(QStringLiteral("Formeleditor ..."));
  m_btnCopy.setText(QStringLiteral("Kopieren"));
  buttons->addWidget(AddControl(IDC_TG_SUMS, &m_btnSums));
  buttons->addWidget(AddControl(IDC_TG_FORMULAS, &m_btnFormulas));
  buttons->addStretch();
  buttons->addWidget(AddControl(IDC_TG_COPY, &m_btnCopy));
  grid->addLayout(buttons, 4, 0, 1, 2);
  grid->setRowStretch(5, 1);
  return form;
}

void CTimeGroupDlg::DeclareForm()
{
  // Name is the one column handled by declaration. The others are read in LoadRecord and written
  // in CollectValues, so a new column needs a line in both.
  DeclareFields({{IDC_TG_NAME, "Name", FieldKind::Text}});
  DeclareLabels({
    {IDC_TG_GROUP_GENERAL, "ID000202", false},       {IDC_TG_GROUP_SCHOOL, "MPG008", false},
    {IDC_TG_GROUP_HOLIDAY_GROUP, "ID000203", false}, {IDC_TG_GROUP_PRE_HOLIDAY, "ID000204", false},
    {IDC_TG_GROUP_HOLIDAY_PLANS, "ID000205", false}, {IDC_TG_FIXED, "ID000206", false},
    {IDC_TG_FLEX, "ID000207", false},                {IDC_TG_SUMS, "ID000194", false},
    {IDC_TG_LABEL_CODE, "ID000122", true},           {IDC_TG_LABEL_NAME, "ID000091", true},
    {IDC_TG_LABEL_PERIOD_PLAN, "MPG003", true},      {IDC_TG_LABEL_CARRY, "ID000208", true},
    {IDC_TG_LABEL_MIN, "ID000209", true},            {IDC_TG_LABEL_MAX, "ID000210", true},
    {IDC_TG_LABEL_CAPPING, "ID000211", true},
  });
  // The caps and their capping belong to the flex calculation, so the two radio buttons switch
  // those controls off and on.
  MapCommand(IDC_TG_FIXED, BN_CLICKED, [this] { EnableCapping(false); });
  MapCommand(IDC_TG_FLEX, BN_CLICKED, [this] { EnableCapping(true); });
  MapCommand(IDC_TG_COPY, BN_CLICKED, [this] { OnCopy(); });
  MapCommand(IDC_TG_SUMS, BN_CLICKED, [this] { OnOvertimeSums(); });
  MapCommand(IDC_TG_FORMULAS, BN_CLICKED, [this] { OnFormulaEditor(); });
  MapCommand(IDC_TG_PERIOD_PLANS, BN_CLICKED, [this] { OnPeriodPlans(); });
  MapCommand(IDC_TG_SCHOOL_HOLIDAYS, BN_CLICKED, [this] { OnSchoolHolidays(); });
  MapCommand(IDC_TG_HOLIDAYS, BN_CLICKED, [this] { OnHolidays(); });
  MapCommand(IDC_TG_PRE_HOLIDAY_PLANS, BN_CLICKED, [this] { OnDayPlans(); });
  MapCommand(IDC_TG_HOLIDAY_PLANS, BN_CLICKED, [this] { OnDayPlans(); });
}

// --- the lists ---

void CTimeGroupDlg::OnInitForm()
{
  // The masks and the lists have to be in place before a record is shown, because SelectCode can
  // choose only among entries that are already there.
  m_editCode.m_nLength = 3;
  ShowCaps(0, 0);
  m_comboCapping.clear();
  for (const char* entry : kCappingEntries)
    m_comboCapping.addItem(QString::fromUtf8(entry));
  FillPeriodPlans();
  FillHolidayGroups();
  FillDayPlans();
  FillSchoolHolidays();
  m_comboSchoolHoliday.setCurrentIndex(0);
  EnableCapping(true);
  m_btnCopy.EnableButton(AccessLevel() == kFullAccess);
}

// There is no entry for none here, so a group without a valid period plan shows an empty choice.
void CTimeGroupDlg::FillPeriodPlans() { FillChoice(m_comboPeriodPlan, QString(), kNoPeriodPlan, PeriodPlanChoices()); }

void CTimeGroupDlg::FillSchoolHolidays()
{
  FillChoice(m_comboSchoolHoliday, kNone, kNoSchoolHoliday, TimeGroupChoices());
}

void CTimeGroupDlg::FillHolidayGroups() { FillChoice(m_comboHolidayGroup, kNone, kNoPlan, HolidayGroupChoices()); }

void CTimeGroupDlg::FillDayPlans()
{
  // Read once and copied for the seven lists, each of which sorts its own copy and keeps its own
  // choice.
  const std::vector<MasterListRow> plans = DayPlanChoices();
  for (QComboBox& combo : m_comboDayPlans)
    FillChoice(combo, kNoDayPlan, kNoPlan, plans);
}

// Disables the controls without emptying them. CollectValues reads them either way, so the caps of
// a group set to "Fest" are stored unchanged.
void CTimeGroupDlg::EnableCapping(bool enable)
{
  for (const int id : {IDC_TG_SALDO_MAX, IDC_TG_SALDO_MIN, IDC_TG_LABEL_MAX, IDC_TG_LABEL_MIN, IDC_TG_CAPPING,
                       IDC_TG_LABEL_CAPPING, IDC_TG_END_CALC, IDC_TG_END_CALC_IMAGE})
    GetDlgItem(id)->setEnabled(enable);
}

// --- the record ---

void CTimeGroupDlg::ClearRecord()
{
  m_editEndCalc.clear();
  // Resets the masks to "+" and "-", since the record shown before may have left a cap with the
  // other sign. The zero text set next has a blank in the place of the sign.
  ShowCaps(0, 0);
  for (CMaskedEdit* cap : {&m_editSaldoMax, &m_editSaldoMin})
    cap->SetInputText(QStringLiteral(" 000:00"));
  m_radioFlex.setChecked(true);
  m_comboCapping.setCurrentIndex(0);
  SelectCode(m_comboHolidayGroup, kNoPlan, kNoPlan);
  for (QComboBox& combo : m_comboDayPlans)
    SelectCode(combo, kNoPlan, kNoPlan);
  // The sums and formulas have no controls in this form, so they must be emptied here or a new
  // group would take over those of the group shown before.
  m_sums = {};
  m_formulas = {};
  EnableCapping(true);
}

void CTimeGroupDlg::LoadRecord(const MasterRecord& row)
{
  m_editEndCalc.setText(row.Field(QStringLiteral("EndCalc")).trimmed());
  m_comboCapping.setCurrentIndex(EntryOfCalcType(row.FieldInt(QStringLiteral("CalcType"))));
  ShowCaps(row.FieldInt(QStringLiteral("SaldoMax")), row.FieldInt(QStringLiteral("SaldoMin")));
  (row.FieldInt(QStringLiteral("Flex")) == 1 ? m_radioFlex : m_radioFixed).setChecked(true);
  // The five blocks are numbered from 0, Sum00 to Sum04, while the formula columns below start at
  // Formel1; hence the n + 1 there.
  for (int k = 0; k < 5; ++k)
    m_sums[k] = {row.Field(Numbered("Sum0", k)), row.FieldInt(Numbered("SumTime", k)), row.Field(Numbered("Check0", k))};
  for (int n = 0; n < kTimeGroupFormulaCount; ++n) {
    m_formulas[n] = ReadFixedFormFormula(row.Field(Numbered("Formel", n + 1)));
    m_formulas[n].remark = CutTrailingBlanks(m_formulas[n].remark);
  }
  for (int i = 0; i < kTimeGroupDayPlans; ++i)
    SelectCode(m_comboDayPlans[i], row.FieldInt(QString::fromLatin1(kDayPlanColumns[i])), kNoPlan);
  // A group whose period plan is gone shows no plan rather than the one before.
  SelectCode(m_comboPeriodPlan, row.FieldInt(QStringLiteral("Cyclus")), kNoPeriodPlan);
  SelectCode(m_comboHolidayGroup, row.FieldInt(QStringLiteral("HolGroup")), kNoPlan);
  // Read again for each record, so that a group stored or deleted in the meantime is right in the
  // list before the code is looked up in it.
  FillSchoolHolidays();
  SelectCode(m_comboSchoolHoliday, row.FieldInt(QStringLiteral("SchoolHol")), kNoSchoolHoliday);
}

void CTimeGroupDlg::ShowCaps(int saldoMax, int saldoMin)
{
  ShowCap(m_editSaldoMax, saldoMax, u'+');
  ShowCap(m_editSaldoMin, saldoMin, u'-');
}

// Returns false in every case, so that CheckRecord can report the bad field and refuse in one
// statement.
bool CTimeGroupDlg::RefuseInput(QWidget* field)
{
  ShowMessage(kWrongInput, MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
  field->setFocus();
  return false;
}

bool CTimeGroupDlg::CheckRecord()
{
  // The checks run in the order name, upper cap, lower cap, end day, and the first failure ends
  // them with a single message. CollectValues parses the same texts without testing them again.
  if (RefuseBlankName(m_editName))
    return false;
  for (CMaskedEdit* cap : {&m_editSaldoMax, &m_editSaldoMin})
    if (!IsCapText(cap->GetInputText()))
      return RefuseInput(cap);
  if (!IsEndCalcText(m_editEndCalc.text()))
    return RefuseInput(&m_editEndCalc);
  return true;
}

void CTimeGroupDlg::CollectValues(FieldValues& values)
{
  // A blank field passes the check and is stored as 0, which is what toInt gives for an empty
  // text.
  values.emplace_back(QStringLiteral("EndCalc"), m_editEndCalc.text().trimmed().toInt());
  values.emplace_back(QStringLiteral("CalcType"), CalcTypeOfEntry(m_comboCapping.currentIndex()));
  values.emplace_back(QStringLiteral("SaldoMax"), ParseSignedMinutes(m_editSaldoMax.GetInputText()));
  values.emplace_back(QStringLiteral("SaldoMin"), ParseSignedMinutes(m_editSaldoMin.GetInputText()));
  values.emplace_back(QStringLiteral("Flex"), m_radioFlex.isChecked() ? 1 : 0);
  values.emplace_back(QStringLiteral("SchoolHol"), StoredCode(m_comboSchoolHoliday, kNoSchoolHoliday, TimeGroupChoices()));
  for (int k = 0; k < 5; ++k) {
    // The columns match the fields as in LoadRecord: Check0 is the flag, Sum0 the text and SumTime
    // the threshold.
    values.emplace_back(Numbered("Check0", k), m_sums[k].flag);
    values.emplace_back(Numbered("Sum0", k), m_sums[k].text);
    values.emplace_back(Numbered("SumTime", k), m_sums[k].threshold);
  }
  // Without a valid plan the Cyclus column is left out of the values altogether, so the -1 for
  // none does not reach the table.
  if (const int plan = StoredCode(m_comboPeriodPlan, kNoPeriodPlan, PeriodPlanChoices()); plan != kNoPeriodPlan)
    values.emplace_back(QStringLiteral("Cyclus"), plan);
  values.emplace_back(QStringLiteral("HolGroup"), StoredCode(m_comboHolidayGroup, kNoPlan, HolidayGroupChoices()));
  for (int n = 0; n < kTimeGroupFormulaCount; ++n)
    values.emplace_back(Numbered("Formel", n + 1), WriteFixedFormFormula(m_formulas[n]));
  // One reading of the day plans serves all seven columns, which are therefore tested against the
  // same state of the table.
  const std::vector<MasterListRow> plans = DayPlanChoices();
  for (int i = 0; i < kTimeGroupDayPlans; ++i)
    values.emplace_back(QString::fromLatin1(kDayPlanColumns[i]), StoredCode(m_comboDayPlans[i], kNoPlan, plans));
}

bool CTimeGroupDlg::CanDelete(int code)
{
  // The test is whether a user was found, not what the text holds: an employee with an empty name
  // still blocks the deletion.
  const std::optional<QString> user = TimeGroupUser(code);
  if (!user)
    return true;
  ShowMessage(QStringLiteral("Dieser Plan wird noch von Mitarbeiter %1 verwendet. Eine Löschung ist daher nicht möglich.").arg(*user),
              MB_OK);
  return false;
}

// --- the handlers ---

// Every command and choice counts as a change (at full access).
void CTimeGroupDlg::OnAnyCommand() { MarkChanged(); }

// The school-holiday list names every group, the one just stored too.
void CTimeGroupDlg::OnOK()
{
  // The base saves first, so that a new group is already in the table when the list is read.
  // FillChoice keeps the chosen entry.
  CMasterDataDlg::OnOK();
  FillSchoolHolidays();
}

void CTimeGroupDlg::OnCopy()
{
  // The right is tested here as well as on the button, so the command has no effect without full
  // access however it arrives.
  if (AccessLevel() != kFullAccess)
    return;
  CopyAsNew();
  MarkChanged();
}

void CTimeGroupDlg::OnOvertimeSums()
{
  COvertimeSumDlg dlg(this);
  // The dialog gets the address of m_sums and not a copy, so what it writes there needs no copying
  // back. The next save stores it with the group.
  dlg.m_pBlock = &m_sums;
  dlg.DoModal();
}

void CTimeGroupDlg::OnFormulaEditor()
{
  CFormulaEditorDlg dlg(this);
  // The editor works on a copy, which is taken back on OK; a cancel leaves m_formulas as it was.
  dlg.m_lines.assign(m_formulas.begin(), m_formulas.end());
  dlg.m_nLineCount = kTimeGroupFormulaCount;
  if (dlg.DoModal() != IDOK)
    return;
  // The array has a fixed size while the editor returns a vector. Where that is shorter, the
  // remaining formulas become empty instead of keeping their old text.
  for (int n = 0; n < kTimeGroupFormulaCount; ++n)
    m_formulas[n] = n < static_cast<int>(dlg.m_lines.size()) ? dlg.m_lines[n] : CFormulaLine();
  MarkChanged();
}

void CTimeGroupDlg::OnPeriodPlans()
{
  CPeriodPlanDlg dlg(this);
  dlg.DoModal();
  // The list is refilled when the editor reports a stored plan; otherwise the choice and the list
  // stay untouched.
  if (dlg.PlanStored())
    FillPeriodPlans();
}

void CTimeGroupDlg::OnDayPlans()
{
  CDayPlanDlg dlg(this);
  dlg.DoModal();
  // Both day-plan buttons lead here, so all seven lists are refilled, whichever button was
  // pressed.
  if (dlg.IsSaved())
    FillDayPlans();
}

// The holiday editor may add, rename or delete groups.
void CTimeGroupDlg::OnHolidays()
{
  // Opened by its registered name, which must match the entry in RegisterRulesWindows. That result
  // is not used: the groups are read again however the editor was closed.
  ShellRegistry().RunModal(QStringLiteral("CHolidayDlg"), this);
  FillHolidayGroups();
}

// No list is refilled afterwards, because the school-holiday choice shows time groups and this
// editor changes holiday periods.
void CTimeGroupDlg::OnSchoolHolidays() { ShellRegistry().RunModal(QStringLiteral("CSchoolHolidayDlg"), this); }
