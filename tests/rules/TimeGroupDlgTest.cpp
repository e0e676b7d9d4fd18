// The time-group editor against the test server: a group with every value
// stored, shown again and read by the engine; the refusals; a group whose
// period plan is gone; copy; deletion refused while the group is in use;
// the lists built again after their editors stored; the access levels.

#include "calc/PlanData.h"
#include "calc/PlanWriter.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/gui/MaskedEdit.h"
#include "common/gui/NumberEdit.h"
#include "rules/DayPlanDlg.h"
#include "rules/FormulaEditorDlg.h"
#include "rules/OvertimeSumDlg.h"
#include "rules/PeriodPlanDlg.h"
#include "rules/RulesWindows.h"
#include "rules/TimeGroupDlg.h"
#include "shell/ShellRegistry.h"
#include "support/GridInput.h"
#include "support/Shot.h"
#include "support/LastPlaceClick.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
class TimeGroupDlgTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    // These tables are created once for the suite and are not dropped between tests, unlike those
    // in SetUp.
    for (const char* name : {"StaticID", "GeneralOptions", "Breakgrp", "McDef", "RndGroup", "Shift"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
  }
  void SetUp() override
  {
    Exec(QStringLiteral("DROP TABLE IF EXISTS departm, dayprog, cyclus, holiday, persstam, tgchange"));
    // By name the order is Früh, Nacht, Spät, so position and code differ for the last two.
    for (const auto& [code, name] : {std::pair{1, "Früh"}, {2, "Spät"}, {3, "Nacht"}}) {
      DayPlanRow plan;
      plan.code = code;
      plan.name = QString::fromUtf8(name);
      WriteDayPlan(plan);
    }
    WritePeriodPlan(Cycle(1, "20261201", {1}));
    WritePeriodPlan(Cycle(2, "20261201", {2}));
    // Bayern has two rows, as a group with several holidays would, and must still appear once in
    // the choice list.
    for (const auto& [code, group] : {std::pair{5, "Bayern"}, {5, "Bayern"}, {6, "Hessen"}})
      AppendRow(QStringLiteral("Holiday"), {{"Code", QString::number(code)}, {"sgroup", group}});
    GiveRight(QStringLiteral("MPG004"), 0);
  }

  template <class T>
  static T* Item(CTimeGroupDlg& dlg, int id)
  {
    return static_cast<T*>(dlg.GetDlgItem(id));
  }
  static QAbstractButton* Button(CTimeGroupDlg& dlg, int id) { return Item<QAbstractButton>(dlg, id); }
  static QComboBox* Combo(CTimeGroupDlg& dlg, int id) { return Item<QComboBox>(dlg, id); }
  static void Type(CTimeGroupDlg& dlg, int id, const QString& text) { Item<QLineEdit>(dlg, id)->setText(text); }
  static void TypeCap(CTimeGroupDlg& dlg, int id, const QString& text)
  {
    // The caps are masked fields, so their text goes in and out with the sign and the padding
    // blanks, such as "+ 10:30".
    Item<CMaskedEdit>(dlg, id)->SetInputText(text);
  }
  static QString Cap(CTimeGroupDlg& dlg, int id) { return Item<CMaskedEdit>(dlg, id)->GetInputText(); }
  // The user chooses the entry of the text.
  static void Choose(CTimeGroupDlg& dlg, int id, const QString& text)
  {
    QComboBox* combo = Combo(dlg, id);
    const int index = combo->findText(text);
    // ASSERT leaves only this helper, not the test that called it; the failure is recorded and the
    // test goes on.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  static QStringList Entries(CTimeGroupDlg& dlg, int id)
  {
    QStringList entries;
    for (int i = 0; i < Combo(dlg, id)->count(); ++i)
      entries << Combo(dlg, id)->itemText(i);
    return entries;
  }
  static void SelectCode(CTimeGroupDlg& dlg, int code) { SelectRowOfCode(dlg.List(), code); }
  static QString Column(int code, const QString& column)
  {
    return Scalar(QStringLiteral("SELECT `%1` FROM departm WHERE code=%2").arg(column).arg(code));
  }
  static CTimeGroupData EngineGroup(int code)
  {
    CDbTable table;
    // ASSERT cannot be used in a function that returns a value, so a group that is not found is
    // reported here and the read below still runs.
    EXPECT_TRUE(table.Open(QStringLiteral("Departm")) && table.SeekInt(code));
    return ReadTimeGroup(table);
  }
  // The default period plan 1 is one that SetUp writes; a test passes another code to get a
  // different plan or one that does not exist.
  static TimeGroupRow Group(int code, int cyclus = 1)
  {
    TimeGroupRow group;
    group.code = code;
    group.cyclus = cyclus;
    return group;
  }
  static void AddPerson(int fileNr, const QString& name, int timeGroup)
  {
    // Time1 is the person's standard group. Later changes of group are rows of TGChange and are
    // added by the test that needs them.
    AppendRow(QStringLiteral("PersStam"),
              {{"FileNr", QString::number(fileNr)}, {"Name", name}, {"Time1", QString::number(timeGroup)}});
  }
};

// The user's choices of the group that the first test stores.
void FillEveryField(CTimeGroupDlg& dlg)
{
  // The two dialogs are scripted in the order in which their buttons are clicked at the end, sums
  // before formulas. The script must live until then, so it is a local of the whole function.
  ModalScript dialogs;
  dialogs.Expect<COvertimeSumDlg>([](COvertimeSumDlg& sums) {
    // Sum 1 gets a threshold of eight hours, which is stored as 480 minutes in sumtime1, and the
    // tick below becomes check01.
    static_cast<CMaskedEdit*>(sums.GetDlgItem(SumThresholdId(1)))->SetInputText(QStringLiteral("  8:00"));
    static_cast<QCheckBox*>(sums.GetDlgItem(SumNoBalanceId(1)))->setChecked(true);
    static_cast<CNumberEdit*>(sums.GetDlgItem(SumAccountId(1, 0)))->SetNumberText(QStringLiteral("12"));
    static_cast<QLineEdit*>(sums.GetDlgItem(SumFactorId(1)))->setText(QStringLiteral("50"));
    static_cast<QAbstractButton*>(sums.GetDlgItem(IDOK))->click();
  });
  dialogs.Expect<CFormulaEditorDlg>([](CFormulaEditorDlg& formulas) {
    // Only remark and formula are filled in row 1. The engine later sees this row as two blanks, a
    // # and the formula, without the remark.
    formulas.Grid().SetCellText(kColFormula, 1, QStringLiteral("T1=T2"));
    formulas.Grid().SetCellText(kColRemark, 1, QStringLiteral("Rest"));
    static_cast<QAbstractButton*>(formulas.GetDlgItem(IDOK))->click();
  });
  QAbstractButton* add = static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_TG_ADD));
  add->click();
  static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_TG_CODE))->setText(QStringLiteral("3"));
  static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_TG_NAME))->setText(QStringLiteral("Büro"));
  static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_TG_END_CALC))->setText(QStringLiteral("15"));
  // A sign, three places for the hours and two for the minutes: 10:30 becomes 630 and -5:00
  // becomes -300.
  static_cast<CMaskedEdit*>(dlg.GetDlgItem(IDC_TG_SALDO_MAX))->SetInputText(QStringLiteral("+ 10:30"));
  static_cast<CMaskedEdit*>(dlg.GetDlgItem(IDC_TG_SALDO_MIN))->SetInputText(QStringLiteral("-  5:00"));
  // The first holiday plan has an id of its own and the others count on from the second, so T2 + 4
  // is the sixth plan and ends up in tphol6.
  const std::pair<int, const char*> choices[] = {
    {IDC_TG_PERIOD_PLAN, "Zyklus 2"}, {IDC_TG_CAPPING, "Monatswechsel"}, {IDC_TG_SCHOOL_HOLIDAY, "Schule"},
    {IDC_TG_HOLIDAY_GROUP, "Hessen"}, {IDC_TG_PRE_HOLIDAY, "Spät"},      {IDC_TG_HOLIDAY_T1, "Früh"},
    {IDC_TG_HOLIDAY_T2 + 4, "Nacht"},
  };
  for (const auto& [id, text] : choices) {
    QComboBox* combo = static_cast<QComboBox*>(dlg.GetDlgItem(id));
    // A text that is not in the list gives index -1 and clears the choice; the comparison of the
    // stored columns would then fail.
    combo->setCurrentIndex(combo->findText(QString::fromUtf8(text)));
    emit combo->activated(combo->currentIndex());
  }
  static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_TG_SUMS))->click();
  static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_TG_FORMULAS))->click();
}
} // namespace

TEST_F(TimeGroupDlgTest, EveryFieldIsStoredShownAgainAndReadByTheEngine)
{
  // The school-holiday list offers the existing time groups, so there has to be a group named
  // Schule before the dialog opens.
  WriteTimeGroup(Group(7));
  Exec(QStringLiteral("UPDATE departm SET name='Schule'"));
  {
    CTimeGroupDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Zeitgruppen"));
    FillEveryField(dlg);
    // A click on a disabled button does nothing, so this stops the test here instead of letting it
    // fail later on missing values.
    ASSERT_TRUE(Button(dlg, IDOK)->isEnabled());
    Button(dlg, IDOK)->click();
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
    ASSERT_EQ(dlg.List().rowCount(), 2);
    // The school-holiday choice survives the store, and the new group is listed there.
    EXPECT_EQ(Combo(dlg, IDC_TG_SCHOOL_HOLIDAY)->currentText(), QStringLiteral("Schule"));
    // The entry for none comes first, then the groups by name, including the one just stored.
    EXPECT_EQ(Entries(dlg, IDC_TG_SCHOOL_HOLIDAY), QStringList({"<keine>", "Büro", "Schule"}));
    // OK is disabled at this point, so a second click must change nothing in the row checked
    // below.
    Button(dlg, IDOK)->click();
  }
  // Choices are stored as codes and not as positions: Schule is 7, Hessen 6, Spät 2 and Nacht 3.
  // An open holiday plan is 0.
  const std::pair<const char*, const char*> stored[] = {
    {"name", "Büro"},   {"calctype", "0"}, {"endcalc", "15"}, {"flex", "1"},    {"saldomax", "630"},
    {"saldomin", "-300"}, {"schoolhol", "7"}, {"holgroup", "6"}, {"cyclus", "2"}, {"tpprehol", "2"},
    {"tphol", "1"},      {"tphol2", "0"},   {"tphol6", "3"},   {"sumtime1", "480"}, {"check01", "1"},
  };
  for (const auto& [column, value] : stored)
    EXPECT_EQ(Column(3, column), QString::fromUtf8(value)) << column;

  const CTimeGroupData engine = EngineGroup(3);
  EXPECT_EQ(engine.flex, 1);
  EXPECT_EQ(engine.SaldoMax, 630);
  EXPECT_EQ(engine.SaldoMin, -300);
  EXPECT_EQ(engine.CalcType, 0);
  // The reader returns one more than the stored day: the 15 typed in the dialog reaches the engine
  // as 16.
  EXPECT_EQ(engine.endCalc, 16);
  EXPECT_EQ(engine.holidayGroup.trimmed(), QStringLiteral("6"));
  EXPECT_EQ(engine.plans.periodPlan.trimmed(), QStringLiteral("2"));
  EXPECT_EQ(engine.plans.TpPreHol, 2);
  EXPECT_EQ(engine.plans.HolidayPlan(1), 1);
  EXPECT_EQ(engine.plans.HolidayPlan(6), 3);
  EXPECT_EQ(engine.plans.HolidayPlan(3), 0);
  EXPECT_EQ(engine.sums[1].threshold, 480);
  // The text of a sum is made of fields five characters wide, and the first one holds the account.
  EXPECT_EQ(engine.sums[1].text.left(5).trimmed(), QStringLiteral("12"));
  EXPECT_EQ(engine.sums[1].flag, QStringLiteral("1"));
  EXPECT_EQ(engine.formulas[1], QStringLiteral("  #T1=T2"));

  CTimeGroupDlg dlg;
  dlg.show();
  SelectCode(dlg, 3);
  const std::pair<int, const char*> shown[] = {
    {IDC_TG_PERIOD_PLAN, "Zyklus 2"}, {IDC_TG_CAPPING, "Monatswechsel"}, {IDC_TG_SCHOOL_HOLIDAY, "Schule"},
    {IDC_TG_HOLIDAY_GROUP, "Hessen"}, {IDC_TG_PRE_HOLIDAY, "Spät"},      {IDC_TG_HOLIDAY_T1, "Früh"},
    {IDC_TG_HOLIDAY_T2, "<kein>"},    {IDC_TG_HOLIDAY_T2 + 4, "Nacht"},
  };
  for (const auto& [id, text] : shown)
    EXPECT_EQ(Combo(dlg, id)->currentText(), QString::fromUtf8(text)) << id;
  EXPECT_EQ(Cap(dlg, IDC_TG_SALDO_MAX), QStringLiteral("+ 10:30"));
  EXPECT_EQ(Cap(dlg, IDC_TG_SALDO_MIN), QStringLiteral("-  5:00"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_TG_END_CALC), QStringLiteral("15"));
  EXPECT_TRUE(Button(dlg, IDC_TG_FLEX)->isChecked());
  // Selecting a group fills every field, and none of that may count as a change.
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  SaveShot(dlg, QStringLiteral("time-group"));
}

TEST_F(TimeGroupDlgTest, ANewGroupStoresNoneForEveryEmptyChoice)
{
  // Group 4 has nearly everything set, so a value that the Add button fails to clear would turn up
  // in group 5.
  TimeGroupRow group = Group(4);
  group.holGroup = 5;
  group.tpPreHol = 1;
  group.tpHol = {1, 2, 3, 1, 2, 3};
  group.calcType = 0;
  group.sums[1] = {"8    9    0    0    100  ", "1", 480};
  group.formulas = {{"Rest", "SO", "T1=T2"}};
  WriteTimeGroup(group);
  CTimeGroupDlg dlg;
  dlg.show();
  // "Fest" locks the capping fields; a new group is "Flex" and opens them again.
  Button(dlg, IDC_TG_FIXED)->click();
  EXPECT_FALSE(dlg.GetDlgItem(IDC_TG_SALDO_MAX)->isEnabled());
  EXPECT_FALSE(dlg.GetDlgItem(IDC_TG_CAPPING)->isEnabled());
  Button(dlg, IDC_TG_ADD)->click();
  EXPECT_TRUE(dlg.GetDlgItem(IDC_TG_SALDO_MAX)->isEnabled());
  EXPECT_TRUE(Button(dlg, IDC_TG_FLEX)->isChecked());
  EXPECT_EQ(dlg.GetDlgItemText(IDC_TG_CODE), QStringLiteral("5"));
  // A new group fills the hours with zeros, while a stored 0 is shown with blanks, as the next
  // test expects.
  EXPECT_EQ(Cap(dlg, IDC_TG_SALDO_MAX), QStringLiteral("+000:00"));
  EXPECT_EQ(Cap(dlg, IDC_TG_SALDO_MIN), QStringLiteral("-000:00"));
  EXPECT_EQ(Combo(dlg, IDC_TG_CAPPING)->currentText(), QStringLiteral("<keine>"));
  // The period plan and the school-holiday choice stay.
  EXPECT_EQ(Combo(dlg, IDC_TG_PERIOD_PLAN)->currentText(), QStringLiteral("Zyklus 1"));
  Type(dlg, IDC_TG_NAME, QStringLiteral("Neu"));
  Button(dlg, IDOK)->click();
  // None is not the same value in every column: 4 for the capping, -1 for the school holidays and
  // 0 for the holiday group and the holiday plans.
  const std::pair<const char*, const char*> stored[] = {
    {"calctype", "4"}, {"holgroup", "0"}, {"schoolhol", "-1"}, {"tphol", "0"}, {"tphol6", "0"},
    {"tpprehol", "0"}, {"flex", "1"},     {"saldomax", "0"},   {"cyclus", "1"}, {"endcalc", "0"},
  };
  for (const auto& [column, value] : stored)
    EXPECT_EQ(Column(5, column), QString::fromLatin1(value)) << column;
  // Nothing of the group shown before: its flags, sums and formulas.
  for (const char* column : {"check01", "sum01", "sumtime1", "formel1"})
    EXPECT_NE(Column(5, column), Column(4, column)) << column;
}

TEST_F(TimeGroupDlgTest, CapsOfEitherSignAreStoredBackWithTheirOwnSign)
{
  // The second case turns the usual signs round, since an upper cap may be negative and a lower
  // one positive. A stored 0 has no sign, so there the field supplies its own: plus for the upper
  // cap, minus for the lower.
  const struct {
    int max;
    int min;
    const char* shownMax;
    const char* shownMin;
  } cases[] = {
    {630, -300, "+ 10:30", "-  5:00"},
    {-60, 90, "-  1:00", "+  1:30"},
    {0, 0, "+  0:00", "-  0:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shownMin);
    WriteTimeGroup(Group(1));
    // The values are set by SQL, so the dialog meets them as stored data and not as something it
    // wrote itself.
    Exec(QStringLiteral("UPDATE departm SET saldomax=%1, saldomin=%2").arg(c.max).arg(c.min));
    {
      CTimeGroupDlg dlg;
      dlg.show();
      EXPECT_EQ(Cap(dlg, IDC_TG_SALDO_MAX), QString::fromLatin1(c.shownMax));
      EXPECT_EQ(Cap(dlg, IDC_TG_SALDO_MIN), QString::fromLatin1(c.shownMin));
      // Only the name is changed. That enables OK and rewrites the whole row, so the caps make the
      // trip from number to text and back.
      Type(dlg, IDC_TG_NAME, QStringLiteral("Geändert"));
      Button(dlg, IDOK)->click();
    }
    // Without this check the caps would also match if nothing had been stored at all.
    EXPECT_EQ(Column(1, "name"), QStringLiteral("Geändert"));
    EXPECT_EQ(Column(1, "saldomax"), QString::number(c.max));
    EXPECT_EQ(Column(1, "saldomin"), QString::number(c.min));
    // The next case writes group 1 again and must not find the old row beside it.
    Exec(QStringLiteral("DELETE FROM departm"));
  }
}

// A clerk double-clicks on the minutes of a cap and types a time: it is
// stored as typed, a colon after the first digits of the hours ending them.
TEST_F(TimeGroupDlgTest, CapsTypedAfterADoubleClickAreStoredAsTyped)
{
  WriteTimeGroup(Group(1));
  Exec("UPDATE departm SET saldomax=630, saldomin=-300");
  // No sign is typed, so the one in the field has to stay: 12:45 in the lower cap is -(12 * 60 +
  // 45) = -765. The third case fills all three places of the hours, 100 * 60 = 6000.
  const struct {
    int id;
    const char* typed;
    const char* shown;
    const char* column;
    int stored;
  } cases[] = {
    {IDC_TG_SALDO_MAX, "8:00", "+008:00", "saldomax", 480},
    {IDC_TG_SALDO_MIN, "12:45", "-012:45", "saldomin", -765},
    {IDC_TG_SALDO_MAX, "100:00", "+100:00", "saldomax", 6000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CTimeGroupDlg dlg;
    dlg.show();
    // Keys and focus depend on an active window, so the test waits for it before it sends any.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    auto* cap = Item<CMaskedEdit>(dlg, c.id);
    DoubleClickLastPlace(cap);
    // Real key events pass through the field's own handling of the mask, which setting the text in
    // one go would not exercise.
    QTest::keyClicks(cap, QString::fromLatin1(c.typed));
    EXPECT_EQ(Cap(dlg, c.id), c.shown);
    QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
    EXPECT_EQ(Column(1, c.column), QString::number(c.stored));
  }
}

TEST_F(TimeGroupDlgTest, WrongInputIsRefusedWithTheFocusOnItsField)
{
  CTimeGroupDlg dlg;
  dlg.show();
  MessageScript script;
  // Each case has exactly one wrong value, so the focus shows which check refused it. The limits
  // lie right beside the accepted values: 60 minutes where 59 is the last, day 32 after 31, and -1
  // below 0.
  const struct {
    const char* what;
    const char* code;
    const char* name;
    const char* max;
    const char* min;
    const char* endCalc;
    const char* message;
    int focus;
  } cases[] = {
    {"no number", "", "Gruppe", "+  1:00", "-  1:00", "0", "Fehlerhafte Eingabe", IDC_TG_CODE},
    {"blank name", "1", "  ", "+  1:00", "-  1:00", "0", "Bitte einen Bezeichner eingeben.", IDC_TG_NAME},
    {"60 minutes above", "1", "Gruppe", "+  1:60", "-  1:00", "0", "Fehlerhafte Eingabe", IDC_TG_SALDO_MAX},
    {"99 minutes below", "1", "Gruppe", "+  1:00", "-  0:99", "0", "Fehlerhafte Eingabe", IDC_TG_SALDO_MIN},
    {"letters in a cap", "1", "Gruppe", "+ 1a:00", "-  1:00", "0", "Fehlerhafte Eingabe", IDC_TG_SALDO_MAX},
    {"day 32", "1", "Gruppe", "+  1:00", "-  1:00", "32", "Fehlerhafte Eingabe", IDC_TG_END_CALC},
    {"negative day", "1", "Gruppe", "+  1:00", "-  1:00", "-1", "Fehlerhafte Eingabe", IDC_TG_END_CALC},
    {"no day", "1", "Gruppe", "+  1:00", "-  1:00", "x", "Fehlerhafte Eingabe", IDC_TG_END_CALC},
  };
  for (const auto& c : cases) {
    // Each case starts again from a new group, so the refusal before it leaves nothing behind.
    Button(dlg, IDC_TG_ADD)->click();
    Type(dlg, IDC_TG_CODE, QString::fromLatin1(c.code));
    Type(dlg, IDC_TG_NAME, QString::fromLatin1(c.name));
    TypeCap(dlg, IDC_TG_SALDO_MAX, QString::fromLatin1(c.max));
    TypeCap(dlg, IDC_TG_SALDO_MIN, QString::fromLatin1(c.min));
    Type(dlg, IDC_TG_END_CALC, QString::fromLatin1(c.endCalc));
    script.Expect(IDOK, QString::fromUtf8(c.message));
    Button(dlg, IDOK)->click();
    ASSERT_FALSE(script.Shown().empty()) << c.what;
    EXPECT_EQ(script.Shown().back().title, QStringLiteral("Fehler")) << c.what;
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(c.focus)) << c.what;
  }
  // The table and the list are both empty, so no refused group was added to either.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM departm"), QStringLiteral("0"));
  EXPECT_EQ(dlg.List().rowCount(), 0);
}

TEST_F(TimeGroupDlgTest, AGroupWhosePeriodPlanIsGoneShowsNoneAndKeepsItsCode)
{
  WriteTimeGroup(Group(1, 2));
  // There is no period plan 9: SetUp writes only 1 and 2.
  WriteTimeGroup(Group(2, 9));
  CTimeGroupDlg dlg;
  dlg.show();
  EXPECT_EQ(Combo(dlg, IDC_TG_PERIOD_PLAN)->currentText(), QStringLiteral("Zyklus 2"));
  SelectCode(dlg, 2);
  // With nothing selected the dialog has no code to read from the list. It must keep the 9 of the
  // row, or changing the name alone would lose the reference.
  EXPECT_EQ(Combo(dlg, IDC_TG_PERIOD_PLAN)->currentIndex(), -1);
  Type(dlg, IDC_TG_NAME, QStringLiteral("Ohne Plan"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Column(2, "name"), QStringLiteral("Ohne Plan"));
  EXPECT_EQ(Column(2, "cyclus"), QStringLiteral("9"));
}

TEST_F(TimeGroupDlgTest, CopyStoresASecondGroupWithTheSameSettings)
{
  TimeGroupRow group = Group(2, 2);
  group.holGroup = 5;
  // The first and the last plan differ, and so do the signs of the caps, so swapped or shifted
  // values would be noticed.
  group.tpHol = {3, 0, 0, 0, 0, 1};
  group.flex = 1;
  group.saldoMax = 600;
  group.saldoMin = -120;
  group.calcType = 1;
  group.sums[0] = {"8    0    0    0    100  ", "1", 480};
  group.formulas = {{"Rest", "SO", "T1=T2"}};
  WriteTimeGroup(group);
  CTimeGroupDlg dlg;
  dlg.show();
  Button(dlg, IDC_TG_COPY)->click();
  EXPECT_EQ(dlg.GetDlgItemText(IDC_TG_CODE), QStringLiteral("3"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_TG_NAME), QString());
  Type(dlg, IDC_TG_NAME, QStringLiteral("Kopie"));
  Button(dlg, IDOK)->click();
  ASSERT_EQ(dlg.List().rowCount(), 2);
  // The copy is compared with its source column by column. Code and name are left out because they
  // have to differ.
  for (const char* column : {"cyclus", "holgroup", "tphol", "tphol6", "flex", "saldomax", "saldomin", "calctype",
                             "sum00", "check00", "sumtime0", "formel1", "schoolhol"})
    EXPECT_EQ(Column(3, column), Column(2, column)) << column;
}

TEST_F(TimeGroupDlgTest, AGroupInUseIsNotDeleted)
{
  WriteTimeGroup(Group(1));
  WriteTimeGroup(Group(2));
  AddPerson(10, QStringLiteral("Amsel"), 1);
  AddPerson(11, QStringLiteral("Buche"), 2);
  AppendRow(QStringLiteral("TGChange"), {{"Persid", "11"}, {"TimeGroup", "1"}, {"from", "20260101"}});
  // Person 99 is not in PersStam, so this change belongs to someone without a name to report.
  AppendRow(QStringLiteral("TGChange"), {{"Persid", "99"}, {"TimeGroup", "2"}, {"from", "20260101"}});
  // The statements build on each other, so the order of the cases matters. First Amsel holds group
  // 1 as standard group and is named before Buche, who has only a change to it. Once Amsel is off
  // the group, Buche is found. With all standard groups cleared, only the change of person 99
  // names group 2, and the number stands in for the name. At the end person 10 holds group 2 with
  // a NULL name, and the message has an empty place for it.
  const struct {
    const char* what;
    const char* setUp;
    int code;
    const char* user;
  } cases[] = {
    {"standard group of a person", "", 1, "Amsel"},
    {"a change of a person", "UPDATE persstam SET time1=0 WHERE filenr=10", 1, "Buche"},
    {"a change of a person gone", "UPDATE persstam SET time1=0", 2, "99"},
    {"a person without a name", "UPDATE persstam SET time1=2, `Name`=NULL WHERE filenr=10", 2, ""},
  };
  CTimeGroupDlg dlg;
  dlg.show();
  MessageScript script;
  for (const auto& c : cases) {
    if (*c.setUp)
      Exec(QString::fromLatin1(c.setUp));
    SelectCode(dlg, c.code);
    // Yes to the question is followed by the refusal, so each case uses up two scripted messages.
    script.Expect(IDYES, QStringLiteral("gelöscht"));
    script.Expect(IDOK, QStringLiteral("Dieser Plan wird noch von Mitarbeiter %1 verwendet.").arg(c.user));
    Button(dlg, IDC_TG_DELETE)->click();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM departm"), QStringLiteral("2")) << c.what;
  }
  // The optional keeps two results apart: no user at all, as here, and a user whose name is empty,
  // which still blocks the deletion.
  EXPECT_FALSE(TimeGroupUser(3).has_value());
  // With both kinds of reference gone, the same click now needs just the question and deletes the
  // group.
  Exec(QStringLiteral("DELETE FROM tgchange"));
  Exec(QStringLiteral("UPDATE persstam SET time1=0"));
  SelectCode(dlg, 2);
  script.Expect(IDYES, QStringLiteral("gelöscht"));
  Button(dlg, IDC_TG_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code) FROM departm"), QStringLiteral("1"));
  EXPECT_EQ(dlg.List().rowCount(), 1);
}

TEST_F(TimeGroupDlgTest, ListsAreBuiltAgainAfterTheirEditorsStored)
{
  // The day-plan and period-plan editors have rights of their own and need level 0 to store
  // anything in this test.
  GiveRight(QStringLiteral("MPG001"), 0);
  GiveRight(QStringLiteral("MPG003"), 0);
  TimeGroupRow group = Group(1, 2);
  group.tpPreHol = 2;
  WriteTimeGroup(group);
  // The holiday editor is registered by its own folder; here a stand-in stores a group.
  ShellRegistry().RegisterModal(QStringLiteral("CHolidayDlg"), [](QWidget*, int) {
    AppendRow(QStringLiteral("Holiday"), {{"Code", "7"}, {"sgroup", "Sachsen"}});
    return IDOK;
  });
  ModalScript dialogs;
  // The editor stores with OK and is then closed with Cancel, so the lists have to be built again
  // even though the last button was not OK.
  dialogs.Expect<CDayPlanDlg>([](CDayPlanDlg& plans) {
    static_cast<QAbstractButton*>(plans.GetDlgItem(IDC_DP_ADD))->click();
    static_cast<QLineEdit*>(plans.GetDlgItem(IDC_DP_NAME))->setText(QStringLiteral("Abend"));
    static_cast<QAbstractButton*>(plans.GetDlgItem(IDOK))->click();
    static_cast<QAbstractButton*>(plans.GetDlgItem(IDCANCEL))->click();
  });
  dialogs.Expect<CPeriodPlanDlg>([](CPeriodPlanDlg& plans) {
    static_cast<QLineEdit*>(plans.GetDlgItem(IDC_PP_NAME))->setText(QStringLiteral("Anders"));
    static_cast<QAbstractButton*>(plans.GetDlgItem(IDOK))->click();
    static_cast<QAbstractButton*>(plans.GetDlgItem(IDCANCEL))->click();
  });
  CTimeGroupDlg dlg;
  dlg.show();
  Button(dlg, IDC_TG_HOLIDAY_PLANS)->click();
  // The casts give the braces a single type, because an id plus 4 is already an int. The three ids
  // stand for the separate pre-holiday list, the first holiday plan and the last one.
  for (const int id : {int(IDC_TG_PRE_HOLIDAY), int(IDC_TG_HOLIDAY_T1), IDC_TG_HOLIDAY_T2 + 4})
    EXPECT_EQ(Entries(dlg, id), QStringList({"<kein>", "Abend", "Früh", "Nacht", "Spät"})) << id;
  // Abend pushes Spät from position 3 to 4, so the choice has to be restored by its code; the old
  // position would now show Nacht.
  EXPECT_EQ(Combo(dlg, IDC_TG_PRE_HOLIDAY)->currentText(), QStringLiteral("Spät"));
  Button(dlg, IDC_TG_PERIOD_PLANS)->click();
  // Plan 1 was the one the editor showed and was renamed, while the group's own plan 2 has to stay
  // selected.
  EXPECT_EQ(Entries(dlg, IDC_TG_PERIOD_PLAN), QStringList({"Anders", "Zyklus 2"}));
  EXPECT_EQ(Combo(dlg, IDC_TG_PERIOD_PLAN)->currentText(), QStringLiteral("Zyklus 2"));
  Button(dlg, IDC_TG_HOLIDAYS)->click();
  EXPECT_EQ(Entries(dlg, IDC_TG_HOLIDAY_GROUP), QStringList({"<keine>", "Bayern", "Hessen", "Sachsen"}));
  ShellRegistry().Clear();
}

TEST_F(TimeGroupDlgTest, ReadOnlyAccessShowsEverythingAndStoresNothing)
{
  WriteTimeGroup(Group(1, 2));
  GiveRight(QStringLiteral("MPG004"), 1);
  CTimeGroupDlg dlg;
  dlg.show();
  EXPECT_EQ(Combo(dlg, IDC_TG_PERIOD_PLAN)->currentText(), QStringLiteral("Zyklus 2"));
  // These four buttons are the ones that could change the table.
  for (const int id : {int(IDC_TG_ADD), int(IDC_TG_DELETE), int(IDC_TG_COPY), int(IDOK)})
    EXPECT_FALSE(Button(dlg, id)->isEnabled()) << id;
  Type(dlg, IDC_TG_NAME, QStringLiteral("Geändert"));
  Choose(dlg, IDC_TG_CAPPING, QStringLiteral("Jahreswechsel"));
  // Neither typing nor choosing may enable OK at this level.
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  // The direct call bypasses the disabled button, so the store itself has to refuse.
  dlg.SaveRecord();
  EXPECT_EQ(Column(1, "name"), QStringLiteral("Gruppe 1"));
}

TEST_F(TimeGroupDlgTest, TheMenuCommandsTargetOpensTheEditor)
{
  RegisterRulesWindows();
  ModalScript dialogs;
  // Cancel ends the modal run and becomes its result; the script also checks that the name opens a
  // dialog of this class.
  dialogs.Expect<CTimeGroupDlg>([](CTimeGroupDlg& dlg) { Button(dlg, IDCANCEL)->click(); });
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CTimeGroupDlg"), nullptr), IDCANCEL);
  ShellRegistry().Clear();
}
