/*
 * Edits one function code in a single form that changes with the kind of code. The constructor
 * builds and declares the controls, OnInitForm fills the fixed lists, and ClearRecord or
 * LoadRecord puts a record into them; CheckRecord and CollectValues bring it back as column
 * values. ShowFunctionControls ties these together: it shows the part for the chosen kind and
 * refills m_comboPlan, which holds plans for a plan change and options for access and online
 * status. It therefore has to run after a change of kind and before anything is selected in
 * m_comboPlan.
 */
#include "rules/FunctionCodeDlg.h"

#include "common/data/DbTable.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 133;

const char* const kFunctions[] = {"Abwesenheit",   "Tagesplan wechseln", "Schichtplan wechseln",
                                  "Wochenplan wechseln", "Zutritt",      "Online-Status"};
const char* const kRules[] = {"Unterbrechung",          "bezahlte Unterbrechung", "Addiere Sollzeit",
                              "Auffüllen auf Sollzeit", "Addiere halbe Sollzeit", "Addiere definierte Zeit",
                              "Subtrahiere definierte Zeit", "Kostenstelle"};
const char* const kOptions[] = {"Aktueller Status", "Buchungsabfrage", "Anwesende MA"};
const char* const kPlanTitles[] = {"Tagesplan", "Schichtplan", "Wochenplan"};

// The check boxes of an absence that are written only for an absence, by column.
struct AbsenceFlag {
  int id;
  const char* column;
};
// One table serves clearing, loading and writing, so a new flag needs its check box in
// BuildAbsence and an entry here. IllStat and HolStat are absent because DeclareForm hands them
// over as plain fields.
constexpr AbsenceFlag kAbsenceFlags[] = {
  {IDC_FC_REPLACE, "AbsValid2"},   {IDC_FC_TODAY, "AbsValid1"},    {IDC_FC_FREE_DAYS, "AbsValid4"},
  {IDC_FC_UNTIL_NEXT, "AbsValid3"}, {IDC_FC_FROM_PKAPP, "FromPKapp"}, {IDC_FC_FROM_SAVE, "FromSave"},
};

// The account fields by row: four numbers and the maximum (the time row's
// maximum is a time edit).
constexpr int kAccountRows[] = {IDC_FC_TIME1, IDC_FC_COUNT1, IDC_FC_FLEX1};
constexpr int kAccountMaxima[] = {50, 40, 999};

MasterDataSetup Setup()
{
  MasterDataSetup setup;
  setup.table = {QStringLiteral("McDef"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Color")};
  setup.rightKey = QStringLiteral("MPG011");
  setup.title = QStringLiteral("Funktionsdefinitionen");
  setup.codeId = IDC_FC_CODE;
  setup.nameId = IDC_FC_NAME;
  setup.colorId = IDC_FC_COLOR;
  setup.headingClicks = true;
  setup.helpButton = true;
  setup.invalidCodeMessage = QStringLiteral("Der eingegebenene Funktionscode ist ungültig. ");
  setup.existingCodeMessage = QStringLiteral("Der Funktionscode exisitert bereits. \nBitte einen anderen wählen ?");
  return setup;
}

void FillCombo(QComboBox& combo, std::initializer_list<QString> entries)
{
  combo.clear();
  for (const QString& entry : entries)
    combo.addItem(entry);
}

template <std::size_t N>
void FillCombo(QComboBox& combo, const char* const (&entries)[N])
{
  combo.clear();
  for (const char* entry : entries)
    combo.addItem(QString::fromUtf8(entry));
}

QString Flag(bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); }
} // namespace

CFunctionCodeDlg::CFunctionCodeDlg(QWidget* parent)
    : CMasterDataDlg(kTemplate, Setup(), parent)
{
  BuildFrame(BuildForm());
  DeclareForm();
  MapCommand(IDC_FC_FUNCTION, CBN_SELCHANGE, [this] { ShowFunctionControls(m_comboFunction.currentIndex()); });
}

QLabel* CFunctionCodeDlg::Label(int id, const QString& text) { return AddControl(id, new QLabel(text)); }

QCheckBox* CFunctionCodeDlg::Check(int id, const QString& text) { return AddControl(id, new QCheckBox(text)); }

QWidget* CFunctionCodeDlg::BuildForm()
{
  auto* form = new QWidget;
  auto* grid = new QGridLayout(form);
  grid->addWidget(Label(IDC_FC_LABEL_CODE, QStringLiteral("Nr. :")), 0, 0);
  grid->addWidget(AddControl(IDC_FC_CODE, &m_editCode), 0, 1);
  grid->addWidget(Label(IDC_FC_LABEL_SHORT, QStringLiteral("Kurzbezeichner :")), 0, 2);
  grid->addWidget(AddControl(IDC_FC_SHORT, &m_editShort), 0, 3);
  grid->addWidget(Label(IDC_FC_LABEL_NAME, QStringLiteral("Bezeichner :")), 1, 0);
  grid->addWidget(AddControl(IDC_FC_NAME, &m_editName), 1, 1, 1, 3);
  m_btnColor.setText(QStringLiteral("&Farbe"));
  grid->addWidget(AddControl(IDC_FC_COLOR, &m_btnColor), 1, 4);
  grid->addWidget(Label(IDC_FC_LABEL_FUNCTION, QStringLiteral("Funktion :")), 2, 0);
  grid->addWidget(AddControl(IDC_FC_FUNCTION, &m_comboFunction), 2, 1, 1, 2);
  grid->addWidget(Label(IDC_FC_LABEL_PRIORITY, QStringLiteral("Priorität:")), 2, 3);
  grid->addWidget(AddControl(IDC_FC_PRIORITY, &m_editPriority), 2, 4);
  grid->addWidget(AddControl(IDC_FC_PLAN, &m_comboPlan), 3, 1, 1, 3);
  m_group.setTitle(QStringLiteral("Abwesenheit"));
  grid->addWidget(AddControl(IDC_FC_GROUP, &m_group), 4, 0, 1, 5);
  // The absence controls sit in a widget of their own inside the group, so they can be hidden
  // together while the group stays visible under the name of a plan kind.
  auto* group = new QVBoxLayout(&m_group);
  group->addWidget(BuildAbsence());
  grid->addWidget(BuildAccounts(), 5, 0, 1, 5);
  grid->addWidget(BuildWeb(), 6, 0, 1, 5);
  grid->addWidget(Label(IDC_FC_OVERVIEW, QStringLiteral("F2 - Übersicht")), 7, 0, 1, 5);
  return form;
}

QWidget* CFunctionCodeDlg::BuildAbsence()
{
  auto* grid = new QGridLayout(&m_absence);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(Label(IDC_FC_LABEL_CALC, QStringLiteral("Berechnung :")), 0, 0);
  grid->addWidget(AddControl(IDC_FC_CALC, &m_comboCalc), 0, 1);
  grid->addWidget(AddControl(IDC_FC_HOURS, &m_editHours), 0, 2);
  grid->addWidget(Check(IDC_FC_TODAY, QStringLiteral("Heute")), 1, 0);
  grid->addWidget(Check(IDC_FC_REPLACE, QStringLiteral("Ersetze Sollzeit")), 1, 1);
  grid->addWidget(Check(IDC_FC_UNTIL_NEXT, QStringLiteral("Bis nächste Buchung")), 1, 2);
  grid->addWidget(Check(IDC_FC_FREE_DAYS, QStringLiteral("Mit freien Tagen")), 2, 0);
  grid->addWidget(Check(IDC_FC_HOLSTAT, QStringLiteral("Urlaubsstatistik")), 2, 1);
  grid->addWidget(Check(IDC_FC_ILLSTAT, QStringLiteral("Krankheitsstatistik")), 2, 2);
  grid->addWidget(Check(IDC_FC_FROM_SAVE, QStringLiteral("Entnahme aus Vorholzeit")), 3, 0);
  grid->addWidget(Check(IDC_FC_FROM_PKAPP, QStringLiteral("Entnahme aus pos. Kappkonto")), 3, 1);
  grid->addWidget(Check(IDC_FC_ONLY_ACCOUNTS, QStringLiteral("nur in Konten rechnen")), 3, 2);
  return &m_absence;
}

QWidget* CFunctionCodeDlg::BuildAccounts()
{
  auto* box = AddControl(IDC_FC_ACCOUNTS, new QGroupBox(QStringLiteral("Kontenzuordnung")));
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("Maximum")), 0, 5);
  const int labels[] = {IDC_FC_LABEL_TIME, IDC_FC_LABEL_COUNT, IDC_FC_LABEL_FLEX};
  const char* const texts[] = {"Zeitkonten:", "Zählkonten:", "Flex.-Konten:"};
  // Runs through m_accounts across the rows: time takes 0 to 3, count 4 to 8, flex 9 to 13. That
  // is 4 + 5 + 5 = 14, the size of the array, so a further field needs a larger array.
  std::size_t next = 0;
  for (int row = 0; row < 3; ++row) {
    grid->addWidget(Label(labels[row], QString::fromUtf8(texts[row])), row + 1, 0);
    const int fields = row == 0 ? 4 : 5;  // the time row's maximum is a time edit
    for (int i = 0; i < fields; ++i) {
      CNumberEdit& edit = m_accounts[next++];
      edit.m_nMaximum = i < 4 ? kAccountMaxima[row] : 40;
      // Ids are counted up from the row's first one, for example 1035 + 2 = 1037 for the third
      // count number. LoadAccounts and AccountList find the fields by the same sum, so the ids of
      // a row must stay consecutive.
      grid->addWidget(AddControl(kAccountRows[row] + i, &edit), row + 1, i + 1);
    }
  }
  grid->addWidget(AddControl(IDC_FC_TIME_MAX, &m_editTimeMax), 1, 5);
  return box;
}

QWidget* CFunctionCodeDlg::BuildWeb()
{
  auto* box = AddControl(IDC_FC_WEB, new QGroupBox(QStringLiteral("Webclient")));
  auto* grid = new QGridLayout(box);
  grid->addWidget(Check(IDC_FC_RELEASE, QStringLiteral("freigeben als Antrag")), 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("über x Stufen genehmigen")), 1, 0);
  grid->addWidget(AddControl(IDC_FC_STEPS, &m_comboSteps), 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("an Ebene senden")), 2, 0);
  grid->addWidget(AddControl(IDC_FC_LEVEL, &m_comboLevel), 2, 1);
  return box;
}

void CFunctionCodeDlg::DeclareForm()
{
  // Columns that go to a control as they are. Those that need converting or depend on the kind of
  // code are handled in LoadRecord and CollectValues instead.
  DeclareFields({
    {IDC_FC_SHORT, "Short", FieldKind::Mask},
    {IDC_FC_NAME, "Name", FieldKind::Text},
    {IDC_FC_PRIORITY, "Priority", FieldKind::Mask},
    {IDC_FC_ILLSTAT, "IllStat", FieldKind::Check},
    {IDC_FC_HOLSTAT, "HolStat", FieldKind::Check},
    {IDC_FC_COLOR, "Color", FieldKind::Color},
  });
  DeclareLabels({
    {IDC_FC_GROUP, "ID000057", false},      {IDC_FC_TODAY, "ID000233", false},
    {IDC_FC_UNTIL_NEXT, "ID000234", false}, {IDC_FC_FREE_DAYS, "ID000235", false},
    {IDC_FC_HOLSTAT, "ID000236", false},    {IDC_FC_FROM_SAVE, "ID000238", false},
    {IDC_FC_ILLSTAT, "ID000237", false},    {IDC_FC_FROM_PKAPP, "ID000239", false},
    {IDC_FC_ACCOUNTS, "ID000368", false},   {IDC_FC_OVERVIEW, "ID000240", false},
    {IDC_FC_LABEL_CODE, "ID000122", true},  {IDC_FC_LABEL_NAME, "ID000091", true},
    {IDC_FC_LABEL_SHORT, "ID000184", true}, {IDC_FC_LABEL_FUNCTION, "ID000093", true},
    {IDC_FC_LABEL_PRIORITY, "ID000241", true}, {IDC_FC_LABEL_CALC, "ID000243", true},
    {IDC_FC_LABEL_TIME, "MPG013", true},    {IDC_FC_LABEL_COUNT, "MPG014", true},
  });
  // Only these changes enable "&Übernehmen": not the number, the short name,
  // the kind, the statistics boxes or the web lists.
  for (const int id : {IDC_FC_NAME, IDC_FC_PRIORITY, IDC_FC_HOURS, IDC_FC_TIME_MAX})
    CountAsChange(id, EN_CHANGE);
  // For the time row the fifth id is 1030 + 4 = 1034, IDC_FC_TIME_MAX, which the loop above has
  // counted already, so it is skipped.
  for (const int row : kAccountRows)
    for (int i = 0; i < 5; ++i)
      if (row + i != IDC_FC_TIME_MAX)
        CountAsChange(row + i, EN_CHANGE);
  CountAsChange(IDC_FC_CALC, CBN_SELCHANGE);
  CountAsChange(IDC_FC_PLAN, CBN_SELCHANGE);
  for (const int id : {IDC_FC_COLOR, IDC_FC_TODAY, IDC_FC_REPLACE, IDC_FC_UNTIL_NEXT, IDC_FC_FREE_DAYS,
                       IDC_FC_FROM_SAVE, IDC_FC_FROM_PKAPP, IDC_FC_ONLY_ACCOUNTS, IDC_FC_RELEASE})
    CountAsChange(id, BN_CLICKED);
}

void CFunctionCodeDlg::OnInitForm()
{
  // Has to come before a record is saved, as CollectValues writes steps for every kind of code.
  EnsureFunctionCodeColumns();
  m_editCode.m_nLength = 3;
  m_editShort.m_nLength = 2;
  m_editPriority.m_nLength = 1;
  FillCombo(m_comboFunction, kFunctions);
  FillCombo(m_comboCalc, kRules);
  // The place in these lists is the stored number itself, with "<keine>" as 0, so the entries must
  // keep their order.
  for (QComboBox* web : {&m_comboSteps, &m_comboLevel})
    FillCombo(*web, {QStringLiteral("<keine>"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                     QStringLiteral("4"), QStringLiteral("5")});
  // Kept before ShowFunctionControls can replace it with the title of a plan kind; an absence gets
  // its title back from here.
  m_strAbsenceTitle = m_group.title();
  m_comboFunction.setCurrentIndex(kPosAbsence);
  ShowFunctionControls(kPosAbsence);
}

// Sorts a position into three cases: absence, plan change (1 to 3), and the rest, which get the
// option list. Calling it again for a kind other than absence refills m_comboPlan and so drops the
// selection made there.
void CFunctionCodeDlg::ShowFunctionControls(int position)
{
  const bool absence = position == kPosAbsence;
  const bool plan = position >= kPosDayPlan && position <= kPosWeekPlan;
  m_absence.setVisible(absence);
  m_comboPlan.setVisible(!absence);
  m_group.setVisible(absence || plan);
  // The titles start at the day plan, so the shift plan, position 2, takes kPlanTitles[1]; other
  // kinds must not index the array.
  m_group.setTitle(plan ? QString::fromUtf8(kPlanTitles[position - kPosDayPlan]) : m_strAbsenceTitle);
  if (plan)
    FillPlanList(position);
  else if (!absence)
    FillCombo(m_comboPlan, kOptions);
}

void CFunctionCodeDlg::FillPlanList(int position)
{
  m_comboPlan.clear();
  // The plan's code travels with the entry as its data, so the list can be in name order while
  // SelectPlan and CollectValues work with the code.
  for (const MasterListRow& plan : PlansOfPosition(position))
    m_comboPlan.addItem(plan.name, plan.code);
  // Without plans the index is -1, which makes CollectValues leave out AbsCode.
  m_comboPlan.setCurrentIndex(m_comboPlan.count() > 0 ? 0 : -1);
}

void CFunctionCodeDlg::SelectPlan(int code)
{
  // findData gives -1 for a code not in the list; the first plan, chosen by FillPlanList, then
  // stays selected.
  const int index = m_comboPlan.findData(code);
  if (index >= 0)
    m_comboPlan.setCurrentIndex(index);
}

// Puts the form into the state of an empty absence. Of the fields declared in DeclareForm it sets
// just the priority, to "0".
void CFunctionCodeDlg::ClearRecord()
{
  m_editPriority.SetText(QStringLiteral("0"));
  for (const AbsenceFlag& flag : kAbsenceFlags)
    static_cast<QCheckBox*>(GetDlgItem(flag.id))->setChecked(false);
  static_cast<QCheckBox*>(GetDlgItem(IDC_FC_ONLY_ACCOUNTS))->setChecked(false);
  static_cast<QCheckBox*>(GetDlgItem(IDC_FC_RELEASE))->setChecked(true);
  m_comboSteps.setCurrentIndex(0);
  m_comboLevel.setCurrentIndex(0);
  m_comboFunction.setCurrentIndex(kPosAbsence);
  m_comboCalc.setCurrentIndex(0);
  for (CNumberEdit& edit : m_accounts)
    edit.clear();
  m_editTimeMax.clear();
  m_editHours.clear();
  ShowFunctionControls(kPosAbsence);
}

void CFunctionCodeDlg::LoadRecord(const MasterRecord& record)
{
  m_editHours.SetMinutes(record.FieldInt(QStringLiteral("AbsHours")));
  for (const AbsenceFlag& flag : kAbsenceFlags)
    static_cast<QCheckBox*>(GetDlgItem(flag.id))->setChecked(record.Field(QString::fromLatin1(flag.column)).trimmed() == u"T");
  static_cast<QCheckBox*>(GetDlgItem(IDC_FC_ONLY_ACCOUNTS))->setChecked(record.FieldInt(QStringLiteral("Ctrl1")) == 1);
  // Ctrl2 says the opposite of the box: 1 clears it, and 0 or another number ticks it.
  static_cast<QCheckBox*>(GetDlgItem(IDC_FC_RELEASE))->setChecked(record.FieldInt(QStringLiteral("Ctrl2")) != 1);
  // Stored numbers are held to the six entries: 9 shows as 5 and -1 as "<keine>".
  m_comboLevel.setCurrentIndex(qBound(0, record.FieldInt(QStringLiteral("SendToLevel")), 5));
  m_comboSteps.setCurrentIndex(qBound(0, record.FieldInt(QStringLiteral("steps")), 5));
  // AbsCalc has two readings: the calculation rule of an absence, or the chosen option for access
  // and online status. The rule list is set for the other kinds too, where it stays hidden.
  const int absCalc = record.FieldInt(QStringLiteral("AbsCalc"));
  m_comboCalc.setCurrentIndex(qBound(0, absCalc, m_comboCalc.count() - 1));
  const int position = FunctionToPosition(record.FieldInt(QStringLiteral("Function")));
  m_comboFunction.setCurrentIndex(position);
  // Must run before the selection below, since it clears and refills m_comboPlan and an earlier
  // choice would be lost. A stored Function of 4 arrives here as position 2 and brings in the
  // shift plans for SelectPlan.
  ShowFunctionControls(position);
  // Plan changes find their entry by the code in AbsCode, the others by its place. With three
  // options an AbsCalc of 5 is held to index 2.
  if (position >= kPosDayPlan && position <= kPosWeekPlan)
    SelectPlan(record.FieldInt(QStringLiteral("AbsCode")));
  else if (position >= kPosAccess)
    m_comboPlan.setCurrentIndex(qBound(0, absCalc, m_comboPlan.count() - 1));
  LoadAccounts(record);
}

void CFunctionCodeDlg::LoadAccounts(const MasterRecord& record)
{
  const char* const columns[] = {"T_Count", "C_Count", "F_Count"};
  for (int row = 0; row < 3; ++row) {
    const AccountParts parts = ReadAccountList(record.Field(QString::fromLatin1(columns[row])), row == 0);
    for (int i = 0; i < 4; ++i)
      static_cast<CNumberEdit*>(GetDlgItem(kAccountRows[row] + i))->SetNumberText(parts[i]);
    // Count and flex keep their maximum in a number field, the time row in a time edit. There
    // "480" sets 480 minutes, while "-1", "0", an empty part or text that is no number clears the
    // field, since toInt gives 0 for what it cannot read.
    if (row > 0)
      static_cast<CNumberEdit*>(GetDlgItem(kAccountRows[row] + 4))->SetNumberText(parts[4]);
    else if (const int minutes = parts[4].toInt(); minutes > 0)
      m_editTimeMax.SetMinutes(minutes);
    else
      m_editTimeMax.clear();
  }
}

// Stops at the first field that fails, so the user gets one message at a time; the name is tested
// last, by RefuseBlankName.
bool CFunctionCodeDlg::CheckRecord()
{
  if (m_editShort.GetText().trimmed().isEmpty()) {
    ShowMessage(QStringLiteral("Kurzbezeichner hinzufügen."), MB_OK | MB_ICONSTOP);
    m_editShort.setFocus();
    return false;
  }
  for (CTimeEdit* time : std::initializer_list<CTimeEdit*>{&m_editHours, &m_editTimeMax}) {
    if (time->GetMinutes() < 0) {
      ShowMessage(QStringLiteral("Fehlerhafte Eingabe !"), MB_OK | MB_ICONSTOP, QStringLiteral("Warnung"));
      time->setFocus();
      return false;
    }
  }
  return !RefuseBlankName(m_editName);
}

// Reverses LoadAccounts for one row. The four numbers are read from firstId up and the maximum
// from firstId + 4, except for time, whose maximum comes from m_editTimeMax. Numbers 1 and 2, two
// empty fields and 480 minutes give "1    2    0    0    480".
QString CFunctionCodeDlg::AccountList(int firstId, bool timeList) const
{
  AccountParts parts;
  for (int i = 0; i < 4; ++i)
    parts[i] = static_cast<CNumberEdit*>(GetDlgItem(firstId + i))->GetText();
  if (timeList)
    parts[4] = QString::number(m_editTimeMax.GetMinutes());  // -1: no valid time
  else
    parts[4] = static_cast<CNumberEdit*>(GetDlgItem(firstId + 4))->GetText();
  return WriteAccountList(parts, timeList);
}

// Turns the form into pairs of column and value, without the plain fields of DeclareForm. The kind
// decides which columns are added, so m_comboPlan must still hold the list of the current kind, as
// ShowFunctionControls left it.
void CFunctionCodeDlg::CollectValues(FieldValues& values)
{
  const int position = m_comboFunction.currentIndex();
  const int hours = m_editHours.GetMinutes();
  values.emplace_back(QStringLiteral("Function"), PositionToFunction(position));
  values.emplace_back(QStringLiteral("AbsHours"), hours < 0 ? 0 : hours);
  values.emplace_back(QStringLiteral("SendToLevel"), QString::number(m_comboLevel.currentIndex()));
  values.emplace_back(QStringLiteral("steps"), QString::number(m_comboSteps.currentIndex()));
  if (position == kPosAbsence) {
    values.emplace_back(QStringLiteral("AbsCalc"), m_comboCalc.currentIndex());
    for (const AbsenceFlag& flag : kAbsenceFlags)
      values.emplace_back(QString::fromLatin1(flag.column),
                          Flag(static_cast<QCheckBox*>(GetDlgItem(flag.id))->isChecked()));
    values.emplace_back(QStringLiteral("Ctrl1"),
                        static_cast<QCheckBox*>(GetDlgItem(IDC_FC_ONLY_ACCOUNTS))->isChecked() ? QStringLiteral("1")
                                                                                             : QStringLiteral("0"));
  } else if (position <= kPosWeekPlan) {
    // A plan change carries fixed values here, 5 and "T", whatever the hidden absence controls
    // show.
    values.emplace_back(QStringLiteral("AbsCalc"), 5);
    values.emplace_back(QStringLiteral("AbsValid4"), Flag(true));
    // Nothing is written when no plan of the kind exists.
    if (m_comboPlan.currentIndex() >= 0)
      values.emplace_back(QStringLiteral("AbsCode"), QString::number(m_comboPlan.currentData().toInt()));
  } else {
    // The place in the option list is stored, so kOptions must keep its order; "Buchungsabfrage"
    // gives 1.
    values.emplace_back(QStringLiteral("AbsCalc"), m_comboPlan.currentIndex());
  }
  values.emplace_back(QStringLiteral("T_Count"), AccountList(IDC_FC_TIME1, true));
  values.emplace_back(QStringLiteral("Ctrl2"),
                      static_cast<QCheckBox*>(GetDlgItem(IDC_FC_RELEASE))->isChecked() ? QStringLiteral("0")
                                                                                     : QStringLiteral("1"));
  values.emplace_back(QStringLiteral("C_Count"), AccountList(IDC_FC_COUNT1, false));
  values.emplace_back(QStringLiteral("F_Count"), AccountList(IDC_FC_FLEX1, false));
}
