// The shift-plan editor against the test server: a plan of three shifts
// stored as the engine reads it and loaded back, the refusals, stored
// values the editor meets (no time, no day plan), copy, and deletion
// refused while a period plan of shift plans names the plan.

#include "calc/PlanData.h"
#include "calc/PlanWriter.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "rules/RulesWindows.h"
#include "rules/ShiftPlanDlg.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>

namespace {
// Edits shift plans in the dialog as a user would and compares the result with the row in the
// shift table, and once with what the engine's loader returns. Each test starts without shift
// plans and period plans but with four day plans, and adds the stored rows it needs before the
// dialog is built, because the dialog shows the first plan as soon as it opens. Questions and
// messages are scripted ahead of the click that raises them. In the list, GetCellText takes the
// column first, while setCurrentCell takes the row first.
class ShiftPlanDlgTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    // This static function hides the one of the base class, so the base has to be called by hand.
    DbTest::SetUpTestSuite();
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("StaticID")));
  }
  void SetUp() override
  {
    Exec(QStringLiteral("DROP TABLE IF EXISTS shift, dayprog, cyclus"));
    // Code order differs from name order.
    for (const auto& [code, name] : {std::pair{1, "Normal"}, {2, "Früh"}, {3, "Spät"}, {4, "Nacht"}}) {
      // Früh is first by name but has code 2, so a list position stored in place of a code would
      // show up in the tests.
      DayPlanRow plan;
      plan.code = code;
      plan.name = QString::fromUtf8(name);
      WriteDayPlan(plan);
    }
    GiveRight(QStringLiteral("MPG002"), 0);
  }

  static QLineEdit* Edit(CShiftPlanDlg& dlg, int id) { return static_cast<QLineEdit*>(dlg.GetDlgItem(id)); }
  static QComboBox* List(CShiftPlanDlg& dlg, int id) { return static_cast<QComboBox*>(dlg.GetDlgItem(id)); }
  static QAbstractButton* Button(CShiftPlanDlg& dlg, int id)
  {
    return static_cast<QAbstractButton*>(dlg.GetDlgItem(id));
  }
  static void ChooseDayPlan(CShiftPlanDlg& dlg, int id, const QString& name)
  {
    QComboBox* list = List(dlg, id);
    list->setCurrentText(name);
    // QComboBox emits activated only when a user chooses, so a change made by code has to send it
    // itself.
    emit list->activated(list->currentIndex());
  }
  static QString Stored(int code, const char* column)
  {
    return Scalar(QStringLiteral("SELECT `%1` FROM shift WHERE code=%2").arg(column).arg(code));
  }
};
} // namespace

TEST_F(ShiftPlanDlgTest, ThreeShiftsAreStoredAsTheEngineReadsThemAndLoadBack)
{
  {
    CShiftPlanDlg dlg;
    dlg.show();
    // The lists show the day plans in name order.
    EXPECT_EQ(List(dlg, IDC_SP_DAY_PLAN)->itemText(0), QStringLiteral("Früh"));
    Button(dlg, IDC_SP_ADD)->click();
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SP_CODE), QString());
    Edit(dlg, IDC_SP_CODE)->setText(QStringLiteral("7"));
    Edit(dlg, IDC_SP_NAME)->setText(QStringLiteral("Drei Schichten"));
    const struct {
      const char* until;
      const char* plan;
    } rows[] = {{"06:00", "Nacht"}, {"14:00", "Früh"}, {"22:00", "Spät"}};
    for (int k = 0; k < 3; ++k) {
      // The rows of the dialog have consecutive ids, so the first id plus k addresses row k.
      Edit(dlg, IDC_SP_TIME + k)->setText(QString::fromLatin1(rows[k].until));
      ChooseDayPlan(dlg, IDC_SP_DAY_PLAN + k, QString::fromUtf8(rows[k].plan));
    }
    ChooseDayPlan(dlg, IDC_SP_STD_DAY_PLAN, QStringLiteral("Normal"));
    Button(dlg, IDOK)->click();
    ASSERT_EQ(dlg.List().rowCount(), 1);
    EXPECT_EQ(dlg.List().GetCellText(1, 0), QStringLiteral("Drei Schichten"));
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  }
  // Ten fields of four characters, right-aligned, in minutes since midnight: 06:00 is 360, 14:00
  // is 840 and 22:00 is 1320. A full field touches its neighbour, so the text can only be split by
  // position. Rows without a time store 0.
  EXPECT_EQ(Stored(7, "totimes"), " 360 8401320   0   0   0   0   0   0   0");
  // Rows left at the first name of the list store that plan.
  EXPECT_EQ(Stored(7, "tp"), "4   2   3   2   2   2   2   2   2   2   ");
  EXPECT_EQ(Stored(7, "stdtp"), "1");
  CShiftPlan engine;
  ASSERT_TRUE(LoadShiftPlan(7, engine));
  EXPECT_EQ(engine.StdTp, 1);
  EXPECT_EQ(engine.toTimes.left(12), " 360 8401320");

  CShiftPlanDlg dlg;
  dlg.show();
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SP_NAME), QStringLiteral("Drei Schichten"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SP_TIME + 1), QStringLiteral("14:00"));
  EXPECT_EQ(List(dlg, IDC_SP_DAY_PLAN)->currentText(), QStringLiteral("Nacht"));
  EXPECT_EQ(List(dlg, IDC_SP_DAY_PLAN + 2)->currentText(), QStringLiteral("Spät"));
  EXPECT_EQ(List(dlg, IDC_SP_STD_DAY_PLAN)->currentText(), QStringLiteral("Normal"));
  // Filling the fields from the database must not count as a change by the user.
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
}

TEST_F(ShiftPlanDlgTest, StoredValuesWithoutTimeOrDayPlanLoadAsEmptyOrFirstName)
{
  // An old row: tp in "%4d" and short, a time stored as -1, no stdTp.
  AppendRow(QStringLiteral("Shift"), {{"Code", "2"}, {"Name", "Alt"}, {"toTimes", " 360  -1"}, {"tp", "   3   0"}});
  CShiftPlanDlg dlg;
  dlg.show();
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SP_TIME), QStringLiteral(" 6:00"));
  // A stored -1 and a field beyond the end of the text both mean no time; this one shows as empty
  // and is written back as 0.
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SP_TIME + 1), QString());
  EXPECT_EQ(List(dlg, IDC_SP_DAY_PLAN)->currentText(), QStringLiteral("Spät"));
  EXPECT_EQ(List(dlg, IDC_SP_DAY_PLAN + 1)->currentText(), QStringLiteral("Früh"));
  EXPECT_EQ(List(dlg, IDC_SP_STD_DAY_PLAN)->currentText(), QStringLiteral("Früh"));
  Edit(dlg, IDC_SP_NAME)->setText(QStringLiteral("Neu"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Stored(2, "totimes"), " 360   0   0   0   0   0   0   0   0   0");
  // The row is rewritten left-aligned. Its second plan was 0, the list stood on Früh for it, and
  // so storing the row gives it code 2.
  EXPECT_EQ(Stored(2, "tp").left(8), "3   2   ");
}

TEST_F(ShiftPlanDlgTest, RefusalsSayWhyAndLeaveTableAndListAlone)
{
  AppendRow(QStringLiteral("Shift"), {{"Code", "1"}, {"Name", "Eins"}, {"toTimes", " 360"}, {"tp", "1   "}});
  CShiftPlanDlg dlg;
  dlg.show();
  MessageScript script;
  const struct {
    const char* what;
    const char* code;
    const char* name;
    const char* time;
    const char* message;
    // The time cases use the fifth row, so a check of the first row alone would not pass.
    int focus;
  } cases[] = {
    {"number 0", "0", "Neu", "08:00", "Fehlerhafte Eingabe", IDC_SP_CODE},
    {"blank name", "2", "  ", "08:00", "Bitte einen Bezeichner eingeben.", IDC_SP_NAME},
    {"half a time", "2", "Neu", "1_:__", "Fehlerhafte Eingabe", IDC_SP_TIME + 4},
    {"no such hour", "2", "Neu", "25:00", "Fehlerhafte Eingabe", IDC_SP_TIME + 4},
  };
  // All cases run in one dialog, and each sets all three fields, so nothing wrong is left over
  // from the case before.
  for (const auto& c : cases) {
    Edit(dlg, IDC_SP_CODE)->setText(QString::fromLatin1(c.code));
    Edit(dlg, IDC_SP_NAME)->setText(QString::fromLatin1(c.name));
    Edit(dlg, IDC_SP_TIME + 4)->setText(QString::fromLatin1(c.time));
    script.Expect(IDOK, QString::fromUtf8(c.message));
    Button(dlg, IDOK)->click();
    ASSERT_FALSE(script.Shown().empty()) << c.what;
    EXPECT_EQ(script.Shown().back().title, QStringLiteral("Fehler")) << c.what;
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(c.focus)) << c.what;
  }
  // The joined text shows in one comparison that there is still a single row and that its number,
  // name and times are the old ones.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(code, name, totimes)) FROM shift"), QStringLiteral("1Eins 360"));
  ASSERT_EQ(dlg.List().rowCount(), 1);
  EXPECT_EQ(dlg.List().GetCellText(1, 0), QStringLiteral("Eins"));
}

TEST_F(ShiftPlanDlgTest, CopyKeepsTheRowsUnderTheNextNumber)
{
  AppendRow(QStringLiteral("Shift"),
            {{"Code", "5"}, {"Name", "Fünf"}, {"toTimes", " 360 840"}, {"tp", "4   3   "}, {"stdTp", "2"}});
  CShiftPlanDlg dlg;
  dlg.show();
  Button(dlg, IDC_SP_COPY)->click();
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SP_CODE), QStringLiteral("6"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SP_NAME), QString());
  // A copy cannot be stored until it has been given a name, which the copy leaves empty.
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  Edit(dlg, IDC_SP_NAME)->setText(QStringLiteral("Sechs"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Stored(6, "totimes").left(8), " 360 840");
  EXPECT_EQ(Stored(6, "tp").left(8), "4   3   ");
  EXPECT_EQ(Stored(6, "stdtp"), "2");
  EXPECT_EQ(dlg.List().rowCount(), 2);
}

TEST_F(ShiftPlanDlgTest, APlanThatAPeriodPlanNamesCannotBeDeleted)
{
  AppendRow(QStringLiteral("Shift"), {{"Code", "1"}, {"Name", "Eins"}});
  AppendRow(QStringLiteral("Shift"), {{"Code", "2"}, {"Name", "Zwei"}});
  // Plan 2 stands in the second week of a seven-day cycle of shift plans;
  // a cycle of day plans names 1.
  WritePeriodPlan(Cycle(1, "20261201", {0, 0, 0, 0, 0, 0, 0, 2}, 1, 4));
  // Plan 2 is the eighth entry, so with seven days it lies beyond the length of the cycle. It
  // still counts as used; a search limited to nrdays would miss it.
  Exec(QStringLiteral("UPDATE cyclus SET nrdays=7 WHERE code=1"));
  // The last argument 0 makes this a cycle of day plans. Its 1 is day plan 1, so shift plan 1
  // remains free to be deleted.
  WritePeriodPlan(Cycle(2, "20261201", {1}, 0));
  CShiftPlanDlg dlg;
  dlg.show();
  MessageScript script;
  // The question comes first and the refusal only after Yes, so both answers have to be scripted
  // in this order.
  script.Expect(IDYES, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
  script.Expect(IDOK, QStringLiteral("Dieser Schichtplan wird noch verwendet. Eine Löschung ist daher nicht möglich."));
  dlg.List().setCurrentCell(1, 0);
  Button(dlg, IDC_SP_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM shift"), QStringLiteral("2"));

  script.Expect(IDYES, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
  dlg.List().setCurrentCell(0, 0);
  Button(dlg, IDC_SP_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code) FROM shift"), QStringLiteral("2"));
  // After a deletion the editor moves on to the plan that is left.
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SP_NAME), QStringLiteral("Zwei"));
}

TEST_F(ShiftPlanDlgTest, ReadOnlyOnlyShowsAndTheMenuOpensTheEditor)
{
  AppendRow(QStringLiteral("Shift"), {{"Code", "1"}, {"Name", "Eins"}});
  GiveRight(QStringLiteral("MPG002"), 1);
  RegisterRulesWindows();
  ModalScript dialogs;
  // The script runs while RunModal waits below, so it has to be in place before that call, and it
  // must close the dialog or the call would not return.
  dialogs.Expect<CShiftPlanDlg>([](CShiftPlanDlg& dlg) {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Schichtplan"));
    EXPECT_FALSE(Button(dlg, IDC_SP_ADD)->isEnabled());
    EXPECT_FALSE(Button(dlg, IDC_SP_DELETE)->isEnabled());
    Edit(dlg, IDC_SP_NAME)->setText(QStringLiteral("Geändert"));
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
    // Calling the store directly shows that the level is checked there too and not only by the
    // disabled button.
    EXPECT_EQ(dlg.SaveRecord(), -1);
    Button(dlg, IDCANCEL)->click();
  });
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CShiftPlanDlg"), nullptr), IDCANCEL);
  // The registry is global; without this the windows would stay registered for later tests.
  ShellRegistry().Clear();
  EXPECT_EQ(Stored(1, "name"), QStringLiteral("Eins"));
}
