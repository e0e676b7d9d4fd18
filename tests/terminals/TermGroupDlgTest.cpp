// The terminal-group dialog against the test server: member lists in name
// order and read with the stop at 0, the context menu, the proposed code,
// refused codes and lists, delete answered both ways.

#include "TermSetupShots.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "terminalwindows/TermGroupDlg.h"

#include <QAbstractButton>
#include <QTest>

namespace {
// Fixture that empties both tables before each test and leaves three terminals to choose from.
// Groups are added by SQL and read back by SQL, so the dialog is checked from both sides.
class TermGroupDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    CDbTable table;
    for (const char* name : {"TermDef", "TermGroup"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("DELETE FROM termdef");
    Exec("DELETE FROM termgroup");
    // By name the order is 12, 3, 7, by number it would be 3, 7, 12, so the expected lists tell
    // the two apart.
    Exec("INSERT INTO termdef (code, name) VALUES (12, 'Ausgang'), (3, 'Eingang'), (7, 'Werkstatt')");
  }

  // The members are terminal codes, each followed by a tab, as in "3\t12\t". Name and members go
  // into one arg call, so a percent sign in the name cannot be taken for the next placeholder.
  static void AddGroup(int code, const QString& name, const QString& members)
  {
    Exec(QStringLiteral("INSERT INTO termgroup (code, name, terminals1) VALUES (%1, %2, %3)")
             .arg(code)
             .arg(SqlLiteral(name), SqlLiteral(members)));
  }
  static QString Members(int code)
  {
    return Scalar(QStringLiteral("SELECT terminals1 FROM termgroup WHERE code=%1").arg(code));
  }
  static QLineEdit* Edit(CTermGroupDlg& dlg, int id) { return static_cast<QLineEdit*>(dlg.GetDlgItem(id)); }
  static QAbstractButton* Button(CTermGroupDlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }

  // Terminal code and check box of each grid row, as "code:0/1".
  static QStringList Checks(CTermGroupDlg& dlg)
  {
    QStringList checks;
    // Column -1 gives the code of the terminal, column 1 the state of its box as "0" or "1".
    for (int row = 0; row < dlg.Terminals().rowCount(); ++row)
      checks << dlg.Terminals().GetCellText(-1, row) + QLatin1Char(':') + dlg.Terminals().GetCellText(1, row);
    return checks;
  }
  // Sends a real click to the middle of the cell, which toggles the box. It goes to the viewport,
  // where an item view takes its mouse events, and the row has to be in view for visualRect to
  // give a usable place.
  static void Check(CTermGroupDlg& dlg, int row)
  {
    CGridBase& grid = dlg.Terminals();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 1)).center());
  }
  // Sends the notification for a chosen menu entry directly, so no popup has to be opened.
  static void MenuCommand(CTermGroupDlg& dlg, int item)
  {
    NotifyRecord record;
    record.code = item;
    SendNotify(&dlg.Terminals(), NM_GRID_MENUCOMMAND, record);
  }
  static void SelectRow(CTermGroupDlg& dlg, int row) { dlg.List().setCurrentCell(row, 0); }
};
} // namespace

TEST_F(TermGroupDlgTest, MembersAreStoredInNameOrderAndReadUpToTheZero)
{
  // Reading stops at the 0, so terminal 12 behind it must stay unchecked.
  AddGroup(1, QStringLiteral("Tore"), QStringLiteral("3\t0\t12\t"));
  CTermGroupDlg dlg;
  dlg.show();
  EXPECT_EQ(Edit(dlg, IDC_TG_NAME)->text(), QStringLiteral("Tore"));
  EXPECT_EQ(Checks(dlg), (QStringList{"12:0", "3:1", "7:0"}));  // Ausgang, Eingang, Werkstatt
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());

  // Row 0 is Ausgang with code 12. On saving, the list is written anew in grid order, so 12 comes
  // before 3 and the old 0 is gone.
  Check(dlg, 0);
  EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Members(1), QStringLiteral("12\t3\t"));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM termgroup"), QStringLiteral("1"));  // the loaded row updated
  EXPECT_TRUE(dlg.isVisible());
  SaveShot(dlg, QStringLiteral("TermGroupDlg"));
}

TEST_F(TermGroupDlgTest, BothMenuEntriesSetEveryBox)
{
  AddGroup(2, QStringLiteral("Alle"), QString());
  CTermGroupDlg dlg;
  dlg.show();
  MenuCommand(dlg, IDM_TG_ALL);
  EXPECT_EQ(Checks(dlg), (QStringList{"12:1", "3:1", "7:1"}));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Members(2), QStringLiteral("12\t3\t7\t"));
  MenuCommand(dlg, IDM_TG_NONE);
  EXPECT_EQ(Checks(dlg), (QStringList{"12:0", "3:0", "7:0"}));
  Button(dlg, IDOK)->click();
  // With no box set the list is stored empty, without a 0 to close it.
  EXPECT_EQ(Members(2), QString());
}

TEST_F(TermGroupDlgTest, NewProposesTheNextCodeAndAppendsAGroup)
{
  {
    // This dialog is closed without saving, so the table is still empty when the three groups are
    // added.
    CTermGroupDlg dlg;
    dlg.show();
    Button(dlg, IDC_TG_ADD)->click();
    EXPECT_EQ(Edit(dlg, IDC_TG_CODE)->text(), QStringLiteral("1"));  // the first group
  }
  for (const int code : {1, 2, 7})
    AddGroup(code, QStringLiteral("G%1").arg(code), QStringLiteral("3\t"));
  CTermGroupDlg dlg;
  dlg.show();
  Button(dlg, IDC_TG_ADD)->click();
  // The proposal is the highest code plus one, 7 + 1 = 8; the gap at 3 is not filled.
  EXPECT_EQ(Edit(dlg, IDC_TG_CODE)->text(), QStringLiteral("8"));
  EXPECT_TRUE(Edit(dlg, IDC_TG_NAME)->text().isEmpty());
  EXPECT_EQ(Checks(dlg), (QStringList{"12:0", "3:0", "7:0"}));
  Edit(dlg, IDC_TG_NAME)->setText(QStringLiteral("Werk"));
  Check(dlg, 2);
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Members(8), QStringLiteral("7\t"));
  EXPECT_EQ(dlg.List().rowCount(), 4);
  // The new group becomes the current row, so further edits apply to it.
  EXPECT_EQ(dlg.List().GetCellText(1, dlg.List().currentRow()), QStringLiteral("Werk"));
}

TEST_F(TermGroupDlgTest, BadCodesAndTooLongListsAreRefused)
{
  AddGroup(5, QStringLiteral("Fünf"), QStringLiteral("3\t"));
  CTermGroupDlg dlg;
  dlg.show();
  // The first five are no number from 1 to 99; "5" is one, but it is taken and so gets the other
  // message.
  for (const char* code : {"abc", "0", "-1", "4x", "", "5"}) {
    Button(dlg, IDC_TG_ADD)->click();
    // setText cuts to the maximum length of two, so "abc" arrives as "ab", which is still no
    // number.
    Edit(dlg, IDC_TG_CODE)->setText(QString::fromLatin1(code));
    Edit(dlg, IDC_TG_NAME)->setText(QStringLiteral("Neu"));
    MessageScript script;
    script.Expect(IDOK, code == std::string("5") ? QStringLiteral("bereits") : QStringLiteral("1 bis 99"));
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code) FROM termgroup"), QStringLiteral("5")) << code;
    EXPECT_EQ(Edit(dlg, IDC_TG_NAME)->text(), QStringLiteral("Neu"));
  }
  EXPECT_EQ(Edit(dlg, IDC_TG_CODE)->maxLength(), 2);

  // Ninety terminals of two digits need 270 characters.
  for (int code = 10; code < 100; ++code)
    Exec(QStringLiteral("INSERT INTO termdef (code, name) VALUES (%1, 'T%1')").arg(code));
  // A second dialog is needed because the first was opened before these terminals existed.
  CTermGroupDlg many;
  many.show();
  MenuCommand(many, IDM_TG_ALL);
  MessageScript script;
  script.Expect(IDOK, QStringLiteral("250"));
  Button(many, IDOK)->click();
  // The message names the limit of 250, and the loaded group keeps its old list instead of a
  // shortened one.
  EXPECT_EQ(Members(5), QStringLiteral("3\t"));
}

TEST_F(TermGroupDlgTest, DeleteAsksAndLoadsTheFirstRemainingGroup)
{
  AddGroup(1, QStringLiteral("Eins"), QStringLiteral("7\t"));
  AddGroup(2, QStringLiteral("Zwei"), QStringLiteral("12\t"));
  CTermGroupDlg dlg;
  dlg.show();
  // By name Eins stands before Zwei, so row 1 is group 2.
  SelectRow(dlg, 1);
  EXPECT_EQ(Edit(dlg, IDC_TG_NAME)->text(), QStringLiteral("Zwei"));
  {
    MessageScript script;
    script.Expect(IDNO, QStringLiteral("Möchten sie diese Gruppe wirklich löschen?"));
    Button(dlg, IDC_TG_DELETE)->click();
    EXPECT_EQ(script.Shown().at(0).title, QStringLiteral("Daten löschen"));
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM termgroup"), QStringLiteral("2"));
  MessageScript script;
  script.Expect(IDYES);
  Button(dlg, IDC_TG_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code) FROM termgroup"), QStringLiteral("1"));
  EXPECT_EQ(dlg.List().rowCount(), 1);
  EXPECT_EQ(Edit(dlg, IDC_TG_NAME)->text(), QStringLiteral("Eins"));
  // The boxes follow the newly loaded group: 7 is set, and the 12 of the deleted group is cleared.
  EXPECT_EQ(Checks(dlg), (QStringList{"12:0", "3:0", "7:1"}));
}

// Unlike a terminal, whose row moves to the new number, a group saved under another code leaves
// the loaded row alone and adds a second one.
TEST_F(TermGroupDlgTest, ALoadedGroupUnderANewNumberIsANewGroup)
{
  AddGroup(1, QStringLiteral("Eins"), QStringLiteral("7\t"));
  CTermGroupDlg dlg;
  dlg.show();
  Edit(dlg, IDC_TG_CODE)->setText(QStringLiteral("4"));
  Edit(dlg, IDC_TG_NAME)->setText(QStringLiteral("Vier"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(code, '=', name) ORDER BY code) FROM termgroup"),
            QStringLiteral("1=Eins,4=Vier"));
  // The boxes were not touched, so the new group takes over the members that were loaded.
  EXPECT_EQ(Members(4), QStringLiteral("7\t"));
  EXPECT_EQ(dlg.List().rowCount(), 2);
}
