/*
 * Checks how booking times are rounded, held inside the day's frame and written back to the
 * booking table. RoundTimeByPlan looks for the first slot of a plan that fits time and kind, and
 * RoundAndFrameBooking works on one booking with the loaded day plan and stores RndTime. Times are
 * minutes counted from 00:00 of the evaluated day, so they are negative for the day before and
 * above 1440 for the day after. The plan must be loaded first, and the new status reaches the
 * table when RewriteBookingStatus runs after the framing.
 */
#include "PlanWriter.h"
#include "calc/BookingRounding.h"
#include "calc/CalcHelper.h"
#include "calc/TimeCalc.h"
#include "support/TestDatabase.h"

namespace {
// Code 7 stands for a plan that exists; a first slot with code -1 means that there is none.
CRoundingRule Rule(int bookType, int roundType, int from, int to, int value, int intervSize)
{
  CRoundingRule rule;
  rule.BookType = bookType;
  rule.RoundType = roundType;
  rule.From = from;
  rule.To = to;
  rule.Value = value;
  rule.IntervSize = intervSize;
  rule.Code = 7;
  return rule;
}

// The plan has a fixed number of slots, so the list must not be longer than that.
CRoundingPlan Plan(const std::vector<CRoundingRule>& rules)
{
  CRoundingPlan plan;
  for (size_t n = 0; n < rules.size(); ++n)
    plan[n] = rules[n];
  for (size_t n = rules.size(); n < plan.size(); ++n)
    plan[n] = Rule(0, 0, 0, 0, 0, 0); // an empty slot, as loaded
  return plan;
}

struct RoundCase {
  int time;
  int kind;
  int expected;
};
} // namespace

TEST(BookingRounding, ZoneAndIntervalAtAndAroundTheirBoundaries)
{
  // The zone sends 420 to 435 down to 420 and 436 to 450 up to 450. The interval slot works in
  // steps of 15 and rounds up from 8 minutes past a step: 967 is 7 past 960 and falls back, 968 is
  // 8 past and becomes 975. Both limits of a slot belong to it, so 1080 is covered and 1081 is
  // left as it is.
  const CRoundingPlan plan = Plan({Rule(1, 1, 420, 450, 436, 0), Rule(2, 0, 360, 1080, 8, 15)});
  const std::vector<RoundCase> cases = {
    {419, kBookFirstCome, 419}, {420, kBookFirstCome, 420}, {430, kBookFirstCome, 420}, {435, kBookFirstCome, 420},
    {436, kBookFirstCome, 450}, {450, kBookFirstCome, 450}, {451, kBookFirstCome, 451}, {430, kBookCome, 420},
    {430, kBookGo, 435},        {967, kBookGo, 960},        {968, kBookGo, 975},        {975, kBookGo, 975},
    {960, kBookLastGo, 960},    {961, kBookLastGo, 960},    {1079, kBookLastGo, 1080},  {1080, kBookLastGo, 1080},
    {1081, kBookLastGo, 1081},  {967, kBookCome, 967},
  };
  for (const RoundCase& test : cases)
    EXPECT_EQ(RoundTimeByPlan(plan, test.time, test.kind), test.expected) << test.time << " kind " << test.kind;
}

TEST(BookingRounding, OnlyTheFirstFittingSlotAppliesByBookType)
{
  // Which kinds each BookType takes: 0 the first come, 1 every come, 2 every
  // go, 3 the last go.
  const bool applies[4][4] = {{true, false, false, false}, {true, true, false, false},
                              {false, false, true, true},  {false, false, false, true}};
  // The zone's value 600 lies above its end 540, so 500 falls to 480 wherever this slot applies.
  // Otherwise a half-hour slot takes it: 500 is 20 past 480, at least the value 1, and gives 510.
  for (int bookType = 0; bookType < 4; ++bookType) {
    // The zone in front gives 480; the half-hour slots behind it give 510.
    const CRoundingPlan plan = Plan({Rule(bookType, 1, 480, 540, 600, 0), Rule(1, 0, 0, 1440, 1, 30),
                                     Rule(2, 0, 0, 1440, 1, 30)});
    // The kind is also the column of the table above, so the constants must run from first come
    // over come and go to last go.
    for (int kind = kBookFirstCome; kind <= kBookLastGo; ++kind)
      EXPECT_EQ(RoundTimeByPlan(plan, 500, kind), applies[bookType][kind] ? 480 : 510)
          << "BookType " << bookType << " kind " << kind;
  }
}

TEST(BookingRounding, NoPlanOrAnIntervalThatCannotStepLeavesTheTime)
{
  // 487 would fall to 480 under a working rule, being 7 past the step, so an unchanged 487 proves
  // that nothing was rounded.
  CRoundingPlan none = Plan({Rule(1, 0, 0, 1440, 8, 15)});
  none[0].Code = -1;
  EXPECT_EQ(RoundTimeByPlan(none, 487, kBookFirstCome), 487);
  EXPECT_EQ(RoundTimeByPlan(Plan({Rule(1, 0, 0, 1440, 8, 0)}), 487, kBookFirstCome), 487);
  EXPECT_EQ(RoundTimeByPlan(Plan({Rule(1, 0, 0, 1440, 8, -5)}), 487, kBookFirstCome), 487);
  EXPECT_EQ(RoundTimeByPlan(Plan({Rule(1, 2, 0, 1440, 8, 15)}), 487, kBookFirstCome), 487);
  // An empty slot covers only 00:00.
  EXPECT_EQ(RoundTimeByPlan(Plan({}), 0, kBookFirstCome), 0);
}

TEST(BookingRounding, KindOfABooking)
{
  // Being first goes before being last. The third argument, whether the person is present, decides
  // just for the bookings in between.
  EXPECT_EQ(CTimeCalc::BookingKindOf(true, true, false), kBookFirstCome); // alone on the day
  EXPECT_EQ(CTimeCalc::BookingKindOf(false, true, false), kBookLastGo);
  EXPECT_EQ(CTimeCalc::BookingKindOf(false, false, true), kBookGo);
  EXPECT_EQ(CTimeCalc::BookingKindOf(false, false, false), kBookCome);
}

class BookingFramingTest : public DbTest {
protected:
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS bk202401");
    Exec("DROP TABLE IF EXISTS countcorr");
    Exec("DROP TABLE IF EXISTS dayprog");
    Exec("DROP TABLE IF EXISTS rndgroup");
  }

  // A day plan 1 with the frame, loaded into the engine.
  static void LoadPlan(CTimeCalc& calc, int frameStart, int frameEnd, int dayEnd, int standStart = 0,
                       int standEnd = 0)
  {
    DayPlanRow plan;
    plan.frameStart = frameStart;
    plan.frameEnd = frameEnd;
    plan.dayEnd = dayEnd;
    plan.standStart = standStart;
    plan.standEnd = standEnd;
    plan.rounding = 7;
    WriteDayPlan(plan);
    WriteRoundingPlan(7, "Runden", {{1, 1, 420, 450, 436, 0}});
    // ASSERT_EQ leaves only this helper when it fails; the calling test still goes on.
    calc.DayState().nextCode = -1;
    ASSERT_EQ(calc.LoadDayProg(1), 1);
  }

  static QString Stored(const QString& column, int recNo)
  {
    return Scalar(QStringLiteral("select %1 from bk202401 where rec_num=%2").arg(column).arg(recNo));
  }

  // The booking as the list reads it, framed at its evaluation time.
  static int Frame(CTimeCalc& calc, int recNo, int time, int kind)
  {
    // The status is read from the stored row, as the booking list would have it. The date stays
    // 20240110 whatever the time, and the booking is passed as a come even when the kind is a go.
    BookingItem item;
    item.date = QStringLiteral("20240110");
    item.recNo = recNo;
    item.status = Stored("sft", recNo);
    return calc.RoundAndFrameBooking(item, time, kind, true, 0);
  }
};

TEST_F(BookingFramingTest, FrameClampsAndMarksAndRndTimeIsWrittenOnTheOwnClock)
{
  CTimeCalc calc;
  LoadPlan(calc, 360, 0, 0, 300, 2000);
  // 330 is before the frame start and moves to 360. 436 lies inside the frame and is rounded up to
  // 450 by the zone.
  const int early = WriteBooking({"20240110", 330, 50});
  const int zone = WriteBooking({"20240110", 436, 50, -1, 0, "12"});
  const int late = WriteBooking({"20240110", 1700, 51});
  EXPECT_EQ(Frame(calc, early, 330, kBookFirstCome), 360);
  EXPECT_EQ(Frame(calc, zone, 436, kBookCome), 450);
  // Frame end 0 and day end 0: the frame reaches 2880.
  EXPECT_EQ(Frame(calc, late, 1700, kBookLastGo), 1700);
  EXPECT_EQ(Stored("rndtime", early), "360");
  EXPECT_EQ(Stored("rndtime", zone), "450");
  // RndTime is a time of day: 1700 - 1440 = 260.
  EXPECT_EQ(Stored("rndtime", late), "260");
  EXPECT_TRUE(calc.StatusChanged());
  // The standard window is narrowed to the frame.
  EXPECT_EQ(calc.DayPlan().standStart, 360);
  EXPECT_EQ(calc.DayPlan().standEnd, 2000);
  // Time is never changed.
  EXPECT_EQ(Stored("time", early), "330");
}

TEST_F(BookingFramingTest, BookingsOfTheNeighbouringDatesGetRndTimeOnTheirOwnClock)
{
  CTimeCalc calc;
  // The frame runs from 14:00 of the day before to 06:00 of the day after, so neither booking is
  // moved.
  LoadPlan(calc, -600, 1800, 1800);
  const int evening = WriteBooking({"20240109", 1380, 50});
  const int morning = WriteBooking({"20240111", 60, 51});
  BookingItem item;
  item.date = "20240109";
  item.recNo = evening;
  EXPECT_EQ(calc.RoundAndFrameBooking(item, -60, kBookFirstCome, true, 0), -60);
  item.date = "20240111";
  item.recNo = morning;
  EXPECT_EQ(calc.RoundAndFrameBooking(item, 1500, kBookLastGo, false, -60), 1500);
  // For storing, the time goes back to the booking's own date: -60 + 1440 = 1380 and 1500 - 1440 =
  // 60.
  EXPECT_EQ(Stored("rndtime", evening), "1380");
  EXPECT_EQ(Stored("rndtime", morning), "60");
}

TEST_F(BookingFramingTest, CountcorrOverridesTheFrameOfItsDateOnly)
{
  CTimeCalc calc;
  LoadPlan(calc, 360, 1000, 1200);
  // Hard19 replaces the frame start and Hard20 the frame end. The value -2 clears a limit, which
  // leaves 0 for the start and the day end for the end, while 0 keeps the plan's own limit.
  AppendRow("CountCorr", {{"CardNr", "42"}, {"Datum", "20240110"}, {"Hard19", "-2"}, {"Hard20", "1100"}});
  AppendRow("CountCorr", {{"CardNr", "42"}, {"Datum", "20240111"}, {"Hard19", "0"}, {"Hard20", "-2"}});
  const int row = WriteBooking({"20240110", 100, 50});
  calc.ReadFrameOverrides("42", "20240110");
  EXPECT_EQ(Frame(calc, row, 100, kBookCome), 100);   // frame start cleared to 0
  EXPECT_EQ(Frame(calc, row, 1150, kBookGo), 1100);   // end override
  calc.ReadFrameOverrides("42", "20240111");
  EXPECT_EQ(Frame(calc, row, 100, kBookCome), 360);   // no start override
  EXPECT_EQ(Frame(calc, row, 1190, kBookGo), 1190);   // end cleared to the day end 1200
  EXPECT_EQ(Frame(calc, row, 1250, kBookGo), 1200);
  calc.ReadFrameOverrides("42", "20240112");
  // Bookings were moved before this point, so the false shows that reading the overrides also
  // resets the mark. Without a row for this date the plan's frame of 360 to 1000 is back.
  EXPECT_FALSE(calc.StatusChanged());
  EXPECT_EQ(Frame(calc, row, 1150, kBookGo), 1000);
  EXPECT_TRUE(calc.StatusChanged());
}

TEST_F(BookingFramingTest, StatusRewriteKeepsTheNumberAfterTheFirstDigit)
{
  CTimeCalc calc;
  LoadPlan(calc, 360, 0, 0);
  BookingList list(3);
  // In sft the first digit is the status and the rest a number to be kept. Moving this booking
  // sets status 3, so 12 becomes 32.
  list[0].recNo = WriteBooking({"20240110", 330, 50, -1, 0, "12"});
  list[1].recNo = WriteBooking({"20240110", 480, 51, -1, 0, "1"});
  list[2].recNo = WriteBooking({"20240110", 600, 50, -1, 0, "5"});
  for (BookingItem& item : list) {
    item.date = "20240110";
    item.status = Stored("sft", item.recNo);
  }
  calc.RoundAndFrameBooking(list[0], 330, kBookFirstCome, true, 0); // moved into the frame: 3
  calc.RoundAndFrameBooking(list[1], 480, kBookGo, false, 360);     // a status above 0 is cleared
  list[2].status = "1";                                          // a core-time violation
  calc.RewriteBookingStatus(list);
  EXPECT_EQ(Stored("sft", list[0].recNo), "32");
  EXPECT_EQ(Stored("sft", list[1].recNo), "0");
  // A stored 5 has no number after the status, so the new status 1 is followed by 0.
  EXPECT_EQ(Stored("sft", list[2].recNo), "10");
}

TEST_F(BookingFramingTest, PlannedGridMovesBookingsAndDeductsUnplannedTime)
{
  CTimeCalc calc;
  LoadPlan(calc, 0, 0, 0);
  // 08:00-10:00 and 11:00-12:00 planned.
  QString grid(96, QLatin1Char('0'));
  for (int cell : {16, 17, 18, 19, 22, 23})
    grid.replace(2 * cell, 2, QStringLiteral("30"));
  // The grid is handed over in pieces of 48 characters, twelve hours each; the last two stay
  // empty.
  calc.DayState().plannedGrid = {grid.left(48), grid.mid(48, 48), QString(), QString()};
  calc.DayRecord().Ist = 500;

  int time = 480;
  calc.ApplyPlannedGrid(time, true, 0);
  EXPECT_EQ(time, 480);
  time = 420; // an unplanned come waits for the planned time
  calc.ApplyPlannedGrid(time, true, 0);
  EXPECT_EQ(time, 480);
  time = 705; // a go in a planned cell
  calc.ApplyPlannedGrid(time, false, 480);
  EXPECT_EQ(time, 705);
  // A go inside a planned cell deducts nothing, even though the unplanned hour lies between the
  // come at 480 and this go.
  EXPECT_EQ(calc.DayRecord().Ist, 500);
  time = 720; // an unplanned go: back to the end of the last planned cell
  calc.ApplyPlannedGrid(time, false, 480);
  // 720 is the first minute of cell 24, which is not planned. Cell 23 ends at 720 as well, so the
  // time stays the same and only Ist changes, by 60.
  EXPECT_EQ(time, 720);
  EXPECT_EQ(calc.DayRecord().Ist, 440); // 10:00-11:00 was not planned
  time = 800;
  calc.ApplyPlannedGrid(time, false, 900); // before the last come
  // The last planned cell ends at 720, before the come at 900. The go is held at 900, so the pair
  // has no negative length, and Ist stays as it was.
  EXPECT_EQ(time, 900);
  EXPECT_EQ(calc.DayRecord().Ist, 440);
}

TEST_F(BookingFramingTest, NightShiftPairsInTimeOrderAndGetsItsRndTimes)
{
  CTimeCalc calc;
  // The day begins at 22:00 of the previous date; come 22:10, go 06:05.
  LoadPlan(calc, -120, 0, 0);
  WriteRoundingPlan(8, "Nacht", {{1, 0, -120, 0, 8, 15}, {2, 0, 300, 420, 8, 15}});
  // Loading the day plan brought in rounding plan 7, so plan 8 has to be loaded after it.
  calc.LoadRoundingPlan("8");
  const int come = WriteBooking({"20240109", 1330, 50});
  const int go = WriteBooking({"20240110", 365, 51});
  CCalcHelper helper;
  BookingList list;
  // 1320 is 22:00 on the date before, which brings in the come at 1330.
  helper.ReadDayBookings("20240110", "42", 0, 1320, 0, list);
  ASSERT_EQ(list.size(), 2u);
  std::vector<int> times;
  bool present = false;
  for (size_t n = 0; n < list.size(); ++n) {
    BookingItem& item = list[n];
    // Without the 1440 taken off, the come at 1330 would seem later than the go at 365. It becomes
    // -110, which is 10 past the step -120 and so rounds up to -105.
    const int time = item.date < "20240110" ? item.time - 1440 : item.time;
    const int kind = CTimeCalc::BookingKindOf(n == 0, n + 1 == list.size(), present);
    times.push_back(calc.RoundAndFrameBooking(item, time, kind, !present, 0));
    // Come and go alternate in list order, so one booking out of order would swap the meaning of
    // those after it.
    present = !present;
  }
  EXPECT_EQ(times, (std::vector<int>{-105, 360}));
  // -105 + 1440 = 1335, or 22:15 on the date before.
  EXPECT_EQ(Stored("rndtime", come), "1335");
  EXPECT_EQ(Stored("rndtime", go), "360");
}
