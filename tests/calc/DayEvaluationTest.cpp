// Golden days of the evaluation: a plan, the bookings of a day and what the
// day record holds afterwards. They are the engine's reference; a change
// that moves one of these numbers changes what users see in their balances.
#include "PlanWriter.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "support/TestDatabase.h"

#include <functional>
#include <map>

namespace {
// 2024-01-10 is a Wednesday; the cycle gives day plan 1 every day.
const QString kDate = QStringLiteral("20240110");

// Offset 0 is 10 January and 1 is the 11th. The month is fixed, so offsets from -9 to 21 give real
// dates.
QString DateAt(int offset) { return QStringLiteral("202401%1").arg(10 + offset, 2, 10, QLatin1Char('0')); }

// A booking: day relative to the evaluated date, clock time, function code.
struct Stamp {
  int day = 0;
  // Minutes since midnight: 478 is 07:58.
  int time = 0;
  int mc = 0;
  // With 0 the bookings are paired by their order, and a single one adds nothing. With 50 the row
  // is a stored come, which gets a go at 24:00 when none follows.
  int clockState = 0;
};

// A function code as the tests vary it. The defaults post uses to Count2 and minutes to Time5,
// which is why those two accounts recur in the expected values.
struct CodeRow {
  int code = 30;
  // The absence mode, 0 to 7. The two tests of absence modes go through them, once for a code at
  // the last go and once for a credit at the day end.
  int absCalc = 0;
  // Among equal priorities the later code becomes the day's code; 9 never does.
  int priority = 1;
  QString flags = QString(); // letters: 1..4 AbsValid1..4, I IllStat, H HolStat, S FromSave, K FromPKapp
  int absHours = 120;
  QString cCount = QStringLiteral("2");
  QString tCount = QStringLiteral("5");
  // With mode 5 a value of 1 posts the minutes as absence without adding them to the worked time.
  int ctrl1 = 0;
  // 1 changes the day plan, 4 the shift and 5 the period plan; absCode then holds the number of
  // the new plan or shift.
  int function = 0;
  int absCode = 0;
};

void WriteCode(const CodeRow& row)
{
  // The letters are case-sensitive, and one that is missing writes "F".
  const auto flag = [&](char letter) { return row.flags.contains(QLatin1Char(letter)) ? "T" : "F"; };
  AppendRow("McDef", {{"Code", QString::number(row.code)},
                      {"Name", "Kennung"},
                      {"Function", QString::number(row.function)},
                      {"AbsCode", QString::number(row.absCode)},
                      {"AbsCalc", QString::number(row.absCalc)},
                      {"AbsHours", QString::number(row.absHours)},
                      {"Priority", QString::number(row.priority)},
                      {"Ctrl1", QString::number(row.ctrl1)},
                      {"C_Count", row.cCount},
                      {"T_Count", row.tCount},
                      {"F_Count", ""},
                      {"AbsValid1", flag('1')},
                      {"AbsValid2", flag('2')},
                      {"AbsValid3", flag('3')},
                      {"AbsValid4", flag('4')},
                      {"IllStat", flag('I')},
                      {"HolStat", flag('H')},
                      {"FromSave", flag('S')},
                      {"FromPKapp", flag('K')}});
}

void WriteStamps(const std::vector<Stamp>& stamps)
{
  for (const Stamp& stamp : stamps) {
    BookingRow row;
    row.date = DateAt(stamp.day);
    row.time = stamp.time;
    row.mc = stamp.mc;
    row.clockState = stamp.clockState;
    WriteBooking(row);
  }
}

// The normal plan: the office day without rounding.
DayPlanRow NormalPlan()
{
  DayPlanRow plan = OfficeDayPlan();
  // Without a rounding plan the stored rounded times equal the booked ones, so the expected
  // minutes follow directly from the stamps.
  plan.rounding = -1;
  return plan;
}

// Break mode 0: 30 minutes between 12:00 and 13:00.
BreakPlanRow LunchBreak() { return {1, 0, 30, 720, 780, 0}; }

// A code-group text whose fifth group (the limit per day) is given.
QString WithDayLimit(const QString& groups, int limit)
{
  // Groups are five characters wide, so the limit starts after 20: WithDayLimit("1", 2) is "1", 19
  // blanks and "2". A longer text isn't cut and would push the limit out of its group.
  return groups.leftJustified(20, QLatin1Char(' ')) + QString::number(limit);
}

// A 25-character account text of a window or an overtime band.
QString Text25(const QString& groups) { return groups.leftJustified(25, QLatin1Char(' ')); }

// Equal limits of 0 switch the core time off, so that gaps during the day aren't counted as
// violations.
void NoCoreTime(DayPlanRow& plan) { plan.coreStart = plan.coreEnd = 0; }

using Accounts = std::map<int, double>;

// The month's DP table isn't listed: the test of the plan codes drops it itself, as its mere
// presence matters there.
const char* const kTables[] = {"dayprog", "breakgrp", "rndgroup", "cyclus", "departm", "mcdef",
                               "bk202401", "shift", "dpchange", "countcorr", "absent"}; // account number (1-based) and value
} // namespace

class DayEvaluationTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    // Tables left by other suites go once at the start, so that this suite begins without their
    // rows.
    for (const char* table : kTables)
      Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
  }
  void SetUp() override { ResetTables(); }

  // Emptied rather than dropped between the cases of a table: creating
  // tables is what takes the time.
  static void ResetTables()
  {
    // A table that no case has written yet doesn't open and is skipped, as a DELETE on it would
    // fail.
    for (const char* table : kTables)
      if (CDbTable existing; existing.Open(table))
        Exec(QStringLiteral("DELETE FROM %1").arg(table));
    WritePeriodPlan(Cycle(10, "20240101", {1}));
    TimeGroupRow group;
    // Ties the time group to the period plan written above; this is how the engine finds day plan
    // 1 for a date.
    group.cyclus = 10;
    WriteTimeGroup(group);
  }

  static void WritePlan(const DayPlanRow& plan, const std::vector<BreakPlanRow>& breaks)
  {
    WriteDayPlan(plan);
    for (const BreakPlanRow& row : breaks)
      WriteBreakPlan(row);
  }

  // The engine as the driver sets it up for person 42 in January 2024.
  static void Prepare(CTimeCalc& calc)
  {
    // The person's group must be set before LoadTimeGroup. LoadAbsences reads the absences into a
    // list, so a test has to write its rows before it calls Prepare.
    calc.Person().fileNr = "42";
    calc.Person().timeGroup = "1";
    calc.LoadTimeGroup();
    calc.OpenDayPlanTables(kDate);
    calc.LoadAbsences("42", "20240101", "20240131");
  }

  // One pass of the driver's day loop up to the evaluation.
  static void RunDay(CTimeCalc& calc, const QString& date)
  {
    // Keep lets the values carried between days survive. The previous day's end and the remembered
    // code depend on it when a test runs several days with one engine.
    calc.ResetDayAccounts(calc.DayRecord(), CTimeCalc::Carried::Keep);
    // After a day this holds the plan the day ended with, so it is cleared before the next one.
    calc.DayState().code = -1;
    calc.EvalAbsences(calc.DayRecord(), date, 0);
    // The evaluation starts from 0 worked minutes, whatever the absence step or the day before
    // left here.
    calc.DayRecord().Ist = 0;
    calc.EvaluateDay(date, "42");
  }

  // Writes the day's plan, codes, bookings and absences (code, minutes) of the evaluated date.
  static void WriteDay(const DayPlanRow& plan, const std::vector<CodeRow>& codes, const std::vector<Stamp>& stamps,
                       const std::vector<std::pair<int, int>>& absences = {})
  {
    // The lunch break is part of each day written here. Expected times therefore lose 30 minutes
    // when the presence spans 12:00 to 13:00.
    WritePlan(plan, {LunchBreak()});
    for (const CodeRow& code : codes)
      WriteCode(code);
    WriteStamps(stamps);
    // Minutes of 0 mean that no amount is given and the code's mode decides.
    for (const auto& [code, minutes] : absences)
      AppendRow("Absent", {{"PersId", "42"},
                           {"AbsCode", QString::number(code)},
                           {"From", kDate},
                           {"To", kDate},
                           {"Time", QString::number(minutes)}});
  }

  static std::vector<int> StoredRoundedTimes()
  {
    std::vector<int> times;
    CDbTable rows;
    // Sorting by date first keeps a night shift in order: 1320 on the 10th comes before 360 on the
    // 11th. A failed query returns an empty list, which no golden day expects.
    if (rows.Query("select RndTime from bk202401 order by date,time", true))
      for (bool row = !rows.NotFound(); row; row = rows.Next())
        times.push_back(rows.GetField("RndTime").toInt());
    return times;
  }

  static void ExpectAccounts(const CDayResult& record, const Accounts& times, const Accounts& counts,
                             const std::string& name)
  {
    // The 50 time accounts are checked in full, so minutes posted to a wrong one are noticed.
    // Count accounts are compared only where listed, so an expected 0 has to be written out.
    for (int n = 1; n <= 50; ++n) {
      const auto found = times.find(n);
      EXPECT_EQ(record.Time[n - 1], found == times.end() ? 0 : found->second) << name << ": Time" << n;
    }
    for (const auto& [n, value] : counts)
      EXPECT_DOUBLE_EQ(record.Count[n - 1], value) << name << ": Count" << n;
  }
};

TEST_F(DayEvaluationTest, GoldenDays)
{
  struct GoldenDay {
    const char* name;
    std::function<void(DayPlanRow&)> plan; // changes to the normal plan
    std::vector<BreakPlanRow> breaks;
    std::vector<Stamp> stamps;
    // Worked minutes after breaks and credits. 08:00 to 16:00 with the lunch break gives 480 - 30
    // = 450.
    int ist;
    int soll;
    // Minutes away under a function code. The doctor's visit from 660 to 810 lasts 150, less the
    // 30 of the break inside it: 120.
    int absent;
    int mc;
    Accounts times;
    std::vector<int> rounded; // RndTime of the rows in time order
    // Minutes of overtime bands marked "1".
    int deduction = 0;
    double violations = 0.0;  // Hard2
  };
  const auto unchanged = [](DayPlanRow&) {};
  // The plan's frame runs from 360 to 1200 and its standard end is 990. A missing go therefore
  // gives 1200 - 478 - 30 = 692, and an errand from 900 counts 990 - 900 = 90. The automatic break
  // applies above 360 minutes: 400 become 370, but 370 lose just the 10 that pass the threshold.
  // With a gap of 20 the 400 worked minutes lose only the remaining 10. A gap of 30 covers the
  // lunch break, unless BreakMax is 20: then 450 - 30 = 420.
  const std::vector<GoldenDay> days = {
    {"normal day, rounded", [](DayPlanRow& p) { p.rounding = 7; }, {LunchBreak()}, {{0, 478}, {0, 965}},
     450, 480, 0, -1, {}, {480, 960}},
    {"normal day, break in a gap", unchanged, {LunchBreak()}, {{0, 480}, {0, 735}, {0, 765}, {0, 960}},
     450, 480, 0, -1, {}, {480, 735, 765, 960}},
    {"missing go: closed at 24:00, held at the frame end", unchanged, {LunchBreak()}, {{0, 478, 0, 50}},
     692, 480, 0, -1, {}, {478}},
    {"a single booking adds nothing", unchanged, {LunchBreak()}, {{0, 478}}, 0, 480, 0, -1, {}, {478}},
    {"three bookings: the third opens a presence that nothing closes", unchanged, {LunchBreak()},
     {{0, 480}, {0, 600}, {0, 700}}, 120, 480, 0, -1, {}, {480, 600, 700}, 0, 1.0},
    {"night shift over midnight",
     [](DayPlanRow& p) {
       // Starts from an empty plan, as the office frame would cut the night. The day ends at 08:00
       // of the next date (1920), and the break from 1560 to 1590 is 02:00 to 02:30: 1800 - 1320 -
       // 30 = 450.
       p = DayPlanRow();
       p.dayEnd = 1920;
       p.standStart = 1320;
       p.breakPlans = {2};
     },
     {{2, 0, 30, 1560, 1590, 0}}, {{0, 1320}, {1, 360}}, 450, 480, 0, -1, {}, {1320, 360}},
    {"errand code: the presence runs on", unchanged, {LunchBreak()},
     {{0, 480}, {0, 840, 12}, {0, 900}, {0, 1020}}, 510, 480, 60, 12, {{4, 60}}, {480, 840, 900, 1020}},
    {"errand as the last go: counted to the standard end", unchanged, {LunchBreak()},
     {{0, 480}, {0, 900, 12}}, 480, 480, 90, 12, {{4, 90}}, {480, 900}},
    {"doctor's visit over the break", unchanged, {LunchBreak()}, {{0, 480}, {0, 660, 11}, {0, 810}, {0, 1020}},
     390, 480, 120, 11, {{3, 120}}, {480, 660, 810, 1020}},
    {"leaving in the core time", unchanged, {LunchBreak()}, {{0, 480}, {0, 600}, {0, 630}, {0, 1020}},
     480, 480, 0, -1, {}, {480, 600, 630, 1020}, 0, 1.0},
    {"coming in the core time", unchanged, {LunchBreak()}, {{0, 570}, {0, 1020}}, 420, 480, 0, -1, {},
     {570, 1020}, 0, 1.0},
    {"overtime into bands, capped by SaldoMax",
     [](DayPlanRow& p) {
       // 07:00 to 18:00 less the break is 630, cut to 600. The first band gets the 60 minutes from
       // the target of 480 up to 540, the second the 60 up to 600. The second is marked "1", so
       // its minutes are also the expected deduction. The third begins at 600 and stays empty.
       p.saldoMax = 600;
       p.sums[0] = {Text25("6"), "0", -100};
       p.sums[1] = {Text25("7"), "1", 540};
       p.sums[2] = {Text25("8"), "0", 600};
     },
     {LunchBreak()}, {{0, 420}, {0, 1080}}, 600, 480, 0, -1, {{6, 60}, {7, 60}}, {420, 1080}, 60},
    {"account windows: an evening window and a threshold of gross presence",
     [](DayPlanRow& p) {
       // The presence from 480 to 1200 lies in this window from 1080 on, which gives 120 minutes
       // for Time9.
       p.windows[0] = {Text25("9"), 1080, 1320, "0", "0", "0"};
       // The threshold counts presence before the break: 720 - 600 = 120 for Time10, though the
       // worked time is 690. Time11 must stay 0.
       p.windows[1] = {Text25("10        11"), 360, 1440, "600", "0", "0"};
     },
     {LunchBreak()}, {{0, 480}, {0, 1200}}, 690, 480, 0, -1, {{9, 120}, {10, 120}}, {480, 1200}},
    {"partial presence inside the break window", unchanged, {LunchBreak()}, {{0, 480}, {0, 765}}, 270, 480, 0,
     -1, {}, {480, 765}},
    {"first come inside the break slot", NoCoreTime, {LunchBreak()},
     {{0, 760}, {0, 1020}}, 240, 480, 0, -1, {}, {760, 1020}},
    {"a break window across the frame start", unchanged, {{1, 0, 30, 330, 390, 0}}, {{0, 345}, {0, 930}}, 540,
     480, 0, -1, {}, {360, 930}},
    {"automatic break after 6 hours", NoCoreTime, {{1, 1, 30, 0, 0, 360}}, {{0, 480}, {0, 880}}, 370, 480, 0, -1,
     {}, {480, 880}},
    {"automatic break: only what passes the threshold", NoCoreTime, {{1, 1, 30, 0, 0, 360}},
     {{0, 480}, {0, 850}}, 360, 480, 0, -1, {}, {480, 850}},
    {"automatic break: a gap counts toward it", NoCoreTime, {{1, 1, 30, 0, 0, 360}},
     {{0, 480}, {0, 720}, {0, 740}, {0, 900}}, 390, 480, 0, -1, {}, {480, 720, 740, 900}},
    {"a gap longer than BreakMax is no break", [](DayPlanRow& p) { p.breakMax = 20; }, {LunchBreak()},
     {{0, 480}, {0, 735}, {0, 765}, {0, 960}}, 420, 480, 0, -1, {}, {480, 735, 765, 960}},
    {"AddSel 1 lifts the actual time to AddTime",
     [](DayPlanRow& p) {
       // 08:00 to 13:00 less the break is 270. AddSel 1 raises that to 480, while AddSel 0 in the
       // next case adds its 60 and gives 330.
       p.addTime = 480;
       p.addSel = 1;
     },
     {LunchBreak()}, {{0, 480}, {0, 780}}, 480, 480, 0, -1, {}, {480, 780}},
    {"AddSel 0 adds AddTime", [](DayPlanRow& p) { p.addTime = 60; }, {LunchBreak()}, {{0, 480}, {0, 780}}, 330,
     480, 0, -1, {}, {480, 780}},
  };
  for (const GoldenDay& day : days) {
    // One test runs the whole table, so the rows of the case before must go first.
    ResetTables();
    DayPlanRow plan = NormalPlan();
    day.plan(plan);
    WritePlan(plan, day.breaks);
    // Used by the first case alone, where 478 becomes 480 and 965 becomes 960. The other cases
    // have rounding off or no rounding plan set.
    WriteRoundingPlan(7, "Runden", {{0, 1, 450, 480, 451, 0}, {3, 0, 900, 1200, 8, 15}});
    // Code 11 posts its minutes to Time3 and code 12, an errand in mode 1, to Time4. Code 12 lets
    // the presence run on; code 11 doesn't.
    WriteCode({11, 0, 2, "", 0, "2", "3"});
    WriteCode({12, 1, 1, "", 0, "2", "4"});
    WriteStamps(day.stamps);
    CTimeCalc calc;
    Prepare(calc);
    RunDay(calc, kDate);
    const CDayResult& record = calc.DayRecord();
    EXPECT_EQ(record.Ist, day.ist) << day.name;
    EXPECT_EQ(record.Soll, day.soll) << day.name;
    EXPECT_EQ(record.Absent, day.absent) << day.name;
    EXPECT_EQ(record.MC, day.mc) << day.name;
    EXPECT_EQ(record.deduction, day.deduction) << day.name;
    EXPECT_DOUBLE_EQ(record.Hard[1], day.violations) << day.name;
    ExpectAccounts(record, day.times, {}, day.name);
    EXPECT_EQ(StoredRoundedTimes(), day.rounded) << day.name;
  }
}

namespace {
DayPlanRow PlanWithoutCoreTime()
{
  DayPlanRow plan = NormalPlan();
  NoCoreTime(plan);
  return plan;
}

// What a function-code case checks besides the accounts.
struct DayOutcome {
  int ist;
  int absent;
  int mc;
};

void ExpectOutcome(const CDayResult& record, const DayOutcome& expected, const std::string& name)
{
  EXPECT_EQ(record.Ist, expected.ist) << name;
  EXPECT_EQ(record.Absent, expected.absent) << name;
  EXPECT_EQ(record.MC, expected.mc) << name;
}
} // namespace

TEST_F(DayEvaluationTest, UsesPerDayLimitTurnsTheThirdBookingOrdinary)
{
  // Three goes with code 15, 30 minutes each, but the limit is two uses. The third gap is plain
  // absence without a code: it lowers the worked time to 540 - 90 - 30 = 420 but doesn't reach
  // Absent, Time3 or Count1.
  WriteDay(PlanWithoutCoreTime(), {{15, 0, 1, "", 0, WithDayLimit("1", 2), "3"}},
           {{0, 480}, {0, 540, 15}, {0, 570}, {0, 600, 15}, {0, 630}, {0, 660, 15}, {0, 690}, {0, 1020}});
  CTimeCalc calc;
  Prepare(calc);
  RunDay(calc, kDate);
  ExpectOutcome(calc.DayRecord(), {420, 60, 15}, "uses");
  ExpectAccounts(calc.DayRecord(), {{3, 60}}, {{1, 2}}, "uses");
  EXPECT_EQ(calc.Evaluation().codeSlots[0].uses, 2);
}

TEST_F(DayEvaluationTest, MinutesPerDayLimitCutsTheErrandAndDropsTheNextBooking)
{
  // The errand of 60 minutes counts 45; the 15 beyond are no presence, and
  // the next go with the code is an ordinary one.
  WriteDay(PlanWithoutCoreTime(), {{16, 1, 1, "", 0, "2", WithDayLimit("3", 45)}},
           {{0, 480}, {0, 600, 16}, {0, 660}, {0, 720, 16}, {0, 750}, {0, 1020}});
  CTimeCalc calc;
  Prepare(calc);
  RunDay(calc, kDate);
  // 08:00 to 17:00 is 540, less the 15 beyond the limit. The ordinary gap from 720 to 750 lies in
  // the break window and takes the place of the break: 525 - 30 = 495.
  ExpectOutcome(calc.DayRecord(), {495, 45, 16}, "minutes");
  ExpectAccounts(calc.DayRecord(), {{3, 45}}, {}, "minutes");
}

TEST_F(DayEvaluationTest, ASixthCodeOfTheDayGoesWithoutASlot)
{
  std::vector<CodeRow> codes;
  std::vector<Stamp> stamps = {{0, 480}};
  for (int code = 41; code <= 46; ++code) {
    codes.push_back({code, 0, 1, "", 0, "", QString::number(code - 40)});
    // Code 41 goes at 510 and returns at 520, code 42 goes at 530, and so on to code 46 at 610,
    // before the break begins.
    const int go = 510 + 20 * (code - 41);
    stamps.push_back({0, go, code});
    stamps.push_back({0, go + 10});
  }
  stamps.push_back({0, 1020});
  WriteDay(PlanWithoutCoreTime(), codes, stamps);
  CTimeCalc calc;
  Prepare(calc);
  RunDay(calc, kDate);
  ExpectOutcome(calc.DayRecord(), {450, 60, 46}, "sixth code");
  // There are five slots, yet the sixth code still posts its 10 minutes and becomes the day's
  // code. The six absences take 60 from the 540: 540 - 60 - 30 = 450.
  ExpectAccounts(calc.DayRecord(), {{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}}, {}, "sixth code");
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(calc.Evaluation().codeSlots[n].code, 41 + n);
    EXPECT_EQ(calc.Evaluation().codeSlots[n].minutes, 10);
  }
}

TEST_F(DayEvaluationTest, AmongEqualPrioritiesTheLaterCodeWinsAndNineNever)
{
  WriteDay(PlanWithoutCoreTime(), {{21, 0, 3}, {22, 0, 3}, {23, 0, 9}},
           {{0, 480}, {0, 540, 21}, {0, 570}, {0, 600, 22}, {0, 630}, {0, 660, 23}, {0, 690}, {0, 1020}});
  CTimeCalc calc;
  Prepare(calc);
  RunDay(calc, kDate);
  // Code 22 replaces 21 at the same priority; 23 comes later still but has priority 9.
  EXPECT_EQ(calc.DayRecord().MC, 22);
}

TEST_F(DayEvaluationTest, RememberedCodeCreditedOnADayWithoutBookingsForgottenOnTheNext)
{
  WriteDay(PlanWithoutCoreTime(), {{24, 2, 1, "13"}}, {{0, 480}, {0, 600, 24}});
  WriteStamps({{2, 480}, {2, 960}});
  CTimeCalc calc;
  Prepare(calc);
  RunDay(calc, kDate);
  // 120 minutes until the go at 10:00 and the target of 480 make 600.
  ExpectOutcome(calc.DayRecord(), {600, 480, 24}, "the day of the booking");
  EXPECT_EQ(calc.RememberedCode(), 24);

  // Set by hand to see who clears it: the day without bookings leaves it as it is, the day with
  // bookings resets it together with the remembered code.
  calc.m_bUntilToday = true;
  RunDay(calc, DateAt(1));
  ExpectOutcome(calc.DayRecord(), {480, 480, 24}, "a day without bookings");
  ExpectAccounts(calc.DayRecord(), {{5, 480}}, {{2, 1}}, "a day without bookings");
  EXPECT_TRUE(calc.m_bUntilToday);

  RunDay(calc, DateAt(2));
  ExpectOutcome(calc.DayRecord(), {450, 0, -1}, "a day with bookings");
  EXPECT_EQ(calc.RememberedCode(), -1);
  EXPECT_FALSE(calc.m_bUntilToday);
}

TEST_F(DayEvaluationTest, AbsenceModesAtTheLastGo)
{
  // 08:00-12:00 and 13:00-16:00 (420 minutes), the go at 16:00 with code 30.
  struct ModeCase {
    const char* name;
    CodeRow code;
    DayOutcome outcome;
    Accounts times;
    Accounts counts;
  };
  // The presence of 420 is the base. Mode 1 adds the 30 minutes from 960 to the standard end at
  // 990, mode 3 the 60 missing to 480, mode 4 half the target: 420 + 240 = 660. Mode 6 subtracts:
  // 420 - 120 = 300, with -120 in Time5. Mode 0 records the missing 60 as Absent but neither works
  // nor posts them.
  const std::vector<ModeCase> cases = {
    {"0: one use, the rest of the day absent", {30, 0}, {420, 60, 30}, {}, {{2, 1}}},
    {"1: an errand to the standard end", {30, 1}, {450, 30, 30}, {{5, 30}}, {{2, 1}}},
    {"2: the target time at the day end", {30, 2, 1, "1"}, {900, 480, 30}, {{5, 480}}, {{2, 1}}},
    {"2 without AbsValid1 is ordinary", {30, 2}, {420, 0, -1}, {}, {{2, 0}}},
    {"3: filled up to the target time", {30, 3, 1, "1"}, {480, 60, 30}, {{5, 60}}, {{2, 2}}},
    {"4: half the target time at the day end", {30, 4, 1, "1"}, {660, 240, 30}, {{5, 240}}, {{2, 0.5}}},
    {"5: AbsHours at once, not again", {30, 5, 1, "1"}, {540, 120, 30}, {{5, 120}}, {{2, 1}}},
    {"6: AbsHours deducted at once, not again", {30, 6, 1, "1"}, {300, 0, 30}, {{5, -120}}, {{2, 1}}},
    {"7: one use", {30, 7}, {420, 0, 30}, {}, {{2, 1}}},
  };
  for (const ModeCase& test : cases) {
    ResetTables();
    WriteDay(PlanWithoutCoreTime(), {test.code}, {{0, 480}, {0, 720}, {0, 780}, {0, 960, 30}});
    CTimeCalc calc;
    Prepare(calc);
    RunDay(calc, kDate);
    ExpectOutcome(calc.DayRecord(), test.outcome, test.name);
    ExpectAccounts(calc.DayRecord(), test.times, test.counts, test.name);
  }
}

TEST_F(DayEvaluationTest, AbsenceModesCreditedAtTheDayEnd)
{
  // 08:00-13:00 less the break (270 minutes) and an absence of code 30 listed for the day.
  struct CreditCase {
    const char* name;
    CodeRow code;
    int given;      // minutes of the absence; -1: the plan's own code instead of an absence
    DayOutcome outcome;
    int soll;
    Accounts times;
    double sick;     // Hard4
    double vacation; // Hard5
  };
  const std::vector<CreditCase> cases = {
    {"0: the missing time posted", {30, 0}, 0, {270, 0, 30}, 480, {{5, 210}}, 0, 0},
    {"1: nothing", {30, 1}, 0, {270, 0, 30}, 480, {}, 0, 0},
    {"2: the target time, a sick day", {30, 2, 1, "I"}, 0, {750, 480, 30}, 480, {{5, 480}}, 1, 0},
    {"2 as the plan's own code", {30, 2}, -1, {750, 480, 30}, 480, {{5, 480}}, 0, 0},
    {"3: filled up", {30, 3}, 0, {480, 210, 30}, 480, {{5, 210}}, 0, 0},
    {"3: the given minutes", {30, 3}, 90, {360, 90, 30}, 480, {{5, 90}}, 0, 0},
    {"4: half the target, half a vacation day", {30, 4, 1, "H"}, 0, {510, 240, 30}, 480, {{5, 240}}, 0, 0.5},
    {"5: AbsHours", {30, 5}, 0, {390, 120, 30}, 480, {{5, 120}}, 0, 0},
    {"5 with Ctrl1: posted, not worked", {30, 5, 1, "", 120, "2", "5", 1}, 0, {270, 120, 30}, 480, {{5, 120}},
     0, 0},
    {"5 with AbsValid2: the credit is the target", {30, 5, 1, "2"}, 0, {390, 120, 30}, 120, {{5, 120}}, 0, 0},
    {"6: AbsHours deducted", {30, 6}, 0, {150, 0, 30}, 480, {{5, -120}}, 0, 0},
    {"7: nothing", {30, 7}, 0, {270, 0, 30}, 480, {}, 0, 0},
  };
  for (const CreditCase& test : cases) {
    ResetTables();
    DayPlanRow plan = PlanWithoutCoreTime();
    std::vector<std::pair<int, int>> absences = {{30, test.given}};
    // The code then comes from the day plan itself, so the absence must go or the code would reach
    // the day by both ways.
    if (test.given < 0) {
      plan.functionCode = 30;
      absences.clear();
    }
    WriteDay(plan, {test.code}, {{0, 480}, {0, 780}}, absences);
    CTimeCalc calc;
    Prepare(calc);
    RunDay(calc, kDate);
    const CDayResult& record = calc.DayRecord();
    ExpectOutcome(record, test.outcome, test.name);
    EXPECT_EQ(record.Soll, test.soll) << test.name;
    ExpectAccounts(record, test.times, {}, test.name);
    EXPECT_DOUBLE_EQ(record.Hard[3], test.sick) << test.name;
    EXPECT_DOUBLE_EQ(record.Hard[4], test.vacation) << test.name;
  }
}

TEST_F(DayEvaluationTest, AFreeDayCreditsOnlyCodesValidOnFreeDays)
{
  DayPlanRow plan = PlanWithoutCoreTime();
  plan.freeDay = "T";
  // Both codes are listed as absences, but just 31 carries the AbsValid4 flag. A single credit is
  // given: 270 + 480 = 750.
  WriteDay(plan, {{30, 2}, {31, 2, 1, "4"}}, {{0, 480}, {0, 780}}, {{30, 0}, {31, 0}});
  CTimeCalc calc;
  Prepare(calc);
  RunDay(calc, kDate);
  ExpectOutcome(calc.DayRecord(), {750, 480, 31}, "free day");
}

TEST_F(DayEvaluationTest, TheDayEndCarriesIntoTheNextDaysBookingWindow)
{
  // Every day runs until 07:40 of the following date, without a frame.
  DayPlanRow plan = PlanWithoutCoreTime();
  // With the office frame the evening come at 1320 would lie behind the frame end of 1200.
  plan.frameStart = plan.frameEnd = 0;
  plan.dayEnd = 1900;
  WriteDay(plan, {}, {{0, 1320}, {1, 360}, {1, 480}, {1, 960}});
  CTimeCalc calc;
  Prepare(calc);
  RunDay(calc, kDate);
  EXPECT_EQ(calc.DayRecord().Ist, 480);
  EXPECT_DOUBLE_EQ(calc.DayRecord().Hard[10], 1900);
  EXPECT_EQ(calc.CarriedValues().previousDayEnd, 1900);

  // The next day begins at 07:40: its 06:00 go belonged to the night before.
  RunDay(calc, DateAt(1));
  EXPECT_EQ(calc.DayRecord().Ist, 450);
  // 1900 - 1440 = 460, which is 07:40. The go at 360 lies before it, so 480 to 960 less the break
  // leaves 450.
  EXPECT_DOUBLE_EQ(calc.DayRecord().Hard[11], 460);
}

TEST_F(DayEvaluationTest, PlanCodesAtTheFirstBooking)
{
  struct PlanCase {
    const char* name;
    CodeRow code;
    bool dpRow;  // a DP row of the date with a target time of 420
    int soll;
    int dayCode; // the day plan the day ended with
    int mc;
  };
  const std::vector<PlanCase> cases = {
    {"a day-plan change", {50, 0, 1, "", 0, "2", "", 0, 1, 2}, false, 300, 2, 50},
    {"a shift change: the shift's time table chooses the plan", {51, 0, 1, "", 0, "2", "", 0, 4, 60}, false, 360,
     3, 51},
    {"a shift change: the DP row is read again", {51, 0, 1, "", 0, "2", "", 0, 4, 60}, true, 420, 3, 51},
    {"a period-plan change for the day", {52, 0, 1, "", 0, "2", "", 0, 5, 11}, false, 300, 2, 52},
  };
  for (const PlanCase& test : cases) {
    ResetTables();
    // The code stands on the day's first booking. The new plan replaces the old one for the whole
    // day, including its break: the worked time is the full 480.
    WriteDay(PlanWithoutCoreTime(), {test.code}, {{0, 480, test.code.code}, {0, 960}});
    for (const auto& [code, soll] : {std::pair{2, 300}, {3, 360}}) {
      DayPlanRow plan;
      plan.code = code;
      plan.sollZeit = soll;
      WriteDayPlan(plan);
    }
    // The first booking's time picks the entry: 480 is before 600 and gives plan 3 with a target
    // of 360. From 600 on it would be plan 2.
    WriteShiftPlan(60, 2, {{600, 3}, {1440, 2}});
    WritePeriodPlan(Cycle(11, "20240101", {2}));
    // The month's DP table exists only for the case that has a row.
    Exec("DROP TABLE IF EXISTS dp202401");
    // The row's target of 420 must win over the 360 of the plan the shift has chosen.
    if (test.dpRow)
      AppendRow("DP202401", {{"persid", "42"}, {"date", kDate}, {"Soll", "420"}});
    CTimeCalc calc;
    Prepare(calc);
    RunDay(calc, kDate);
    const CDayResult& record = calc.DayRecord();
    EXPECT_EQ(record.Ist, 480) << test.name;
    EXPECT_EQ(record.Soll, test.soll) << test.name;
    EXPECT_EQ(record.MC, test.mc) << test.name;
    EXPECT_EQ(calc.DayState().code, test.dayCode) << test.name;
    // The period plan of the time group is in force again for the next day.
    EXPECT_EQ(calc.PeriodPlan().CodeAt(kDate), 1) << test.name;
  }
}

TEST_F(DayEvaluationTest, CoreTimeViolationsAreMarkedInTheBookingRows)
{
  // The go at 10:00 leaves during the core time; the come at 10:30 returns in it.
  WriteDay(NormalPlan(), {}, {{0, 480}, {0, 600}, {0, 630}, {0, 1020}});
  CTimeCalc calc;
  Prepare(calc);
  RunDay(calc, kDate);
  // Going and returning in the core time count as one violation, although both rows are marked
  // below.
  EXPECT_DOUBLE_EQ(calc.DayRecord().Hard[1], 1.0);
  QStringList marks;
  CDbTable rows;
  ASSERT_TRUE(rows.Query("select Sft from bk202401 order by time", true));
  for (bool row = !rows.NotFound(); row; row = rows.Next())
    marks << rows.GetField("Sft").left(1);
  // The first character of Sft is "1" for the go at 10:00 and the come at 10:30; the first come
  // and the last go stay "0".
  EXPECT_EQ(marks, QStringList({"0", "1", "1", "0"}));
}

TEST_F(DayEvaluationTest, TheDaysAccountCorrectionsAreAdded)
{
  WriteDay(NormalPlan(), {}, {{0, 480}, {0, 960}});
  // No code or window posts to these two accounts on this day, so their values can come from the
  // correction alone.
  AppendRow("CountCorr", {{"CardNr", "42"}, {"Datum", kDate}, {"Time5", "30"}, {"Count2", "1"}});
  CTimeCalc calc;
  Prepare(calc);
  RunDay(calc, kDate);
  ExpectAccounts(calc.DayRecord(), {{5, 30}}, {{2, 1}}, "corrections");
}
