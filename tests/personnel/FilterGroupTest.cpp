// The filter groups as a user keeps them, against the test server: members
// from single persons and from the five sources, storing a group over
// several rows that a limited user's selector lists, copying, deleting,
// stores the server refuses, rights and bad input.

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/GroupMembers.h"
#include "common/data/TableColumns.h"
#include "personnel/gui/FilterGroupDlg.h"
#include "personnel/gui/PersonnelWindows.h"
#include "shell/PersonList.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/RefusalTold.h"
#include "support/TestDatabase.h"
#include "support/GridInput.h"
#include "support/TestRights.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {
// Drives the filter group dialog as a user would, by its buttons, fields and grids, and compares
// the result with the GroupDef table. The five source tables are filled once for the suite;
// persons and groups are emptied before each test, which then adds its own. A typical path selects
// rows in the source grid, adds them to the member grid and stores with IDOK, after which the rows
// are read back by SQL or ReadGroupMembers. The rights are global state and are set to full access
// before each test.
class FilterGroupTest : public DbTest {
protected:
  // One entry for each kind of source, all under different codes, so that a lookup in the wrong
  // table or person column finds nobody instead of passing by chance.
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"PersStam", "Departm", "Deps", "FltGrp", "CompGrp", "Cost", "GroupDef"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO Departm (code, name) VALUES (4, 'Schicht')");
    Exec("INSERT INTO Deps (code, name) VALUES (2, 'Verkauf')");
    Exec("INSERT INTO FltGrp (code, name) VALUES (5, 'Mandant A')");
    Exec("INSERT INTO CompGrp (code, name) VALUES (7, 'Nord')");
    Exec("INSERT INTO Cost (code, name) VALUES (6, 'Werk')");
  }
  void SetUp() override
  {
    Exec("DELETE FROM PersStam");
    Exec("DELETE FROM GroupDef");
    GiveRight("MPG000", 0);
  }

  // Persons are stored as enabled unless extra sets the column itself; naming it twice in one SET
  // list would make the statement fail. The last three texts are filled in by one arg call, so a
  // percent sign in a name is not taken for a placeholder.
  static void AddPerson(int fileNr, const QString& name, const QString& extra = QString())
  {
    const QString disabled = extra.contains("disabled") ? QString() : QStringLiteral(", disabled='F'");
    Exec(QStringLiteral("INSERT INTO PersStam SET filenr=%1, name=%2%3%4")
             .arg(fileNr)
             .arg(SqlLiteral(name), disabled, extra.isEmpty() ? QString() : ", " + extra));
  }
  static QLineEdit* Edit(CAppDialog& dialog, int id) { return static_cast<QLineEdit*>(dialog.GetDlgItem(id)); }
  static QAbstractButton* Button(CAppDialog& dialog, int id)
  {
    return static_cast<QAbstractButton*>(dialog.GetDlgItem(id));
  }
  static void Click(CAppDialog& dialog, int id) { Button(dialog, id)->click(); }
  static CGridBase& Grid(CAppDialog& dialog, int id) { return *static_cast<CGridBase*>(dialog.GetDlgItem(id)); }
  // GetCellText takes the column first and the row second, the reverse of Qt's item(row, column).
  // In the group grid column 0 is the code and column 1 the name; in the member grid column 0 is
  // the name.
  static QStringList Column(CGridBase& grid, int col = 0)
  {
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row)
      texts << grid.GetCellText(col, row);
    return texts;
  }
  // Selects the source rows of the names (all of them when none is given).
  static void SelectSources(CFilterGroupDlg& dialog, const QStringList& names = {})
  {
    CGridBase& sources = Grid(dialog, IDC_FG_SOURCES);
    // Rows still selected from an earlier call would otherwise be added along with the named ones.
    sources.clearSelection();
    for (int row = 0; row < sources.rowCount(); ++row)
      if (names.isEmpty() || names.contains(sources.GetCellText(0, row)))
        sources.selectionModel()->select(sources.model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // The code is left as the dialog proposes it; tests that need another one overwrite it
  // afterwards.
  static void NewGroup(CFilterGroupDlg& dialog, const QString& name)
  {
    Click(dialog, IDC_FG_NEW);
    Edit(dialog, IDC_FG_NAME)->setText(name);
  }
};
} // namespace

TEST_F(FilterGroupTest, AGroupOfFortyFiveIsStoredInThreeRowsAndListedByALimitedUsersSelector)
{
  // The two-digit numbers make the order by name the same as the order by file number.
  for (int person = 1; person <= 43; ++person)
    AddPerson(person, QStringLiteral("Person %1").arg(person, 2, 10, QLatin1Char('0')));
  AddPerson(123, "Meier");
  AddPerson(124, "Meier");  // a namesake stays a member of its own
  AddPerson(200, "Zeta");   // not chosen
  CFilterGroupDlg dialog;
  dialog.show();
  NewGroup(dialog, "Werkstatt");
  EXPECT_EQ(Edit(dialog, IDC_FG_CODE)->text(), "1");
  EXPECT_TRUE(Edit(dialog, IDC_FG_CODE)->isEnabled());
  Edit(dialog, IDC_FG_SHORTNAME)->setText("WS");
  SelectSources(dialog);
  // The sources are sorted by name: two Meier, 43 numbered persons, then Zeta in row 45, the last
  // of 46. Taking her out leaves 45 to add.
  Grid(dialog, IDC_FG_SOURCES).selectionModel()->select(Grid(dialog, IDC_FG_SOURCES).model()->index(45, 0),
                                                       QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  Click(dialog, IDC_FG_ADD_SOURCES);
  EXPECT_EQ(Grid(dialog, IDC_FG_MEMBERS).rowCount(), 45);
  // A source row turns grey once its person is a member.
  EXPECT_EQ(Grid(dialog, IDC_FG_SOURCES).item(0, 0)->foreground().color(), QColor(192, 192, 192));
  Click(dialog, IDOK);
  // Storing leaves nothing unsaved, so the button is locked again.
  EXPECT_FALSE(Button(dialog, IDOK)->isEnabled());
  EXPECT_EQ(Column(Grid(dialog, IDC_FG_GROUPS), 1), QStringList{"Werkstatt"});

  // A member takes nine characters and a row holds twenty members: 45 members give 20, 20 and 5,
  // that is 180, 180 and 45 characters.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(LENGTH(members) ORDER BY rec_num) FROM GroupDef WHERE code=1"), "180,180,45");
  // The name and short name are repeated in each row of the group.
  EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT CONCAT(name, '|', shortname)) FROM GroupDef"), "1");
  // File numbers are right-aligned in their nine characters and follow the order of the member
  // grid, so the two Meier come first.
  EXPECT_EQ(Scalar("SELECT SUBSTRING(members, 1, 18) FROM GroupDef ORDER BY rec_num LIMIT 1"), "      123      124");

  // A user whose rights group is limited to the group sees its members.
  Exec("UPDATE passgrp SET slimit=1, department='  1' WHERE sgroup=1");
  PersonScope scope;
  const std::vector<PersonEntry> persons = ListPersons(1, scope);
  // More than the 20 members of one row: the selector has to gather the rows of the group, not
  // just read the first.
  ASSERT_EQ(persons.size(), 45u);
  EXPECT_TRUE(HoldsPerson(persons, "123"));
  EXPECT_TRUE(HoldsPerson(persons, "124"));
  EXPECT_FALSE(HoldsPerson(persons, "200"));
}

TEST_F(FilterGroupTest, EachSourceAddsItsPersonsOnceAndDisabledMembersStay)
{
  // Anna to Egon belong to one source each, Frida to two of them. The client is the first
  // three-character number in the pass column, the other sources have a column of their own.
  AddPerson(1, "Anna", "time1=4");
  AddPerson(2, "Bernd", "dptmt=2");
  AddPerson(3, "Carla", "pass='  5  0  0'");
  AddPerson(4, "Dora", "blz='7'");
  AddPerson(5, "Egon", "cost='6'");
  AddPerson(6, "Frida", "time1=4, dptmt=2, disabled='T'");
  const struct {
    int radio;
    const char* entry;
    QStringList members;
  } cases[] = {
    {IDC_FG_SOURCE_TIMEGROUP, "Schicht", {"Anna", "Frida"}},
    {IDC_FG_SOURCE_DEPARTMENT, "Verkauf", {"Bernd", "Frida"}},
    {IDC_FG_SOURCE_CLIENT, "Mandant A", {"Carla"}},
    {IDC_FG_SOURCE_COMPANYAREA, "Nord", {"Dora"}},
    {IDC_FG_SOURCE_COSTCENTRE, "Werk", {"Egon"}},
  };
  CFilterGroupDlg dialog;
  dialog.show();
  NewGroup(dialog, "Alle");
  // Grows with the sources in the order they are added: Anna and Frida from the time group, then
  // only Bernd from the department, because Frida is a member already.
  QStringList expected;
  for (const auto& source : cases) {
    static_cast<QRadioButton*>(dialog.GetDlgItem(source.radio))->click();
    SelectSources(dialog, {source.entry});
    Click(dialog, IDC_FG_ADD_SOURCES);
    for (const QString& name : source.members)
      if (!expected.contains(name))
        expected << name;
    EXPECT_EQ(Column(Grid(dialog, IDC_FG_MEMBERS)), expected) << source.entry;
  }
  Click(dialog, IDOK);

  // Loaded again: by name, the disabled member grey and stored again.
  CFilterGroupDlg again;
  again.show();
  CGridBase& members = Grid(again, IDC_FG_MEMBERS);
  EXPECT_EQ(Column(members), (QStringList{"Anna", "Bernd", "Carla", "Dora", "Egon", "Frida"}));
  // Frida, in the last row, is grey here because she is disabled; being disabled does not remove
  // her from the group.
  EXPECT_EQ(members.item(5, 0)->foreground().color(), QColor(192, 192, 192));
  members.selectionModel()->select(members.model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  Click(again, IDC_FG_REMOVE_MEMBERS);
  Click(again, IDOK);
  // The group got code 1 as the first in an empty table. Anna is gone, and number 6 shows that the
  // disabled Frida was written again.
  EXPECT_EQ(ReadGroupMembers(1), (QStringList{"2", "3", "4", "5", "6"}));

  // A group emptied and stored has no row left.
  members.selectAll();
  Click(again, IDC_FG_REMOVE_MEMBERS);
  Click(again, IDOK);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM GroupDef"), "0");
}

TEST_F(FilterGroupTest, CopyDeleteAndCodesThatAreTaken)
{
  AddPerson(1, "Anna");
  AddPerson(2, "Bernd");
  Exec("INSERT INTO GroupDef (code, name, shortname, members) VALUES (7, 'Sieben', 'S7', '        1        2')");
  CFilterGroupDlg dialog;
  dialog.show();
  // Opening the dialog loads the first group without a click.
  EXPECT_EQ(Edit(dialog, IDC_FG_SHORTNAME)->text(), "S7");
  // The code of a stored group is fixed; it can be entered only while the group is new.
  EXPECT_FALSE(Edit(dialog, IDC_FG_CODE)->isEnabled());

  // Copy: the next code, the same members.
  Click(dialog, IDC_FG_COPY);
  // The proposal follows the highest code in use and does not fill gaps: codes 1 to 6 are free
  // here, yet 8 is offered.
  EXPECT_EQ(Edit(dialog, IDC_FG_CODE)->text(), "8");
  Edit(dialog, IDC_FG_NAME)->setText("Acht");
  Click(dialog, IDOK);
  EXPECT_EQ(ReadGroupMembers(8), (QStringList{"1", "2"}));
  EXPECT_EQ(Column(Grid(dialog, IDC_FG_GROUPS)), (QStringList{"7", "8"}));

  // A click on "Bezeichner" sorts by name and loads the first group.
  NotifyRecord heading;
  // The notification is built by hand. The heading counts one higher than the column index of the
  // grid: the name is column 1 for GetCellText and 2 here. The other value names the grid the
  // click came from.
  heading.value[0] = 2;
  heading.value[7] = IDC_FG_GROUPS;
  dialog.OnNotify(NM_GRID_HEADINGCLICKED, heading);
  EXPECT_EQ(Column(Grid(dialog, IDC_FG_GROUPS)), (QStringList{"8", "7"}));
  EXPECT_EQ(Edit(dialog, IDC_FG_NAME)->text(), "Acht");

  // A new group under a code that is taken meanwhile (another workstation).
  NewGroup(dialog, "Neun");
  EXPECT_EQ(Edit(dialog, IDC_FG_CODE)->text(), "9");
  // A second connection takes code 9 after the dialog has proposed it, so the clash can be noticed
  // only when storing.
  CDatabase other;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  ASSERT_TRUE(other.Execute("INSERT INTO GroupDef (code, name, members) VALUES (9, 'Fremd', '        1')"));
  {
    MessageScript messages;
    messages.Expect(IDOK, "bereits vergeben");
    Click(dialog, IDOK);
  }
  // One name under code 9 means that the foreign group was neither replaced nor joined by rows of
  // the refused one.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(name) FROM GroupDef WHERE code=9"), "Fremd");
  EXPECT_EQ(Edit(dialog, IDC_FG_NAME)->text(), "Neun");  // kept for another number

  // Deleting asks; a group that limits a rights group stays.
  SelectRowOfCode(Grid(dialog, IDC_FG_GROUPS), 7);
  EXPECT_EQ(Edit(dialog, IDC_FG_NAME)->text(), "Sieben");
  Exec("UPDATE passgrp SET slimit=1, department='7' WHERE sgroup=1");
  {
    MessageScript messages;
    // The question comes first and the check against the rights groups follows the yes, hence two
    // boxes in this order.
    messages.Expect(IDYES, "wirklich gelöscht");
    messages.Expect(IDOK, "Passwortgruppe");
    Click(dialog, IDC_FG_DELETE);
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM GroupDef WHERE code=7"), "1");
  // The department text still names group 7, but with slimit at 0 it limits nothing and no longer
  // holds the group.
  Exec("UPDATE passgrp SET slimit=0 WHERE sgroup=1");
  {
    MessageScript messages;
    messages.Expect(IDNO, "wirklich gelöscht");
    Click(dialog, IDC_FG_DELETE);
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM GroupDef WHERE code=7"), "1");
  {
    MessageScript messages;
    messages.Expect(IDYES, "wirklich gelöscht");
    Click(dialog, IDC_FG_DELETE);
  }
  // A deletion reaches the table at once, without IDOK.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM GroupDef WHERE code=7"), "0");
  EXPECT_EQ(Column(Grid(dialog, IDC_FG_GROUPS)), QStringList{"8"});
}

// With a right taken from the program's account, a change and a deletion
// the server refuses are journalled with the server's message, and the box
// says that the server refused and that the journal names why, not the
// driver's text; the group stays as stored.
TEST_F(FilterGroupTest, AStoreTheServerRefusesIsJournalledAndToldInGerman)
{
  AddPerson(1, "Anna");
  Exec("INSERT INTO GroupDef (code, name, shortname, members) VALUES (7, 'Sieben', 'S7', '        1')");
  const QString group =
    QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', code, name, shortname, members)) FROM GroupDef");
  // The whole content of the table as one text, to be compared after each refused action. It would
  // also show a store that had removed the old rows before its insert was refused.
  const QString stored = Scalar(group);
  CFilterGroupDlg dialog;
  dialog.show();
  // The cases below send real mouse and key events, which need a window that is on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // Each case gives the right to take away, the action, the answers to the boxes and the texts to
  // expect. Changing an existing group needs the INSERT right because its rows are written anew.
  // The deletion has two answers: yes to the question, then OK to the report of the refusal.
  const RefusedStore cases[] = {
    {"change", "INSERT",
     [&dialog] {
       QLineEdit* name = Edit(dialog, IDC_FG_NAME);
       QTest::mouseClick(name, Qt::LeftButton);
       QTest::keyClick(name, Qt::Key_End);
       QTest::keyClicks(name, " neu");
       QTest::mouseClick(Button(dialog, IDOK), Qt::LeftButton);
     },
     {IDOK}, "Die Filtergruppe konnte nicht gespeichert werden.", "INSERT command denied"},
    {"deletion", "DELETE", [&dialog] { QTest::mouseClick(Button(dialog, IDC_FG_DELETE), Qt::LeftButton); },
     {IDYES, IDOK}, "Die Filtergruppe konnte nicht gelöscht werden.", "DELETE command denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefusalTold(c);
    EXPECT_EQ(Scalar(group), stored);
    EXPECT_EQ(Column(Grid(dialog, IDC_FG_GROUPS)), QStringList{"7"});
  }
}

TEST_F(FilterGroupTest, BadEntriesAreRefusedAndKept)
{
  AddPerson(1, "Anna");
  CFilterGroupDlg dialog;
  dialog.show();
  // The codes 0 and 1000 lie just outside the range, and 1a is no number although it starts with
  // one. A name of blanks counts as missing, and the short name of 11 characters is already too
  // long.
  const struct {
    const char* code;
    const char* name;
    const char* shortName;
    const char* message;
  } cases[] = {
    {"0", "Gruppe", "", "1 bis 999"},
    {"1000", "Gruppe", "", "1 bis 999"},
    {"1a", "Gruppe", "", "1 bis 999"},
    {"3", "  ", "", "Namen"},
    {"3", "Ein Name, der viel zu lang ist für die Spalte", "", "zu lang"},
    {"3", "Gruppe", "elf Zeichen", "zu lang"},
  };
  for (const auto& entry : cases) {
    // The same dialog serves all the cases, so New also has to clear what the refused entry before
    // it left behind.
    NewGroup(dialog, QString::fromUtf8(entry.name));
    Edit(dialog, IDC_FG_CODE)->setText(entry.code);
    Edit(dialog, IDC_FG_SHORTNAME)->setText(QString::fromUtf8(entry.shortName));
    SelectSources(dialog);
    Click(dialog, IDC_FG_ADD_SOURCES);
    MessageScript messages;
    messages.Expect(IDOK, QString::fromUtf8(entry.message));
    Click(dialog, IDOK);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM GroupDef"), "0") << entry.code << entry.name;
    EXPECT_EQ(Edit(dialog, IDC_FG_CODE)->text(), entry.code);
    // The member chosen before the refusal is still in the grid, so the user can correct the field
    // and store without choosing again.
    EXPECT_EQ(Grid(dialog, IDC_FG_MEMBERS).rowCount(), 1);
  }
}

TEST_F(FilterGroupTest, ReadOnlyUsersOnlyLookAndTheRegisteredDialogOpens)
{
  AddPerson(1, "Anna");
  Exec("INSERT INTO GroupDef (code, name, members) VALUES (2, 'Zwei', '        1')");
  // Level 1 allows looking only. It is set before the dialog is built, so the dialog starts out
  // locked.
  GiveRight("MPG000", 1);
  CFilterGroupDlg dialog;
  dialog.show();
  for (int id : {IDC_FG_NEW, IDC_FG_COPY, IDC_FG_DELETE, IDC_FG_ADD_SOURCES, IDC_FG_REMOVE_MEMBERS})
    EXPECT_FALSE(Button(dialog, id)->isEnabled()) << id;
  // Setting the text from code changes the field even for a user who may not edit; the store
  // button must stay locked all the same.
  Edit(dialog, IDC_FG_NAME)->setText("Anders");
  EXPECT_FALSE(Button(dialog, IDOK)->isEnabled());
  EXPECT_EQ(Scalar("SELECT name FROM GroupDef"), "Zwei");

  GiveRight("MPG000", 0);
  RegisterPersonnelWindows();
  ModalScript dialogs;
  dialogs.Expect<CFilterGroupDlg>([](CFilterGroupDlg& shown) {
    EXPECT_EQ(shown.windowTitle(), "Filtergruppe");
    EXPECT_EQ(Column(Grid(shown, IDC_FG_MEMBERS)), QStringList{"Anna"});
    SaveShot(shown, "filter_groups");
    // Closes the modal dialog from inside the script, without which RunModal would not return.
    Click(shown, IDCANCEL);
  });
  ShellRegistry().RunModal(QStringLiteral("CFilterGroupDlg"), nullptr);
  ShellRegistry().Clear();
}
