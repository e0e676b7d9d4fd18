// The day-plan editor against the test server: every value of a plan
// through the form and a copy, a new plan that starts empty, the checks
// with their messages, the delete check, rights with the sub-dialogs, and
// the menu command.

#include "support/Shot.h"
#include "calc/PlanWriter.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "rules/AccountAssignDlg.h"
#include "rules/BreakPlanDlg.h"
#include "rules/DayPlanDlg.h"
#include "rules/DayPlanVisDlg.h"
#include "rules/FormulaEditorDlg.h"
#include "rules/OvertimeSumDlg.h"
#include "rules/RoundingPlanDlg.h"
#include "rules/RulesWindows.h"
#include "shell/ShellRegistry.h"
#include "support/GridInput.h"
#include "support/LastPlaceClick.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Exercises the day-plan editor together with the tables a plan refers to. FullPlan stores plan 5
// with its break plans, rounding plan and function code and returns the same record; tests compare
// it with FormRecord for what the form holds and with LoadDayProgRecord for what was stored. The
// account and sum dialogs change the form's record and not the table, so storing is left to the
// editor's own OK button. The right MPG001 decides whether that button can be used, level 0 for
// full use and 1 for read only.
class DayPlanDlgTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"DayProg", "Breakgrp", "McDef", "RndGroup", "Cyclus", "Shift", "StaticID"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
  }
  void SetUp() override
  {
    // The other tables are emptied too, since a row left in cyclus could block the deletion of a
    // plan.
    for (const char* table : {"dayprog", "breakgrp", "mcdef", "rndgroup", "cyclus", "shift"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    GiveRight(QStringLiteral("MPG001"), 0);
  }

  // A plan with a value in every field, its break plans, rounding plan
  // and function code stored.
  static CDayProgRecord FullPlan()
  {
    // The values are number, automatic flag, duration, from, to and waiting time: plan 7 runs from
    // 12:00 to 12:30, plan 12 takes 45 minutes after six hours.
    WriteBreakPlan({7, 0, 30, 720, 750, 0});
    WriteBreakPlan({12, 1, 45, 0, 0, 360});
    WriteRoundingPlan(4, "Runden", {{1, 1, 420, 450, 436, 0}});
    AppendRow(QStringLiteral("McDef"), {{"Code", "9"}, {"Name", "Dienstgang"}});
    CDayProgRecord plan;
    plan.code = 5;
    plan.name = QStringLiteral("Spätdienst");
    plan.shortName = QStringLiteral("SD");
    plan.sollZeit = 481;
    plan.saldoMax = 600;
    plan.dayMin = 240;
    // Times count from midnight of the plan's day: 1560 is 2:00 of the next day, and -480 below is
    // 16:00 of the day before.
    plan.dayStart = 1320;
    plan.dayEnd = 1560;
    plan.kernStart = -90;
    plan.kernEnde = 960;
    plan.standStart = 420;
    plan.standEnde = 1080;
    plan.frameStart = -480;
    plan.frameEnde = 1800;
    plan.breakMin = 15;
    plan.breakMax = 90;
    plan.freeDay = true;
    plan.holiday = true;
    // The higher number comes first, so a form that sorted the break plans would be noticed.
    plan.breakPlans = {12, 7, kNoCode, kNoCode};
    plan.functionCode = 9;
    plan.rounding = 4;
    plan.color = 255;
    plan.accounts.windows[0] = {"1    2    3    4    100  ", -60, 1800, "30", "15", "5999"};
    plan.accounts.events.fill(QStringLiteral("0    "));
    plan.accounts.events[3] = "104  ";
    plan.sums[0] = {"8    9    0    0    100  ", -100, "1"};
    plan.formulas[0] = {"Rest", "T1=T2", "SO"};
    // Entries 0 and 149 are the first and the last of the 150 formula lines.
    plan.formulas[149] = {"letzte", "T3=T4", "MO"};
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. Anything but an
    // append would mean that plan 5 was already there.
    EXPECT_EQ(SaveDayProgRecord(plan), kSaveAppended);
    return plan;
  }

  template <class T = QWidget>
  static T* Item(CDayPlanDlg& dlg, int id) { return static_cast<T*>(dlg.GetDlgItem(id)); }
  static QLineEdit* Edit(CDayPlanDlg& dlg, int id) { return Item<QLineEdit>(dlg, id); }
  static QAbstractButton* Button(CAppDialog& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  static CTimeEdit* Time(CDayPlanDlg& dlg, int id) { return Item<CTimeEdit>(dlg, id); }
  static QString Rows() { return Scalar("SELECT GROUP_CONCAT(code ORDER BY code) FROM dayprog"); }
};
} // namespace

TEST_F(DayPlanDlgTest, EveryValueShowsAndACopyStoresASecondPlanWithThem)
{
  const CDayProgRecord plan = FullPlan();
  CDayPlanDlg dlg;
  dlg.show();
  ASSERT_EQ(dlg.List().rowCount(), 1);
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tagesplan"));
  // The comparison covers the account windows, sums and formulas too, which are edited in dialogs
  // of their own.
  EXPECT_EQ(dlg.FormRecord(), plan);
  EXPECT_EQ(Time(dlg, IDC_DP_KERN_START)->text(), QStringLiteral("- 1:30"));
  EXPECT_EQ(Item<QComboBox>(dlg, IDC_DP_BREAK1)->currentText(), QStringLiteral("Pause 12"));
  EXPECT_FALSE(Edit(dlg, IDC_DP_CODE)->isEnabled());
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  SaveShot(dlg, QStringLiteral("day-plan"));

  Button(dlg, IDC_DP_COPY)->click();
  EXPECT_TRUE(Edit(dlg, IDC_DP_CODE)->isEnabled());
  // The number after plan 5 is proposed; it can be edited until the first save and is locked from
  // then on.
  EXPECT_EQ(Edit(dlg, IDC_DP_CODE)->text(), QStringLiteral("6"));
  EXPECT_EQ(Edit(dlg, IDC_DP_NAME)->text(), QString());
  Edit(dlg, IDC_DP_NAME)->setText(QStringLiteral("Kopie"));
  Button(dlg, IDOK)->click();
  EXPECT_TRUE(dlg.IsSaved());
  EXPECT_FALSE(Edit(dlg, IDC_DP_CODE)->isEnabled());
  EXPECT_EQ(dlg.List().rowCount(), 2);

  CDayProgRecord copy;
  ASSERT_TRUE(LoadDayProgRecord(6, copy));
  // Apart from the number, the name and the short name, which copying empties, the stored copy
  // must equal its source.
  CDayProgRecord expected = plan;
  expected.code = 6;
  expected.name = QStringLiteral("Kopie");
  expected.shortName.clear();
  EXPECT_EQ(copy, expected);
  // The plan has both freeDay and holiday set, and this column then holds H.
  EXPECT_EQ(Scalar("SELECT freeday FROM dayprog WHERE code = 6"), QStringLiteral("H"));
}

TEST_F(DayPlanDlgTest, ANewPlanStartsEmptyBlocksIncluded)
{
  CDayPlanDlg dlg;
  dlg.show();
  // No plan yet: nothing to propose, and an empty number is plan 0.
  Button(dlg, IDC_DP_ADD)->click();
  EXPECT_EQ(Edit(dlg, IDC_DP_CODE)->text(), QString());
  Edit(dlg, IDC_DP_NAME)->setText(QStringLiteral("Null"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Rows(), QStringLiteral("0"));

  FullPlan();
  CDayPlanDlg again;
  again.show();
  // Plan 0 is now in row 0 and plan 5 in row 1. Plan 5 must be showing when the add button is
  // clicked, because the point is that none of its values or blocks stay behind in the new plan.
  again.List().setCurrentCell(1, 0);
  ASSERT_EQ(again.FormRecord().code, 5);
  Button(again, IDC_DP_ADD)->click();
  EXPECT_EQ(Edit(again, IDC_DP_CODE)->text(), QStringLiteral("6"));
  EXPECT_TRUE(Button(again, IDOK)->isEnabled());
  Edit(again, IDC_DP_NAME)->setText(QStringLiteral("Neu"));
  Button(again, IDOK)->click();
  CDayProgRecord stored;
  ASSERT_TRUE(LoadDayProgRecord(6, stored));
  CDayProgRecord expected;
  expected.code = 6;
  expected.name = QStringLiteral("Neu");
  // Empty event fields are stored in their five places.
  for (const QString& event : stored.accounts.events)
    EXPECT_EQ(event.trimmed(), QString());
  // Taken over from the stored record because five blanks differ from the empty default; the loop
  // above has checked that the fields hold nothing else.
  expected.accounts.events = stored.accounts.events;
  EXPECT_EQ(stored, expected);
}

TEST_F(DayPlanDlgTest, RefusedInputShowsItsMessageAndStoresNothing)
{
  FullPlan();
  // Each case spoils one thing in a new plan that would otherwise be accepted under number 6 and
  // the name "Neu". The focus entry is the field the user is sent back to.
  const struct {
    const char* what;
    std::function<void(CDayPlanDlg&)> change;
    const char* message;
    int focus;
  } cases[] = {
    {"number below 0", [](CDayPlanDlg& d) { Edit(d, IDC_DP_CODE)->setText("-1"); }, "Fehlerhafte Eingabe", IDC_DP_CODE},
    {"number in use", [](CDayPlanDlg& d) { Edit(d, IDC_DP_CODE)->setText("5"); }, "bereits ein anderer Tagesplan",
     IDC_DP_CODE},
    {"core time unreadable", [](CDayPlanDlg& d) { Time(d, IDC_DP_KERN_END)->setText("_1:3_"); }, "Fehlerhafte Eingabe",
     IDC_DP_KERN_END},
    {"break length unreadable", [](CDayPlanDlg& d) { Time(d, IDC_DP_BREAK_MAX)->setText("_1:3_"); },
     "Fehlerhafte Eingabe", IDC_DP_BREAK_MAX},
    {"blank name", [](CDayPlanDlg& d) { Edit(d, IDC_DP_NAME)->setText("  "); }, "Bitte einen Bezeichner eingeben.",
     IDC_DP_NAME},
    {"day end 23:59", [](CDayPlanDlg& d) { Time(d, IDC_DP_DAY_END)->SetMinutes(1439); }, "Für Tagesende bitte nur",
     IDC_DP_DAY_END},
  };
  for (const auto& c : cases) {
    CDayPlanDlg dlg;
    dlg.show();
    Button(dlg, IDC_DP_ADD)->click();
    Edit(dlg, IDC_DP_NAME)->setText(QStringLiteral("Neu"));
    c.change(dlg);
    MessageScript script;
    script.Expect(IDOK, QString::fromUtf8(c.message));
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Rows(), QStringLiteral("5")) << c.what;
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(c.focus)) << c.what;
    EXPECT_FALSE(dlg.IsSaved()) << c.what;
  }
  // Day ends at midnight and from 24:00 on pass.
  for (const int dayEnd : {0, 1440, 1560}) {
    // Plan 5 starts out with 1560, so 0 comes first and 1560 last: each pass changes the field and
    // thereby enables OK, which is off on a plan just shown.
    CDayPlanDlg dlg;
    dlg.show();
    Time(dlg, IDC_DP_DAY_END)->SetMinutes(dayEnd);
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Scalar("SELECT dayend FROM dayprog WHERE code = 5"), QString::number(dayEnd));
  }
}

// A clerk double-clicks on the minutes of a time field and types a time: it
// is stored as typed, the double click having selected the whole time, in
// the day plan and the break plan alike. A colon after one digit of the
// hours ends them.
TEST_F(DayPlanDlgTest, ATimeTypedAfterADoubleClickOnItsMinutesIsStoredAsTyped)
{
  FullPlan();  // with break plan 7: 0:30 from 12:00 to 12:30
  // FullPlan stores 240 here, but the first case expects to find " 0:00".
  Exec("UPDATE dayprog SET daymin = 0");
  // The cases build on each other through the table: the 60 stored by the first is the " 1:00"
  // shown by the second, so their order matters. "+9:15" also replaces the minus sign of -90,
  // giving 9 * 60 + 15 = 555.
  const struct {
    bool breakPlan;  // else the day plan
    int id;
    const char* shown;  // before the double click: as the case before stored it
    const char* typed;
    const char* text;  // after typing
    const char* column;
    int stored;
  } cases[] = {
    {false, IDC_DP_DAY_MIN, " 0:00", "1:00", " 1:00", "daymin", 60},
    {false, IDC_DP_DAY_MIN, " 1:00", "0:30", " 0:30", "daymin", 30},
    {false, IDC_DP_SOLL, " 8:01", "8:00", " 8:00", "sollzeit", 480},
    {false, IDC_DP_SOLL, " 8:00", "0745", "07:45", "sollzeit", 465},
    {false, IDC_DP_KERN_START, "- 1:30", "+9:15", "  9:15", "kernstart", 555},
    {true, IDC_BP_DURATION, " 0:30", "1:00", " 1:00", "mintotake", 60},
    {true, IDC_BP_TO, "12:30", "13:00", "13:00", "todate", 780},
    {true, IDC_BP_FROM, "12:00", "9:45", " 9:45", "fromdate", 585},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " into " + c.column);
    // Held by the base class that both editors share, and created anew for each case so that it
    // shows the value stored by the one before.
    std::unique_ptr<CMasterDataDlg> dlg;
    if (c.breakPlan)
      dlg = std::make_unique<CBreakPlanDlg>();
    else
      dlg = std::make_unique<CDayPlanDlg>();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    SelectRowOfCode(dlg->List(), c.breakPlan ? 7 : 5);
    auto* field = static_cast<QLineEdit*>(dlg->GetDlgItem(c.id));
    ASSERT_EQ(field->text(), c.shown);
    DoubleClickLastPlace(field);
    // The whole text must be selected, leading blank or sign included; otherwise old and typed
    // digits would mix.
    EXPECT_EQ(field->selectedText(), c.shown);
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    EXPECT_EQ(field->text(), c.text);
    QTest::mouseClick(Button(*dlg, IDOK), Qt::LeftButton);
    const QString table = c.breakPlan ? QStringLiteral("breakgrp WHERE code = 7") : QStringLiteral("dayprog");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.column), table)),
              QString::number(c.stored));
  }
}

TEST_F(DayPlanDlgTest, APlanInUseStaysAndAnUnusedOneIsDeleted)
{
  FullPlan();
  // The cycle is made of day plans 3 and 5, so plan 5 counts as used until cyclus is emptied.
  WritePeriodPlan(Cycle(1, "20240101", {3, 5}, 0, 4));
  CDayPlanDlg dlg;
  dlg.show();
  {
    MessageScript script;
    // The use is reported after the question has been answered with yes, so both boxes appear.
    script.Expect(IDYES, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
    script.Expect(IDOK, QStringLiteral("Dieser Tagesplan wird noch verwendet."));
    Button(dlg, IDC_DP_DELETE)->click();
  }
  EXPECT_EQ(Rows(), QStringLiteral("5"));
  Exec("DELETE FROM cyclus");
  {
    MessageScript script;
    script.Expect(IDYES, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
    Button(dlg, IDC_DP_DELETE)->click();
  }
  // GROUP_CONCAT over no rows is NULL, read here as an empty string.
  EXPECT_EQ(Rows(), QString());
  EXPECT_EQ(dlg.List().rowCount(), 0);
}

TEST_F(DayPlanDlgTest, SubDialogsOpenForAReadOnlyUserButNothingCanBeSaved)
{
  FullPlan();
  GiveRight(QStringLiteral("MPG005"), 1);
  GiveRight(QStringLiteral("MPG006"), 1);
  // The level of MPG001 is what changes between the passes; MPG005 and MPG006 stay at read only in
  // both.
  for (const int level : {0, 1}) {
    GiveRight(QStringLiteral("MPG001"), level);
    CDayPlanDlg dlg;
    dlg.show();
    for (const int id : {IDC_DP_ADD, IDC_DP_DELETE, IDC_DP_COPY})
      EXPECT_EQ(Button(dlg, id)->isEnabled(), level == 0) << id;
    // The expected dialogs stand in the order in which the buttons are clicked below; changing one
    // list means changing the other.
    ModalScript dialogs;
    dialogs.Expect<CAccountAssignDlg>([](CAccountAssignDlg& sub) {
      static_cast<CTimeEdit*>(sub.GetDlgItem(WindowFromId(2)))->SetMinutes(600);
      static_cast<QAbstractButton*>(sub.GetDlgItem(IDOK))->click();
    });
    dialogs.Expect<CFormulaEditorDlg>([](CFormulaEditorDlg& sub) {
      EXPECT_EQ(sub.m_nPlanCode, 5);
      EXPECT_EQ(sub.m_nLineCount, 150);
      static_cast<QAbstractButton*>(sub.GetDlgItem(IDOK))->click();
    });
    dialogs.Expect<COvertimeSumDlg>([](COvertimeSumDlg& sub) {
      static_cast<QLineEdit*>(sub.GetDlgItem(SumFactorId(1)))->setText(QStringLiteral("50"));
      static_cast<QAbstractButton*>(sub.GetDlgItem(IDOK))->click();
    });
    dialogs.Expect<CDayPlanVisDlg>([](CDayPlanVisDlg& sub) {
      EXPECT_EQ(sub.m_nPlanCode, 5);
      static_cast<QAbstractButton*>(sub.GetDlgItem(IDCANCEL))->click();
    });
    dialogs.Expect<CBreakPlanDlg>([](CBreakPlanDlg& sub) { Button(sub, IDCANCEL)->click(); });
    dialogs.Expect<CRoundingPlanDlg>([](CRoundingPlanDlg& sub) { Button(sub, IDCANCEL)->click(); });
    for (const int id : {IDC_DP_ACCOUNTS, IDC_DP_FORMULAS, IDC_DP_SUMS, IDC_DP_VISUALISATION, IDC_DP_BREAK_PLANS,
                         IDC_DP_ROUNDING_PLANS})
      Button(dlg, id)->click();
    // OK in the sub-dialogs reached the form at both levels: 600 is the 10:00 set in window 2, and
    // 50 the factor of sum 1. Read only takes effect at the editor's own OK button.
    EXPECT_EQ(dlg.FormRecord().accounts.windows[2].from, 600);
    EXPECT_EQ(SumFactor(dlg.FormRecord().sums[1].text), QStringLiteral("50"));
    EXPECT_EQ(Button(dlg, IDOK)->isEnabled(), level == 0) << level;
  }
}

TEST_F(DayPlanDlgTest, TheMenuCommandsTargetOpensTheEditor)
{
  RegisterRulesWindows();
  ModalScript dialogs;
  // The dialog's result comes back through RunModal, so cancelling here yields the IDCANCEL
  // expected below.
  dialogs.Expect<CDayPlanDlg>([](CDayPlanDlg& dlg) { Button(dlg, IDCANCEL)->click(); });
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CDayPlanDlg"), nullptr), IDCANCEL);
  // The registry outlives this test, so its entries are taken out again.
  ShellRegistry().Clear();
}
