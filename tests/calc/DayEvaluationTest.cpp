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

QString DateAt(int offset) { return QStringLiteral("202401%1").arg(10 + offset, 2, 10, QLatin1Char('0')); }

// A booking: day relative to the evaluated date, clock time, function code.
struct Stamp {
  int day = 0;
  int time = 0;
  int mc = 0;
  int clockState = 0;
};

struct CodeRow {
  int code = 30;
  int absCalc = 0;
  int priority = 1;
  QString flags = QString(); // letters: 1..4 AbsValid1..4, I IllStat, H HolStat, S FromSave, K FromPKapp
  int absHours = 120;
  QString cCount = QStringLiteral("2");
  QString tCount = QStringLiteral("5");
  int ctrl1 = 0;
  int function = 0;
  int absCode = 0;
};

void WriteCode(const CodeRow& row)
{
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

// The normal plan: target 8 hours, standard 08:00-16:30, frame
// 06:00-20:00, core time 09:00-15:00, break plan 1.
DayPlanRow NormalPlan()
{
  DayPlanRow plan;
  plan.standStart = 480;
  plan.standEnd = 990;
  plan.frameStart = 360;
  plan.frameEnd = 1200;
  plan.coreStart = 540;
  plan.coreEnd = 900;
  plan.breakPlans = {1};
  return plan;
}

// Break mode 0: 30 minutes between 12:00 and 13:00.
BreakPlanRow LunchBreak() { return {1, 0, 30, 720, 780, 0}; }

// A 25-character account text of a window or an overtime band.
QString Text25(const QString& groups) { return groups.leftJustified(25, QLatin1Char(' ')); }

void NoCoreTime(DayPlanRow& plan) { plan.coreStart = plan.coreEnd = 0; }

using Accounts = std::map<int, double>;

const char* const kTables[] = {"dayprog", "breakgrp", "rndgroup", "cyclus", "departm", "mcdef", "bk202401",
                               "dp202401", "shift", "dpchange", "countcorr", "absent"}; // account number (1-based) and value
} // namespace

class DayEvaluationTest : public DbTest {
protected:
  void SetUp() override
  {
    for (const char* table : kTables)
      Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    ResetTables();
  }

  // Emptied rather than dropped between the cases of a table: creating
  // tables is what takes the time.
  static void ResetTables()
  {
    for (const char* table : kTables)
      if (CDbTable existing; existing.Open(table))
        Exec(QStringLiteral("DELETE FROM %1").arg(table));
    WritePeriodPlan(Cycle(10, "20240101", {1}));
    TimeGroupRow group;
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
    calc.Person().fileNr = "42";
    calc.Person().timeGroup = "1";
    calc.LoadTimeGroup();
    calc.OpenDayPlanTables(kDate);
    calc.LoadAbsences("42", "20240101", "20240131");
  }

  // One pass of the driver's day loop up to the evaluation.
  static void RunDay(CTimeCalc& calc, const QString& date)
  {
    calc.ResetDayAccounts(calc.DayRecord(), CTimeCalc::Carried::Keep);
    calc.DayState().code = -1;
    calc.EvalAbsences(calc.DayRecord(), date, 0);
    calc.DayRecord().Ist = 0;
    calc.EvaluateDay(date, "42");
  }

  static std::vector<int> StoredRoundedTimes()
  {
    std::vector<int> times;
    CDbTable rows;
    if (rows.Query("select RndTime from bk202401 order by date,time", true))
      for (bool row = !rows.NotFound(); row; row = rows.Next())
        times.push_back(rows.GetField("RndTime").toInt());
    return times;
  }

  static void ExpectAccounts(const CDayResult& record, const Accounts& times, const Accounts& counts,
                             const std::string& name)
  {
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
    int ist;
    int soll;
    int absent;
    int mc;
    Accounts times;
    std::vector<int> rounded; // RndTime of the rows in time order
    int deduction = 0;
    double violations = 0.0;  // Hard2
  };
  const auto unchanged = [](DayPlanRow&) {};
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
       p.saldoMax = 600;
       p.sums[0] = {Text25("6"), "0", -100};
       p.sums[1] = {Text25("7"), "1", 540};
       p.sums[2] = {Text25("8"), "0", 600};
     },
     {LunchBreak()}, {{0, 420}, {0, 1080}}, 600, 480, 0, -1, {{6, 60}, {7, 60}}, {420, 1080}, 60},
    {"account windows: an evening window and a threshold of gross presence",
     [](DayPlanRow& p) {
       p.windows[0] = {Text25("9"), 1080, 1320, "0", "0", "0"};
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
       p.addTime = 480;
       p.addSel = 1;
     },
     {LunchBreak()}, {{0, 480}, {0, 780}}, 480, 480, 0, -1, {}, {480, 780}},
    {"AddSel 0 adds AddTime", [](DayPlanRow& p) { p.addTime = 60; }, {LunchBreak()}, {{0, 480}, {0, 780}}, 330,
     480, 0, -1, {}, {480, 780}},
  };
  for (const GoldenDay& day : days) {
    ResetTables();
    DayPlanRow plan = NormalPlan();
    day.plan(plan);
    WritePlan(plan, day.breaks);
    WriteRoundingPlan(7, "Runden", {{0, 1, 450, 480, 451, 0}, {3, 0, 900, 1200, 8, 15}});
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
