// The rounding-plan editor against the test server: plans saved,
// renumbered, replaced and deleted through the dialog, bad time cells,
// what enables "&Übernehmen", stores the server refuses, rights and the menu
// command.

#include "support/Shot.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "rules/RoundingPlanDlg.h"
#include "rules/RulesWindows.h"
#include "shell/ShellRegistry.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/RefusalTold.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "support/ViewerScript.h"

#include <QDir>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace {
// Operates the rounding-plan dialog through its own widgets and compares the result with the rows
// in rndgroup. Every test starts from two stored plans, number 4 with two entries and number 7
// with one, and with the right that allows changes. Rows turns a plan's stored rows into one line
// of text, while the other helpers read the form or imitate the user's input. Times are stored as
// minutes since midnight, so 6:30 is 390, and -1 stands for an empty cell. Message boxes are
// modal, so their answers must be scripted before the click that raises them.
class RoundingPlanDlgTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    // This function hides the one of the base class, so the base setup has to be called
    // explicitly, and before tables are opened.
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"RndGroup", "StaticID"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
  }
  void SetUp() override
  {
    // The table outlives a single test, so rows left by the one before must go first.
    Exec("DELETE FROM rndgroup");
    Exec("INSERT INTO rndgroup (code, entryno, name, fromdate, todate, intervsize, value, booktype, roundtype) VALUES "
         "(4, 0, 'Früh', 360, 420, 0, 390, 1, 1), (4, 1, 'Früh', 960, 1020, 15, 8, 2, 0), "
         "(7, 0, 'Spät', 600, 660, -1, 630, 0, 1)");
    GiveRight(QStringLiteral("MPG006"), 0);
  }

  static QString Rows(int code)
  {
    // Rows appear in the order of rec_num, not of entryno, so the text also shows the order they
    // were stored in. The first entry of plan 4 reads "0:Früh:360:420:0:390:1:1".
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', entryno, name, fromdate, todate, intervsize, value, "
                                 "booktype, roundtype) ORDER BY rec_num SEPARATOR ' ') FROM rndgroup WHERE code=%1")
                      .arg(code));
  }
  static QLineEdit* Edit(CRoundingPlanDlg& dlg, int id) { return static_cast<QLineEdit*>(dlg.GetDlgItem(id)); }
  static QString Code(CRoundingPlanDlg& dlg) { return static_cast<CDigitEdit*>(dlg.GetDlgItem(IDC_RP_CODE))->GetText().trimmed(); }
  static QAbstractButton* Button(CRoundingPlanDlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  static QString Cell(CRoundingPlanDlg& dlg, int col, int row) { return dlg.EntryGrid().GetCellText(col, row); }

  // As the user edits a cell: the text, then the grid's notice.
  static void Type(CRoundingPlanDlg& dlg, int col, int row, const QString& text)
  {
    // Setting the text alone does not tell the dialog of an edit; the notice below does. The
    // columns from kColRoundType on send a different notice from the time columns before them.
    dlg.EntryGrid().SetCellText(col, row, text);
    NotifyRecord record;
    record.value[0] = col;
    record.value[1] = row;
    SendNotify(&dlg.EntryGrid(), col >= kColRoundType ? NM_GRID_CELLTYPE : NM_GRID_EDITFINISHED, record);
  }
  static void EnterRow(CRoundingPlanDlg& dlg, int row, const char* from, const char* to, const char* interval,
                       const char* value, const char* round, const char* book)
  {
    // The order must match the grid's columns, because the index is used as the column number. The
    // grid has the rounding before the booking type; the table text of Rows has them the other way
    // round.
    const char* const texts[] = {from, to, interval, value, round, book};
    for (int col = 0; col < kRoundingColumns; ++col)
      Type(dlg, col, row, QString::fromUtf8(texts[col]));
  }
  // Changing the current row makes the dialog load that plan. setCurrentCell takes the row first,
  // whereas GetCellText takes the column first.
  static void SelectPlan(CRoundingPlanDlg& dlg, int row) { dlg.PlanList().setCurrentCell(row, 0); }
};
} // namespace

TEST_F(RoundingPlanDlgTest, OpensWithTheFirstPlanShownAsTimes)
{
  CRoundingPlanDlg dlg;
  dlg.show();
  // The list has one row per plan, although the table holds three entries.
  ASSERT_EQ(dlg.PlanList().rowCount(), 2);
  EXPECT_EQ(dlg.PlanList().GetCellText(1, 0), QStringLiteral("Früh"));
  EXPECT_EQ(Code(dlg), QStringLiteral("4"));
  EXPECT_EQ(Edit(dlg, IDC_RP_NAME)->text(), QStringLiteral("Früh"));
  // Hours below ten are padded with a blank to five characters. A stored interval of 0 shows as "
  // 0:00", unlike -1, which shows nothing.
  const char* const first[] = {" 6:00", " 7:00", " 0:00", " 6:30", "Zonen-Rundung", "Kommen"};
  const char* const second[] = {"16:00", "17:00", " 0:15", " 0:08", "Intervall-Rundung", "Gehen"};
  for (int col = 0; col < kRoundingColumns; ++col) {
    EXPECT_EQ(Cell(dlg, col, 0), QString::fromUtf8(first[col]));
    EXPECT_EQ(Cell(dlg, col, 1), QString::fromUtf8(second[col]));
    EXPECT_EQ(Cell(dlg, col, 2), QString());
  }
  // Filling the form while loading must not count as a change.
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  SaveShot(dlg, QStringLiteral("rounding-plans"));
  // A stored -1 (an empty cell when saved) shows empty.
  SelectPlan(dlg, 1);
  EXPECT_EQ(Cell(dlg, kColInterval, 0), QString());
  EXPECT_EQ(Cell(dlg, kColBookType, 0), QStringLiteral("Erstes Kommen"));
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
}

TEST_F(RoundingPlanDlgTest, SavedPlansAreRenumberedReplacedAndDeleted)
{
  CRoundingPlanDlg dlg;
  dlg.show();
  // Typing the number or name enables nothing; the grid does.
  Edit(dlg, IDC_RP_NAME)->setText(QStringLiteral("Früh neu"));
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  EnterRow(dlg, 0, "", "", "", "", "", "");              // emptied: dropped
  // Row 3 leaves a gap above it. The save closes it: the old second entry becomes number 0 and
  // this one number 1, with 7:00 stored as 420 and 8:00 as 480.
  EnterRow(dlg, 3, "7:00", "8:00", "0:15", "0:08", "Intervall-Rundung", "Erstes Kommen");
  EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
  Button(dlg, IDOK)->click();
  // The new name, which enabled nothing by itself, is saved with the entries and written to both
  // rows.
  EXPECT_EQ(Rows(4), QStringLiteral("0:Früh neu:960:1020:15:8:2:0 1:Früh neu:420:480:15:8:0:0"));
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  // The entry was typed in row 3 without a leading blank; finding it padded in row 1 shows that
  // the grid was filled again from the store.
  EXPECT_EQ(Cell(dlg, kColFrom, 1), QStringLiteral(" 7:00"));
  EXPECT_EQ(dlg.PlanList().GetCellText(1, 0), QStringLiteral("Früh neu"));

  // A new plan under a number in use replaces all of its rows.
  Button(dlg, IDC_RP_ADD)->click();
  EXPECT_EQ(Code(dlg), QString());
  EXPECT_EQ(Cell(dlg, kColFrom, 0), QString());
  Edit(dlg, IDC_RP_CODE)->setText(QStringLiteral("7"));
  Edit(dlg, IDC_RP_NAME)->setText(QStringLiteral("Spät 2"));
  EnterRow(dlg, 5, "18:00", "18:30", "", "18:10", "Zonen-Rundung", "Letztes Gehen");
  Button(dlg, IDOK)->click();
  // The former entry from 600 to 660 is gone. The new one moves from row 5 to number 0, its empty
  // interval becomes -1, and 18:10 becomes 18 * 60 + 10 = 1090.
  EXPECT_EQ(Rows(7), QStringLiteral("0:Spät 2:1080:1110:-1:1090:3:1"));

  // A new number appends a plan; the list keeps its row.
  Button(dlg, IDC_RP_ADD)->click();
  Edit(dlg, IDC_RP_CODE)->setText(QStringLiteral("12"));
  Edit(dlg, IDC_RP_NAME)->setText(QStringLiteral("Neu"));
  EnterRow(dlg, 0, " 6:00", " 6:30", "0:10", "0:05", "Intervall-Rundung", "Kommen");
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Rows(12), QStringLiteral("0:Neu:360:390:10:5:1:0"));
  EXPECT_EQ(dlg.PlanList().rowCount(), 3);

  // "Eintrag löschen" empties the entry; the save drops it.
  SelectPlan(dlg, 2);
  dlg.EntryGrid().setCurrentCell(0, 0);
  NotifyRecord menu;
  menu.code = ID_RP_DELETE_ENTRY;
  SendNotify(&dlg.EntryGrid(), NM_GRID_MENUCOMMAND, menu);
  EXPECT_EQ(Cell(dlg, kColFrom, 0), QString());
  EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
  Button(dlg, IDOK)->click();
  // The plan had this single entry, so saving without it leaves no row, and the plan disappears
  // from the list as well.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM rndgroup WHERE code=12"), QStringLiteral("0"));
  EXPECT_EQ(dlg.PlanList().rowCount(), 2);

  // Deleting asks; deleting the last plan leaves the form empty.
  MessageScript script;
  // The answers are used in this order: the first click deletes nothing, the second removes plan
  // 4, the third plan 7.
  for (int answer : {IDNO, IDYES, IDYES})
    script.Expect(answer, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
  SelectPlan(dlg, 0);
  Button(dlg, IDC_RP_DELETE)->click();
  EXPECT_EQ(dlg.PlanList().rowCount(), 2);
  Button(dlg, IDC_RP_DELETE)->click();
  // After the deletion the form shows the remaining plan, so the next click deletes that one
  // without a new selection.
  EXPECT_EQ(Edit(dlg, IDC_RP_NAME)->text(), QStringLiteral("Spät 2"));
  Button(dlg, IDC_RP_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM rndgroup"), QStringLiteral("0"));
  EXPECT_EQ(Code(dlg), QString());
  EXPECT_EQ(Edit(dlg, IDC_RP_NAME)->text(), QString());
  EXPECT_EQ(Cell(dlg, kColFrom, 0), QString());
}

// A time typed into the selected cell goes in without a double click; after
// "Übernehmen" of a new plan the form shows the plan stored.
TEST_F(RoundingPlanDlgTest, TypedTimesGoInAndTheStoredPlanStaysShown)
{
  CRoundingPlanDlg dlg;
  dlg.show();
  // Keys are sent to the application's focus widget, which needs an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  Button(dlg, IDC_RP_ADD)->click();
  Edit(dlg, IDC_RP_CODE)->setText(QStringLiteral("12"));
  Edit(dlg, IDC_RP_NAME)->setText(QStringLiteral("Neu"));
  CGridBase& grid = dlg.EntryGrid();
  grid.setFocus();
  // The interval column is left out on purpose; its empty cell is expected as -1 in the stored
  // row.
  for (int col : {kColFrom, kColTo, kColValue}) {
    grid.setCurrentCell(0, col);
    QTest::keyClick(&grid, Qt::Key_6);  // the first key opens the editor and goes into it
    ASSERT_NE(grid.indexWidget(grid.currentIndex()), nullptr) << col;
    // The 6 is already in the editor, so the cells become "6:00", "630" and "6:00".
    QTest::keyClicks(QApplication::focusWidget(), col == kColTo ? "30" : ":00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return may leave an editor open in the cell that follows. Escape closes it, so that the next
    // round starts without one.
    if (QWidget* next = grid.indexWidget(grid.currentIndex()))
      QTest::keyClick(next, Qt::Key_Escape);
  }
  EXPECT_EQ(Cell(dlg, kColFrom, 0), QStringLiteral("6:00"));
  EXPECT_EQ(Cell(dlg, kColTo, 0), QStringLiteral("630"));  // refused by the save below
  EXPECT_EQ(Cell(dlg, kColValue, 0), QStringLiteral("6:00"));
  {
    MessageScript script;
    // "630" lacks the colon and is not read as 6:30. The script ends with this block, before the
    // corrected save.
    script.Expect(IDOK, QStringLiteral("Fehlerhafte Eingabe"));
    Button(dlg, IDOK)->click();
  }
  dlg.EntryGrid().SetCellText(kColTo, 0, QStringLiteral("6:30"));
  Button(dlg, IDOK)->click();
  // The rounding and booking types were never chosen and are stored as 0.
  EXPECT_EQ(Rows(12), QStringLiteral("0:Neu:360:390:-1:360:0:0"));
  EXPECT_EQ(Code(dlg), QStringLiteral("12"));
  EXPECT_EQ(Edit(dlg, IDC_RP_NAME)->text(), QStringLiteral("Neu"));
  // The leading blank shows that this is the stored time and no longer the text set above.
  EXPECT_EQ(Cell(dlg, kColTo, 0), QStringLiteral(" 6:30"));
  // The list is ordered by number, so 12 comes after 4 and 7, in row 2.
  EXPECT_EQ(dlg.PlanList().currentRow(), 2);
}

// "Übernehmen" clicked while a time is still in its editor stores the time
// typed: the button is offered at the first key.
TEST_F(RoundingPlanDlgTest, ApplyStoresATimeWhoseEditorIsStillOpen)
{
  CRoundingPlanDlg dlg;
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  // Plan 7 has no interval stored, so the 10 expected below can come only from the open editor.
  SelectPlan(dlg, 1);
  OpenAndTypeIntoGridCell(dlg.EntryGrid(), kColInterval, 0, QStringLiteral("0:10"), CellOpening::Click);
  // A disabled button ignores clicks, so this works only if typing alone has enabled it, before
  // the cell is left.
  QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
  EXPECT_EQ(Rows(7), QStringLiteral("0:Spät:600:660:10:630:0:1"));
}

// With a right taken from the program's account, a change and a deletion
// the server refuses are journalled with the server's message, and the box
// says that the server refused and that the journal names why, not the
// driver's text; the plan stays as stored.
TEST_F(RoundingPlanDlgTest, AStoreTheServerRefusesIsJournalledAndToldInGerman)
{
  const QString stored = Rows(4);
  CRoundingPlanDlg dlg;
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  // A case names the right that is taken away, the action, the answers to the boxes in order, the
  // text of the box and the text in the journal. The deletion needs two answers: yes to the
  // question, then OK to the error.
  const RefusedStore cases[] = {
    {"change", "INSERT",
     [&dlg] {
       OpenAndTypeIntoGridCell(dlg.EntryGrid(), kColInterval, 0, QStringLiteral("0:10"), CellOpening::Click);
       QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
     },
     {IDOK}, "Der Rundungsplan konnte nicht gespeichert werden.", "INSERT command denied"},
    {"deletion", "DELETE", [&dlg] { QTest::mouseClick(Button(dlg, IDC_RP_DELETE), Qt::LeftButton); },
     {IDYES, IDOK}, "Der Rundungsplan konnte nicht gelöscht werden.", "DELETE command denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefusalTold(c);
    // A save replaces the plan's rows, so after a refused INSERT the old ones must all still be
    // there.
    EXPECT_EQ(Rows(4), stored);
    EXPECT_EQ(dlg.PlanList().rowCount(), 2);
  }
}

TEST_F(RoundingPlanDlgTest, BadInputIsRefusedAndStoresNothing)
{
  const QString before = Rows(4);
  CRoundingPlanDlg dlg;
  dlg.show();
  MessageScript script;
  const struct {
    const char* what;
    const char* code;
    const char* name;
    int col;  // a time cell of row 2, or -1
    const char* cell;
    const char* message;
    int focus;
  } cases[] = {
    {"no number", "", "Früh", -1, "", "Fehlerhafte Eingabe", IDC_RP_CODE},
    {"number 0", "0", "Früh", -1, "", "Fehlerhafte Eingabe", IDC_RP_CODE},
    {"blank name", "4", "  ", -1, "", "Bitte einen Bezeichner eingeben.", IDC_RP_NAME},
    {"letters as from", "4", "Früh", kColFrom, "ab:cd", "Fehlerhafte Eingabe", IDC_RP_ENTRIES},
    {"minutes 60 as to", "4", "Früh", kColTo, "7:60", "Fehlerhafte Eingabe", IDC_RP_ENTRIES},
    {"hours alone as interval", "4", "Früh", kColInterval, "7", "Fehlerhafte Eingabe", IDC_RP_ENTRIES},
    {"sign in the point", "4", "Früh", kColValue, "-0:10", "Fehlerhafte Eingabe", IDC_RP_ENTRIES},
  };
  for (const auto& c : cases) {
    // Number, name and the whole of row 2 are entered again for each case, which overwrites the
    // fault of the case before. The row is valid until the one bad cell is typed over it.
    Edit(dlg, IDC_RP_CODE)->setText(QString::fromLatin1(c.code));
    Edit(dlg, IDC_RP_NAME)->setText(QString::fromUtf8(c.name));
    EnterRow(dlg, 2, "12:00", "13:00", "0:30", "0:15", "Intervall-Rundung", "Kommen");
    if (c.col >= 0)
      Type(dlg, c.col, 2, QString::fromLatin1(c.cell));
    script.Expect(IDOK, QString::fromUtf8(c.message));
    Button(dlg, IDOK)->click();
    // Stops the test if no box appeared, since back() on an empty list is undefined.
    ASSERT_FALSE(script.Shown().empty()) << c.what;
    EXPECT_EQ(script.Shown().back().title, QStringLiteral("Fehler")) << c.what;
    // The focus goes to the control at fault; for a bad time the grid's current cell also moves to
    // the cell to be corrected.
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(c.focus)) << c.what;
    if (c.col >= 0) {
      EXPECT_EQ(dlg.EntryGrid().currentRow(), 2) << c.what;
      EXPECT_EQ(dlg.EntryGrid().currentColumn(), c.col) << c.what;
      EXPECT_EQ(Cell(dlg, c.col, 2), QString::fromLatin1(c.cell)) << c.what;  // the grid keeps what was typed
    }
  }
  // Most cases use number 4, so a save that slipped through would add a third entry here.
  EXPECT_EQ(Rows(4), before);
  SaveShot(dlg, QStringLiteral("rounding-plans-refused"));
}

TEST_F(RoundingPlanDlgTest, ReadOnlyShowsOnlyAndTheMenuCommandOpensIt)
{
  // Texts from staticid replace the built-in ones: the first serves as the title and the caption
  // of the list, the second is shown for booking type 2 instead of "Gehen".
  Exec("INSERT INTO staticid (id, text) VALUES ('MPG006', 'Rundung'), ('ID000269', 'Ausgang')");
  GiveRight(QStringLiteral("MPG006"), 1);
  RegisterRulesWindows();
  ModalScript dialogs;
  // The function runs while the dialog is open inside RunModal below. It has to end by closing the
  // dialog, or that call would not return.
  dialogs.Expect<CRoundingPlanDlg>([](CRoundingPlanDlg& dlg) {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Rundung "));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_RP_PLANS), QStringLiteral("Rundung"));
    EXPECT_EQ(Cell(dlg, kColBookType, 1), QStringLiteral("Ausgang"));
    EXPECT_FALSE(Button(dlg, IDC_RP_ADD)->isEnabled());
    EXPECT_FALSE(Button(dlg, IDC_RP_DELETE)->isEnabled());
    // The helper writes to the grid directly and sends the notice, so this checks that the dialog
    // itself offers no saving, even when told of an edit.
    Type(dlg, kColFrom, 0, QStringLiteral("5:00"));
    NotifyRecord menu;
    menu.code = ID_RP_DELETE_ENTRY;
    SendNotify(&dlg.EntryGrid(), NM_GRID_MENUCOMMAND, menu);
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
    // Clicking a disabled button has no effect; the rows compared at the end confirm it.
    Button(dlg, IDOK)->click();
    ViewerScript viewers;
    Button(dlg, IDC_RP_HELP)->click();
    ASSERT_EQ(viewers.HelpShown().size(), 1u);
    EXPECT_EQ(viewers.HelpShown()[0], QDir::current().absoluteFilePath(QStringLiteral("Hlp/Quorvalis.chm")));
    Button(dlg, IDCANCEL)->click();
  });
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CRoundingPlanDlg"), nullptr), IDCANCEL);
  // The registry is shared, so the windows registered here are taken out again.
  ShellRegistry().Clear();
  // SetUp clears rndgroup only. Left in place, these texts would reach later tests that expect
  // "Gehen".
  Exec("DELETE FROM staticid");
  EXPECT_EQ(Rows(4), QStringLiteral("0:Früh:360:420:0:390:1:1 1:Früh:960:1020:15:8:2:0"));
}
