/*
 * Lets the user build a ticked list of persons, choose a date range and, for some reports, tick
 * projects. The free functions turn these choices into an SQL statement, a pair of dates and a
 * quoted value list, while the dialog reads the controls and fills the grids from database tables.
 * Radio clicks refill or empty the person list, and the add button runs the combos as one query
 * and appends the hits. Both grids keep the code in heading column -1, the name in column 0 and
 * the tick in column 1. OnOK copies the controls into the public fields, and CheckedPersons reads
 * the ticks from the grid itself.
 */
#include "common/gui/FilterDlg.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/GroupMembers.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "common/gui/SelectionLists.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
// Ids of the two context menu entries: SetUpList registers them, and OnNotify turns them into the
// tick texts "1" and "0".
constexpr int kMenuAdd = 1000;
constexpr int kMenuRemove = 1001;
// A report with this number in one of its fields Field0 to Field19 gets the project column; see
// ReportNeedsProjects.
constexpr int kProjectField = 203;

// Builds the inside of an SQL IN list. An empty list gives an empty string, and IN () is not valid
// SQL, so callers test for emptiness first.
QString QuotedList(const QStringList& values)
{
  QStringList quoted;
  for (const QString& value : values)
    quoted << SqlLiteral(value.trimmed(), QLatin1Char('"'));
  return quoted.join(QLatin1Char(','));
}

// Unlike trimmed(), keeps leading spaces, so names go into the list with their indentation.
QString RightTrimmed(const QString& text)
{
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace())
    --end;
  return text.left(end);
}
} // namespace

// Collects one condition per filled field and joins them with AND, so filters narrow each other:
// with group members 1,2 and project persons 2,3 only person 2 can match. With nothing filled
// there is no where clause and every person is selected.
QString PersonFilterStatement(const PersonFilter& filter)
{
  QStringList conditions;
  // The column text carries its own equals sign, so only the literal is appended.
  const auto quoted = [&](const char* column, const QString& code) {
    if (!code.isEmpty())
      conditions << QLatin1String(column) + SqlLiteral(code, QLatin1Char('"'));
  };
  quoted("dptmt=", filter.department);
  quoted("blz=", filter.companyArea);
  // A client code that is not a number matches nobody.
  if (!filter.client.isEmpty())
    conditions << QStringLiteral("left(pass,3)=") + (IsPlainInteger(filter.client) ? filter.client : QStringLiteral("NULL"));
  quoted("cost=", filter.costCentre);
  quoted("time1=", filter.timeGroup);
  if (!filter.groupMembers.isEmpty())
    conditions << QStringLiteral(" filenr IN (") + QuotedList(filter.groupMembers) + QLatin1Char(')');
  if (!filter.projectPersons.isEmpty())
    conditions << QStringLiteral(" filenr IN (") + QuotedList(filter.projectPersons) + QLatin1Char(')');
  QString statement = QStringLiteral("Select filenr,name from persstam");
  if (!conditions.isEmpty())
    statement += QStringLiteral(" where ") + conditions.join(QStringLiteral(" AND "));
  return statement + QStringLiteral(" order by name");
}

// Works on YYYYMMDD text, where left(4) is the year and left(6) year and month. Both outputs are
// set to today before the switch, even when the result is false, so a caller must ignore them
// then. The case numbers are the button ids given in BuildPeriodPanel.
bool PeriodPreset(int radio, const QString& today, QString& from, QString& to)
{
  from = to = today;
  const QString year = today.left(4);
  switch (radio) {
  case 0:
    PrevDay(from);
    to = from;
    return true;
  case 1:
    return true;
  case 2:
    // Stepping back from the first of this month finds the last day of the previous one without
    // knowing month lengths: 20240315 gives 20240301, then to = 20240229 and from = 20240201.
    to = today.left(6) + QStringLiteral("01");
    PrevDay(to);
    from = to.left(6) + QStringLiteral("01");
    return true;
  case 3:
    from = today.left(6) + QStringLiteral("01");
    return true;
  case 4:
    // The same step over the turn of the year: 20240315 gives 20240101, then to = 20231231 and
    // from = 20230101.
    to = year + QStringLiteral("0101");
    PrevDay(to);
    from = to.left(4) + QStringLiteral("0101");
    return true;
  case 5:
    from = year + QStringLiteral("0101");
    return true;
  default:
    return false;
  }
}

// The ticked codes "12" and "-7" give "12","","0","7" and set productive to "7". Without a
// productive code, productive is left as it was, so OnOK clears it beforehand.
QString ProjectListText(const QStringList& tickedCodes, QString& productive)
{
  QStringList values;
  for (const QString& code : tickedCodes) {
    // FillProjects puts the minus in front of productive projects; it is a marker and is cut off
    // before the code goes into the list.
    if (code.startsWith(QLatin1Char('-'))) {
      productive = code.mid(1);
      values << QString() << QStringLiteral("0") << productive;
    } else {
      values << code;
    }
  }
  QStringList quoted;
  for (const QString& value : values)
    quoted << QLatin1Char('"') + value + QLatin1Char('"');
  return quoted.join(QLatin1Char(','));
}

// The index in this table is also the index into m_combos and m_labels and decides the grid row,
// so the order is the order on screen. The table name serves both to fill a combo and to find the
// code of a chosen name. A null key leaves the label untranslated.
const std::array<CFilterDlg::FilterCombo, 7> CFilterDlg::kCombos{{
  {1023, IDC_FILTER_DEPARTMENT, "Abteilung", "Deps", "ID000065"},
  {1024, IDC_FILTER_COMPANY_AREA, "Firmenbereich", "CompGrp", "MPG015"},
  {1026, IDC_FILTER_GROUP, "Filtergruppe", "GroupDef", nullptr},
  {1028, IDC_FILTER_CLIENT, "Mandant", "FltGrp", "MPG016"},
  {1025, IDC_FILTER_COST_CENTRE, "Kostenstelle", "Cost", "ID000139"},
  {1031, IDC_FILTER_COST_UNIT, "Kostenträger", "Projects", "MPG017"},
  {1030, IDC_FILTER_TIME_GROUP, "Zeitgruppe", "Departm", "MPG004"},
}};

// Only builds controls and maps clicks. The public fields, such as m_strReportName and
// m_bHidePeriod, are read in OnInitDialog, so a caller sets them between construction and showing
// the dialog.
CFilterDlg::CFilterDlg(const QString& from, const QString& to, int listKind, int presetGroup, int autoConfirm,
                       QWidget* parent)
    : CAppDialog(1101, parent)
    , m_strFrom(from)
    , m_strTo(to)
    , m_nListKind(listKind)
    , m_nAutoConfirm(autoConfirm)
    , m_nPresetGroup(presetGroup)
{
  BuildControls();
  MapCommand(IDC_FILTER_PERSON_ALL, BN_CLICKED, [this] { OnPersonRadio(); });
  MapCommand(IDC_FILTER_PERSON_CURRENT, BN_CLICKED, [this] { OnPersonRadio(); });
  MapCommand(IDC_FILTER_PERSON_USER, BN_CLICKED, [this] { OnUserDefined(); });
  MapCommand(IDC_FILTER_ADD, BN_CLICKED, [this] { OnAddPersons(); });
  MapCommand(IDC_FILTER_CLEAR, BN_CLICKED, [this] { OnClearList(); });
  // Six of the seven period radios: the last one, user-defined, has no dates to set, so the edits
  // keep what they hold.
  for (int i = 0; i < 6; ++i)
    MapCommand(kFilterPeriodIds[i], BN_CLICKED, [this] { OnPeriodPreset(); });
}

// Many controls are members and also children of the panels created here. Members are destroyed
// before the QWidget base deletes its children, and each takes itself out of its parent, so none
// is deleted twice.
void CFilterDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Filter"));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(AddControl(IDC_FILTER_LIST, &m_list), 3);
  auto* middle = new QVBoxLayout;
  middle->addWidget(BuildFilterPanel());
  middle->addWidget(BuildPeriodPanel());
  auto* buttons = new QHBoxLayout;
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("Abbrechen"));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  middle->addLayout(buttons);
  layout->addLayout(middle, 2);
  // The project grid sits in a widget of its own so that OnInitDialog can hide the whole column; a
  // layout gives a hidden widget no space.
  m_pProjectColumn = new QWidget;
  auto* right = new QVBoxLayout(m_pProjectColumn);
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(AddControl(IDC_FILTER_PROJECTS, &m_projects), 1);
  auto* spare = new QWidget;
  spare->hide();
  right->addWidget(AddControl(IDC_FILTER_PROJECTS_SPARE, spare));
  m_projects.hide();
  layout->addWidget(m_pProjectColumn, 2);
}

// Rows 0 to 2 hold the person radios, row 3 the add and clear buttons, rows 4 to 10 the seven
// combos and row 11 the check box. A further combo would need the check box moved down.
QWidget* CFilterDlg::BuildFilterPanel()
{
  auto* panel = new QWidget;
  auto* grid = new QGridLayout(panel);
  const std::array<std::pair<int, const char*>, 3> persons{
    {{IDC_FILTER_PERSON_CURRENT, "aktueller Mitarbeiter"}, {IDC_FILTER_PERSON_ALL, "alle Mitarbeiter"},
     {IDC_FILTER_PERSON_USER, "Benutzerdefiniert"}}};
  m_personRadios.setExclusive(true);
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(persons[i].second));
    // The button id is the value of m_nPersonRadio, so the order of the persons array must match
    // the numbers FillList tests: 0 current, 1 all.
    m_personRadios.addButton(radio, i);
    grid->addWidget(AddControl(persons[i].first, radio), i, 0, 1, 2);
  }
  auto* add = new QPushButton(QStringLiteral("+"));
  auto* clear = new QPushButton(QStringLiteral("-"));
  add->setEnabled(false);
  clear->setEnabled(false);
  grid->addWidget(AddControl(IDC_FILTER_ADD, add), 3, 0);
  grid->addWidget(AddControl(IDC_FILTER_CLEAR, clear), 3, 1);
  for (size_t i = 0; i < kCombos.size(); ++i) {
    const int row = 4 + static_cast<int>(i);
    m_labels[i].setText(QString::fromUtf8(kCombos[i].label));
    grid->addWidget(AddControl(kCombos[i].labelId, &m_labels[i]), row, 0);
    m_combos[i].setEnabled(false);
    grid->addWidget(AddControl(kCombos[i].comboId, &m_combos[i]), row, 1);
  }
  m_checkTerminalGroups.setText(QStringLiteral("inkl. Terminalgruppen"));
  grid->addWidget(AddControl(IDC_FILTER_TERMINAL_GROUPS, &m_checkTerminalGroups), 11, 0, 1, 2);
  return panel;
}

// Position i ties together the text, the control id in kFilterPeriodIds and the case in
// PeriodPreset, so the three must change together. Two radios share a row: i = 5 lands in row 2,
// column 1, and the seventh ends in row 3, which leaves row 4 on for the dates.
QWidget* CFilterDlg::BuildPeriodPanel()
{
  auto* panel = new QWidget;
  auto* grid = new QGridLayout(panel);
  const std::array<const char*, 7> texts{"Vortag",        "Aktueller Tag",  "Vorheriger Monat", "Aktueller Monat",
                                         "Letztes Jahr",  "Aktuelles Jahr", "Benutzerdefiniert"};
  for (int i = 0; i < 7; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(texts[i]));
    m_periodRadios.addButton(radio, i);
    grid->addWidget(AddControl(kFilterPeriodIds[i], radio), i / 2, i % 2);
  }
  m_labelFrom.setText(QStringLiteral("vom :"));
  m_labelTo.setText(QStringLiteral("bis :"));
  grid->addWidget(AddControl(IDC_FILTER_FROM_LABEL, &m_labelFrom), 4, 0);
  grid->addWidget(AddControl(IDC_FILTER_FROM, &m_editFrom), 4, 1);
  grid->addWidget(AddControl(IDC_FILTER_TO_LABEL, &m_labelTo), 5, 0);
  grid->addWidget(AddControl(IDC_FILTER_TO, &m_editTo), 5, 1);
  return panel;
}

void CFilterDlg::SetUpList(CGridBase& list, const QString& addText, const QString& removeText)
{
  // The columns must exist first, because the grid ignores a heading text for a column beyond its
  // count.
  list.SetColCount(2);
  list.SetCellText(0, -1, QStringLiteral("Name"));
  list.SetCellText(1, -1, QStringLiteral("Gültig"));
  list.setColumnWidth(0, 240);
  list.setColumnWidth(1, 30);
  list.verticalHeader()->hide();  // the heading column holds the number unseen
  list.verticalHeader()->setDefaultSectionSize(16);
  // The menu ticks or unticks every selected row.
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.setSelectionBehavior(QAbstractItemView::SelectRows);
  list.EnableMenu(true);
  // Emptied before adding, so a second set-up of the same grid does not double the entries.
  list.EmptyMenu();
  list.AddMenuItem(kMenuAdd, addText);
  list.AddMenuItem(kMenuRemove, removeText);
}

// The order matters: the preset dates come before the caller's, which replace them, and the person
// radio is marked before FillList, which reads it back from the buttons.
void CFilterDlg::OnInitDialog()
{
  SetUpList(m_list, QStringLiteral("Personen hinzufügen"), QStringLiteral("Personen entfernen"));
  m_editFrom.m_nLength = 8;
  m_editTo.m_nLength = 8;
  m_checkTerminalGroups.setChecked(m_bIncludeTerminalGroups);
  LoadTexts();
  // m_nPeriodRadio must be 0 to 6 here, as only these ids have a button.
  m_periodRadios.button(m_nPeriodRadio)->setChecked(true);
  OnPeriodPreset();
  if (!m_strFrom.isEmpty()) {
    m_editFrom.SetDate(m_strFrom);
    m_editTo.SetDate(m_strTo);
  }
  FillFilterLists();
  // No button has the id 4, so ShowPersonRadio leaves all three unmarked. The list also stays
  // empty, and only the group combo shows the preset.
  if (m_nPresetGroup >= 1)
    m_nPersonRadio = 4;
  ShowPersonRadio();
  if (m_nPresetGroup < 1)
    FillList(m_nListKind);
  // Calls the base class directly, so the checks and messages of this dialog's OnOK are not run
  // and m_strFrom and m_strTo keep the values from the constructor.
  if (m_nAutoConfirm) {
    CAppDialog::OnOK();
    return;
  }
  ShowPeriod(!m_bHidePeriod);
  // The terminal group box is shown just when the period is hidden.
  m_checkTerminalGroups.setVisible(m_bHidePeriod);
  if (ReportNeedsProjects())
    FillProjects();
  else
    m_pProjectColumn->hide();
  adjustSize();
  EnableVisualStyle(false);
}

void CFilterDlg::LoadTexts()
{
  for (size_t i = 0; i < kCombos.size(); ++i)
    if (kCombos[i].langKey)
      TranslateItem(kCombos[i].labelId, QString::fromLatin1(kCombos[i].langKey));
  // The title stays "Filter": the day plans' menu point names another window.
}

// Fills the combos and selects the first entry of each; for groups, the preset one if it is found.
// The group table has a row per member, so it needs its own loop that takes each run of equal
// codes once: codes 1,1,2 give two entries.
void CFilterDlg::FillFilterLists()
{
  for (size_t i = 0; i < kCombos.size(); ++i) {
    QComboBox& combo = m_combos[i];
    const QString table = QString::fromLatin1(kCombos[i].table);
    if (kCombos[i].comboId != IDC_FILTER_GROUP) {
      FillNameCombo(combo, table);
      combo.setCurrentIndex(combo.count() > 0 ? 0 : -1);
      continue;
    }
    // Consecutive rows of one code continue one group's member list.
    CDbTable groups;
    QString presetName;
    QString lastCode;
    bool first = true;
    if (groups.Open(table)) {
      for (bool row = groups.First(); row; row = groups.Next(), first = false) {
        const QString code = groups.GetField(QStringLiteral("Code")).trimmed();
        // The flag is needed because a null QString equals an empty one: without it a first row
        // with an empty code would pass for a continuation.
        if (!first && code == lastCode)
          continue;
        lastCode = code;
        const QString name = groups.GetField(QStringLiteral("Name"));
        AddSortedItem(combo, name);
        if (m_nPresetGroup >= 1 && LeadingInt(code) == m_nPresetGroup)
          presetName = name;
      }
    }
    // The preset is remembered by name and looked up only now, since each sorted insertion can
    // shift the positions of earlier entries.
    const int preset = presetName.isNull() ? -1 : combo.findText(presetName);
    combo.setCurrentIndex(preset >= 0 ? preset : (combo.count() > 0 ? 0 : -1));
  }
}

// checkedId() is -1 when no person radio is marked; the old value, such as 4, is then kept.
void CFilterDlg::UpdateData()
{
  if (m_personRadios.checkedId() >= 0)
    m_nPersonRadio = m_personRadios.checkedId();
  m_nPeriodRadio = m_periodRadios.checkedId();
  m_bIncludeTerminalGroups = m_checkTerminalGroups.isChecked();
}

void CFilterDlg::ShowPersonRadio()
{
  QAbstractButton* radio = m_personRadios.button(m_nPersonRadio);
  if (radio) {
    radio->setChecked(true);
    return;
  }
  // None of the three is marked.
  m_personRadios.setExclusive(false);
  // An exclusive group does not let its checked button be unchecked, so exclusivity is off during
  // this loop and is restored after it.
  for (QAbstractButton* button : m_personRadios.buttons())
    button->setChecked(false);
  m_personRadios.setExclusive(true);
}

// Writing to the row just past the end makes the grid grow by one, so no row is inserted
// beforehand. New rows start ticked.
void CFilterDlg::AppendRow(CGridBase& list, const QString& heading, const QString& name)
{
  const int row = list.rowCount();
  list.SetCellText(-1, row, heading);
  list.SetCellText(0, row, name);
  list.SetCellText(1, row, QStringLiteral("1"));
  list.SetCellType(1, row, CGridBase::CELLTYPE_CHECKBOX);
}

// Kind 0 depends on the person radio: 0 lists the selector's current person, 1 all in the user's
// scope in index order, and other values leave the list empty. Kinds 1 and 2 put department or
// group codes where the file numbers otherwise stand.
void CFilterDlg::FillList(int kind)
{
  m_list.setRowCount(0);
  CDbTable rows;
  if (kind == 0) {
    UpdateData();
    const std::vector<PersonEntry> persons = SelectorPersons();
    // Without a person selector the index is -1, and the range check below then adds nobody.
    const int current = ThePersonSelector() ? ThePersonSelector()->CurrentPersonIndex() : -1;
    if (m_nPersonRadio == 0 && current >= 0 && current < static_cast<int>(persons.size())) {
      const PersonEntry& person = persons[static_cast<size_t>(current)];
      // The number goes into the statement without quotes, hence the digit test. The row is added
      // only if persstam still holds the person.
      if (IsPlainInteger(person.fileNr.trimmed())
          && rows.Query(QStringLiteral("select filenr from persstam where filenr=") + person.fileNr.trimmed(), true)
          && !rows.NotFound())
        AppendRow(m_list, rows.GetField(QStringLiteral("filenr")), person.name);
    } else if (m_nPersonRadio == 1 && rows.Open(QStringLiteral("PersStam")) && rows.SetIndex(QStringLiteral("TName"))) {
      for (bool row = rows.First(); row; row = rows.Next()) {
        const QString fileNr = rows.GetField(QStringLiteral("FileNr"));
        if (HoldsPerson(persons, fileNr))
          AppendRow(m_list, fileNr.trimmed(), RightTrimmed(rows.GetField(QStringLiteral("Name"))));
      }
    }
  } else if (kind == 1 && rows.Open(QStringLiteral("Deps")) && rows.SetIndex(QStringLiteral("TName"))) {
    for (bool row = rows.First(); row; row = rows.Next())
      AppendRow(m_list, rows.GetField(QStringLiteral("Code")).trimmed(), RightTrimmed(rows.GetField(QStringLiteral("Name"))));
  } else if (kind == 2 && rows.Open(QStringLiteral("GroupDef"))) {
    QString lastCode;
    for (bool row = rows.First(), first = true; row; row = rows.Next(), first = false) {
      const QString code = rows.GetField(QStringLiteral("Code")).trimmed();
      if (first || code != lastCode)
        AppendRow(m_list, code, rows.GetField(QStringLiteral("Name")));
      lastCode = code;
    }
  }
  m_list.RedrawAll();
}

void CFilterDlg::EnableFilters(bool enable)
{
  for (QComboBox& combo : m_combos)
    combo.setEnabled(enable);
  GetDlgItem(IDC_FILTER_ADD)->setEnabled(enable);
  GetDlgItem(IDC_FILTER_CLEAR)->setEnabled(enable);
}

void CFilterDlg::OnPersonRadio()
{
  m_list.setRowCount(0);
  FillList(0);
  EnableFilters(false);
}

// Starts with an empty list, which OnAddPersons then fills; the other two radios fill it
// themselves and lock the filters.
void CFilterDlg::OnUserDefined()
{
  m_list.setRowCount(0);
  EnableFilters(true);
}

void CFilterDlg::OnClearList()
{
  m_list.setRowCount(0);
}

// Translates the shown name back to its code. An unknown control id gives an empty string, which
// PersonFilterStatement treats as no condition.
QString CFilterDlg::ComboCode(int comboId) const
{
  for (size_t i = 0; i < kCombos.size(); ++i)
    if (kCombos[i].comboId == comboId)
      return CodeOfName(QString::fromLatin1(kCombos[i].table), m_combos[i].currentText());
  return {};
}

bool CFilterDlg::ListHolds(const QString& fileNr) const
{
  for (int row = 0; row < m_list.rowCount(); ++row)
    if (m_list.GetCellText(-1, row) == fileNr)
      return true;
  return false;
}

// The combos narrow each other within one click, but clicks add up: department A, then department
// B, leaves the persons of both in the list. Rows already there keep their ticks.
void CFilterDlg::OnAddPersons()
{
  UpdateData();
  PersonFilter filter;
  filter.department = ComboCode(IDC_FILTER_DEPARTMENT);
  filter.companyArea = ComboCode(IDC_FILTER_COMPANY_AREA);
  filter.client = ComboCode(IDC_FILTER_CLIENT);
  filter.costCentre = ComboCode(IDC_FILTER_COST_CENTRE);
  filter.timeGroup = ComboCode(IDC_FILTER_TIME_GROUP);
  if (const QString group = ComboCode(IDC_FILTER_GROUP); !group.isEmpty())
    filter.groupMembers = ReadGroupMembers(LeadingInt(group));
  CDbTable rows;
  if (const QString project = ComboCode(IDC_FILTER_COST_UNIT);
      !project.isEmpty()
      && rows.Query(QStringLiteral("Select * from ProjectsLimit where project = ") + SqlLiteral(project, QLatin1Char('"')), false)) {
    for (bool row = !rows.NotFound(); row; row = rows.Next())
      filter.projectPersons << rows.GetField(QStringLiteral("persid")).trimmed();
  }
  // Only persons of the user's scope come in, each once.
  const std::vector<PersonEntry> persons = SelectorPersons();
  // The table object can be used again here because the project's persons have already been copied
  // into the filter.
  if (rows.Query(PersonFilterStatement(filter), false)) {
    for (bool row = !rows.NotFound(); row; row = rows.Next()) {
      const QString fileNr = rows.GetField(QStringLiteral("filenr")).trimmed();
      if (HoldsPerson(persons, fileNr) && !ListHolds(fileNr))
        AppendRow(m_list, fileNr, RightTrimmed(rows.GetField(QStringLiteral("name"))));
    }
  }
  m_list.RedrawAll();
}

void CFilterDlg::OnPeriodPreset()
{
  UpdateData();
  QString from;
  QString to;
  // Locals take the result, so a choice without a preset returns before the date edits are
  // touched.
  if (!PeriodPreset(m_nPeriodRadio, GetToday(), from, to))
    return;
  m_editFrom.SetDate(from);
  m_editTo.SetDate(to);
}

void CFilterDlg::ShowPeriod(bool show)
{
  for (int id : kFilterPeriodIds)
    GetDlgItem(id)->setVisible(show);
  for (int id : {IDC_FILTER_FROM, IDC_FILTER_TO, IDC_FILTER_FROM_LABEL, IDC_FILTER_TO_LABEL})
    GetDlgItem(id)->setVisible(show);
}

// Looks the report up by name and searches its twenty fields. An empty name, a table that does not
// open or an unknown report all mean no project column.
bool CFilterDlg::ReportNeedsProjects() const
{
  CDbTable reports;
  if (m_strReportName.isEmpty() || !reports.Open(QStringLiteral("Report")) || !reports.Seek(m_strReportName))
    return false;
  for (int field = 0; field < 20; ++field)
    if (LeadingInt(reports.GetField(QStringLiteral("Field%1").arg(field))) == kProjectField)
      return true;
  return false;
}

void CFilterDlg::FillProjects()
{
  SetUpList(m_projects, QStringLiteral("Projekt hinzufügen"), QStringLiteral("Projekt entfernen"));
  m_projects.show();
  CDbTable projects;
  if (!projects.Open(QStringLiteral("Projects")) || !projects.SetIndex(QStringLiteral("TName")))
    return;
  for (bool row = projects.First(); row; row = projects.Next()) {
    const QString code = projects.GetField(QStringLiteral("Code")).trimmed();
    const bool productive = LeadingInt(projects.GetField(QStringLiteral("Produktiv"))) != 0;
    // Stores the productive mark in the hidden heading: code 12 with a nonzero Produktiv becomes
    // "-12", which ProjectListText reads later.
    AppendRow(m_projects, productive ? QLatin1Char('-') + code : code, projects.GetField(QStringLiteral("Name")));
  }
}

// Handles the context menu of both grids; the id in the record tells which one sent it. Other
// notices are answered with 1 and change nothing.
int CFilterDlg::OnNotify(int code, NotifyRecord& record)
{
  CGridBase* list = record.idFrom == IDC_FILTER_LIST ? &m_list : record.idFrom == IDC_FILTER_PROJECTS ? &m_projects : nullptr;
  if (code != NM_GRID_MENUCOMMAND || !list || (record.code != kMenuAdd && record.code != kMenuRemove))
    return 1;
  const QString tick = record.code == kMenuAdd ? QStringLiteral("1") : QStringLiteral("0");
  QSet<int> rows;
  // The selection has one index per cell, so three selected rows of two columns give six; the set
  // reduces them to three rows.
  for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
    rows.insert(index.row());
  for (int row : rows)
    list->SetCellText(1, row, tick);
  list->RedrawAll();
  return 1;
}

// The fields are written before the checks, so they may have changed although the dialog stays
// open; they count only once the base OnOK has run. The first check counts rows, ticked or not.
void CFilterDlg::OnOK()
{
  m_strFrom = m_editFrom.GetDate();
  m_strTo = m_editTo.GetDate();
  m_strProductiveProject.clear();
  UpdateData();
  if (m_list.rowCount() == 0) {
    ShowMessage(QStringLiteral("Es wurden keine Mitarbeiter ausgewählt!"), MB_OK, QStringLiteral("Fehler"));
    return;
  }
  QStringList ticked;
  // If the project grid was never filled it has no rows, and both the project list and the
  // productive project end up empty.
  for (int row = 0; row < m_projects.rowCount(); ++row)
    if (m_projects.GetCellText(1, row) == u"1")
      ticked << m_projects.GetCellText(-1, row);
  m_strProjectList = ProjectListText(ticked, m_strProductiveProject);
  if (m_strFrom.isEmpty() || m_strTo.isEmpty()) {
    ShowMessage(QStringLiteral("Datumsfehler !!!"));
    return;
  }
  CAppDialog::OnOK();
}

// Reads the grid directly, so the result follows the current ticks. Rows without a code are left
// out; for kinds 1 and 2 the fileNr of an entry holds the department or group code.
std::vector<PersonEntry> CFilterDlg::CheckedPersons() const
{
  std::vector<PersonEntry> persons;
  for (int row = 0; row < m_list.rowCount(); ++row) {
    const QString fileNr = m_list.GetCellText(-1, row).trimmed();
    if (LeadingInt(m_list.GetCellText(1, row)) == 1 && !fileNr.isEmpty())
      persons.push_back({fileNr, m_list.GetCellText(0, row)});
  }
  return persons;
}
