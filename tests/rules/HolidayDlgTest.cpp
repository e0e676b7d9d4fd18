// The holiday dialog against the test server: a new group stored and shown
// again, own holidays, the type's spin, refused dates, deletion refused
// while a time group names the group, stores the server refuses, and the
// rights.

#include "calc/PlanWriter.h"
#include "support/Shot.h"
#include "calc/CalcHelper.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "rules/HolidayDlg.h"
#include "rules/RulesWindows.h"
#include "shell/ShellRegistry.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/RefusalTold.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

namespace {
// Fixture for the holiday dialog. The tests act on the grid by setting cell texts and sending the
// grid's notices themselves, except where an open cell editor matters; those use real key and
// mouse events.
class HolidayDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    // Dropped, not just emptied: the first test opens the dialog without a holiday table, and time
    // groups exist only in the test that creates them.
    Exec("DROP TABLE IF EXISTS holiday");
    Exec("DROP TABLE IF EXISTS departm");
    GiveRight(QStringLiteral("MPG007"), 0);
    // A new group shows the dates of the current year, and Easter moves, so the expected dates
    // hold only with a fixed clock.
    SetClockOverride([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 0)); });
  }
  void TearDown() override { SetClockOverride({}); }

  // One word for a holiday, in record order, with the fields joined by ':'. Callers split the
  // result at blanks, so the names used in these tests must not contain one.
  static QString Rows(int code)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', name, holiday, enable, hard, halfday, type) "
                                 "ORDER BY rec_num SEPARATOR ' ') FROM holiday WHERE code=%1")
                      .arg(code));
  }
  static QString Count(int code) { return Scalar(QStringLiteral("SELECT COUNT(*) FROM holiday WHERE code=%1").arg(code)); }
  static QAbstractButton* Button(CHolidayDlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  static QLineEdit* Edit(CHolidayDlg& dlg, int id) { return static_cast<QLineEdit*>(dlg.GetDlgItem(id)); }
  // Trimmed so that the comparison does not depend on blanks in the digit field.
  static QString Code(CHolidayDlg& dlg) { return static_cast<CDigitEdit*>(dlg.GetDlgItem(IDC_HD_CODE))->GetText().trimmed(); }
  static QString Cell(CHolidayDlg& dlg, int col, int row) { return dlg.HolidayGrid().GetCellText(col, row); }

  static void Notice(CHolidayDlg& dlg, int code, int col, int row, int message = 0, int type = 0)
  {
    NotifyRecord record;
    // The notice counts columns from one higher than GetCellText, while rows are the same in both.
    // The message and the cell type matter for check boxes and spins; a plain edit leaves both 0.
    record.value = {col + 1, row, 0, 0, message, 0, 0, type};
    SendNotify(&dlg.HolidayGrid(), code, record);
  }
  // As the user types into a cell and leaves it.
  static void Type(CHolidayDlg& dlg, int col, int row, const QString& text)
  {
    dlg.HolidayGrid().SetCellText(col, row, text);
    Notice(dlg, NM_GRID_CELLEDITED, col, row);
  }
  // A click on a check box: the grid turns it, then tells the dialog.
  static void Tick(CHolidayDlg& dlg, int col, int row)
  {
    dlg.HolidayGrid().SetCellText(col, row, Cell(dlg, col, row) == "1" ? "0" : "1");
    Notice(dlg, NM_GRID_CELLTYPE, col, row, CGridBase::CTM_CHECKED, CGridBase::CELLTYPE_CHECKBOX);
  }
  // Unlike Tick this leaves the cell alone: the dialog has to work out the next type and show it.
  static void Spin(CHolidayDlg& dlg, int row, bool up)
  {
    Notice(dlg, NM_GRID_CELLTYPE, kColType, row, up ? CGridBase::CTM_SPIN_UP : CGridBase::CTM_SPIN_DOWN,
           CGridBase::CELLTYPE_SPIN);
  }
};
} // namespace

TEST_F(HolidayDlgTest, ANewGroupIsStoredInTheYear2000AndShownAgain)
{
  {
    CHolidayDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.GroupList().rowCount(), 0);
    Button(dlg, IDC_HD_ADD)->click();
    EXPECT_TRUE(Button(dlg, IDC_HD_APPLY)->isEnabled());
    // The number can be entered while the group is new. Once stored it is locked, as checked after
    // the save below.
    EXPECT_TRUE(dlg.GetDlgItem(IDC_HD_CODE)->isEnabled());
    // Today's year: Easter 2024 on 31 March, Repentance Day on 20 November.
    EXPECT_EQ(Cell(dlg, kColHolidayDate, 4), QStringLiteral("31.03."));
    EXPECT_EQ(Cell(dlg, kColHolidayDate, 15), QStringLiteral("20.11."));
    EXPECT_EQ(Cell(dlg, kColInForce, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(dlg, kColType, 0), QStringLiteral("1"));
    // The standard holidays fill rows 0 to 17, so row 18 is the first free one for an own holiday.
    EXPECT_EQ(Cell(dlg, kColHolidayDate, 18), QString());

    Edit(dlg, IDC_HD_CODE)->setText(QStringLiteral("12"));
    Edit(dlg, IDC_HD_NAME)->setText(QStringLiteral("Bayern"));
    Type(dlg, kColHolidayName, 0, QStringLiteral("Neujahr"));
    // New Year starts in force, so this tick takes it out of force.
    Tick(dlg, kColInForce, 0);
    Tick(dlg, kColHalfDay, 3);
    Type(dlg, kColHolidayName, 18, QStringLiteral("Heiligabend"));
    Type(dlg, kColHolidayDate, 18, QStringLiteral("24.12."));
    Tick(dlg, kColInForce, 18);
    // The type wraps 1 -> 6 -> 1 -> 2; an empty row's number is 0 (type 1).
    const struct {
      int row;
      bool up;
      const char* shown;
    } steps[] = {{1, false, "6"}, {1, true, "1"}, {1, true, "2"}, {18, false, "6"}, {18, true, "1"}, {18, true, "2"}};
    for (const auto& step : steps) {
      Spin(dlg, step.row, step.up);
      EXPECT_EQ(Cell(dlg, kColType, step.row), QString::fromLatin1(step.shown));
    }
    // TypeNumber counts from 0: the 2 shown in the cell is number 1, while the database column
    // below holds 2.
    EXPECT_EQ(dlg.TypeNumber(18), 1);
    Button(dlg, IDC_HD_APPLY)->click();
    EXPECT_FALSE(Button(dlg, IDC_HD_APPLY)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_HD_CODE)->isEnabled());
    ASSERT_EQ(dlg.GroupList().rowCount(), 1);
    EXPECT_EQ(dlg.GroupList().GetCellText(1, 0), QStringLiteral("Bayern"));
    SaveShot(dlg, QStringLiteral("holidays"));
  }
  // 18 standard holidays and one own. The empty rows after them are not stored.
  EXPECT_EQ(Count(12), QStringLiteral("19"));
  const QStringList rows = Rows(12).split(' ');
  EXPECT_EQ(rows[0], QStringLiteral("Neujahr:20000101:F:1:0:1"));
  EXPECT_EQ(rows[1], QStringLiteral(":20000106:T:1:0:2"));
  // Good Friday 2024 fell on 29 March. Day and month are stored as shown and only the year becomes
  // 2000; the date is not worked out again for 2000, when it was 21 April.
  EXPECT_EQ(rows[3], QStringLiteral(":20000329:T:1:1:1"));
  // The own holiday carries 2 in the hard column, where the standard ones checked above have 1.
  EXPECT_EQ(rows[18], QStringLiteral("Heiligabend:20001224:T:2:0:2"));
  EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT sgroup) FROM holiday WHERE sgroup='Bayern'"), QStringLiteral("1"));

  // The engine leaves out what is not in force and dates the own holiday.
  const HolidayList engine = CCalcHelper::BuildHolidays(2025, QStringLiteral("12"));
  // With New Year out of force the list begins at 6 January, and it is dated in the year asked
  // for, not in 2000 or 2024.
  EXPECT_EQ(engine->date, QStringLiteral("20250106"));
  EXPECT_EQ(CCalcHelper::FindHoliday(engine.get(), QStringLiteral("20251224")), 1);

  // A second dialog has nothing but the database to show. It loads the only group on opening.
  CHolidayDlg again;
  again.show();
  EXPECT_EQ(Code(again), QStringLiteral("12"));
  EXPECT_EQ(Edit(again, IDC_HD_NAME)->text(), QStringLiteral("Bayern"));
  EXPECT_EQ(Cell(again, kColHolidayName, 0), QStringLiteral("Neujahr"));
  EXPECT_EQ(Cell(again, kColInForce, 0), QStringLiteral("0"));
  EXPECT_EQ(Cell(again, kColHalfDay, 3), QStringLiteral("1"));
  EXPECT_EQ(Cell(again, kColHolidayDate, 18), QStringLiteral("24.12."));
  EXPECT_EQ(Cell(again, kColHolidayName, 18), QStringLiteral("Heiligabend"));
  EXPECT_EQ(Cell(again, kColType, 18), QStringLiteral("2"));
  EXPECT_EQ(Cell(again, kColHolidayDate, 19), QString());
  EXPECT_FALSE(Button(again, IDC_HD_APPLY)->isEnabled());
}

TEST_F(HolidayDlgTest, BadDatesAreRefusedAndAnEmptiedOwnRowMovesTheOthersUp)
{
  std::vector<HolidayRow> rows = StandardHolidayRows();
  // Own holidays follow the 18 standard rows, so these two are rows 18 and 19. Their dates are
  // written as month and day: "1224" is shown as 24.12.
  rows.push_back({"T", 1, "0", "0704"});
  rows.push_back({"T", 1, "0", "1224"});
  WriteHolidayGroup(5, rows);
  // Three default rows, used at the end to show a group shorter than the grid.
  WriteHolidayGroup(6, std::vector<HolidayRow>(3));
  const QString before = Rows(5);

  CHolidayDlg dlg;
  dlg.show();
  ASSERT_EQ(dlg.GroupList().rowCount(), 2);
  EXPECT_EQ(Cell(dlg, kColHolidayDate, 19), QStringLiteral("24.12."));
  MessageScript script;
  // April has 30 days, there is no month 13, and the last one has a place of the input mask left
  // unfilled.
  for (const char* bad : {"31.04.", "12.13.", "1_.05."}) {
    Type(dlg, kColHolidayDate, 19, QString::fromLatin1(bad));
    script.Expect(IDOK, QStringLiteral("Falsche Eingabe"));
    Button(dlg, IDC_HD_APPLY)->click();
    EXPECT_EQ(script.Shown().back().title, QStringLiteral("Error"));
    // The refused cell becomes current, so the user sees which of the dates is wrong.
    EXPECT_EQ(dlg.HolidayGrid().currentRow(), 19) << bad;
    EXPECT_EQ(dlg.HolidayGrid().currentColumn(), kColHolidayDate) << bad;
    // One bad date stops the whole save; the rows before it are not written either.
    EXPECT_EQ(Rows(5), before) << bad;
  }
  // 29 February is a day of the year 2000.
  Type(dlg, kColHolidayDate, 19, QStringLiteral("29.02."));
  // A row without a date is dropped on saving: 20 rows become 19, and the 29 February moves from
  // row 19 to 18.
  Type(dlg, kColHolidayDate, 18, QString());
  Button(dlg, IDC_HD_APPLY)->click();
  EXPECT_EQ(Count(5), QStringLiteral("19"));
  EXPECT_TRUE(Rows(5).endsWith(QStringLiteral(":20000229:T:2:0:1")));

  // A group with fewer rows lists the rest empty, not in force, type 0.
  dlg.GroupList().setCurrentCell(1, 0);
  // Row 2 is the last one stored and row 3 the first beyond it.
  EXPECT_EQ(Cell(dlg, kColInForce, 2), QStringLiteral("1"));
  EXPECT_EQ(Cell(dlg, kColInForce, 3), QStringLiteral("0"));
  EXPECT_EQ(Cell(dlg, kColType, 3), QStringLiteral("0"));
  EXPECT_EQ(Cell(dlg, kColHolidayName, 3), QString());
}

// "Übernehmen" clicked while a holiday's name is still in its editor stores
// the name typed: the button is offered at the first key.
TEST_F(HolidayDlgTest, ApplyStoresANameWhoseEditorIsStillOpen)
{
  WriteHolidayGroup(5, StandardHolidayRows());
  CHolidayDlg dlg;
  dlg.show();
  // The mouse and key events below need a window that is really on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  OpenAndTypeIntoGridCell(dlg.HolidayGrid(), kColHolidayName, 0, QStringLiteral("Neujahr"), CellOpening::DoubleClick);
  // A real mouse click takes the focus from the open editor. Calling click() would run the handler
  // without moving the focus, and so would not test this case.
  QTest::mouseClick(Button(dlg, IDC_HD_APPLY), Qt::LeftButton);
  EXPECT_TRUE(Rows(5).startsWith(QStringLiteral("Neujahr:20000101:"))) << Rows(5).toStdString();
}

// With a right taken from the program's account, a change and a deletion
// the server refuses are journalled with the server's message, and the box
// says that the server refused and that the journal names why, not the
// driver's text; the group stays as stored.
TEST_F(HolidayDlgTest, AStoreTheServerRefusesIsJournalledAndToldInGerman)
{
  WriteHolidayGroup(5, StandardHolidayRows());
  const QString stored = Rows(5);
  CHolidayDlg dlg;
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  // A case names the right taken away, the user's action, the answers to the boxes, the text told
  // and the server's message expected in the journal. Storing a change needs INSERT, so losing
  // that right is enough to make it fail.
  const RefusedStore cases[] = {
    {"change", "INSERT",
     [&dlg] {
       OpenAndTypeIntoGridCell(dlg.HolidayGrid(), kColHolidayName, 0, QStringLiteral("Neujahr"),
                               CellOpening::DoubleClick);
       QTest::mouseClick(Button(dlg, IDC_HD_APPLY), Qt::LeftButton);
     },
     {IDOK}, "Die Feiertagsgruppe konnte nicht gespeichert werden.", "INSERT command denied"},
    {"deletion", "DELETE", [&dlg] { QTest::mouseClick(Button(dlg, IDC_HD_DELETE), Qt::LeftButton); }, {IDOK},
     "Die Feiertagsgruppe konnte nicht gelöscht werden.", "DELETE command denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefusalTold(c);
    // Compares the full group, so rows lost halfway through a refused store would show.
    EXPECT_EQ(Rows(5), stored);
    EXPECT_EQ(dlg.GroupList().rowCount(), 1);
  }
}

TEST_F(HolidayDlgTest, AGroupATimeGroupNamesIsNotDeleted)
{
  WriteHolidayGroup(5, StandardHolidayRows());
  WriteHolidayGroup(6, StandardHolidayRows());
  CDbTable departm;
  ASSERT_TRUE(OpenOrCreateTable(departm, QStringLiteral("Departm")));
  // Time group 3 names holiday group 5. The 0 of time group 4 names none, so group 6 is free to be
  // deleted.
  Exec("INSERT INTO departm (code, name, holgroup) VALUES (3, 'Verwaltung', 5), (4, 'Aushilfen', 0)");

  CHolidayDlg dlg;
  dlg.show();
  MessageScript script;
  // A new group without a number deletes nothing and asks nothing.
  Button(dlg, IDC_HD_ADD)->click();
  Button(dlg, IDC_HD_DELETE)->click();
  EXPECT_EQ(Code(dlg), QStringLiteral("5"));
  EXPECT_EQ(dlg.GroupList().rowCount(), 2);

  // Part of the message is enough here: it must name the time group that still uses the holidays.
  script.Expect(IDOK, QStringLiteral("Zeitgruppe 3"));
  Button(dlg, IDC_HD_DELETE)->click();
  EXPECT_EQ(Count(5), QStringLiteral("18"));
  EXPECT_EQ(dlg.GroupList().rowCount(), 2);

  dlg.GroupList().setCurrentCell(1, 0);
  // Again nothing is scripted: a group no time group names is deleted without a question.
  Button(dlg, IDC_HD_DELETE)->click();
  EXPECT_EQ(Count(6), QStringLiteral("0"));
  ASSERT_EQ(dlg.GroupList().rowCount(), 1);
  // The remaining group becomes the current one.
  EXPECT_EQ(Code(dlg), QStringLiteral("5"));
  EXPECT_EQ(Count(5), QStringLiteral("18"));
}

TEST_F(HolidayDlgTest, ReadOnlyOnlyShowsAndNoAccessOpensNothing)
{
  WriteHolidayGroup(5, StandardHolidayRows());
  const QString before = Rows(5);
  GiveRight(QStringLiteral("MPG007"), 1);
  RegisterRulesWindows();
  ModalScript dialogs;
  // Scripted once, for the first RunModal. The second call below must return without opening a
  // dialog that would need a script.
  dialogs.Expect<CHolidayDlg>([](CHolidayDlg& dlg) {
    EXPECT_FALSE(Button(dlg, IDC_HD_ADD)->isEnabled());
    EXPECT_FALSE(Button(dlg, IDC_HD_DELETE)->isEnabled());
    Type(dlg, kColHolidayName, 0, QStringLiteral("Neujahr"));
    Tick(dlg, kColInForce, 1);
    Spin(dlg, 2, true);
    // Tick has already turned the cell to 0 when the dialog is told, so a 1 here means the dialog
    // put it back.
    EXPECT_EQ(Cell(dlg, kColInForce, 1), QStringLiteral("1"));
    EXPECT_EQ(Cell(dlg, kColType, 2), QStringLiteral("1"));
    EXPECT_FALSE(Button(dlg, IDC_HD_APPLY)->isEnabled());
    Button(dlg, IDC_HD_CLOSE)->click();
  });
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CHolidayDlg"), nullptr), IDCANCEL);

  GiveRight(QStringLiteral("MPG007"), 2);
  // Closing the dialog gave IDCANCEL too, so the result alone does not tell whether one was
  // opened.
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CHolidayDlg"), nullptr), IDCANCEL);
  ShellRegistry().Clear();
  EXPECT_EQ(Rows(5), before);
}
