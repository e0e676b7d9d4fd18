/*
 * Edits the password groups and the rights each has per menu point. OnInitDialog builds the rights
 * rows, then the group list, then loads the selected group; a row change in the list loads another
 * through LoadGroup. Each rights row holds a circle of persons and an access level, which are read
 * and saved together as one digit, 3 * circle + level. SaveGroup gathers the fields and rows for
 * SavePasswordGroup. The save button is disabled after loading and saving, and OnAnyCommand
 * enables it again only for users with full access.
 */
#include "app/PasswordGroupDlg.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/format/TextUtil.h"
#include "platform/MessageBox.h"
#include "common/data/AccessRights.h"
#include "shell/ShellRegistry.h"

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>

namespace {
// The number in brackets is the position in the list plus one, and ChoiceIndex reads it back: "<2>
// eigene Person" gives 2 - 1 = 1. Text and order must change together, here and in the levels
// below.
const QStringList kCircles{QStringLiteral("<1> alle Personen"), QStringLiteral("<2> eigene Person"),
                           QStringLiteral("<3> Abteilung")};
const QStringList kLevels{QStringLiteral("<1> Vollzugriff"), QStringLiteral("<2> Lesen"),
                          QStringLiteral("<3> kein Zugriff")};

// The digit between the angle brackets of a choice text, less one.
int ChoiceIndex(const QString& text) { return qBound(0, LeadingInt(QStringView(text).mid(1)) - 1, 2); }

// Ends each choice with a line break, the last one included.
QString Choices(const QStringList& texts) { return texts.join(QLatin1Char('\n')) + QLatin1Char('\n'); }
} // namespace

CPasswordGroupDlg::CPasswordGroupDlg(QWidget* parent)
    : CAppDialog(155, parent)
{
  BuildControls();
  MapCommand(IDC_PWGROUP_NEW, BN_CLICKED, [this] { OnNew(); });
  MapCommand(IDC_PWGROUP_DELETE, BN_CLICKED, [this] { OnDelete(); });
  for (const int id : {IDC_PWGROUP_SCOPE_ALL, IDC_PWGROUP_SCOPE_FILTER, IDC_PWGROUP_SCOPE_OWN})
    MapCommand(id, BN_CLICKED, [this] { OnScopeChanged(); });
  MapCommand(IDC_PWGROUP_EDIT_FILTERS, BN_CLICKED, [this] { OnEditFilterGroups(); });
}

void CPasswordGroupDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Passwortgruppe"));
  // The controls are members of the dialog, while the labels made with new pass to it through the
  // layout and are deleted with it.
  auto* layout = new QGridLayout(this);
  layout->addWidget(AddControl(IDC_PWGROUP_LIST, &m_groups), 0, 0, 6, 1);
  layout->addWidget(new QLabel(QStringLiteral("Nr.:")), 0, 1);
  layout->addWidget(AddControl(IDC_PWGROUP_NUMBER, &m_editNumber), 0, 2);
  layout->addWidget(new QLabel(QStringLiteral("Name :")), 1, 1);
  layout->addWidget(AddControl(IDC_PWGROUP_NAME, &m_editName), 1, 2, 1, 2);
  m_radioAll.setText(QStringLiteral("ohne Beschränkung"));
  m_radioFilter.setText(QStringLiteral("Filtergruppe"));
  m_radioOwn.setText(QStringLiteral("eigene Person"));
  layout->addWidget(AddControl(IDC_PWGROUP_SCOPE_ALL, &m_radioAll), 2, 1, 1, 2);
  layout->addWidget(AddControl(IDC_PWGROUP_SCOPE_FILTER, &m_radioFilter), 3, 1);
  layout->addWidget(AddControl(IDC_PWGROUP_FILTER, &m_comboFilter), 3, 2);
  layout->addWidget(AddControl(IDC_PWGROUP_EDIT_FILTERS, &m_btnFilters), 3, 3);
  layout->addWidget(AddControl(IDC_PWGROUP_SCOPE_OWN, &m_radioOwn), 4, 1, 1, 2);
  layout->addWidget(AddControl(IDC_PWGROUP_RIGHTS, &m_rights), 6, 0, 1, 4);
  auto* buttons = new QHBoxLayout;
  m_btnNew.setText(QStringLiteral("&Hinzufügen"));
  m_btnDelete.setText(QStringLiteral("&Löschen"));
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addWidget(AddControl(IDC_PWGROUP_NEW, &m_btnNew));
  buttons->addWidget(AddControl(IDC_PWGROUP_DELETE, &m_btnDelete));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons, 7, 0, 1, 4);
}

void CPasswordGroupDlg::OnInitDialog()
{
  m_groups.SetColCount(2);
  // Row -1 addresses the column headings, and column -1 the row headings, where the rights grid
  // keeps its keys.
  m_groups.SetCellText(0, -1, QStringLiteral("Nr."));
  m_groups.SetCellText(1, -1, QStringLiteral("Bezeichner"));
  m_groups.setColumnWidth(0, 40);
  m_groups.setColumnWidth(1, 145);
  m_groups.verticalHeader()->hide();
  m_rights.SetColCount(3);
  m_rights.SetCellText(0, -1, QStringLiteral("Menüpunkt"));
  m_rights.SetCellText(1, -1, QStringLiteral("Personenkreis"));
  m_rights.SetCellText(2, -1, QStringLiteral("Rechte"));
  m_rights.setColumnWidth(0, 260);
  m_rights.setColumnHidden(1, true);  // the circle is kept, not shown
  m_rights.setColumnWidth(2, 155);
  m_rights.EnableMenu(true);
  // The id less 1000 is the index into kLevels; OnNotify relies on this.
  m_rights.AddMenuItem(1000, QStringLiteral("alle Vollzugriff"));
  m_rights.AddMenuItem(1001, QStringLiteral("alle Leserechte"));
  m_rights.AddMenuItem(1002, QStringLiteral("alle Zugriffsverweigerung"));
  // The order matters: LoadGroup fills only rights rows that exist already, and reads the group
  // from the row that FillGroupList has selected.
  FillMenuPoints();
  FillGroupList();
  LoadGroup();
  m_btnOk.EnableButton(false);
  // Without full access to this menu point groups cannot be added or deleted; OnAnyCommand makes
  // the same test before it enables saving.
  if (AccessLevelOf(GetAccessRight(QStringLiteral("MPO003"))) != kFullAccess) {
    m_btnNew.EnableButton(false);
    m_btnDelete.EnableButton(false);
  }
  EnableVisualStyle(false);
}

// Every "MP" key of the language table is one rights row, its key as the
// row heading and its text in the user's language.
void CPasswordGroupDlg::FillMenuPoints()
{
  CDbTable texts;
  if (!texts.Open(QStringLiteral("StaticID")) || !texts.First())
    return;
  // Languages 1 to 5 have columns of their own, so 3 reads "Lang3"; any other value falls back to
  // "Text".
  const QString column = g_nLanguage > 0 && g_nLanguage <= 5 ? QStringLiteral("Lang%1").arg(g_nLanguage)
                                                              : QStringLiteral("Text");
  int row = 0;
  do {
    const QString key = texts.GetField(QStringLiteral("ID")).trimmed();
    // In a do-while loop, continue goes to the condition, so Next() still moves on to the
    // following row.
    if (!key.startsWith(QLatin1String("MP")))
      continue;
    m_rights.SetCellText(-1, row, key);
    m_rights.SetCellText(0, row, texts.GetField(column));
    ++row;
  } while (texts.Next());
  // Comes last because it walks over the rows created above.
  ResetRights();
}

// Sets each row to the first circle and the first level, which together make digit 0: full access
// for all persons.
void CPasswordGroupDlg::ResetRights()
{
  for (int row = 0; row < m_rights.rowCount(); ++row) {
    m_rights.SetCellText(1, row, kCircles[0]);
    m_rights.SetCellText(2, row, kLevels[0]);
    m_rights.SetCellType(1, row, CGridBase::CELLTYPE_DROPLIST, Choices(kCircles));
    m_rights.SetCellType(2, row, CGridBase::CELLTYPE_DROPLIST, Choices(kLevels));
    // Neighbouring rows alternate between two shades. A cell without an item yields null and is
    // passed over.
    const QColor background = row % 2 ? QColor(255, 255, 234) : QColor(255, 255, 220);
    for (int col = 0; col < 3; ++col)
      if (QTableWidgetItem* item = m_rights.item(row, col))
        item->setBackground(background);
  }
}

void CPasswordGroupDlg::FillGroupList()
{
  m_groups.setRowCount(0);
  CDbTable table;
  if (!table.Query(QStringLiteral("Select * from Passgrp order by sgroup"), true))
    return;
  for (bool row = !table.NotFound(); row; row = table.Next()) {
    const int index = m_groups.rowCount();
    m_groups.SetCellText(0, index, QString::asprintf("%i", LeadingInt(table.GetField(QStringLiteral("Group")))));
    // The item exists here because SetCellText has just filled the cell.
    m_groups.item(index, 0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_groups.SetCellText(1, index, table.GetField(QStringLiteral("Name")));
  }
  // LoadGroup reads the current row, so the first group is selected as soon as there is one.
  if (m_groups.rowCount() > 0)
    m_groups.setCurrentCell(0, 0);
}

void CPasswordGroupDlg::LoadGroup()
{
  // With no row selected currentRow() is -1, and the first row is taken instead.
  const int row = qMax(0, m_groups.currentRow());
  CDbTable table;
  // If the group is not found, the fields and rights stay as they were.
  if (!table.Open(QStringLiteral("Passgrp")) || !table.Seek(m_groups.GetCellText(0, row).trimmed()))
    return;
  const int group = LeadingInt(table.GetField(QStringLiteral("Group")));
  m_editNumber.SetNumberText(QString::number(group));
  m_editName.setText(table.GetField(QStringLiteral("Name")));
  SetScope(LeadingInt(table.GetField(QStringLiteral("Limit"))));
  m_comboFilter.setEnabled(Scope() == 1);
  if (Scope() == 1) {
    // The combo is filled first, so that the group's filter name is among its entries when it is
    // selected.
    FillFilterGroupCombo();
    CDbTable filters;
    if (filters.Open(QStringLiteral("GroupDef")) && filters.Seek(table.GetField(QStringLiteral("Department"))))
      m_comboFilter.setCurrentText(filters.GetField(QStringLiteral("Name")));
  }
  // ReadAccessDigit gets this same table with TGroup as its index, so the switch comes after the
  // group's own fields have been read.
  table.SetIndex(QStringLiteral("TGroup"));
  for (int rightRow = 0; rightRow < m_rights.rowCount(); ++rightRow) {
    // Splits the digit again: 5 gives circle 5 / 3 = 1, "<2> eigene Person", and level 5 % 3 = 2,
    // "<3> kein Zugriff". The right is found by the key in the row heading, not by the row's
    // position.
    const int digit = ReadAccessDigit(m_rights.GetCellText(-1, rightRow), table, group);
    m_rights.SetCellText(1, rightRow, kCircles[qBound(0, digit / 3, 2)]);
    m_rights.SetCellText(2, rightRow, kLevels[digit % 3]);
  }
  m_rights.SortBy(0, true);
}

// Only neighbouring repeats of a name are dropped: A, A, B gives A and B, so rows of one name must
// follow each other. An empty name at the start equals the initial value and is not added.
void CPasswordGroupDlg::FillFilterGroupCombo()
{
  m_comboFilter.clear();
  CDbTable groups;
  QString previous;
  if (groups.Open(QStringLiteral("GroupDef")) && groups.First()) {
    do {
      const QString name = groups.GetField(QStringLiteral("Name"));
      if (name != previous)
        m_comboFilter.addItem(name);
      previous = name;
    } while (groups.Next());
  }
  m_comboFilter.setCurrentIndex(m_comboFilter.count() > 0 ? 0 : -1);
}

// The values are those stored in the field "Limit": 0 no limit, 1 filter group, 2 own person. -1
// means that no button is checked, which SaveGroup stores as 0.
int CPasswordGroupDlg::Scope() const
{
  return m_radioFilter.isChecked() ? 1 : m_radioOwn.isChecked() ? 2 : m_radioAll.isChecked() ? 0 : -1;
}

void CPasswordGroupDlg::SetScope(int scope)
{
  m_radioAll.setChecked(scope == 0);
  m_radioFilter.setChecked(scope == 1);
  m_radioOwn.setChecked(scope == 2);
}

void CPasswordGroupDlg::OnScopeChanged()
{
  // Refilling moves the selection to the first filter group, or to none if there are no entries.
  if (Scope() == 1)
    FillFilterGroupCombo();
  m_comboFilter.setEnabled(Scope() == 1);
}

void CPasswordGroupDlg::OnNew()
{
  // Only prepares the fields with the next number, an empty name and default rights; the group is
  // written by SaveGroup.
  m_editNumber.SetNumberText(QString::number(NextPasswordGroupNumber()));
  m_editName.clear();
  m_comboFilter.setCurrentIndex(m_comboFilter.count() > 0 ? 0 : -1);
  ResetRights();
}

// Returns -1 if the input is refused, otherwise the result of SavePasswordGroup; OnOK takes any
// negative value as a failure.
int CPasswordGroupDlg::SaveGroup()
{
  PasswordGroup group{m_editNumber.GetText(), m_editName.text(), qMax(0, Scope()), m_comboFilter.currentText()};
  const QString error = CheckPasswordGroup(group);
  if (!error.isEmpty()) {
    ShowMessage(error, MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
    (group.name.trimmed().isEmpty() ? static_cast<QWidget*>(&m_editName) : &m_editNumber)->setFocus();
    return -1;
  }
  // The reverse of LoadGroup: "<2> eigene Person" and "<3> kein Zugriff" give 3 * 1 + 2 = 5. The
  // hidden circle column is read as well, so a circle that was loaded survives saving.
  std::vector<RightRow> rights;
  for (int row = 0; row < m_rights.rowCount(); ++row)
    rights.push_back({m_rights.GetCellText(-1, row),
                      3 * ChoiceIndex(m_rights.GetCellText(1, row)) + ChoiceIndex(m_rights.GetCellText(2, row))});
  return SavePasswordGroup(group, rights);
}

void CPasswordGroupDlg::OnOK()
{
  // After a failure the button stays enabled and m_bSaved unchanged, so the user can correct the
  // input and try again.
  if (SaveGroup() < 0)
    return;
  m_btnOk.EnableButton(false);
  FillGroupList();
  // The dialog stays open, so the flag keeps the news of a save until the main frame asks after
  // closing.
  m_bSaved = true;
}

void CPasswordGroupDlg::OnDelete()
{
  if (ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO, QStringLiteral("Löschen"))
      != IDYES)
    return;
  // The group is taken from the number field. A number that is not stored ends in NotFound and
  // changes nothing.
  switch (DeletePasswordGroup(m_editNumber.GetText())) {
  case DeleteOutcome::InUse:
    ShowMessage(QStringLiteral("Die Gruppe ist noch Benutzern zugeordnet und kann nicht gelöscht werden."),
                MB_OK | MB_ICONINFORMATION);
    break;
  case DeleteOutcome::Deleted:
    FillGroupList();
    break;
  case DeleteOutcome::NotFound:
    break;
  }
}

void CPasswordGroupDlg::OnEditFilterGroups()
{
  ShellRegistry().RunModal(QStringLiteral("CFilterGroupDlg"), this);
  // The dialog may have changed the filter groups, so the names are read again whatever its
  // result.
  FillFilterGroupCombo();
}

// The level is an index into kLevels and must be 0 to 2; OnNotify checks the menu ids before it
// calls. The circles stay as they are.
void CPasswordGroupDlg::SetAllLevels(int level)
{
  for (int row = 0; row < m_rights.rowCount(); ++row)
    m_rights.SetCellText(2, row, kLevels[level]);
}

void CPasswordGroupDlg::OnAnyCommand()
{
  if (AccessLevelOf(GetAccessRight(QStringLiteral("MPO003"))) == kFullAccess)
    m_btnOk.EnableButton(true);
}

int CPasswordGroupDlg::OnNotify(int code, NotifyRecord& record)
{
  if (code == NM_GRID_ROWCHANGED && record.idFrom == IDC_PWGROUP_LIST) {
    // Another group is about to be shown as stored, so there is nothing to save until the next
    // edit.
    m_btnOk.EnableButton(false);
    LoadGroup();
  } else if (code == NM_GRID_MENUCOMMAND && record.code >= 1000 && record.code <= 1002) {
    // Id 1001 gives index 1, "<2> Lesen", for all rows. The change counts as an edit, hence the
    // call that follows.
    SetAllLevels(record.code - 1000);
    OnAnyCommand();
  } else if (code == NM_GRID_CELLEDITED && record.idFrom == IDC_PWGROUP_RIGHTS) {
    OnAnyCommand();
  }
  return 1;
}
