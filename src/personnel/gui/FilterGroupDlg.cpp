/*
 * Edits named groups of persons, with a list of groups, the members of the chosen one and a source
 * list to pick from. OnInitDialog reads the candidates once; m_memberList then holds indexes into
 * m_candidates, which ShowMembers and FillSources turn into rows. The arrow buttons and OnNew
 * change that list in memory, and OnOK stores it as file numbers, while OnDelete acts on the store
 * at once after a question. Choosing another group runs LoadSelectedGroup, which overwrites what
 * was being edited. Changes need full access, which the handlers test themselves besides the
 * disabled buttons.
 */
#include "personnel/gui/FilterGroupDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/ColumnFit.h"
#include "common/data/DbTable.h"
#include "common/data/GroupMembers.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"
#include "common/gui/RefusedStore.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFrame>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace {
constexpr int kTemplate = 216;
constexpr int kRowHeight = 16;
const QString kRightKey = QStringLiteral("MPG000");
const QColor kGrey(192, 192, 192);

// Ids and texts are indexed by source number, which also picks the entry in a candidate's codes.
// The two arrays must keep the same order, or a radio button would list one kind and add members
// by another.
constexpr int kRadioIds[kSourceCount] = {IDC_FG_SOURCE_PERSONS,     IDC_FG_SOURCE_TIMEGROUP, IDC_FG_SOURCE_DEPARTMENT,
                                         IDC_FG_SOURCE_CLIENT,      IDC_FG_SOURCE_COMPANYAREA,
                                         IDC_FG_SOURCE_COSTCENTRE};
const char* const kRadioTexts[kSourceCount] = {"Mitarbeiter", "Zeitgruppe", "Abteilung", "Mandant", "Firmenbereich",
                                               "Kostenstelle"};

// The rows chosen in a grid, top to bottom.
std::vector<int> SelectedRows(const CGridBase& grid)
{
  std::vector<int> rows;
  for (const QModelIndex& index : grid.selectionModel()->selectedRows())
    rows.push_back(index.row());
  // Qt promises no order for the selected rows. OnRemoveMembers needs them ascending, since it
  // erases from the end.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void SetUpList(CGridBase& grid, const QString& caption, int width, bool multiSelect)
{
  grid.SetColCount(1);
  grid.verticalHeader()->hide();
  grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid.SetCellText(0, -1, caption);
  grid.setColumnWidth(0, width);
  grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  grid.setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // Room for the column, the frame on both sides and 20 pixels more: a width of 165 with a frame
  // of 1 gives 187.
  grid.setMinimumWidth(width + 2 * grid.frameWidth() + 20);
}

void SetRowColour(CGridBase& grid, int row, const QColor& colour)
{
  // A cell that was never filled has no item to colour, so the text has to be set before the
  // colour.
  if (QTableWidgetItem* item = grid.item(row, 0))
    item->setForeground(colour);
}
} // namespace

CFilterGroupDlg::CFilterGroupDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Filtergruppe"));
  BuildControls();
  // Another source needs a fresh source list; the members stay as they are.
  for (int source = 0; source < kSourceCount; ++source)
    MapCommand(kRadioIds[source], BN_CLICKED, [this] { FillSources(); });
  MapCommand(IDC_FG_ADD_SOURCES, BN_CLICKED, [this] { OnAddSources(); });
  MapCommand(IDC_FG_REMOVE_MEMBERS, BN_CLICKED, [this] { OnRemoveMembers(); });
  // "Hinzufügen" and "Kopieren" share one handler and differ only in whether the present members
  // are kept.
  MapCommand(IDC_FG_NEW, BN_CLICKED, [this] { OnNew(false); });
  MapCommand(IDC_FG_COPY, BN_CLICKED, [this] { OnNew(true); });
  MapCommand(IDC_FG_DELETE, BN_CLICKED, [this] { OnDelete(); });
}

void CFilterGroupDlg::BuildControls()
{
  auto* edits = new QGridLayout;
  const std::pair<const char*, QLineEdit*> labelled[] = {
    {"Nr. :", &m_editCode}, {"Name :", &m_editName}, {"Kurz :", &m_editShortName}};
  // Runs parallel to the labelled edits above: number, name, short name.
  const int editIds[] = {IDC_FG_CODE, IDC_FG_NAME, IDC_FG_SHORTNAME};
  for (int i = 0; i < 3; ++i) {
    edits->addWidget(new QLabel(QString::fromLatin1(labelled[i].first)), i, 0);
    edits->addWidget(AddControl(editIds[i], labelled[i].second), i, 1);
  }
  auto* radios = new QVBoxLayout;
  for (int source = 0; source < kSourceCount; ++source) {
    m_radios[source].setText(QString::fromLatin1(kRadioTexts[source]));
    radios->addWidget(AddControl(kRadioIds[source], &m_radios[source]));
  }
  // One source is chosen from the start, so the first FillSources has a list to show. The buttons
  // share a parent and so exclude each other.
  m_radios[kSourcePersons].setChecked(true);
  radios->addStretch();

  m_btnAddSources.setText(QStringLiteral("→"));
  m_btnAddSources.setToolTip(QStringLiteral("selektieren"));
  m_btnRemoveMembers.setText(QStringLiteral("←"));
  m_btnRemoveMembers.setToolTip(QString::fromUtf8("löschen"));
  m_btnCopy.setText(QStringLiteral("Kopieren"));
  m_btnCopy.setToolTip(QStringLiteral("Kopieren"));
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(AddControl(IDC_FG_ADD_SOURCES, &m_btnAddSources));
  moves->addWidget(AddControl(IDC_FG_REMOVE_MEMBERS, &m_btnRemoveMembers));
  moves->addStretch();

  auto* left = new QVBoxLayout;
  left->addWidget(AddControl(IDC_FG_GROUPS, &m_groups), 1);
  left->addLayout(edits);
  auto* lists = new QHBoxLayout;
  lists->addLayout(left);
  lists->addLayout(radios);
  lists->addWidget(AddControl(IDC_FG_SOURCES, &m_sources), 1);
  lists->addLayout(moves);
  lists->addWidget(AddControl(IDC_FG_MEMBERS, &m_members), 1);

  m_btnNew.setText(QString::fromUtf8("&Hinzufügen"));
  m_btnDelete.setText(QString::fromUtf8("&Löschen"));
  m_btnOk.setText(QString::fromUtf8("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddControl(IDC_FG_NEW, &m_btnNew));
  buttons->addWidget(AddControl(IDC_FG_COPY, &m_btnCopy));
  buttons->addWidget(AddControl(IDC_FG_DELETE, &m_btnDelete));
  buttons->addStretch();
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  GiveCommonSize({&m_btnNew, &m_btnCopy, &m_btnDelete, &m_btnOk, &m_btnCancel});

  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addWidget(AddControl(IDC_FG_SEPARATOR, line));
  layout->addLayout(buttons);
}

// --- opening ---

void CFilterGroupDlg::OnInitDialog()
{
  m_nAccessLevel = GetAccessLevel(kRightKey);
  // Without any right the dialog ends before groups or persons are read.
  if (m_nAccessLevel == kNoAccess) {
    EndDialog(IDCANCEL);
    return;
  }
  SetUpGrids();
  // The order must not change from here on: m_candidateOf and m_memberList hold indexes into this
  // vector, and so do the rows of the source list while persons are shown.
  m_candidates = ReadGroupCandidates();
  for (int i = 0; i < static_cast<int>(m_candidates.size()); ++i)
    m_candidateOf.insert(m_candidates[i].fileNr, i);
  for (QPushButton* button : {static_cast<QPushButton*>(&m_btnNew), static_cast<QPushButton*>(&m_btnCopy),
                              static_cast<QPushButton*>(&m_btnDelete), static_cast<QPushButton*>(&m_btnAddSources),
                              static_cast<QPushButton*>(&m_btnRemoveMembers)})
    button->setEnabled(FullAccess());
  m_editName.setReadOnly(!FullAccess());
  m_editShortName.setReadOnly(!FullAccess());
  // The number is the group's key, so it can be typed only while a new group is entered; OnNew
  // opens the field.
  m_editCode.setEnabled(false);
  FillGroupsGrid();
  if (m_groups.rowCount() > 0)
    m_groups.setCurrentCell(0, 0);
  // Set after the first row was made current, so that this row change does not load the group; the
  // next line does it once.
  m_bLoaded = true;
  LoadSelectedGroup();
  // Follows the load because OnAnyCommand may enable the button as soon as m_bLoaded is set.
  m_btnOk.EnableButton(false);
  EnableVisualStyle(true);
}

void CFilterGroupDlg::SetUpGrids()
{
  m_groups.SetColCount(2);
  m_groups.verticalHeader()->hide();
  m_groups.verticalHeader()->setDefaultSectionSize(kRowHeight);
  m_groups.SetCellText(0, -1, QStringLiteral("Nr."));
  m_groups.SetCellText(1, -1, QStringLiteral("Bezeichner"));
  m_groups.setColumnWidth(0, 40);
  m_groups.setColumnWidth(1, 165);
  m_groups.setSelectionBehavior(QAbstractItemView::SelectRows);
  m_groups.setSelectionMode(QAbstractItemView::SingleSelection);
  // 205 is the sum of the two column widths, 40 and 165.
  m_groups.setMinimumWidth(205 + 2 * m_groups.frameWidth() + 20);
  SetUpList(m_sources, QStringLiteral("Quellen"), 165, true);
  SetUpList(m_members, QStringLiteral("Gruppenmitglieder"), 165, true);
}

void CFilterGroupDlg::FillGroupsGrid()
{
  const std::vector<MasterListRow> groups = ListFilterGroups();
  // Keeps the grid from reporting row changes while its rows are being replaced, as a report would
  // load a group from a half-filled list.
  const QSignalBlocker block(m_groups);
  m_groups.setRowCount(static_cast<int>(groups.size()));
  for (int row = 0; row < static_cast<int>(groups.size()); ++row) {
    m_groups.SetCellText(0, row, QString::number(groups[row].code));
    m_groups.SetCellText(1, row, groups[row].name);
  }
}

// Makes the group with this number current. If it is not in the list, the current row stays.
void CFilterGroupDlg::SelectGroupRow(int code)
{
  for (int row = 0; row < m_groups.rowCount(); ++row)
    if (LeadingInt(m_groups.GetCellText(0, row)) == code) {
      m_groups.setCurrentCell(row, 0);
      return;
    }
}

// Members that no longer exist are dropped; disabled ones stay, shown grey,
// so that storing the group again keeps them.
void CFilterGroupDlg::LoadSelectedGroup()
{
  const int row = m_groups.currentRow();
  m_memberList.clear();
  // With an empty list there is no current row, and the fields and members are emptied instead.
  if (row >= 0 && row < m_groups.rowCount()) {
    const int code = LeadingInt(m_groups.GetCellText(0, row));
    m_editCode.setText(QString::number(code));
    m_editName.setText(m_groups.GetCellText(1, row));
    m_editShortName.setText(FilterGroupShortName(code));
    for (const QString& fileNr : ReadGroupMembers(code))
      if (const auto found = m_candidateOf.constFind(fileNr); found != m_candidateOf.constEnd() && !HasMember(fileNr))
        m_memberList.push_back(*found);
    // The candidates are in name order: so are their indexes.
    std::sort(m_memberList.begin(), m_memberList.end());
  } else {
    m_editCode.clear();
    m_editName.clear();
    m_editShortName.clear();
  }
  ShowMembers();
  // Needs the finished member list, since it greys the persons who are already members.
  FillSources();
  // Loading a group ends an entry begun by OnNew; what was typed is lost without a question.
  m_bNewGroup = false;
  m_editCode.setEnabled(false);
}

int CFilterGroupDlg::Source() const
{
  for (int source = 0; source < kSourceCount; ++source)
    if (m_radios[source].isChecked())
      return source;
  return kSourcePersons;
}

// Compares file numbers, not indexes, so two candidates with the same number count as one member.
bool CFilterGroupDlg::HasMember(const QString& fileNr) const
{
  return std::any_of(m_memberList.begin(), m_memberList.end(),
                     [&](int index) { return m_candidates[index].fileNr == fileNr; });
}

QStringList CFilterGroupDlg::MemberNumbers() const
{
  QStringList numbers;
  for (int index : m_memberList)
    numbers << m_candidates[index].fileNr;
  return numbers;
}

// Row n shows m_memberList[n]. OnRemoveMembers relies on this, so the grid is filled again after
// each change of the list.
void CFilterGroupDlg::ShowMembers()
{
  m_members.clearContents();
  m_members.setRowCount(static_cast<int>(m_memberList.size()));
  for (int row = 0; row < static_cast<int>(m_memberList.size()); ++row) {
    const GroupCandidate& person = m_candidates[m_memberList[row]];
    m_members.SetCellText(0, row, person.name);
    SetRowColour(m_members, row, person.disabled ? kGrey : QColor(Qt::black));
  }
}

void CFilterGroupDlg::FillSources()
{
  const int source = Source();
  m_sources.clearContents();
  m_sourceEntries = ReadSourceEntries(source);
  // Persons come straight from m_candidates, one row per index, so a row number can serve as a
  // member index. For the other sources it is an index into m_sourceEntries.
  if (source == kSourcePersons) {
    // A set makes the test for each row quick, where HasMember would search the whole list again.
    const QSet<int> members(m_memberList.begin(), m_memberList.end());
    m_sources.setRowCount(static_cast<int>(m_candidates.size()));
    for (int row = 0; row < static_cast<int>(m_candidates.size()); ++row) {
      m_sources.SetCellText(0, row, m_candidates[row].name);
      SetRowColour(m_sources, row, members.contains(row) ? kGrey : QColor(Qt::black));
    }
    return;
  }
  m_sources.setRowCount(static_cast<int>(m_sourceEntries.size()));
  for (int row = 0; row < static_cast<int>(m_sourceEntries.size()); ++row)
    m_sources.SetCellText(0, row, m_sourceEntries[row].name);
}

// --- the buttons ---

void CFilterGroupDlg::OnAnyCommand()
{
  // Commands sent while the dialog is still being filled do not count as a change by the user.
  if (FullAccess() && m_bLoaded)
    m_btnOk.EnableButton(true);
}

void CFilterGroupDlg::OnAddSources()
{
  if (!FullAccess())
    return;
  const int source = Source();
  for (int row : SelectedRows(m_sources)) {
    if (source == kSourcePersons) {
      if (!HasMember(m_candidates[row].fileNr))
        m_memberList.push_back(row);
      SetRowColour(m_sources, row, kGrey);
      continue;
    }
    const int code = m_sourceEntries[row].code;
    // Takes in everyone who carries the chosen code at present. With departments as source and
    // code 12 selected, each candidate whose department code is 12 joins, unless already a member.
    // Persons and not the department become members, so later changes of department do not alter
    // the group.
    for (int index = 0; index < static_cast<int>(m_candidates.size()); ++index)
      if (m_candidates[index].codes[source] == code && !HasMember(m_candidates[index].fileNr))
        m_memberList.push_back(index);
  }
  ShowMembers();
}

void CFilterGroupDlg::OnRemoveMembers()
{
  if (!FullAccess())
    return;
  const std::vector<int> rows = SelectedRows(m_members);
  // From the last row to the first, so that erasing does not move rows still to come: with rows 1
  // and 3 chosen, erasing 1 first would turn 3 into 2.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    // Only the person list has rows that match candidate indexes. The index must be read before
    // the entry is erased.
    if (Source() == kSourcePersons)
      SetRowColour(m_sources, m_memberList[*row], QColor(Qt::black));
    m_memberList.erase(m_memberList.begin() + *row);
  }
  ShowMembers();
}

// Prepares the form for a new group, with a proposed number that may be changed. Nothing is stored
// until OnOK, which passes m_bNewGroup on so that a number in use can be refused.
void CFilterGroupDlg::OnNew(bool keepMembers)
{
  if (!FullAccess())
    return;
  if (!keepMembers)
    m_memberList.clear();
  m_editCode.setEnabled(true);
  m_editCode.setText(QString::number(NextFilterGroupCode()));
  m_editName.clear();
  m_editShortName.clear();
  m_bNewGroup = true;
  ShowMembers();
  FillSources();
}

void CFilterGroupDlg::OnDelete()
{
  if (!FullAccess()
      || ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION,
                     QStringLiteral("Löschen"))
             != IDYES)
    return;
  const int code = LeadingInt(m_editCode.text());
  const GroupStoreOutcome outcome = DeleteFilterGroup(code);
  switch (outcome.status) {
  case GroupStoreStatus::InUse:
    ShowMessage(QString::fromUtf8("Die Filtergruppe ist Personenkreis einer Passwortgruppe und kann nicht gelöscht "
                                  "werden."),
                MB_OK | MB_ICONSTOP);
    return;
  case GroupStoreStatus::Failed:
    // TellRefusedStore returns false when it has shown nothing; the general message with the
    // database's text then follows.
    if (!TellRefusedStore(outcome.error, QString::fromUtf8("Die Filtergruppe konnte nicht gelöscht werden.")))
      ShowMessage(QString::fromUtf8("Die Filtergruppe konnte nicht gelöscht werden:\n") + outcome.error.message,
                  MB_OK | MB_ICONSTOP);
    return;
  default:
    break;
  }
  // Takes out just the deleted row, so the rest of the list keeps its order.
  for (int row = 0; row < m_groups.rowCount(); ++row)
    if (LeadingInt(m_groups.GetCellText(0, row)) == code) {
      m_groups.removeRow(row);
      break;
    }
  // Shows the group that is current after the removal, or empties the fields if none is left.
  LoadSelectedGroup();
  m_btnOk.EnableButton(false);
}

// Fills the group from the trimmed fields and then checks it. On false the user has been told, the
// focus is on the refused field, and the group must not be used.
bool CFilterGroupDlg::ReadEdits(FilterGroupHead& group)
{
  const QString code = m_editCode.text().trimmed();
  group = {LeadingInt(code), m_editName.text().trimmed(), m_editShortName.text().trimmed()};
  // Returns false so that a check can report and leave in one statement.
  const auto refuse = [](QLineEdit& edit, const QString& text) {
    ShowMessage(text, MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    edit.setFocus();
    return false;
  };
  // 1 and 999 are accepted, 0 and 1000 refused. The text itself must be a plain integer too, not
  // just begin with one.
  if (!IsPlainInteger(code) || group.code < 1 || group.code > 999)
    return refuse(m_editCode, QString::fromUtf8("Bitte als Nr. eine Zahl von 1 bis 999 eingeben."));
  if (group.name.isEmpty())
    return refuse(m_editName, QStringLiteral("Bitte einen Namen eingeben."));
  CDbTable table;
  OpenOrCreateTable(table, QStringLiteral("GroupDef"));
  // An empty refusal means that the column can take the text; otherwise it is the message to show.
  // The third entry is the field's name for the user.
  for (auto [column, edit, field] : {std::tuple{"Name", &m_editName, "Name"}, {"Shortname", &m_editShortName, "Kurz"}})
    if (const QString refusal = ColumnRefusal(QStringLiteral("GroupDef"), QString::fromLatin1(column), edit->text().trimmed(),
                                              QString::fromLatin1(field));
        !refusal.isEmpty())
      return refuse(*edit, refusal);
  return true;
}

// Stores the group and leaves the dialog open, as the base's OnOK is not called. After a refusal
// the form keeps its contents for another try.
void CFilterGroupDlg::OnOK()
{
  FilterGroupHead group;
  if (!FullAccess() || !ReadEdits(group))
    return;
  const GroupStoreOutcome outcome = StoreFilterGroup(group, MemberNumbers(), m_bNewGroup);
  // Handled apart from other failures because the user can cure it by typing another number.
  if (outcome.status == GroupStoreStatus::CodeTaken) {
    ShowMessage(QString::fromUtf8("Die Nr. %1 ist bereits vergeben. Bitte eine andere wählen.").arg(group.code),
                MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    m_editCode.setFocus();
    return;
  }
  if (outcome.status != GroupStoreStatus::Stored) {
    TellStoreFailure(outcome.error, QString::fromUtf8("Die Filtergruppe konnte nicht gespeichert werden."));
    return;
  }
  // The list shows the groups as stored: one row per code.
  {
    // Spans both calls, so selecting the stored group does not load it again. The blocker inside
    // FillGroupsGrid restores the state it found, so signals stay blocked until this one ends.
    const QSignalBlocker block(m_groups);
    FillGroupsGrid();
    SelectGroupRow(group.code);
  }
  // The group exists now: the next "Übernehmen" changes it, and its number is fixed.
  m_bNewGroup = false;
  m_editCode.setEnabled(false);
  m_btnOk.EnableButton(false);
}

int CFilterGroupDlg::OnNotify(int code, NotifyRecord& record)
{
  // value[7] is compared with the id of the group list; notifications from the other two grids
  // need no action.
  if (record.value[7] != IDC_FG_GROUPS)
    return 1;
  if (code == NM_GRID_ROWCHANGED && m_bLoaded)
    LoadSelectedGroup();
  else if (code == NM_GRID_HEADINGCLICKED && record.value[0] == 2 && m_groups.rowCount() > 1) {
    m_groups.SortBy(1, true);
    m_groups.setCurrentCell(0, 0);
    // Called directly because row 0 may have been current before the sort. The row number then
    // stays the same and no change is reported, though another group may stand there.
    LoadSelectedGroup();
  }
  return 1;
}
