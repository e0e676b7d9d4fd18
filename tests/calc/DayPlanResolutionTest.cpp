#include "PlanWriter.h"
#include "calc/CalcHelper.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "support/TestDatabase.h"

namespace {
// Day plans of the fixture.
constexpr int kNormal = 1;     // 480 minutes
constexpr int kFree = 2;       // no target time
constexpr int kEarly = 3;      // 450 minutes, the booking day begins at 22:00 the evening before
constexpr int kHoliday = 20;   // "H": takes the target time of the plan it displaces
constexpr int kPreHoliday = 21;
constexpr int kHolidayType4 = 22;
constexpr int kChanged = 30;

// 2024 begins on a Monday: day 0 of every cycle.
const QString kStart = QStringLiteral("20240101");

struct Case {
  const char* date;
  int code;
  int holiday;
  int preHoliday;
  int dpChange;
  int replaced;
  int holidayType; // of the date itself, 0 on a working day
};
} // namespace

class DayPlanResolutionTest : public DbTest {
protected:
  void SetUp() override
  {
    for (const auto& [code, soll, freeDay] : {std::tuple{kNormal, 480, "F"}, {kFree, 0, "T"}, {kEarly, 450, "F"},
                                              {kHoliday, 0, "H"}, {kPreHoliday, 360, "F"}, {kHolidayType4, 0, "T"},
                                              {kChanged, 300, "F"}}) {
      DayPlanRow plan;
      plan.code = code;
      plan.sollZeit = soll;
      plan.freeDay = freeDay;
      plan.dayStart = code == kEarly ? 1320 : 0;
      WriteDayPlan(plan);
    }
    // Time group 1: a two-week cycle, holiday group 5.
    WritePeriodPlan(Cycle(10, kStart, {1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 2, 6}));
    TimeGroupRow group;
    group.cyclus = 10;
    group.holGroup = 5;
    group.tpPreHol = kPreHoliday;
    group.tpHol = {kHoliday, 0, 0, kHolidayType4, 0, 0};
    WriteTimeGroup(group);
    std::vector<HolidayRow> holidays = StandardHolidayRows();
    holidays[3].type = 3; // Good Friday: the group has no plan for type 3
    holidays[9].type = 4; // Whit Monday
    holidays.push_back({"T", 1, "1", "1230"}); // an own half holiday
    WriteHolidayGroup(5, holidays);
    // Time group 2: a cycle of shift plans.
    WritePeriodPlan(Cycle(11, kStart, {40, 41, 40, 40, 40, 40, 40}, 1));
    WriteShiftPlan(40, kEarly, {{360, kNormal}, {840, kEarly}});
    group = {};
    group.code = 2;
    group.cyclus = 11;
    WriteTimeGroup(group);

    AppendRow("DpChange", {{"Persid", "7"}, {"Date", "20240501"}, {"DP", QString::number(kChanged)}});
    AppendRow("DpChange", {{"Persid", "7"}, {"Date", "20240110"}, {"DP", QString::number(kChanged)}});
    AppendRow("DpChange", {{"Persid", "8"}, {"Date", "20240102"}, {"DP", "99"}});
  }

  // The engine set up for person 7 in a time group.
  static void Prepare(CTimeCalc& calc, const char* timeGroup)
  {
    calc.Person().fileNr = "7";
    calc.Person().timeGroup = timeGroup;
    calc.LoadTimeGroup();
    calc.OpenDayPlanTables(kStart);
  }
};

TEST_F(DayPlanResolutionTest, SourcesInTheirOrderOfPrecedence)
{
  const Case cases[] = {
    {"20231231", -4, 0, 0, 0, 0, 0},                 // before the cycle
    {"20240102", kNormal, 0, 0, 0, 0, 0},            // day 1 of the cycle
    {"20240108", kEarly, 0, 0, 0, 0, 0},             // Week1, first code
    {"20240114", 6, 0, 0, 0, 0, 0},                  // day 13: Week1, seventh code
    {"20240115", kNormal, 0, 0, 0, 0, 0},            // day 14 is day 0 again
    {"20240101", kHoliday, 1, 0, 0, kNormal, 1},     // New Year's Day, type 1
    {"20240106", kHoliday, 1, 0, 0, kFree, 1},       // a holiday on a free day of the cycle
    {"20240105", kPreHoliday, 0, 1, 0, 0, 0},        // the working day before Epiphany
    {"20240330", kFree, 0, 1, 0, 0, 0},              // a free day stays free before Easter Sunday
    {"20240329", kNormal, 1, 0, 0, 0, 3},            // Good Friday, type 3 without a plan
    {"20240520", kHolidayType4, 1, 0, 0, kNormal, 4}, // Whit Monday, type 4
    {"20240501", kChanged, 1, 0, 1, 0, 1},           // a change wins over the holiday, which keeps its type
    {"20241231", kNormal, 0, 0, 0, 0, 0},            // 1 January of the next year is not seen
  };
  CTimeCalc calc;
  Prepare(calc, "1");
  for (const Case& c : cases) {
    int holiday = -1, preHoliday = -1, dpChange = 0;
    EXPECT_EQ(calc.GetDayPlanOfDate(c.date, &holiday, &preHoliday, &dpChange), c.code) << c.date;
    EXPECT_EQ(holiday, c.holiday) << c.date;
    EXPECT_EQ(preHoliday, c.preHoliday) << c.date;
    EXPECT_EQ(dpChange, c.dpChange) << c.date;
    EXPECT_EQ(calc.DayState().replacedCode, c.replaced) << c.date;
    EXPECT_EQ(calc.DayState().holidayType, c.holidayType) << c.date; // what the F1..F6 formula days test
  }
}

TEST_F(DayPlanResolutionTest, ShiftPlansGiveTheirStandardPlanAndTimeTable)
{
  CTimeCalc calc;
  Prepare(calc, "2");
  EXPECT_EQ(calc.GetDayPlanOfDate("20240103"), kEarly);
  EXPECT_TRUE(calc.DayState().shiftTimes.toTimes.isEmpty()); // only with the holiday flag asked
  EXPECT_EQ(calc.DayState().shiftMode, 1);

  int holiday = 0;
  EXPECT_EQ(calc.GetDayPlanOfDate("20240103", &holiday), kEarly);
  EXPECT_EQ(calc.DayState().shiftTimes.toTimes, " 360 840");
  EXPECT_EQ(calc.DayState().shiftTimes.Tp, "1   3   ");
  EXPECT_EQ(calc.GetDayPlanOfDate("20240102"), 41); // no such shift plan: the cycle's code stays

  EXPECT_EQ(calc.GetDayPlanOfDate("20240110"), kChanged);
  EXPECT_EQ(calc.DayState().shiftMode, 0);
}

TEST_F(DayPlanResolutionTest, WeekTextsOfThreeAndFourDigits)
{
  WritePeriodPlan(Cycle(12, kStart, {0, 1, 2, 3, 4, 5, 6}, 0, 4));
  WritePeriodPlan(Cycle(13, kStart, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Scalar("SELECT week0 FROM cyclus WHERE code=12"), "4-0   1   2   3   4   5   6   ");
  EXPECT_EQ(Scalar("SELECT week1 FROM cyclus WHERE code=13"), "8  9  10 ");
  AppendRow("Cyclus", {{"Code", "14"}, {"StartDate", kStart}, {"NrDays", "7"},
                       {"Week0", "4-0000000100020003000400050006"}});
  AppendRow("Cyclus", {{"Code", "15"}, {"StartDate", kStart}, {"NrDays", "7"}, {"Week0", "001002003004005006007"}});

  const std::pair<const char*, std::vector<int>> plans[] = {
    {"12", {0, 1, 2, 3, 4, 5, 6}},
    {"13", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}},
    {"14", {0, 1, 2, 3, 4, 5, 6}},
    {"15", {1, 2, 3, 4, 5, 6, 7}},
  };
  CTimeCalc calc;
  calc.Person().fileNr = "7";
  for (const auto& [plan, codes] : plans) {
    calc.LoadPeriodPlan(plan);
    QString date = kStart;
    for (size_t day = 0; day < codes.size(); ++day, date = QString::number(date.toInt() + 1))
      EXPECT_EQ(calc.GetDayPlanOfDate(date), codes[day]) << "plan " << plan << " day " << day;
  }
}

TEST_F(DayPlanResolutionTest, HolidayPlanCreditsTheTargetTimeOfThePlanItDisplaces)
{
  CTimeCalc calc;
  Prepare(calc, "1");
  int holiday = 0, preHoliday = 0;
  ASSERT_EQ(calc.LoadDayPlanOfDate("7", "20240101", &holiday, &preHoliday), 1);
  EXPECT_EQ(calc.DayState().code, kHoliday);
  EXPECT_EQ(calc.DayState().freeDay, 1);
  EXPECT_EQ(calc.DayState().targetTime, 480);
  EXPECT_EQ(calc.DayState().holidayCredit, 480);

  CTimeCalc half;
  Prepare(half, "1");
  ASSERT_EQ(half.LoadDayPlanOfDate("7", "20241230", &holiday, &preHoliday), 1);
  EXPECT_EQ(half.DayState().targetTime, 480);
  EXPECT_EQ(half.DayState().holidayCredit, 240);
}

// A code decided before the set-up (a day-plan absence) is loaded as it is,
// with the holidays of its own date, not those of the following day that
// the set-up looks at first.
TEST_F(DayPlanResolutionTest, ACodeDecidedBeforeTheSetUpKeepsTheHolidaysOfItsOwnDate)
{
  CTimeCalc calc;
  Prepare(calc, "1");
  int holiday = -1, preHoliday = -1;
  // 30 December is a half holiday that displaces plan 1 (480 minutes).
  calc.DayState().code = kHoliday;
  ASSERT_EQ(calc.LoadDayPlanOfDate("7", "20241229", &holiday, &preHoliday), 1);
  EXPECT_EQ(calc.DayState().replacedCode, 0);
  EXPECT_EQ(calc.DayState().targetTime, 0); // the holiday plan's own target time
  EXPECT_EQ(calc.DayState().holidayCredit, 0);
  EXPECT_EQ(holiday, 0);
  EXPECT_EQ(preHoliday, 1);
  EXPECT_EQ(calc.DayState().nextHolidayType, 1);

  calc.DayState().code = kNormal;
  ASSERT_EQ(calc.LoadDayPlanOfDate("7", "20240101", &holiday, &preHoliday), 1);
  EXPECT_EQ(calc.DayState().code, kNormal);
  EXPECT_EQ(holiday, 1);
  EXPECT_EQ(preHoliday, 0);
  EXPECT_EQ(calc.DayState().nextHolidayType, 0);
  EXPECT_EQ(calc.DayState().holidayType, 1);
  EXPECT_EQ(calc.DayState().replacedCode, 0);

  calc.DayState().code = -1;
  ASSERT_EQ(calc.LoadDayPlanOfDate("7", "20240110", &holiday, &preHoliday), 1);
  EXPECT_EQ(calc.DayState().dpChange, 1);
  calc.DayState().code = kNormal;
  ASSERT_EQ(calc.LoadDayPlanOfDate("7", "20240111", &holiday, &preHoliday), 1);
  EXPECT_EQ(calc.DayState().dpChange, 0); // the change of the day before decides nothing here
}

// A person who changes to a time group of another holiday group has that
// group's holidays from the change on, in the same year.
TEST_F(DayPlanResolutionTest, AnotherHolidayGroupTakesEffectWithinTheYear)
{
  std::vector<HolidayRow> rows = StandardHolidayRows();
  rows[0].enable = "F"; // no New Year's Day
  WriteHolidayGroup(6, rows);
  TimeGroupRow group;
  group.code = 3;
  group.cyclus = 10;
  group.holGroup = 6;
  group.tpHol = {kHoliday, 0, 0, 0, 0, 0};
  WriteTimeGroup(group);

  CTimeCalc calc;
  Prepare(calc, "3");
  int holiday = -1;
  EXPECT_EQ(calc.GetDayPlanOfDate("20240101", &holiday), kNormal);
  EXPECT_EQ(holiday, 0);
  calc.Person().timeGroup = "1";
  calc.LoadTimeGroup();
  EXPECT_EQ(calc.GetDayPlanOfDate("20240101", &holiday), kHoliday);
  EXPECT_EQ(holiday, 1);
}

TEST_F(DayPlanResolutionTest, DayRowsAroundTheDate)
{
  AppendRow("ct202401", {{"CardNr", "7"}, {"Datum", "20240101"}, {"Hard9", "9"}});
  AppendRow("DP202401", {{"PersId", "7"}, {"Date", "20240108"}, {"FStart", "300"}, {"FEnd", "1200"},
                         {"Soll", "400"}, {"DEnd", "1500"}, {"Time1", "303030"}, {"Time4", "15"}});
  CTimeCalc calc;
  Prepare(calc, "1");
  calc.Person().PTF = 50.0;
  int holiday = 0, preHoliday = 0;

  ASSERT_EQ(calc.LoadDayPlanOfDate("7", "20240102", &holiday, &preHoliday), 1);
  EXPECT_EQ(calc.DayState().previousCode, 9); // from the day row before
  EXPECT_EQ(calc.DayState().nextCode, kNormal);

  calc.DayState().code = -1;
  ASSERT_EQ(calc.LoadDayPlanOfDate("7", "20240108", &holiday, &preHoliday), 1);
  EXPECT_EQ(calc.DayPlan().frameStart, 300);
  EXPECT_EQ(calc.DayPlan().frameEnd, 1200);
  EXPECT_EQ(calc.DayPlan().dayEnd, 1500);
  EXPECT_EQ(calc.DayPlan().dayStart, 0); // plan 3 begins at 22:00 the evening before
  EXPECT_EQ(calc.DayState().targetTime, 200);
  EXPECT_EQ(calc.DayState().plannedGrid[0], "303030");
  EXPECT_EQ(calc.DayState().plannedGrid[3], "15");

  calc.DayState().code = -1;
  ASSERT_EQ(calc.LoadDayPlanOfDate("7", "20240109", &holiday, &preHoliday), 1);
  EXPECT_EQ(calc.DayPlan().dayStart, 1320);
  EXPECT_EQ(calc.DayState().targetTime, 225);
  for (const QString& grid : calc.DayState().plannedGrid)
    EXPECT_TRUE(grid.isEmpty()); // no DP row: no grid of the day before

  calc.DayState().code = -1;
  ASSERT_EQ(calc.LoadDayPlanOfDate("7", "20240107", &holiday, &preHoliday), 1);
  EXPECT_EQ(calc.DayState().code, kFree);
  EXPECT_EQ(calc.DayPlan().dayEnd, 1320 - 1440); // where the next day's booking day begins
}

TEST_F(DayPlanResolutionTest, NoDayPlanOrAPlanThatDoesNotExist)
{
  CTimeCalc calc;
  Prepare(calc, "1");
  int holiday = 0, preHoliday = 0;
  EXPECT_EQ(calc.LoadDayPlanOfDate("7", "20231231", &holiday, &preHoliday), 0);
  calc.DayState().code = -1;
  EXPECT_EQ(calc.LoadDayPlanOfDate("7", "20240114", &holiday, &preHoliday), 0); // plan 6 is missing

  CTimeCalc withoutCycle; // a time group without a period plan has no day plans
  withoutCycle.Person().timeGroup = "99";
  withoutCycle.LoadTimeGroup();
  EXPECT_EQ(withoutCycle.GetDayPlanOfDate("20240102"), -3);
}

TEST_F(DayPlanResolutionTest, TimeGroupAndPeriodPlanLoad)
{
  TimeGroupRow group;
  group.code = 3;
  group.cyclus = 12;
  group.holGroup = 6;
  group.flex = 1;
  group.saldoMax = 630;
  group.saldoMin = -300;
  group.calcType = 0;
  group.endCalc = 15;
  group.sums[1] = {"1    2    0    0    100  ", "1", -100};
  group.formulas = {{"Rest ueber 18 Zeichen", "MO", "T1=T2"}, {"", "  ", ""}};
  WriteTimeGroup(group);
  PeriodPlanRow plan = Cycle(12, "20240301", {1, 2, 3});
  plan.sums[0] = {"5    6    0    0    100  ", "2", 600};
  plan.sums[1] = {"5    ", "", 60};
  plan.formulas = {{"Woche", "SO", "T3=T4"}};
  WritePeriodPlan(plan);

  CTimeCalc calc;
  calc.Person().timeGroup = "3";
  calc.LoadTimeGroup();
  const CTimeGroupData& loaded = calc.TimeGroup();
  EXPECT_EQ(loaded.plans.periodPlan, "12");
  EXPECT_EQ(loaded.holidayGroup, "6");
  EXPECT_EQ(loaded.flex, 1);
  EXPECT_EQ(loaded.SaldoMax, 630);
  EXPECT_EQ(loaded.SaldoMin, -300);
  EXPECT_EQ(loaded.CalcType, 0);
  EXPECT_EQ(loaded.endCalc, 16);
  EXPECT_EQ(loaded.sums[1].text, "1    2    0    0    100  ");
  EXPECT_EQ(loaded.sums[1].threshold, -100);
  EXPECT_EQ(loaded.sums[1].flag, "1");
  // The day field stays apart from the formula; a line without formula is empty.
  EXPECT_EQ(loaded.formulas[0], "MO#T1=T2");
  EXPECT_EQ(loaded.formulas[1], "");
  EXPECT_EQ(loaded.formulas[2], "");
  const CPeriodPlanData& cycle = calc.PeriodPlan();
  EXPECT_EQ(cycle.StartDate, "20240301");
  EXPECT_EQ(cycle.NrDays, 3);
  EXPECT_EQ(cycle.sums[0].flag, "2");
  EXPECT_EQ(cycle.sums[0].threshold, 600);
  EXPECT_EQ(cycle.sums[1].flag, "");
  EXPECT_EQ(cycle.formulas[0], "SO#T3=T4");

  // Codes without a row keep what was loaded.
  calc.Person().timeGroup = "99";
  calc.LoadTimeGroup();
  EXPECT_EQ(calc.TimeGroup().SaldoMax, 630);
  calc.LoadPeriodPlan("77");
  EXPECT_EQ(calc.PeriodPlan().NrDays, 3);
}

TEST_F(DayPlanResolutionTest, HelperResolvesAsTheEngineAfterRecordedPlansAndChanges)
{
  AppendRow("ct202401", {{"CardNr", "7"}, {"Datum", "20240102"}, {"Hard9", "9"}});
  AppendRow("ct202405", {{"CardNr", "7"}, {"Datum", "20240501"}, {"Hard9", "8"}});
  const HolidayList holidays = CCalcHelper::BuildHolidays(2024, "5");
  CTimeGroupPlans plans;
  plans.TpHol = {kHoliday, 0, 0, kHolidayType4, 0, 0};
  plans.TpPreHol = kPreHoliday;
  plans.periodPlan = "10";
  CDbTable dayProg, january, may;
  dayProg.Open("DayProg");
  january.Open("ct202401");
  may.Open("ct202405");

  const auto dayPlan = [&](const char* date, CDbTable* dayResults, CDbTable* days = nullptr) {
    return CCalcHelper::GetDayPlanOfDate(date, "7", days, nullptr, dayResults, plans, holidays.get());
  };
  EXPECT_EQ(dayPlan("20240102", &january), 9);      // recorded by an earlier calculation
  EXPECT_EQ(dayPlan("20240501", &may), kChanged);   // a change wins even over that
  EXPECT_EQ(dayPlan("20240102", nullptr), kNormal); // from the cycle
  EXPECT_EQ(dayPlan("20240101", nullptr), kHoliday);
  EXPECT_EQ(dayPlan("20240105", nullptr, &dayProg), kPreHoliday);
  EXPECT_EQ(dayPlan("20240105", nullptr), kPreHoliday);
  EXPECT_EQ(dayPlan("20240330", nullptr, &dayProg), kFree);
  EXPECT_EQ(dayPlan("20231231", nullptr), -4);
  plans.periodPlan = "77";
  EXPECT_EQ(dayPlan("20240102", nullptr), -3);

  plans = {};
  plans.periodPlan = "11";
  int shiftFlag = 0;
  QString toTimes, tp;
  EXPECT_EQ(CCalcHelper::GetDayPlanOfDate("20240103", "7", nullptr, nullptr, nullptr, plans, nullptr, &shiftFlag,
                                          &toTimes, &tp),
            kEarly);
  EXPECT_EQ(shiftFlag, 1);
  EXPECT_EQ(toTimes, " 360 840");
  EXPECT_EQ(tp, "1   3   ");
}
