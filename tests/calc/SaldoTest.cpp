/*
 * Checks how CTimeCalc finds, carries and limits a person's running balance. The tests write day
 * rows and account definitions straight into the database, then call single steps of the engine
 * instead of a whole recalculation. GetSaldo looks backwards for the last valid row and restores
 * the sums and carried accounts stored with it; Settle clears carried accounts and limits the
 * balance on settlement days. The account definitions and the time group have to be loaded before
 * the steps that use them.
 */
#include "PlanWriter.h"
#include "calc/TimeCalc.h"
#include "common/format/DateUtil.h"
#include "support/TestDatabase.h"

namespace {
// A day row as the writer leaves it.
void WriteDayRow(const QString& card, const QString& date, int saldo, const ColumnTexts& more = {})
{
  ColumnTexts columns = {{"CardNr", card}, {"Datum", date}, {"Saldo", QString::number(saldo)}};
  columns.insert(columns.end(), more.begin(), more.end());
  // The date picks the month table: 20231230 goes into ct202312, which AppendRow creates if it is
  // missing.
  AppendRow("ct" + date.left(6), columns);
}

void WriteCarriedAccount(int code, const QString& type, int level)
{
  AppendRow("Cntnames", {{"Code", QString::number(code)}, {"TYPE", type}, {"CNTTYPE", QString::number(level)},
                         {"MAXVALUE", "0"}});
}
} // namespace

class SaldoTest : public DbTest {
protected:
  void SetUp() override
  {
    // The oldest existing month table can end the backward walk, so tables left by an earlier test
    // would change the expected dates.
    for (const char* table : {"cntnames", "ct202311", "ct202312", "ct202401", "departm", "cyclus"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    WriteCarriedAccount(3, "F", 1);
    WriteCarriedAccount(4, "T", 3);
    WriteCarriedAccount(5, "F", 2);
    WriteCarriedAccount(6, "T", 0);  // not carried
    WriteCarriedAccount(60, "T", 2); // beyond the time accounts
  }
  void TearDown() override { SetClockOverride({}); }

  // Fills the carried accounts and the free account 6 of the day record.
  static void FillAccounts(CTimeCalc& calc)
  {
    // Account code n sits at index n-1, in Count for type F and in Time for type T: code 3 is
    // Count[2], code 4 is Time[3].
    CDayResult& day = calc.DayRecord();
    day.Count[2] = 1.5;
    day.Time[3] = 30;
    day.Count[4] = 2;
    day.Time[5] = 7;
  }
};

TEST_F(SaldoTest, CarriedAccountsAreClearedByTheirLevelAndAbove)
{
  CTimeCalc calc;
  calc.LoadCarriedAccounts();
  // Codes 3, 4 and 5 remain; entry 1 is code 4, so its index is 3 and its time flag is set.
  ASSERT_EQ(calc.CarriedAccounts().size(), 3u);
  EXPECT_EQ(calc.CarriedAccounts()[1].index, 3);
  EXPECT_EQ(calc.CarriedAccounts()[1].timeFlag, 1);

  FillAccounts(calc);
  // Level 1 clears code 3 but leaves code 5, which has level 2.
  calc.ResetCarriedAccounts(1);
  EXPECT_EQ(calc.DayRecord().Count[2], 0.0);
  EXPECT_EQ(calc.DayRecord().Count[4], 2.0);

  // A reset record keeps the carried accounts only.
  FillAccounts(calc);
  // Filled again first, because the reset above has already cleared Count[2].
  calc.ResetDayAccounts(calc.DayRecord(), CTimeCalc::Carried::Keep);
  EXPECT_EQ(calc.DayRecord().Count[2], 1.5);
  EXPECT_EQ(calc.DayRecord().Time[3], 30);
  EXPECT_EQ(calc.DayRecord().Time[5], 0);

  // Month starts reset level 2, 1 January level 3, without a flex time group too.
  struct MonthCase {
    const char* date;
    double count3, count5;
    int time4;
  };
  // A higher level includes the lower ones: 1 February clears codes 3 and 5 but not code 4 at
  // level 3, while 1 January clears all three.
  for (const MonthCase& test : {MonthCase{"20240215", 1.5, 2, 30}, MonthCase{"20240201", 0, 0, 30},
                                MonthCase{"20240101", 0, 0, 0}}) {
    FillAccounts(calc);
    calc.Settle(0, test.date);
    EXPECT_EQ(calc.DayRecord().Count[2], test.count3) << test.date;
    EXPECT_EQ(calc.DayRecord().Count[4], test.count5) << test.date;
    EXPECT_EQ(calc.DayRecord().Time[3], test.time4) << test.date;
  }
}

TEST_F(SaldoTest, SettlementDaysFollowTheCalculationType)
{
  struct SettleCase {
    int calcType;
    int endCalc;
    int flex;
    const char* date;
    int balance;
    int expected;
    int capping;
    int raising;
  };
  // Limits are 600 and -300. Type 1 settles on 1 April but not 1 May, type 2 on 1 July but not 1
  // April, type 3 on 1 January but not 1 July, and type 4 not even on 1 January. Type 0 settles on
  // the day after endCalc, so 14 means the 15th and 0 means the 1st; 27 settles on the 28th and
  // also on the 1st. With flex 0 the balance stays at 700 even on a settlement day.
  const std::vector<SettleCase> cases = {
    {1, 0, 1, "20240401", 700, 600, 100, 0},  {1, 0, 1, "20240402", 700, 700, 0, 0},
    {1, 0, 1, "20240501", 700, 700, 0, 0},    {2, 0, 1, "20240701", -900, -300, 0, 600},
    {2, 0, 1, "20240401", -900, -900, 0, 0},  {3, 0, 1, "20240101", 650, 600, 50, 0},
    {3, 0, 1, "20240701", 650, 650, 0, 0},    {4, 0, 1, "20240101", 650, 650, 0, 0},
    {0, 14, 1, "20240315", 650, 600, 50, 0},  {0, 14, 1, "20240301", 650, 650, 0, 0},
    {0, 0, 1, "20240301", 650, 600, 50, 0},   {0, 0, 1, "20240302", 650, 650, 0, 0},
    {0, 27, 1, "20240301", 650, 600, 50, 0},  {0, 27, 1, "20240328", 650, 600, 50, 0},
    {0, 27, 1, "20240327", 650, 650, 0, 0},   {0, 0, 1, "20240301", 200, 200, 0, 0},
    {1, 0, 0, "20240401", 700, 700, 0, 0},
  };
  int code = 1;
  for (const SettleCase& test : cases) {
    TimeGroupRow group;
    group.code = code;
    group.calcType = test.calcType;
    group.endCalc = test.endCalc;
    group.flex = test.flex;
    group.saldoMax = 600;
    group.saldoMin = -300;
    WriteTimeGroup(group);
    CTimeCalc calc;
    calc.Person().timeGroup = QString::number(code++);
    calc.LoadTimeGroup();
    // Starting at 5 shows that capping is added to the carried sum: 700 cut to 600 gives 105.
    calc.CarriedValues().cappingSum = 5;
    const std::string label = std::to_string(test.calcType) + "/" + std::to_string(test.endCalc) + " " + test.date;
    EXPECT_EQ(calc.Settle(test.balance, test.date), test.expected) << label;
    EXPECT_EQ(calc.CarriedValues().cappingSum, 5 + test.capping) << label;
    EXPECT_EQ(calc.CarriedValues().raisingSum, test.raising) << label;
  }
}

TEST_F(SaldoTest, BalanceWalksBackOverMonthAndYearEndsToTheLastValidRow)
{
  WriteDayRow("42", "20231230", 125,
              {{"Hard6", "5"}, {"Hard7", "6"}, {"Hard8", "7"}, {"Hard9", "3"}, {"Hard11", "1000"}, {"Count3", "1.5"},
               {"Time4", "30"}, {"Count5", "2"}, {"Time6", "9"}});
  // A saldo of -60039 marks a row without a balance, so the walk must pass it; the 99 would show
  // up in cappingSum if it were read.
  WriteDayRow("42", "20231231", -60039, {{"Hard6", "99"}}); // planned vacation
  WriteDayRow("42", "20240105", -60039);
  WriteDayRow("43", "20240102", 500);
  WriteDayRow("42", "20240112", 50);
  CTimeCalc calc;
  calc.LoadCarriedAccounts();
  calc.Person().StartCyc = "20231101";

  // GetSaldo changes the date passed in, so it is set again before each call.
  QString date = "20240110";
  EXPECT_EQ(calc.GetSaldo("42", date, 0), 125);
  EXPECT_EQ(date, "20231231"); // the first day to calculate
  EXPECT_EQ(calc.CarriedValues().cappingSum, 5);
  EXPECT_EQ(calc.CarriedValues().raisingSum, 6);
  EXPECT_EQ(calc.CarriedValues().savedTimeSum, 7);
  EXPECT_EQ(calc.CarriedValues().previousDayEnd, 1000);
  EXPECT_EQ(calc.DayState().previousCode, 3);
  EXPECT_EQ(calc.DayRecord().Count[2], 1.5);
  EXPECT_EQ(calc.DayRecord().Time[3], 30);
  EXPECT_EQ(calc.DayRecord().Count[4], 2.0);
  EXPECT_EQ(calc.DayRecord().Time[5], 0); // not a carried account

  date = "20231231";
  EXPECT_EQ(calc.GetSaldo("42", date, 0), 125);
  EXPECT_EQ(date, "20231231"); // the day after a calculated day stays
  date = "20240110";
  // With 1 as the last argument the date becomes that of the row found, not the day after, and a
  // row on the starting day itself counts, as the 50 on 12 January shows.
  EXPECT_EQ(calc.GetSaldo("42", date, 1), 125);
  EXPECT_EQ(date, "20231230");
  date = "20240112";
  EXPECT_EQ(calc.GetSaldo("42", date, 1), 50);

  // Nothing back to StartCyc.
  date = "20240101";
  // When no row is found, StartCyc takes the place of the row: 0 gives the day after it, 1 gives
  // the day itself.
  EXPECT_EQ(calc.GetSaldo("44", date, 0), 0);
  EXPECT_EQ(date, "20231102");
  date = "20240101";
  EXPECT_EQ(calc.GetSaldo("44", date, 1), 0);
  EXPECT_EQ(date, "20231101");
}

TEST_F(SaldoTest, WithoutStartCycTheWalkEndsBeforeTheOldestMonthTable)
{
  WriteDayRow("42", "20231230", 125);
  CTimeCalc calc;
  // SetUp dropped the January table, so the walk must get past a month without a table to reach
  // December.
  QString date = "20240301";
  EXPECT_EQ(calc.GetSaldo("44", date, 0), 0);
  EXPECT_EQ(date, "20231201");
  date = "20240301";
  EXPECT_EQ(calc.GetSaldo("42", date, 0), 125);
  EXPECT_EQ(date, "20231231");
  date = "20240301";
  // Taken as part of a condition, this text would match person 42's row and give 125; it must find
  // nothing.
  EXPECT_EQ(calc.GetSaldo("4 OR 1=1", date, 0), 0);
}

TEST_F(SaldoTest, TodaysBalanceLooksBackOneMonth)
{
  SetClockOverride([] { return QDateTime(QDate(2024, 1, 15), QTime(9, 0)); });
  WriteDayRow("42", "20231230", 125);
  WriteDayRow("42", "20240115", 300); // today is not yet counted
  WriteDayRow("43", "20231114", 90);  // before the month of the floor
  CTimeCalc calc;
  EXPECT_EQ(calc.GetSaldoToday("42"), 125);
  // The floor is one month before the fixed today, 15 January; the row of 30 December lies after
  // it and counts.
  EXPECT_EQ(calc.Person().StartCyc, "20231215");
  EXPECT_EQ(calc.GetSaldoToday("43"), 0);
}
