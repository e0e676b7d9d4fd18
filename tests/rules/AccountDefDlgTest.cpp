// The account definitions in their three modes: the rows each mode lists,
// new and existing definitions saved by number and kind, a flex number
// shared by a time and a count flex account, deletion by kind, refused
// numbers and rates, read only; and the commands that open them.
#include "../app/DayPaneFrame.h"
#include "calc/SyntheticCompany.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "rules/AccountDefDlg.h"
#include "rules/RulesWindows.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdlib>

namespace {
// Runs the definitions dialog against a cntnames table that is rebuilt with six rows before each
// test. A mode picks its rows by their type letter: T for time, F for count, V and E for flex
// accounts. The helpers fill and click controls by id, and results are checked both in the
// dialog's list and in the table by SQL, so that a list out of step with the table shows. The last
// test goes through the main frame instead and replaces the tables with a synthetic company.
void Type(CAppDialog& dlg, int id, const QString& text) { static_cast<QLineEdit*>(dlg.GetDlgItem(id))->setText(text); }
void Click(CAppDialog& dlg, int id) { static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click(); }
QComboBox* Carry(CAppDialog& dlg) { return static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ACCDEF_CARRY)); }

QStringList Listed(CAccountDefDlg& dlg)
{
  QStringList rows;
  for (int row = 0; row < dlg.List().rowCount(); ++row)
    rows << dlg.List().GetCellText(0, row) + QLatin1Char(' ') + dlg.List().GetCellText(1, row);
  return rows;
}
} // namespace

class AccountDefDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS cntnames");
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("Cntnames")));
    // Numbers 1, 3 and 5 each occur twice with different types, so a lookup by number alone can
    // hit the wrong definition.
    Exec("INSERT INTO cntnames (code, name, shortname, factor, `type`, cnttype) VALUES"
         " (3, 'Nacht', 'NA', '2', 'T', 0), (1, 'Essen', 'ES', '', 'F', 2), (5, 'Gleitzeit', 'GZ', '', 'V', 4),"
         " (1, 'Früh', 'FR', '1', 'T', 1), (5, 'Prämie', 'PR', '3', 'E', 3), (3, 'Kantine', 'KA', '', 'F', 0)");
    g_bServiceAccount = false;
    GiveRight("MPG013", 0);
  }
  void TearDown() override { g_nUserGroup = 0; }

  static QString Rows()
  {
    // CONCAT_WS drops NULLs but keeps empty strings, so an empty rate shows as two colons in a
    // row. Rows are parted by a blank, and the row count further down relies on no name containing
    // one.
    return Scalar("SELECT GROUP_CONCAT(CONCAT_WS(':', code, `type`, name, shortname, factor, cnttype)"
                  " ORDER BY rec_num SEPARATOR ' ') FROM cntnames");
  }
};

TEST_F(AccountDefDlgTest, EachModeListsAndSavesItsOwnKindInTableOrder)
{
  GiveRight("MPG014", 0);
  const struct {
    int mode;
    const char* title;
    QStringList listed;
    QString newRow;    // after saving number 7 as "Neu"
    int maximum;
  } cases[] = {
    {kTimeAccounts, "Zeitkontendefinition", {"3 Nacht", "1 Früh"}, "7:T:Neu:NN:2:0", 50},
    {kCountAccounts, "Zählkontendefinition", {"1 Essen", "3 Kantine"}, "7:F:Neu:NN::2", 40},
    {kFlexAccounts, "Flexkontendefinition", {"5 Gleitzeit", "5 Prämie"}, "7:V:Neu:NN::4", 999},
  };
  // The three modes share one table, so each pass takes its own snapshot and ends by deleting
  // number 7.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const QString before = Rows();
    CAccountDefDlg dlg(c.mode);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), c.title);
    EXPECT_EQ(Listed(dlg), c.listed);
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->isEnabled());
    EXPECT_EQ(dlg.GetDlgItem(IDC_ACCDEF_TIME)->isVisible(), c.mode == kFlexAccounts);

    // A new definition keeps the rate and carry level of the one shown.
    Click(dlg, IDC_ACCDEF_ADD);
    EXPECT_EQ(dlg.List().currentRow(), -1);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_ACCDEF_NAME), "");
    Type(dlg, IDC_ACCDEF_CODE, "7");
    Type(dlg, IDC_ACCDEF_NAME, "Neu");
    Type(dlg, IDC_ACCDEF_SHORT, "NN");
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->isEnabled());
    Click(dlg, IDOK);
    // The new row is last by rec_num. For time accounts the form showed "3 Nacht" with rate 2 and
    // carry level 0, hence the ending "2:0"; "Essen" has no rate and level 2, hence "::2".
    EXPECT_TRUE(Rows().endsWith(QLatin1Char(' ') + c.newRow)) << Rows().toStdString();
    EXPECT_EQ(Listed(dlg).last(), "7 Neu");

    // An existing one is updated in place.
    dlg.List().setCurrentCell(0, 0);
    Type(dlg, IDC_ACCDEF_NAME, "Geändert");
    Carry(dlg)->setCurrentIndex(3);
    Click(dlg, IDOK);
    EXPECT_EQ(Listed(dlg).first(), dlg.List().GetCellText(0, 0) + " Geändert");
    // Six rows are parted by 5 blanks, so 5 + 2 = 7 counts the old rows and the new one; the
    // update in place has added none.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM cntnames"), QString::number(before.count(' ') + 2));

    // Refused: the number 0, a negative one, a rate the engine cannot read.
    {
      MessageScript script;
      script.Expect(IDOK, "Fehlerhafte Eingabe");
      script.Expect(IDOK, "Fehlerhafte Eingabe");
      script.Expect(IDOK, "Fehlerhafte Eingabe");
      const QString stored = Rows();
      Type(dlg, IDC_ACCDEF_CODE, "");
      Click(dlg, IDOK);
      Type(dlg, IDC_ACCDEF_CODE, "-2");
      Click(dlg, IDOK);
      // A good number again, so that the rate "1,5" with its decimal comma is the one thing left
      // to refuse.
      Type(dlg, IDC_ACCDEF_CODE, "7");
      Type(dlg, IDC_ACCDEF_RATE, "1,5");
      Click(dlg, IDOK);
      EXPECT_EQ(Rows(), stored);
    }
    // Typing past the mode's maximum keeps the previous text.
    auto* code = static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_ACCDEF_CODE));
    code->clear();
    code->setFocus();
    // Real key presses here, where setText above sends none. For time accounts 51 is typed, and
    // whatever number up to 50 remains will pass.
    QTest::keyClicks(code, QString::number(c.maximum + 1));
    EXPECT_EQ(code->text().trimmed().toInt() <= c.maximum, true) << code->text().toStdString();
    Exec("DELETE FROM cntnames WHERE code = 7");
  }
}

TEST_F(AccountDefDlgTest, FlexAccountsOfOneNumberStayApartAndDeleteByKind)
{
  CAccountDefDlg dlg(kFlexAccounts);
  dlg.show();
  auto* count = static_cast<QRadioButton*>(dlg.GetDlgItem(IDC_ACCDEF_COUNT));
  dlg.List().setCurrentCell(1, 0);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_ACCDEF_NAME), "Prämie") << "the row clicked, not the first of its number";
  EXPECT_TRUE(count->isChecked());
  EXPECT_EQ(Carry(dlg)->currentIndex(), 3);
  dlg.List().setCurrentCell(0, 0);
  EXPECT_FALSE(count->isChecked());

  // "Zählkonto" for a number that exists only as a time flex account.
  Exec("INSERT INTO cntnames (code, name, `type`) VALUES (8, 'Zeit acht', 'V')");
  // The time account 8 was inserted past the dialog. Saving 8 as a count account must append an E
  // row beside it instead of overwriting it.
  Click(dlg, IDC_ACCDEF_ADD);
  Type(dlg, IDC_ACCDEF_CODE, "8");
  Type(dlg, IDC_ACCDEF_NAME, "Zähl acht");
  Click(dlg, IDC_ACCDEF_COUNT);
  Click(dlg, IDOK);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(`type`, name) ORDER BY rec_num) FROM cntnames WHERE code = 8"),
            "VZeit acht,EZähl acht");

  // Deleting the count flex account 5 leaves the time flex account 5.
  dlg.List().setCurrentCell(1, 0);
  {
    MessageScript script;
    script.Expect(IDYES, "Soll der Eintrag wirklich gelöscht werden?");
    Click(dlg, IDC_ACCDEF_DELETE);
  }
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(`type`, code) ORDER BY rec_num) FROM cntnames WHERE code IN (3, 5)"),
            "T3,V5,F3");
  SaveShot(dlg, "account-def-flex");
}

TEST_F(AccountDefDlgTest, HeadingsAndReadOnly)
{
  CAccountDefDlg dlg(kTimeAccounts);
  dlg.show();
  NotifyRecord heading;
  heading.idFrom = IDC_ACCDEF_LIST;
  // The heading's column counts from 1, so 2 is the name, while the cells count from 0.
  heading.value[0] = 2;
  dlg.List().setCurrentCell(1, 0);
  dlg.OnNotify(NM_GRID_HEADINGCLICKED, heading);
  EXPECT_EQ(Listed(dlg), QStringList({"1 Früh", "3 Nacht"})) << "the name heading sorts";
  EXPECT_EQ(dlg.List().currentRow(), 0);
  heading.value[0] = 1;
  // Row 1 is selected first so that the jump to row 0 can be seen.
  dlg.List().setCurrentCell(1, 0);
  dlg.OnNotify(NM_GRID_HEADINGCLICKED, heading);
  EXPECT_EQ(Listed(dlg), QStringList({"1 Früh", "3 Nacht"})) << "the number heading only goes to row 0";
  EXPECT_EQ(dlg.List().currentRow(), 0);

  // The flex accounts ask the time accounts' right but keep their own title.
  CDbTable texts;
  ASSERT_TRUE(OpenOrCreateTable(texts, QStringLiteral("StaticID")));
  Exec("DELETE FROM staticid");
  Exec("INSERT INTO staticid (ID, Text) VALUES ('MPG013', 'Zeitkonten')");
  GiveRight("MPG013", 1);
  CAccountDefDlg readOnly(kFlexAccounts);
  readOnly.show();
  EXPECT_EQ(readOnly.windowTitle(), "Flexkontendefinition");
  // Dropped once the dialog is open, so that no later test picks up its text.
  Exec("DROP TABLE staticid");
  EXPECT_EQ(Listed(readOnly).size(), 2);
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (const int id : {int(IDC_ACCDEF_ADD), int(IDC_ACCDEF_DELETE), int(IDOK)})
    EXPECT_FALSE(readOnly.GetDlgItem(id)->isEnabled()) << id;
  Type(readOnly, IDC_ACCDEF_NAME, "Anders");
  EXPECT_FALSE(readOnly.GetDlgItem(IDOK)->isEnabled());
}

TEST_F(AccountDefDlgTest, CommandsOpenTheModesOnceEachAndTheFlexAccountsModally)
{
  QTemporaryDir config;
  setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
  // This also discards the cntnames table of SetUp, so it is created again, empty, below.
  DropAllTables();
  WriteSyntheticCompany(1, "20240101", "20240131");
  Exec("UPDATE persstam SET Disabled = 'F'");
  GiveRight("MPG013", 0);
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("Cntnames")));
  std::unique_ptr<CMainFrame> frame;
  ShowDayPane(frame, "1", "20240110");
  RegisterRulesWindows();

  frame->RunCommand(32791);
  frame->RunCommand(32792);
  // The third command repeats the first and must find the window already open: two windows, not
  // three.
  frame->RunCommand(32791);
  const auto windows = frame->findChildren<CAccountDefDlg*>();
  ASSERT_EQ(windows.size(), 2);
  // Modes 0 and 1 add up to 1, while two windows of one mode would give 0 or 2. The order of the
  // children is left open, hence the choice in the next line.
  EXPECT_EQ(windows[0]->Mode() + windows[1]->Mode(), 1);
  CAccountDefDlg* time = windows[0]->Mode() == kTimeAccounts ? windows[0] : windows[1];
  EXPECT_TRUE(time->isVisible());
  SaveShot(*time, "account-def-time");
  Click(*time, IDCANCEL);
  EXPECT_FALSE(frame->IsWindowOpen(10004));
  EXPECT_TRUE(frame->IsWindowOpen(10003));
  frame->RunCommand(32791);
  EXPECT_TRUE(frame->IsWindowOpen(10004));

  {
    // The answer is set up first because RunCommand returns only after the modal dialog is closed.
    ModalScript modal;
    modal.Expect<CAccountDefDlg>([](CAccountDefDlg& dlg) {
      EXPECT_EQ(dlg.Mode(), kFlexAccounts);
      Click(dlg, IDCANCEL);
    });
    frame->RunCommand(32850);
  }
  // The frame is destroyed while the registry and the configuration directory it worked with still
  // stand; both settings would outlive the test if they were not reset.
  frame.reset();
  ShellRegistry().Clear();
  unsetenv("QUORVALIS_CONFIG_DIR");
}
