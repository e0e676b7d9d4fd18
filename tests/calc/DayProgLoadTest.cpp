/*
 * Stores day plans with their break and rounding plans in a test database, loads them through
 * CTimeCalc::LoadDayProg and compares what the calculator then holds. The rows must be stored
 * before the load, which returns 1 for a plan it finds and 0 for a missing code. Results are read
 * from DayPlan, DayState and RoundingPlan of the same calculator, so a second load on it also
 * shows what is kept or cleared.
 */
#include "PlanWriter.h"
#include "calc/TimeCalc.h"
#include "support/TestDatabase.h"

class DayProgLoadTest : public DbTest {
protected:
  // Only builds the row; nothing is stored until WriteDayPlan. The codes in breakPlans and
  // rounding refer to rows that WriteRoundingAndBreaks adds, so a test that expects breaks or
  // rounding needs both calls before the load.
  static DayPlanRow FullPlan()
  {
    DayPlanRow plan;
    plan.code = 5;
    plan.sollZeit = 481;
    plan.coreStart = -90; // 22:30 of the day before
    plan.coreEnd = 960;
    plan.standStart = 420;
    plan.standEnd = 1080;
    plan.frameStart = -480;
    plan.frameEnd = 1800; // 6:00 of the next day
    plan.dayStart = 1320;
    plan.dayEnd = 1560;
    plan.saldoMax = 600;
    plan.breakMin = 15;
    plan.breakMax = 90;
    plan.saveTime = 30;
    plan.addTime = 20;
    plan.addSel = 1;
    plan.functionCode = 12;
    plan.breakPlans = {1, 3};
    plan.rounding = 7;
    // Accounts stand in fields of five characters. The load keeps the first four, so the fifth,
    // 100, is missing from the expected text.
    plan.windows[0] = {"1    2    3    4    100  ", -60, 1800, "30", "15", "120"};
    plan.windows[4] = {"11   12   ", 600, 720, "", "", ""};
    // The groups run on across both texts: five of five characters in the first make groups 0 to
    // 4, and 106 from the second becomes group 5.
    plan.eventAccounts = {"101  102  103  104  105  ", "106  "};
    plan.sums[0] = {"7    ", "", 480};
    plan.sums[2] = {"8    9    0    0    100  ", "1", -100};
    // Each entry is remark, day field, formula. Loading drops the remark and joins the rest with
    // "#", so an entry with nothing in it still gives "#", while a "#" inside the formula stays.
    plan.formulas = {{"Rest", "SO", "T1=T2"}, {"", "  ", ""}, {}, {"a", "MO", "T3=T4#X"}};
    return plan;
  }

  static void WriteRoundingAndBreaks()
  {
    WriteBreakPlan({1, 0, 30, 720, 750, 0});
    WriteBreakPlan({3, 1, 45, 0, 0, 360});
    // Each rule is BookType, RoundType, From, To, Value, IntervSize.
    WriteRoundingPlan(7, "Runden", {{1, 1, 420, 450, 436, 0}, {2, 0, 360, 1080, 8, 15}, {3, 0, 0, 1439, 0, 30}});
  }
};

TEST_F(DayProgLoadTest, DayPlanWithBreaksRoundingAndFormulasLoads)
{
  WriteDayPlan(FullPlan());
  WriteRoundingAndBreaks();
  CTimeCalc calc;
  // Set before the load because the target time comes out scaled by it: 481 * 50 / 100 = 240.5,
  // held as 240.
  calc.Person().PTF = 50.0;
  ASSERT_EQ(calc.LoadDayProg(5), 1);

  const CDayPlanData& plan = calc.DayPlan();
  EXPECT_EQ(plan.coreStart, -90);
  EXPECT_EQ(plan.coreEnd, 960);
  EXPECT_EQ(plan.standStart, 420);
  EXPECT_EQ(plan.standEnd, 1080);
  EXPECT_EQ(plan.frameStart, -480);
  EXPECT_EQ(plan.frameEnd, 1800);
  EXPECT_EQ(plan.dayStart, 1320);
  EXPECT_EQ(plan.dayEnd, 1560);
  EXPECT_EQ(plan.maxDayTime, 600);
  EXPECT_EQ(plan.breakMin, 15);
  EXPECT_EQ(plan.breakMax, 90);
  EXPECT_EQ(plan.saveTime, 30);
  EXPECT_EQ(plan.addTime, 20);
  EXPECT_EQ(plan.addMode, 1);
  EXPECT_EQ(plan.functionCode, 12);
  EXPECT_EQ(calc.DayState().targetTime, 240); // 481 at 50 %
  EXPECT_EQ(calc.DayState().freeDay, 0);

  EXPECT_EQ(plan.windows[0].accounts, "1    2    3    4    ");
  EXPECT_EQ(plan.windows[0].start, -60);
  EXPECT_EQ(plan.windows[0].end, 1800);
  EXPECT_EQ(plan.windows[0].threshold, 30);
  EXPECT_EQ(plan.windows[0].lower, 15);
  EXPECT_EQ(plan.windows[0].cap, 120);
  EXPECT_EQ(plan.windows[4].accounts, "11   12 ");
  EXPECT_EQ(plan.windows[4].start, 600);
  EXPECT_EQ(plan.flexGroups[0], "101  ");
  EXPECT_EQ(plan.flexGroups[4], "105  ");
  EXPECT_EQ(plan.flexGroups[5], "106  ");
  EXPECT_EQ(plan.flexGroups[6], "");
  // The flag was written empty and is loaded as "0".
  EXPECT_EQ(plan.sums[0].flag, "0");
  EXPECT_EQ(plan.sums[0].threshold, 480);
  EXPECT_EQ(plan.sums[2].threshold, -100); // the target time stands in when bands are posted
  EXPECT_EQ(plan.sums[2].flag, "1");

  EXPECT_EQ(plan.formulas[0], "SO#T1=T2");
  EXPECT_EQ(plan.formulas[1], "  #");
  EXPECT_EQ(plan.formulas[2], "#");
  EXPECT_EQ(plan.formulas[3], "MO#T3=T4#X");
  EXPECT_EQ(plan.formulas[4], "");

  // An ASSERT, so that the entries below are not compared when the count is wrong.
  ASSERT_EQ(plan.breakCount, 2);
  EXPECT_EQ(plan.breakMode, 1); // of plan 3, the last one
  EXPECT_EQ(plan.breaks[0].From, 720);
  EXPECT_EQ(plan.breaks[0].To, 750);
  EXPECT_EQ(plan.breaks[0].MinToTake, 30);
  EXPECT_EQ(plan.breaks[1].AfterMin, 360);
  EXPECT_EQ(plan.breaks[1].MinToTake, 45);

  const CRoundingPlan& rounding = calc.RoundingPlan();
  EXPECT_EQ(rounding[0].Code, 7);
  EXPECT_EQ(rounding[0].Name, "Runden");
  EXPECT_EQ(rounding[0].BookType, 1);
  EXPECT_EQ(rounding[0].RoundType, 1);
  EXPECT_EQ(rounding[0].From, 420);
  EXPECT_EQ(rounding[0].To, 450);
  EXPECT_EQ(rounding[0].Value, 436);
  EXPECT_EQ(rounding[1].IntervSize, 15);
  EXPECT_EQ(rounding[2].BookType, 3);
  for (size_t slot = 3; slot < rounding.size(); ++slot) {
    const CRoundingRule& empty = rounding[slot];
    EXPECT_EQ(empty.Code + empty.From + empty.To + empty.Value + empty.IntervSize + empty.BookType, 0) << slot;
    EXPECT_TRUE(empty.Name.isEmpty());
  }
}

TEST_F(DayProgLoadTest, StoredValuesAboveFiveThousandAreTimesBeforeMidnight)
{
  // Written as raw columns to fix the stored numbers themselves. Above 5000 the load subtracts
  // 9999, so 9519 gives -480 and 5001 gives -4998, while 5000 itself stays as it is.
  AppendRow("DayProg", {{"Code", "1"}, {"FrameStart", "9519"}, {"FrameEnde", "5000"}, {"KernStart", "5001"}});
  CTimeCalc calc;
  ASSERT_EQ(calc.LoadDayProg(1), 1);
  EXPECT_EQ(calc.DayPlan().frameStart, -480);
  EXPECT_EQ(calc.DayPlan().frameEnd, 5000);
  EXPECT_EQ(calc.DayPlan().coreStart, 5001 - 9999);
}

TEST_F(DayProgLoadTest, BreakPlansWithoutARowAreSkipped)
{
  DayPlanRow plan;
  // Code 999 has no row. The load still succeeds, and breakCount counts only the plan that was
  // found.
  plan.breakPlans = {1, 999};
  WriteDayPlan(plan);
  WriteBreakPlan({1, 0, 30, 720, 750, 0});
  CTimeCalc calc;
  ASSERT_EQ(calc.LoadDayProg(1), 1);
  EXPECT_EQ(calc.DayPlan().breakCount, 1);
  EXPECT_EQ(calc.DayPlan().breaks[0].From, 720);
  EXPECT_EQ(calc.DayPlan().breakMode, 0);
}

TEST_F(DayProgLoadTest, FreeDayFlagAndTargetTime)
{
  struct Case {
    const char* freeDay;
    int sollZeit;
    double factor;
    int freeFlag;
    int target;
  };
  // "T" and "1" mark a free day, "F" and "0" do not, and a free day keeps its target time. 462 at
  // 75 % is 346.5 and gives 346.
  const Case cases[] = {
    {"F", 480, 100.0, 0, 480}, {"T", 480, 100.0, 1, 480}, {"1", 0, 100.0, 1, 0},
    {"0", 481, 50.0, 0, 240},  {"F", 462, 75.0, 0, 346}, {"F", 7, 100.0, 0, 7},
  };
  int code = 0;
  for (const Case& c : cases) {
    DayPlanRow plan;
    plan.code = ++code;
    plan.freeDay = c.freeDay;
    plan.sollZeit = c.sollZeit;
    WriteDayPlan(plan);
  }
  // Starts again so that the codes 1 to 6 meet the same cases they were stored for.
  code = 0;
  for (const Case& c : cases) {
    // A new calculator for each case, so no flag or target time can come from the case before.
    CTimeCalc calc;
    calc.Person().PTF = c.factor;
    ASSERT_EQ(calc.LoadDayProg(++code), 1);
    EXPECT_EQ(calc.DayState().freeDay, c.freeFlag) << c.freeDay;
    EXPECT_EQ(calc.DayState().targetTime, c.target) << c.sollZeit << " at " << c.factor;
  }
}

TEST_F(DayProgLoadTest, AMissingPlanKeepsTheLoadedOne)
{
  WriteDayPlan(FullPlan());
  WriteRoundingAndBreaks();
  CTimeCalc calc;
  ASSERT_EQ(calc.LoadDayProg(5), 1);
  // No plan 6 is stored: the load reports 0 and leaves plan, breaks and rounding of plan 5 in
  // place.
  EXPECT_EQ(calc.LoadDayProg(6), 0);
  EXPECT_EQ(calc.DayPlan().coreEnd, 960);
  EXPECT_EQ(calc.DayPlan().breakCount, 2);
  EXPECT_EQ(calc.RoundingPlan()[0].Code, 7);
}

TEST_F(DayProgLoadTest, ANextPlanTakesNothingOfTheOneBefore)
{
  WriteDayPlan(FullPlan());
  WriteRoundingAndBreaks();
  DayPlanRow plain;
  plain.code = 2;
  WriteDayPlan(plain);
  CTimeCalc calc;
  ASSERT_EQ(calc.LoadDayProg(5), 1);
  // Loaded into the same calculator on purpose: unlike a missing plan, a found one must replace
  // everything, including lists it leaves empty itself.
  ASSERT_EQ(calc.LoadDayProg(2), 1);
  const CDayPlanData& plan = calc.DayPlan();
  EXPECT_EQ(plan.breakCount, 0);
  EXPECT_EQ(plan.windows[0].accounts, "");
  for (const QString& group : plan.flexGroups)
    EXPECT_EQ(group, ""); // event accounts of plan 5 are not booked under plan 2
  EXPECT_EQ(calc.RoundingPlan()[0].Code, -1); // rounding "-1": none
}
