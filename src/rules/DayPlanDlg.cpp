/*
 * Edits day plans: their times, breaks, rounding and function code, plus account, sum and formula
 * blocks that are changed in dialogs of their own. m_record holds the whole plan. ShowRecord
 * copies it to the controls, and FormRecord lays the controls over a copy of it, so blocks without
 * a control here survive a save. m_timeFields pairs each time control with its record member and
 * serves showing, reading, checking and change tracking alike. Changes made in the block dialogs
 * stay in m_record until the plan is saved through CollectValues and WriteRecord.
 */
#include "rules/DayPlanDlg.h"

#include "common/data/AccessRights.h"
#include "rules/AccountAssignDlg.h"
#include "rules/BreakPlanDlg.h"
#include "rules/DayPlanUse.h"
#include "rules/DayPlanVisDlg.h"
#include "rules/FormulaEditorDlg.h"
#include "rules/OvertimeSumDlg.h"
#include "rules/RoundingPlan.h"
#include "rules/RoundingPlanDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 123;
// Minutes of 23:59, as 23 * 60 + 59 = 1439. CheckRecord refuses a day end from 1 up to this value;
// 0 and 1440 or more pass.
constexpr int kLastDayEndRefused = 1439;
constexpr int kNameLength = 30;
constexpr int kShortLength = 2;

MasterDataSetup Setup()
{
  MasterDataSetup setup;
  setup.table = DayProgTable();
  setup.table.colorColumn = QStringLiteral("Color");
  setup.rightKey = QStringLiteral("MPG001");
  setup.title = QStringLiteral("Tagesplan");
  setup.codeId = IDC_DP_CODE;
  setup.nameId = IDC_DP_NAME;
  setup.colorId = IDC_DP_COLOR;
  setup.nameWidth = 185;
  // Plan 0 is a plan; a number in use is refused in CheckRecord, 0 included.
  setup.refuseExistingCode = false;
  setup.proposeNextCode = true;
  setup.headingClicks = true;
  setup.helpButton = true;
  setup.deleteFormCode = true;
  setup.listId = IDC_DP_LIST;
  setup.addId = IDC_DP_ADD;
  setup.deleteId = IDC_DP_DELETE;
  return setup;
}

// The names of a table's rows in a sorted choice list with the entry for
// none (kNoCode) among them; each entry keeps its code.
void FillChoice(QComboBox& combo, const QString& none, std::vector<MasterListRow> rows)
{
  // The rows come in by value, so the added entry stays out of the caller's list. FillChoices
  // relies on this when it passes one list to several combos; otherwise each further combo would
  // gain another entry for none.
  rows.push_back({kNoCode, none, -1});
  SortByName(rows);
  combo.clear();
  for (const MasterListRow& row : rows)
    combo.addItem(row.name, row.code);
}

std::vector<MasterListRow> TableChoices(const QString& table)
{
  MasterTableDef def;
  def.table = table;
  CMasterDataStore store(def);
  // A table that can't be opened gives an empty list, and the combo then offers just the entry for
  // none.
  return store.Open() ? store.List() : std::vector<MasterListRow>();
}

// Selects the entry that carries the code, or the entry for none if the list lacks it. A plan that
// refers to a break plan 7 no longer in the table therefore shows "<keine>", and saving it then
// stores kNoCode in place of 7.
void SelectCode(QComboBox& combo, int code)
{
  const int index = combo.findData(code);
  combo.setCurrentIndex(index >= 0 ? index : combo.findData(kNoCode));
}

int ChosenCode(const QComboBox& combo) { return combo.currentIndex() >= 0 ? combo.currentData().toInt() : kNoCode; }
} // namespace

// Each line of m_timeFields names a control, the record member it edits and whether FormRecord
// passes its minutes through SignedTimeFromStored. The flag is set for the core, "Dienstgang" and
// frame windows and clear for the rest. CheckRecord walks the same order, so with several bad
// times the first one listed here gets the message and the focus.
CDayPlanDlg::CDayPlanDlg(QWidget* parent)
    : CMasterDataDlg(kTemplate, Setup(), parent)
    , m_timeFields{{
        {&m_editSoll, &CDayProgRecord::sollZeit, false},
        {&m_editKernStart, &CDayProgRecord::kernStart, true},
        {&m_editKernEnd, &CDayProgRecord::kernEnde, true},
        {&m_editStandStart, &CDayProgRecord::standStart, true},
        {&m_editStandEnd, &CDayProgRecord::standEnde, true},
        {&m_editDayStart, &CDayProgRecord::dayStart, false},
        {&m_editFrameStart, &CDayProgRecord::frameStart, true},
        {&m_editFrameEnd, &CDayProgRecord::frameEnde, true},
        {&m_editSaldoMax, &CDayProgRecord::saldoMax, false},
        {&m_editDayMin, &CDayProgRecord::dayMin, false},
        {&m_editDayEnd, &CDayProgRecord::dayEnd, false},
        {&m_editBreakMin, &CDayProgRecord::breakMin, false},
        {&m_editBreakMax, &CDayProgRecord::breakMax, false},
    }}
{
  // BuildForm has to run first: DeclareForm asks ControlId for the ids of the time fields, which
  // they get through AddControl while the form is built.
  BuildFrame(BuildForm());
  DeclareForm();
}

// --- the form ---

QWidget* CDayPlanDlg::BuildForm()
{
  auto* form = new QWidget;
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(BuildPlanGroup());
  auto* middle = new QHBoxLayout;
  middle->addWidget(BuildParameterGroup());
  middle->addWidget(BuildBreakGroup());
  layout->addLayout(middle);
  layout->addWidget(BuildButtons());
  layout->addStretch();
  return form;
}

// Id 0 means a label that is not registered. It can't be named in DeclareLabels and so keeps the
// text given here.
QLabel* CDayPlanDlg::Label(int id, const char* text)
{
  auto* label = new QLabel(QString::fromUtf8(text));
  return id ? AddControl(id, label) : label;
}

QWidget* CDayPlanDlg::BuildPlanGroup()
{
  m_groupPlan.setTitle(QStringLiteral("Programmdefinition"));
  auto* grid = new QGridLayout(AddControl(IDC_DP_GROUP_PLAN, &m_groupPlan));
  grid->addWidget(Label(IDC_DP_LABEL_CODE, "Nr. :"), 0, 0);
  grid->addWidget(AddControl(IDC_DP_CODE, &m_editCode), 0, 1);
  grid->addWidget(Label(IDC_DP_LABEL_SHORT, "Kurz :"), 0, 2);
  grid->addWidget(AddControl(IDC_DP_SHORT, &m_editShort), 0, 3);
  grid->addWidget(Label(IDC_DP_LABEL_NAME, "Name :"), 1, 0);
  grid->addWidget(AddControl(IDC_DP_NAME, &m_editName), 1, 1, 1, 3);
  m_checkFreeDay.setText(QStringLiteral("freier Tag"));
  m_checkHoliday.setText(QStringLiteral("Feiertag"));
  m_btnColor.setText(QStringLiteral("&Farbe"));
  grid->addWidget(AddControl(IDC_DP_FREE_DAY, &m_checkFreeDay), 2, 0, 1, 2);
  grid->addWidget(AddControl(IDC_DP_HOLIDAY, &m_checkHoliday), 2, 2);
  grid->addWidget(AddControl(IDC_DP_COLOR, &m_btnColor), 2, 3);
  // A number of up to three digits, or a sign that the check refuses.
  m_editCode.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,3}")), this));
  m_editName.setMaxLength(kNameLength);
  m_editShort.setMaxLength(kShortLength);
  return &m_groupPlan;
}

QWidget* CDayPlanDlg::BuildParameterGroup()
{
  m_groupParameter.setTitle(QStringLiteral("Parameter"));
  auto* grid = new QGridLayout(AddControl(IDC_DP_GROUP_PARAMETER, &m_groupParameter));
  // One entry per line of the grid. A labelId of 0 gives an unregistered label, and a null end
  // means a single time instead of a start and end pair.
  const struct {
    int labelId;
    const char* text;
    int id;
    CTimeEdit* edit;
    int endId;
    CTimeEdit* end;
  } lines[] = {
    {IDC_DP_LABEL_SOLL, "Sollzeit :", IDC_DP_SOLL, &m_editSoll, 0, nullptr},
    {IDC_DP_LABEL_KERN, "Kernzeit :", IDC_DP_KERN_START, &m_editKernStart, IDC_DP_KERN_END, &m_editKernEnd},
    {IDC_DP_LABEL_STAND, "Dienstgang :", IDC_DP_STAND_START, &m_editStandStart, IDC_DP_STAND_END, &m_editStandEnd},
    {IDC_DP_LABEL_FRAME, "Rahmenzeit :", IDC_DP_FRAME_START, &m_editFrameStart, IDC_DP_FRAME_END, &m_editFrameEnd},
    {0, "Start VT:", IDC_DP_DAY_START, &m_editDayStart, 0, nullptr},
    {IDC_DP_LABEL_DAY_END, "Tagesende :", IDC_DP_DAY_END, &m_editDayEnd, 0, nullptr},
    {IDC_DP_LABEL_SALDO_MAX, "max. Arbeitszeit :", IDC_DP_SALDO_MAX, &m_editSaldoMax, 0, nullptr},
    {IDC_DP_LABEL_DAY_MIN, "Tagesminimum :", IDC_DP_DAY_MIN, &m_editDayMin, 0, nullptr},
  };
  int row = 0;
  for (const auto& line : lines) {
    grid->addWidget(Label(line.labelId, line.text), row, 0);
    grid->addWidget(AddControl(line.id, line.edit), row, 1);
    if (line.end)
      grid->addWidget(AddControl(line.endId, line.end), row, 2);
    ++row;
  }
  // Continues below the table: its eight lines fill rows 0 to 7, so the function code lands in row
  // 8 and the rounding in row 9.
  grid->addWidget(Label(0, "Auto-FC"), row, 0);
  grid->addWidget(AddControl(IDC_DP_FUNCTION_CODE, &m_comboFunctionCode), row++, 1, 1, 2);
  grid->addWidget(Label(IDC_DP_LABEL_ROUNDING, "Rundung :"), row, 0);
  grid->addWidget(AddControl(IDC_DP_ROUNDING, &m_comboRounding), row, 1, 1, 2);
  return &m_groupParameter;
}

QWidget* CDayPlanDlg::BuildBreakGroup()
{
  m_groupBreaks.setTitle(QStringLiteral("Pausenregelung :"));
  auto* grid = new QGridLayout(AddControl(IDC_DP_GROUP_BREAKS, &m_groupBreaks));
  for (int i = 0; i < kDayPlanBreakChoices; ++i) {
    grid->addWidget(new QLabel(QStringLiteral("%1:").arg(i + 1)), i, 0);
    // The combo ids are computed, so kDayPlanBreakChoices consecutive ids from IDC_DP_BREAK1 on
    // must stay reserved for them. DeclareForm uses the same arithmetic.
    grid->addWidget(AddControl(IDC_DP_BREAK1 + i, &m_comboBreaks[i]), i, 1);
  }
  grid->addWidget(Label(0, "min. Pausenlänge:"), kDayPlanBreakChoices, 0);
  grid->addWidget(AddControl(IDC_DP_BREAK_MIN, &m_editBreakMin), kDayPlanBreakChoices, 1);
  grid->addWidget(Label(0, "max. Pausenlänge:"), kDayPlanBreakChoices + 1, 0);
  grid->addWidget(AddControl(IDC_DP_BREAK_MAX, &m_editBreakMax), kDayPlanBreakChoices + 1, 1);
  grid->setRowStretch(kDayPlanBreakChoices + 2, 1);
  return &m_groupBreaks;
}

QWidget* CDayPlanDlg::BuildButtons()
{
  auto* buttons = new QWidget;
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  m_btnAccounts.setText(QStringLiteral("&Kontenzuordnung ..."));
  m_btnSums.setText(QStringLiteral("&Summenüberstunden ..."));
  m_btnFormulas.setText(QStringLiteral("Formeleditor ..."));
  m_btnVisualisation.setText(QStringLiteral("\nTagesplanvisualisierung"));
  m_btnBreakPlans.setText(QStringLiteral("\nPausendefinitionen"));
  m_btnRoundingPlans.setText(QStringLiteral("\nRundungsdefinitionen"));
  m_btnCopy.setText(QStringLiteral("\nKopieren"));
  // The image-only buttons show the style's pictures.
  const struct {
    QPushButton* button;
    QStyle::StandardPixmap picture;
  } pictures[] = {{&m_btnVisualisation, QStyle::SP_FileDialogContentsView},
                  {&m_btnBreakPlans, QStyle::SP_MediaPause},
                  {&m_btnRoundingPlans, QStyle::SP_BrowserReload},
                  {&m_btnCopy, QStyle::SP_FileIcon}};
  for (const auto& picture : pictures)
    picture.button->setIcon(style()->standardIcon(picture.picture));
  row->addWidget(AddControl(IDC_DP_ACCOUNTS, &m_btnAccounts));
  row->addWidget(AddControl(IDC_DP_SUMS, &m_btnSums));
  row->addWidget(AddControl(IDC_DP_FORMULAS, &m_btnFormulas));
  row->addWidget(AddControl(IDC_DP_VISUALISATION, &m_btnVisualisation));
  row->addWidget(AddControl(IDC_DP_BREAK_PLANS, &m_btnBreakPlans));
  row->addWidget(AddControl(IDC_DP_ROUNDING_PLANS, &m_btnRoundingPlans));
  row->addWidget(AddControl(IDC_DP_COPY, &m_btnCopy));
  return buttons;
}

void CDayPlanDlg::DeclareForm()
{
  DeclareLabels({
    {IDC_DP_GROUP_PLAN, "ID000090", false},    {IDC_DP_GROUP_PARAMETER, "ID000181", false},
    {IDC_DP_GROUP_BREAKS, "ID000182", false},  {IDC_DP_FREE_DAY, "ID000183", false},
    {IDC_DP_COLOR, "ID000192", false},         {IDC_DP_ACCOUNTS, "ID000193", false},
    {IDC_DP_SUMS, "ID000194", false},          {IDC_DP_LABEL_CODE, "ID000122", true},
    {IDC_DP_LABEL_NAME, "ID000091", true},     {IDC_DP_LABEL_SOLL, "ID000012", true},
    {IDC_DP_LABEL_KERN, "ID000185", true},     {IDC_DP_LABEL_STAND, "ID000186", true},
    {IDC_DP_LABEL_FRAME, "ID000195", true},    {IDC_DP_LABEL_DAY_END, "ID000187", true},
    {IDC_DP_LABEL_SALDO_MAX, "ID000188", true}, {IDC_DP_LABEL_DAY_MIN, "ID000189", true},
    {IDC_DP_LABEL_ROUNDING, "ID000191", true}, {IDC_DP_LABEL_SHORT, "ID000184", true},
  });
  for (const int id : {IDC_DP_CODE, IDC_DP_SHORT, IDC_DP_NAME})
    CountAsChange(id, EN_CHANGE);
  // Taking the controls from m_timeFields means that a time field added to that table is tracked
  // for changes without a further entry here.
  for (const TimeField& field : m_timeFields)
    CountAsChange(ControlId(field.edit), EN_CHANGE);
  for (const int id : {IDC_DP_FREE_DAY, IDC_DP_HOLIDAY})
    CountAsChange(id, BN_CLICKED);
  for (int i = 0; i < kDayPlanBreakChoices; ++i)
    CountAsChange(IDC_DP_BREAK1 + i, CBN_SELCHANGE);
  for (const int id : {IDC_DP_FUNCTION_CODE, IDC_DP_ROUNDING})
    CountAsChange(id, CBN_SELCHANGE);
  // The colour button reports a chosen colour by its own signal and not through a control id, so
  // the change is marked directly.
  connect(&m_btnColor, &CColorButton::colorChosen, this, [this] { MarkChanged(); });
  // Leads to OnAddPlan instead of straight to OnAdd, because the number field is locked and must
  // be opened for a new plan.
  MapCommand(IDC_DP_ADD, BN_CLICKED, [this] { OnAddPlan(); });
  MapCommand(IDC_DP_COPY, BN_CLICKED, [this] { OnCopy(); });
  MapCommand(IDC_DP_ACCOUNTS, BN_CLICKED, [this] { OnAccountAssignment(); });
  MapCommand(IDC_DP_SUMS, BN_CLICKED, [this] { OnOvertimeSums(); });
  MapCommand(IDC_DP_FORMULAS, BN_CLICKED, [this] { OnFormulaEditor(); });
  MapCommand(IDC_DP_VISUALISATION, BN_CLICKED, [this] { OnVisualisation(); });
  MapCommand(IDC_DP_BREAK_PLANS, BN_CLICKED, [this] { OnBreakPlans(); });
  MapCommand(IDC_DP_ROUNDING_PLANS, BN_CLICKED, [this] { OnRoundingPlans(); });
}

// --- opening ---

void CDayPlanDlg::OnInitForm()
{
  // Turns true in WriteRecord as soon as a save has gone through.
  m_bSaved = false;
  // The number can be typed for a new plan only: OnAddPlan unlocks the field, and LoadRecord and
  // WriteRecord lock it again.
  m_editCode.setEnabled(false);
  FillChoices();
  const bool full = AccessLevel() == kFullAccess;
  // OnCopy tests the access level again itself, so the rule doesn't hang on the state of the
  // button.
  m_btnCopy.EnableButton(full);
}

void CDayPlanDlg::FillChoices()
{
  const std::vector<MasterListRow> breaks = TableChoices(QStringLiteral("Breakgrp"));
  for (QComboBox& combo : m_comboBreaks)
    FillChoice(combo, QStringLiteral("<keine>"), breaks);
  FillChoice(m_comboFunctionCode, QStringLiteral("<kein>"), TableChoices(QStringLiteral("McDef")));
  FillChoice(m_comboRounding, QStringLiteral("<keine>"), RoundingPlanList());
  // Refilling the combos drops their selection, so the choices of the current record are set again
  // once the entries exist.
  ShowRecord(m_record);
}

// --- the record ---

void CDayPlanDlg::ShowRecord(const CDayProgRecord& record)
{
  // Fills the controls from the record except for the number, which is left as it stands.
  m_editName.setText(record.name);
  m_editShort.setText(record.shortName);
  for (const TimeField& field : m_timeFields)
    field.edit->SetMinutes(record.*field.value);
  // A holiday counts as a free day: a record with holiday set and freeDay clear shows both ticks.
  // FormRecord applies the same rule on the way back, so a holiday is not saved as a working day.
  m_checkFreeDay.setChecked(record.freeDay || record.holiday);
  m_checkHoliday.setChecked(record.holiday);
  for (int i = 0; i < kDayPlanBreakChoices; ++i)
    SelectCode(m_comboBreaks[i], record.breakPlans[i]);
  SelectCode(m_comboFunctionCode, record.functionCode);
  SelectCode(m_comboRounding, record.rounding);
  m_btnColor.SetColor(record.color);
}

CDayProgRecord CDayPlanDlg::FormRecord() const
{
  // Starting from m_record keeps the parts that have no control here, such as accounts, sums and
  // formulas. Starting from an empty record would wipe them at the next save.
  CDayProgRecord record = m_record;
  record.code = FormCode();
  record.name = m_editName.text();
  record.shortName = m_editShort.text();
  for (const TimeField& field : m_timeFields) {
    const int minutes = field.edit->GetMinutes();
    // The flag from m_timeFields picks the conversion. ShowRecord has no such step and hands the
    // record's value to SetMinutes as it is.
    record.*field.value = field.signedTime ? SignedTimeFromStored(minutes) : minutes;
  }
  // Read before freeDay, which depends on it.
  record.holiday = m_checkHoliday.isChecked();
  record.freeDay = m_checkFreeDay.isChecked() || record.holiday;
  for (int i = 0; i < kDayPlanBreakChoices; ++i)
    record.breakPlans[i] = ChosenCode(m_comboBreaks[i]);
  record.functionCode = ChosenCode(m_comboFunctionCode);
  record.rounding = ChosenCode(m_comboRounding);
  record.color = m_btnColor.GetColor();
  return record;
}

// An empty field or a lone minus sign gives 0, because toInt returns 0 for text that is no number,
// and 0 is a plan number like others. "-5" gives -5, which CheckRecord refuses.
int CDayPlanDlg::FormCode() const { return m_editCode.text().trimmed().toInt(); }

// A new plan starts from an empty record: no windows, events, sums or
// formulas are carried over from the plan shown before.
void CDayPlanDlg::ClearRecord()
{
  m_record = CDayProgRecord();
  ShowRecord(m_record);
}

void CDayPlanDlg::LoadRecord(const MasterRecord& record)
{
  // The whole plan is kept, not just what the form shows, as the block dialogs and FormRecord work
  // on m_record.
  m_record = ReadDayProgRecord(record);
  ShowRecord(m_record);
  m_editCode.setEnabled(false);
}

// Returns false in each case, so that CheckRecord can show the message, set the focus and refuse
// in a single return statement.
bool CDayPlanDlg::RefuseField(const QString& message, QWidget* field)
{
  ShowMessage(message, MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
  field->setFocus();
  return false;
}

bool CDayPlanDlg::CheckRecord()
{
  const QString wrong = QStringLiteral("Fehlerhafte Eingabe");
  const int code = FormCode();
  if (code < 0)
    return RefuseField(wrong, &m_editCode);
  // Limited to new records, since an existing plan would find its own number in the table and
  // could never be saved.
  if (IsNewRecord() && Store().FindRecNo(code) >= 0)
    return RefuseField(QStringLiteral("Diese Nummer hat bereits ein anderer Tagesplan.\nBitte eine andere wählen."),
                       &m_editCode);
  for (const TimeField& field : m_timeFields)
    if (field.edit->GetMinutes() < 0)
      return RefuseField(wrong, field.edit);
  if (RefuseBlankName(m_editName))
    return false;
  // The loop above has already refused negative times, so just the range within the first day is
  // left to test. An entry of 6:00 is 360 minutes and is refused.
  const int dayEnd = m_editDayEnd.GetMinutes();
  if (dayEnd >= 1 && dayEnd <= kLastDayEndRefused)
    return RefuseField(QStringLiteral("Für Tagesende bitte nur 0:00 oder Werte größer 24:00 Uhr eingeben."),
                       &m_editDayEnd);
  return true;
}

// Appends the values of the complete record, blocks included, to what the list already holds.
void CDayPlanDlg::CollectValues(FieldValues& values)
{
  const FieldValues record = DayProgValues(FormRecord());
  values.insert(values.end(), record.begin(), record.end());
}

SaveResult CDayPlanDlg::WriteRecord(int code, const FieldValues& values, int recNo)
{
  const SaveResult result = CMasterDataDlg::WriteRecord(code, values, recNo);
  // m_record takes over the form only after a successful write. Its code then matches the saved
  // number, and the field is locked because the plan now exists. After a refusal, record and
  // number field stay as they were, so a new plan's number can still be corrected.
  if (result != kSaveRefused) {
    m_record = FormRecord();
    m_bSaved = true;
    m_editCode.setEnabled(false);
  }
  return result;
}

// A plan still in use is kept and the user is told why; otherwise the deletion may go ahead.
bool CDayPlanDlg::CanDelete(int code)
{
  if (!DayPlanInUse(code))
    return true;
  ShowMessage(QStringLiteral("Dieser Tagesplan wird noch verwendet. Eine Löschung ist daher nicht möglich."), MB_OK);
  return false;
}

// --- the buttons ---

void CDayPlanDlg::OnAddPlan()
{
  if (AccessLevel() != kFullAccess)
    return;
  m_editCode.setEnabled(true);
  OnAdd();
}

// Everything but number and names stays, blocks included, for a new plan.
void CDayPlanDlg::OnCopy()
{
  if (AccessLevel() != kFullAccess)
    return;
  // Taken before OnAddPlan, because starting a new plan empties the record through ClearRecord.
  // The copy comes from the form, so edits not yet saved go along.
  CDayProgRecord copy = FormRecord();
  copy.name.clear();
  copy.shortName.clear();
  OnAddPlan();
  // Showing the copy alone would fill the controls but lose accounts, sums and formulas, which
  // FormRecord takes from m_record. The old number inside the copy does no harm, as FormRecord
  // replaces it with the one in the field.
  m_record = copy;
  ShowRecord(copy);
}

void CDayPlanDlg::OnAccountAssignment()
{
  m_btnAccounts.setFocus();
  CAccountAssignDlg dlg(this);
  // The dialog works through a pointer into m_record, so m_record must outlive it and not be
  // replaced while it is open. OK only marks the plan as changed; the block reaches the table when
  // the plan is saved.
  dlg.m_pBlock = &m_record.accounts;
  if (dlg.DoModal() == IDOK)
    MarkChanged();
}

void CDayPlanDlg::OnOvertimeSums()
{
  m_btnSums.setFocus();
  COvertimeSumDlg dlg(this);
  // Same arrangement as in OnAccountAssignment, here with the block of sums.
  dlg.m_pBlock = &m_record.sums;
  if (dlg.DoModal() == IDOK)
    MarkChanged();
}

void CDayPlanDlg::OnFormulaEditor()
{
  CFormulaEditorDlg dlg(this);
  // Unlike the two dialogs above, the formula editor gets a copy of the lines, so leaving it
  // without OK keeps m_record as it was.
  dlg.m_lines.assign(m_record.formulas.begin(), m_record.formulas.end());
  dlg.m_nLineCount = kDayPlanFormulaCount;
  dlg.m_nPlanCode = FormCode();
  dlg.m_nKind = kFormulaDayPlanKind;
  if (dlg.DoModal() != IDOK)
    return;
  // Both limits are needed, since the returned list may be longer or shorter than the fixed array.
  // If three lines come back, the first three formulas are replaced and the others keep their
  // text.
  for (int n = 0; n < kDayPlanFormulaCount && n < static_cast<int>(dlg.m_lines.size()); ++n)
    m_record.formulas[n] = dlg.m_lines[n];
  MarkChanged();
}

void CDayPlanDlg::OnVisualisation()
{
  CDayPlanVisDlg dlg(this);
  // Just the number is handed over, not the record with the edits made in the form.
  dlg.m_nPlanCode = FormCode();
  dlg.DoModal();
}

// The choice lists stay as they are until the editor opens again.
void CDayPlanDlg::OnBreakPlans()
{
  m_btnBreakPlans.setFocus();
  CBreakPlanDlg dlg(this);
  dlg.DoModal();
}

void CDayPlanDlg::OnRoundingPlans()
{
  m_btnRoundingPlans.setFocus();
  // As with the break plans, m_comboRounding is not refilled afterwards; its entries come from
  // FillChoices, which runs when the form is initialised.
  CRoundingPlanDlg dlg(this);
  dlg.DoModal();
}
