#include "PlanWriter.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "support/TestDatabase.h"

namespace {
QString Codes(const QString& groups) { return groups.leftJustified(25, QLatin1Char(' ')); }

SumEntry Tier(const QString& codes, int threshold, const QString& flag = QString())
{
  return {Codes(codes), flag, threshold};
}

// A stored day row as the first write of the day leaves it.
void WriteDayRow(const QString& date, int ist, int soll, const ColumnTexts& more = {})
{
  ColumnTexts columns = {{"CardNr", "42"}, {"Datum", date}, {"Ist", QString::number(ist)}, {"Soll", QString::number(soll)}};
  columns.insert(columns.end(), more.begin(), more.end());
  AppendRow("ct" + date.left(6), columns);
}

std::vector<FormulaLine> Formulas(const std::vector<QString>& texts)
{
  std::vector<FormulaLine> lines;
  for (const QString& text : texts)
    lines.push_back({"Formel", "", text});
  return lines;
}
} // namespace

class WeekCloseTest : public DbTest {
protected:
  void SetUp() override { DropTables(); }
  static void DropTables()
  {
    for (const char* table : {"ct202203", "ct202204", "ct202401", "cyclus", "departm", "cntnames"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
  }

  // The period plan reached through the person's time group, as the driver loads it.
  static void LoadPlan(CTimeCalc& calc, const std::array<SumEntry, 5>& sums, const std::vector<QString>& formulas = {})
  {
    PeriodPlanRow plan = Cycle(1, "20220101", {1});
    plan.sums = sums;
    plan.formulas = Formulas(formulas);
    WritePeriodPlan(plan);
    WriteTimeGroup(TimeGroupRow());
    calc.Person().timeGroup = "1";
    calc.LoadTimeGroup();
    calc.DayRecord().cardNr = "42";
  }
};

TEST_F(WeekCloseTest, TiersPostTheWeeksOvertimeAndCheckedMinutesLeaveTheBalance)
{
  // Monday 8 to Sunday 14 January 2024: 2900 minutes worked.
  for (const QString day : {"20240108", "20240109", "20240110", "20240111", "20240112"})
    WriteDayRow(day, 500, 480);
  Exec("UPDATE ct202401 SET Time5=10, Count1=0.5 WHERE datum='20240108'");
  Exec("UPDATE ct202401 SET Count1=0.5 WHERE datum IN ('20240109','20240110')");
  // The Sunday's own accounts come from the day record, not from its first write.
  WriteDayRow("20240114", 400, 0, {{"Time5", "999"}, {"Count1", "7"}});

  CTimeCalc calc;
  LoadPlan(calc, {Tier("5", 2400), Tier("6", 2700, "1"), Tier("", 0), Tier("", 0), Tier("", 0)},
           {"IF C1>1.4 C2=C2+1", "T7=T5", "T4=SBL"});
  CDayResult& day = calc.DayRecord();
  day.Saldo = 1000;
  day.Time[4] = 7;

  EXPECT_EQ(calc.CloseWeek("20240114", "42"), 1);
  EXPECT_EQ(day.Time[4], 307);  // tier 0 up to its limit, on top of the Sunday's own
  EXPECT_EQ(day.Time[5], 200);  // tier 1, checked
  EXPECT_EQ(day.Saldo, 800);
  EXPECT_EQ(day.Count[0], 0.0); // the weekdays' counts do not reach the Sunday
  EXPECT_EQ(day.Count[1], 1.0); // three half counts make 1.5 in the week
  EXPECT_EQ(day.Time[6], 317);  // the week's T5: Monday's 10 and the Sunday's 307
  EXPECT_EQ(day.Time[3], 1000); // SBL reads the running balance as in the day-plan formulas
  ASSERT_EQ(calc.Splits().size(), 1u);
  EXPECT_EQ(calc.Splits().front().Time[4], 300);
  EXPECT_EQ(calc.Splits().front().Time[5], 200);
}

TEST_F(WeekCloseTest, TheTargetThresholdFollowsEachWeeksRowsAcrossMonthTables)
{
  // Monday 28 March to Sunday 3 April 2022.
  for (const QString day : {"20220328", "20220329", "20220330", "20220331"})
    WriteDayRow(day, 500, 480);
  WriteDayRow("20220401", 520, 480);

  CTimeCalc calc;
  LoadPlan(calc, {Tier("7", -100), Tier("", 0), Tier("", 0), Tier("", 0), Tier("", 0)});
  EXPECT_EQ(calc.CloseWeek("20220403", "42"), 1);
  EXPECT_EQ(calc.DayRecord().Time[6], 120); // target 2400, worked 2520

  // Without the April table only the March days count: target 1920, worked 2000.
  Exec("DROP TABLE ct202204");
  calc.ResetDayAccounts(calc.DayRecord(), CTimeCalc::Carried::Clear);
  EXPECT_EQ(calc.CloseWeek("20220403", "42"), 1);
  EXPECT_EQ(calc.DayRecord().Time[6], 80);
  EXPECT_EQ(calc.PeriodPlan().sums[0].threshold, -100);
  CDbTable april;
  EXPECT_FALSE(april.Open("ct202204"));
}

TEST_F(WeekCloseTest, PeriodPlanFormulasChangeTheSundaysAccountsAndBalance)
{
  const std::vector<QString> formulas = {"T3=T3+60", "IF T3>2400 C2=C2+1", "BAL=BAL-120", "", "JMP 16", "C9=1"};
  struct Case {
    int firstThreshold;
    int result;
    double count2; // the week's T3 exceeds 2400 only with the weekdays' rows
  };
  for (const Case& test : {Case{0, 0, 0.0}, Case{1, 1, 1.0}}) {
    DropTables();
    WriteDayRow("20240108", 500, 480, {{"Time3", "2000"}});
    CTimeCalc calc;
    LoadPlan(calc, {Tier("", test.firstThreshold), Tier("", 0), Tier("", 0), Tier("", 0), Tier("", 0)}, formulas);
    CDayResult& day = calc.DayRecord();
    day.Saldo = 300;
    day.Time[2] = 500;
    EXPECT_EQ(calc.CloseWeek("20240114", "42"), test.result) << test.firstThreshold;
    EXPECT_EQ(day.Time[2], 560) << test.firstThreshold;
    EXPECT_EQ(day.Count[1], test.count2) << test.firstThreshold;
    EXPECT_EQ(day.Saldo, 180) << test.firstThreshold;
    EXPECT_EQ(day.Count[8], 0.0) << test.firstThreshold; // the jump beyond the set ended it
  }
}
