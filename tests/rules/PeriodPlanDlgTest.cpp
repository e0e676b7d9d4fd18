// The period-plan editor against the test server: a cycle entered in the
// day grid, stored as week texts the engine resolves and loaded back; the
// refusals; the usage switch; copy and delete; the drop list of the current
// cell; the sub-dialogs and the access levels.

#include "calc/PlanData.h"
#include "calc/PlanWriter.h"
#include "common/gui/MaskEdit.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "rules/FormulaEditorDlg.h"
#include "rules/OvertimeSumDlg.h"
#include "rules/PeriodPlanDlg.h"
#include "rules/RulesWindows.h"
#include "shell/ShellRegistry.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
// Enters, loads, copies and deletes period plans in the editor and compares the raw columns of
// cyclus with what ReadPeriodPlan makes of them. The fixture supplies three day plans and two
// shift plans; a period plan stores their codes, and the grid shows the names. Tests either enter
// a plan through the controls or write one with WritePeriodPlan before the dialog opens. Message
// boxes and nested dialogs have to be announced to their scripts before the click that opens them.
const QString kNoPlan = QStringLiteral("kein Programm gefunden        ");

class PeriodPlanDlgTest : public DbTest {
protected:
  // Hides the static function of the base, so that one has to be called explicitly. It runs once
  // for the suite; the two tables opened here stay in place between the tests.
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"StaticID", "GeneralOptions"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
  }
  void SetUp() override
  {
    Exec(QStringLiteral("DROP TABLE IF EXISTS cyclus, dayprog, shift"));
    // Removes options such as the program length that one test inserts, which would change the
    // stored form in the tests after it.
    Exec(QStringLiteral("DELETE FROM generaloptions"));
    for (const auto& [code, name] : {std::pair{1, "Früh"}, {2, "Spät"}, {3, "Nacht"}}) {
      DayPlanRow plan;
      plan.code = code;
      plan.name = QString::fromUtf8(name);
      WriteDayPlan(plan);
    }
    // Shift plans exist for codes 1 and 3 but not for 2, while day plans exist for all three. The
    // test of the usage switch depends on this gap.
    WriteShiftPlan(1, 1, {{840, 1}});
    WriteShiftPlan(3, 2, {{840, 2}});
    GiveRight(QStringLiteral("MPG003"), 0);
  }

  static QLineEdit* Edit(CPeriodPlanDlg& dlg, int id) { return static_cast<QLineEdit*>(dlg.GetDlgItem(id)); }
  static QAbstractButton* Button(CPeriodPlanDlg& dlg, int id)
  {
    return static_cast<QAbstractButton*>(dlg.GetDlgItem(id));
  }
  // The field loses the focus, as when the user moves on.
  static void Leave(CPeriodPlanDlg& dlg, int id)
  {
    // sendEvent delivers at once and does not take ownership, so an event on the stack is right
    // here; postEvent would need one on the heap.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(dlg.GetDlgItem(id), &out);
  }
  // setText alone sends no focus-out. Leaving the field is what makes the dialog act on the value,
  // for example load the plan whose number was typed.
  static void Type(CPeriodPlanDlg& dlg, int id, const QString& text)
  {
    Edit(dlg, id)->setText(text);
    Leave(dlg, id);
  }
  // A new plan of days 1..length from the start date.
  static void Enter(CPeriodPlanDlg& dlg, const QString& code, const QString& name, int length, const QString& start)
  {
    // Length and start date are left one after the other, since the rows and weekdays of the grid
    // follow from them. Code and name are merely set.
    Button(dlg, IDC_PP_ADD)->click();
    Edit(dlg, IDC_PP_CODE)->setText(code);
    Edit(dlg, IDC_PP_NAME)->setText(name);
    Type(dlg, IDC_PP_LENGTH, QString::number(length));
    Type(dlg, IDC_PP_START, start);
  }
  // Chooses a plan in the drop list of the day's cell.
  static void Choose(CPeriodPlanDlg& dlg, int row, const QString& plan)
  {
    // The cell has to become the current one first, because the plan column offers its drop list
    // in the current row alone.
    dlg.DayGrid().setCurrentCell(row, kColPlan);
    dlg.DayGrid().SetCellText(kColPlan, row, plan);
  }
  static QString Plan(CPeriodPlanDlg& dlg, int row) { return dlg.DayGrid().GetCellText(kColPlan, row); }
  static void SelectCode(CPeriodPlanDlg& dlg, int code) { SelectRowOfCode(dlg.List(), code); }
  // Returns the column as stored, blanks included, so that the fixed-width week texts can be
  // compared exactly.
  static QString Column(int code, const QString& column)
  {
    return Scalar(QStringLiteral("SELECT `%1` FROM cyclus WHERE code=%2").arg(column).arg(code));
  }
  // Reads the plan with the calculation's own reader and not through the dialog. EXPECT is used
  // because gtest's ASSERT macros need a function returning void; && keeps SeekInt from running on
  // a table that did not open.
  static CPeriodPlanData EnginePlan(int code)
  {
    CDbTable table;
    EXPECT_TRUE(table.Open(QStringLiteral("Cyclus")) && table.SeekInt(code));
    return ReadPeriodPlan(table);
  }
  static QString DayAfter(const QString& date, int days)
  {
    // AddDays changes its argument, so it works on a copy.
    QString day = date;
    AddDays(day, days);
    return day;
  }
};
} // namespace

TEST_F(PeriodPlanDlgTest, ACycleOfTenDaysIsStoredAsTheEngineReadsItAndLoadsBack)
{
  {
    CPeriodPlanDlg dlg;
    dlg.show();
    Enter(dlg, "5", QStringLiteral("Wechsel"), 10, "02.12.26");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_WEEKDAY), QStringLiteral("Mittwoch"));
    ASSERT_EQ(dlg.DayGrid().rowCount(), 10);
    EXPECT_EQ(dlg.DayGrid().GetCellText(kColWeekday, 0), QStringLiteral("Mi"));
    // Row 7 is the eighth day, one week after the start, and so a Wednesday again.
    EXPECT_EQ(dlg.DayGrid().GetCellText(kColWeekday, 7), QStringLiteral("Mi"));
    EXPECT_EQ(dlg.DayGrid().GetCellText(kColDay, 9), QStringLiteral("10"));
    Choose(dlg, 0, QStringLiteral("Früh"));
    Choose(dlg, 1, QStringLiteral("Spät"));
    Choose(dlg, 7, QStringLiteral("Nacht"));
    Choose(dlg, 9, QStringLiteral("Früh"));
    Button(dlg, IDOK)->click();
    EXPECT_TRUE(dlg.PlanStored());
    ASSERT_EQ(dlg.List().rowCount(), 1);
    EXPECT_EQ(dlg.List().GetCellText(1, 0), QStringLiteral("Wechsel"));
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  }
  // Days without a plan are blank fields; the second week has three.
  EXPECT_EQ(Column(5, "week0"), "1  2                 ");
  // Three characters per day: day 8 has code 3, day 9 is blank, day 10 has code 1.
  EXPECT_EQ(Column(5, "week1"), "3     1  ");
  EXPECT_EQ(Column(5, "startdate"), "20261202");
  const CPeriodPlanData engine = EnginePlan(5);
  const int expected[] = {1, 2, 0, 0, 0, 0, 0, 3, 0, 1};
  // Twenty days run through the cycle twice. Day 10, the 12th of December, has to give the code of
  // day 0 again, which the remainder expresses.
  for (int d = 0; d < 20; ++d)
    EXPECT_EQ(engine.CodeAt(DayAfter("20261202", d)), expected[d % 10]) << d;

  // A new dialog shows the stored plan without any selection, so its fields can only come from the
  // table.
  CPeriodPlanDlg dlg;
  dlg.show();
  EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_NAME), QStringLiteral("Wechsel"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_LENGTH), QStringLiteral("10"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_START), QStringLiteral("02.12.26"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_WEEKDAY), QStringLiteral("Mittwoch"));
  ASSERT_EQ(dlg.DayGrid().rowCount(), 10);
  EXPECT_EQ(Plan(dlg, 0), QStringLiteral("Früh"));
  EXPECT_EQ(Plan(dlg, 7), QStringLiteral("Nacht"));
  EXPECT_EQ(Plan(dlg, 2), kNoPlan);
  EXPECT_EQ(dlg.DayGrid().currentRow(), 0);
  // Filling the fields while loading must not count as an edit.
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
}

TEST_F(PeriodPlanDlgTest, ACodeNoPlanHasShowsAsNotFoundAndIsStoredBlank)
{
  // No day plan has code 77, which stands on the second day of the cycle.
  WritePeriodPlan(Cycle(4, "20261207", {2, 77, 3, 0, 0, 0, 0, 2, 2}, 0, 4));
  CPeriodPlanDlg dlg;
  dlg.show();
  EXPECT_EQ(Plan(dlg, 1), kNoPlan);
  EXPECT_EQ(Plan(dlg, 7), QStringLiteral("Spät"));
  EXPECT_EQ(dlg.DayGrid().GetCellText(kColWeekday, 0), QStringLiteral("Mo"));
  // The change of name is there to enable OK; the day with code 77 is not touched.
  Edit(dlg, IDC_PP_NAME)->setText(QStringLiteral("Geändert"));
  Button(dlg, IDOK)->click();
  // programlen is 3 here: the plan is written in the three-digit form.
  EXPECT_EQ(Column(4, "week0"), "2     3              ");
  EXPECT_EQ(Column(4, "week1"), "2  2  ");
  // The 8th of December is the second day. Its 77 was written as blanks, and the engine reads
  // blanks as 0.
  EXPECT_EQ(EnginePlan(4).CodeAt("20261208"), 0);
}

TEST_F(PeriodPlanDlgTest, WithProgramLengthFourWholeWeeksOfFourDigitsAreWritten)
{
  // Has to be in the table before the dialog is constructed.
  Exec(QStringLiteral("INSERT INTO generaloptions (id, buffer) VALUES ('programlen', '4')"));
  CPeriodPlanDlg dlg;
  dlg.show();
  Enter(dlg, "3", QStringLiteral("Vier"), 7, "01.12.26");
  for (int row = 0; row < 7; ++row)
    Choose(dlg, row, QStringLiteral("Nacht"));
  Button(dlg, IDOK)->click();
  // The four-digit form begins with "4-" and gives each day four characters, so a full week takes
  // 2 + 7 * 4 = 30.
  EXPECT_EQ(Column(3, "week0"), "4-3   3   3   3   3   3   3   ");
  // The cycle starts on the 1st, so this is its seventh and last day.
  EXPECT_EQ(EnginePlan(3).CodeAt("20261207"), 3);
}

TEST_F(PeriodPlanDlgTest, TheNumberOfAnotherPlanLoadsItAndTheShownOneKeepsItsEdits)
{
  WritePeriodPlan(Cycle(1, "20261201", {1}));
  WritePeriodPlan(Cycle(2, "20261201", {2, 3}));
  CPeriodPlanDlg dlg;
  dlg.show();
  Edit(dlg, IDC_PP_NAME)->setText(QStringLiteral("Geändert"));
  // The field still holds the number of the shown plan. Leaving it must not load that plan again,
  // or the new name would be lost.
  Leave(dlg, IDC_PP_CODE);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_NAME), QStringLiteral("Geändert"));
  // Another plan's number does load that plan: the pending name is dropped, the list moves along,
  // and OK has nothing to store.
  Type(dlg, IDC_PP_CODE, QStringLiteral("2"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_NAME), QStringLiteral("Zyklus 2"));
  EXPECT_EQ(dlg.List().currentRow(), 1);
  EXPECT_EQ(Plan(dlg, 1), QStringLiteral("Nacht"));
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
}

TEST_F(PeriodPlanDlgTest, RefusalsSayWhyAndStoreNothing)
{
  CPeriodPlanDlg dlg;
  dlg.show();
  MessageScript script;
  // Each row has one bad value among valid ones, so message and focus can be tied to that field.
  // The limit is 25 * 7 = 175 days, which makes 176 the first length refused.
  const struct {
    const char* what;
    const char* code;
    const char* name;
    const char* length;
    const char* start;
    const char* message;
    int focus;
  } cases[] = {
    {"no days", "5", "Plan", "0", "01.12.26", "Periode muss grösser als 0 sein !", IDC_PP_LENGTH},
    {"negative", "5", "Plan", "-14", "01.12.26", "Periode muss grösser als 0 sein !", IDC_PP_LENGTH},
    {"beyond 25 weeks", "5", "Plan", "176", "01.12.26", "Periode darf höchstens 175 Tage lang sein !", IDC_PP_LENGTH},
    {"blank name", "5", "  ", "7", "01.12.26", "Bitte einen Bezeichner eingeben.", IDC_PP_NAME},
    {"no number", "", "Plan", "7", "01.12.26", "Fehlerhafte Eingabe", IDC_PP_CODE},
    {"impossible date", "5", "Plan", "7", "31.02.26", "Startdatum: „31.02.26“ ist kein gültiges Datum", IDC_PP_START},
    {"half a date", "5", "Plan", "7", "01.1_.__", "Startdatum: „01.1_.__“ ist kein gültiges Datum", IDC_PP_START},
  };
  for (const auto& c : cases) {
    // Starts from a valid length of 7 and then replaces it by the one under test, so the grid has
    // been filled before the bad value arrives.
    Enter(dlg, QString::fromLatin1(c.code), QString::fromUtf8(c.name), 7, QString::fromLatin1(c.start));
    Type(dlg, IDC_PP_LENGTH, QString::fromLatin1(c.length));
    script.Expect(IDOK, QString::fromUtf8(c.message));
    Button(dlg, IDOK)->click();
    ASSERT_FALSE(script.Shown().empty()) << c.what;
    EXPECT_EQ(script.Shown().back().title, QStringLiteral("Fehler")) << c.what;
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(c.focus)) << c.what;
    // The refused input stays in the fields for correction.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_NAME), QString::fromUtf8(c.name)) << c.what;
  }
  // Checked after all the refusals: no row, no list entry, and PlanStored still false.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM cyclus"), QStringLiteral("0"));
  EXPECT_EQ(dlg.List().rowCount(), 0);
  EXPECT_FALSE(dlg.PlanStored());
}

// A clerk clicks into the filled start date and types over it: a year of
// four digits is that year; a date the field cannot take is refused
// naming the field, nothing stored, the focus on the field.
TEST_F(PeriodPlanDlgTest, AStartDateTypedOverKeepsItsYearOrIsRefused)
{
  WritePeriodPlan(Cycle(2, "20261201", {1, 2}));
  CPeriodPlanDlg dlg;
  dlg.show();
  // Clicks and keys reach the field as a user's would only while the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  QLineEdit* start = Edit(dlg, IDC_PP_START);
  ASSERT_EQ(start->text(), QStringLiteral("01.12.26"));
  const auto typeOver = [start](const char* typed) {
    // The click lands near the right edge and not at the start of the text; the typed date must
    // nevertheless replace the old one completely.
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(start->width() - 4, start->height() / 2));
    QTest::keyClicks(start, QString::fromLatin1(typed));
  };
  typeOver("30.11.2026");
  Button(dlg, IDOK)->click();
  // The field showed a two-digit year, yet the four digits typed were taken whole.
  EXPECT_EQ(Column(2, "startdate"), "20261130");
  // The second is a day that does not exist, the third has a year of three digits. The typed text
  // must remain in the field unchanged, since the message quotes it.
  for (const char* typed : {"30.11.1985", "31.02.2026", "30.11.202"}) {
    typeOver(typed);
    EXPECT_EQ(start->text(), QString::fromLatin1(typed));
    MessageScript script;
    script.Expect(IDOK, QString::fromUtf8("Startdatum: „%1“ ist kein gültiges Datum").arg(typed));
    Button(dlg, IDOK)->click();
    // Still the date of the accepted save above.
    EXPECT_EQ(Column(2, "startdate"), "20261130") << typed;
    EXPECT_EQ(dlg.focusWidget(), start) << typed;
  }
  SaveShot(dlg, QStringLiteral("period_plan_start_refused"));
}

TEST_F(PeriodPlanDlgTest, SwitchingTheUsageShowsTheSameCodesAsShiftPlans)
{
  WritePeriodPlan(Cycle(2, "20261201", {1, 3, 2}));
  CPeriodPlanDlg dlg;
  dlg.show();
  EXPECT_EQ(Plan(dlg, 0), QStringLiteral("Früh"));
  // The switch changes where the names are looked up; the codes of the days stay.
  Button(dlg, IDC_PP_SHIFT_PLANS)->click();
  EXPECT_EQ(Plan(dlg, 0), QStringLiteral("Schicht 1"));
  EXPECT_EQ(Plan(dlg, 1), QStringLiteral("Schicht 3"));
  // The third day has code 2, for which there is no shift plan.
  EXPECT_EQ(Plan(dlg, 2), kNoPlan);
  // Back again: the code of the unknown day survives the round.
  Button(dlg, IDC_PP_DAY_PLANS)->click();
  EXPECT_EQ(Plan(dlg, 2), QStringLiteral("Spät"));
  Button(dlg, IDC_PP_SHIFT_PLANS)->click();
  Choose(dlg, 2, QStringLiteral("Schicht 3"));
  EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Column(2, "shift_dp"), "1");
  // The third day was 2 and is now 3. The codes look the same for both usages; shift_dp tells them
  // apart.
  EXPECT_EQ(Column(2, "week0"), "1  3  3  ");
}

TEST_F(PeriodPlanDlgTest, CopyGivesASecondPlanWithTheSameDaysSumsAndFormulas)
{
  PeriodPlanRow plan = Cycle(3, "20261201", {1, 2, -1, -1, -1, -1, -1, 3});
  // Gives the plan a sum rule and a formula, so that the comparison of those columns below has
  // something to find.
  plan.sums[1] = {"8    9    0    0    100  ", "1", 480};
  plan.formulas = {{"Rest", "SO", "T1=T2"}};
  WritePeriodPlan(plan);
  CPeriodPlanDlg dlg;
  dlg.show();
  Button(dlg, IDC_PP_COPY)->click();
  // The copy is offered the number after 3 and no name. OK stays off until something is entered.
  EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_CODE), QStringLiteral("4"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_NAME), QString());
  EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(IDC_PP_CODE));
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  Edit(dlg, IDC_PP_NAME)->setText(QStringLiteral("Kopie"));
  Button(dlg, IDOK)->click();
  ASSERT_EQ(dlg.List().rowCount(), 2);
  EXPECT_EQ(dlg.List().currentRow(), 1);
  // Compares the raw columns, so a difference in padding would show as well.
  for (const char* column : {"week0", "week1", "nrdays", "startdate", "sum01", "sumtime1", "formel1", "shift_dp"})
    EXPECT_EQ(Column(4, column), Column(3, column)) << column;
  // Saving the copy must not rename the plan it was taken from.
  EXPECT_EQ(Column(3, "name"), "Zyklus 3");
}

TEST_F(PeriodPlanDlgTest, AddStartsWithoutTheShownPlansSumsAndFormulas)
{
  PeriodPlanRow plan = Cycle(3, "20261201", {1});
  plan.sums[1] = {"8    9    0    0    100  ", "1", 480};
  plan.formulas = {{"Rest", "SO", "T1=T2"}};
  WritePeriodPlan(plan);
  // Opens its own dialog on each call, so nothing is carried over in memory from one plan to the
  // next.
  const auto enterAndSave = [](const QString& code) {
    CPeriodPlanDlg dlg;
    dlg.show();
    Enter(dlg, code, QStringLiteral("Neu"), 1, QStringLiteral("01.12.26"));
    Choose(dlg, 0, QStringLiteral("Früh"));
    Button(dlg, IDOK)->click();
  };
  const char* const columns[] = {"sum01", "sumtime1", "formel1"};
  // Kept in memory, because plan 3 is deleted before the comparison.
  QStringList shown;
  for (const char* column : columns)
    shown << Column(3, column);
  enterAndSave(QStringLiteral("4"));  // plan 3 was shown first
  Exec(QStringLiteral("DELETE FROM cyclus WHERE code=3"));
  enterAndSave(QStringLiteral("5"));  // nothing was shown
  for (int c = 0; c < int(std::size(columns)); ++c) {
    EXPECT_EQ(Column(4, columns[c]), Column(5, columns[c])) << columns[c];
    // Agreement between plans 4 and 5 would also hold if both had taken over the sums and formula
    // of plan 3, so plan 4 must differ from it as well.
    EXPECT_NE(Column(4, columns[c]), shown[c]) << columns[c];
  }
}

TEST_F(PeriodPlanDlgTest, TypingReplacesTheProposedNumberAndAnotherPlansNumberIsRefused)
{
  WritePeriodPlan(Cycle(1, "20261201", {1}));
  CPeriodPlanDlg dlg;
  dlg.show();
  Button(dlg, IDC_PP_ADD)->click();
  QLineEdit* code = Edit(dlg, IDC_PP_CODE);
  // The field's text can contain mask placeholders, which have to be removed before comparing.
  EXPECT_EQ(CMaskEdit::StripPlaceholders(code->text()), QStringLiteral("2"));
  // One key has to replace the proposed 2 entirely; appended or inserted it would give 21 or 12.
  QTest::keyClick(code, '1');
  EXPECT_EQ(CMaskEdit::StripPlaceholders(code->text()), QStringLiteral("1"));
  Edit(dlg, IDC_PP_NAME)->setText(QStringLiteral("Neu"));
  Type(dlg, IDC_PP_LENGTH, QStringLiteral("1"));
  Type(dlg, IDC_PP_START, QStringLiteral("01.12.26"));
  MessageScript script;
  script.Expect(IDOK, QStringLiteral("Diese Nummer hat bereits ein anderer Periodenplan."));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(dlg.focusWidget(), code);
  // All names in one value: this shows both that no row was added and that plan 1 was not
  // overwritten with "Neu".
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(name) FROM cyclus"), QStringLiteral("Zyklus 1"));
}

TEST_F(PeriodPlanDlgTest, DeleteRemovesThePlanWithoutAQuestion)
{
  WritePeriodPlan(Cycle(1, "20261201", {1}));
  WritePeriodPlan(Cycle(2, "20261201", {2}));
  CPeriodPlanDlg dlg;
  dlg.show();
  SelectCode(dlg, 2);
  Button(dlg, IDC_PP_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code) FROM cyclus"), QStringLiteral("1"));
  EXPECT_EQ(dlg.List().rowCount(), 1);
  // After the deletion the remaining plan is shown.
  EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_NAME), QStringLiteral("Zyklus 1"));
  // A deletion sets the same mark as a save.
  EXPECT_TRUE(dlg.PlanStored());
}

TEST_F(PeriodPlanDlgTest, OnlyTheCurrentPlanCellIsADropListOfThePlans)
{
  WritePeriodPlan(Cycle(1, "20261201", {1, 2, 3}));
  CPeriodPlanDlg dlg;
  dlg.show();
  // The grid keeps a cell's type in the role after the display role's.
  const auto isDropList = [&dlg](int row) {
    return dlg.DayGrid().item(row, kColPlan)->data(Qt::UserRole + 1).toInt() == CGridBase::CELLTYPE_DROPLIST;
  };
  // Moving the current cell turns the new one into a drop list and the one left behind back into a
  // plain cell.
  dlg.DayGrid().setCurrentCell(1, kColPlan);
  EXPECT_TRUE(isDropList(1));
  dlg.DayGrid().setCurrentCell(2, kColPlan);
  EXPECT_FALSE(isDropList(1));
  ASSERT_TRUE(isDropList(2));
  // The combo box exists only while the cell is being edited, so editing has to start before the
  // search for it.
  ASSERT_TRUE(dlg.DayGrid().StartEdit());
  auto* choices = dlg.DayGrid().findChild<QComboBox*>();
  ASSERT_NE(choices, nullptr);
  // One entry for each of the three day plans from SetUp, with no extra entry for a day without a
  // plan.
  EXPECT_EQ(choices->count(), 3);
  EXPECT_EQ(choices->itemText(1), QStringLiteral("Spät"));
  // Leaving the plan column, and not just the row, also ends the drop list.
  dlg.DayGrid().setCurrentCell(0, kColWeekday);
  EXPECT_FALSE(isDropList(2));
}

TEST_F(PeriodPlanDlgTest, SubDialogsMarkAChangeOnlyAtFullAccess)
{
  WritePeriodPlan(Cycle(1, "20261201", {1, 2, 3}));
  // A sub-dialog blocks its click until it closes, so the action that operates it has to be
  // registered beforehand.
  ModalScript dialogs;
  const auto sumsOk = [](COvertimeSumDlg& sums) { static_cast<QAbstractButton*>(sums.GetDlgItem(IDOK))->click(); };
  const auto formulasOk = [](CFormulaEditorDlg& formulas) {
    EXPECT_TRUE(formulas.GetDlgItem(IDC_FE_COPY)->isHidden());
    formulas.Grid().SetCellText(kColFormula, 0, QStringLiteral("T1=T2"));
    static_cast<QAbstractButton*>(formulas.GetDlgItem(IDOK))->click();
  };
  // The read-only level comes first, on the same stored plan. The sub-dialogs open at both levels,
  // but their OK enables the editor's own OK at level 0 alone.
  for (const int level : {1, 0}) {
    GiveRight(QStringLiteral("MPG003"), level);
    CPeriodPlanDlg dlg;
    dlg.show();
    EXPECT_EQ(Button(dlg, IDC_PP_ADD)->isEnabled(), level == 0);
    EXPECT_EQ(Button(dlg, IDC_PP_DELETE)->isEnabled(), level == 0);
    dialogs.Expect<COvertimeSumDlg>(sumsOk);
    Button(dlg, IDC_PP_SUMS)->click();
    EXPECT_EQ(Button(dlg, IDOK)->isEnabled(), level == 0) << level;
    dialogs.Expect<CFormulaEditorDlg>(formulasOk);
    Button(dlg, IDC_PP_FORMULAS)->click();
    // At level 1 this button is disabled and the click has no effect.
    Button(dlg, IDOK)->click();
  }
  // Only the apply at full access stored the formula.
  EXPECT_EQ(Column(1, "formel1"), QString(20, u' ') + "T1=T2");
}

TEST_F(PeriodPlanDlgTest, TheMenuCommandsTargetOpensTheEditor)
{
  RegisterRulesWindows();
  ModalScript dialogs;
  // Registered before RunModal, which returns only after the dialog has been closed.
  dialogs.Expect<CPeriodPlanDlg>([](CPeriodPlanDlg& dlg) {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Periodenplan"));
    Button(dlg, IDCANCEL)->click();
  });
  // Opens the editor by its registered name and passes on the result of the dialog, here that of
  // the cancel button.
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CPeriodPlanDlg"), nullptr), IDCANCEL);
  // The registry is shared, so the windows registered here are taken out again for the tests that
  // follow.
  ShellRegistry().Clear();
}
