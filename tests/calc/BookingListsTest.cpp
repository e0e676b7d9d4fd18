// The bookings and job bookings of a person around a day, as printouts and
// week reports list them, and the pairing of job starts and ends.
#include "PlanWriter.h"
#include "calc/CalcHelper.h"
#include "support/TestDatabase.h"

#include <QStringList>

namespace {
// A listed booking as the tests compare it: date, time and day position.
QStringList Listed(const BookingList& items)
{
  QStringList listed;
  for (const BookingItem& item : items)
    listed << QStringLiteral("%1 %2 %3").arg(item.date).arg(item.time).arg(item.dayPosition);
  return listed;
}

// The first six characters of the date name the monthly table, so 20240131 goes to jb202401 and
// 20240201 to jb202402.
void WriteJob(const QString& date, int time, int kind, const QString& jobText = QString(), int mc = 0)
{
  AppendRow(QStringLiteral("jb") + date.left(6), {{"PersId", "42"},
                                                  {"Date", date},
                                                  {"Time", QString::number(time)},
                                                  {"Id", QString::number(kind)},
                                                  {"Mc", QString::number(mc)},
                                                  {"JobStr", jobText},
                                                  {"Sft", "0"}});
}

BookingItem Job(int kind, int time, const QString& jobText = QString())
{
  BookingItem item;
  item.kind = kind;
  item.time = time;
  item.jobText = jobText;
  return item;
}
} // namespace

class BookingListsTest : public DbTest {
protected:
  // The tables go after the test, so the next one starts with empty months and without code
  // definitions.
  void TearDown() override
  {
    for (const char* table : {"bk202401", "bk202402", "jb202401", "jb202402", "McDef"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
  }
};

TEST_F(BookingListsTest, DayListTakesTheWindowAroundTheDay)
{
  // The times sit on both sides of the window limits used below: 1300 and 1330 around 22:00, 999
  // and 1000 at 16:40, 120 and 121 at 02:00.
  for (const auto& [date, time] : std::vector<std::pair<QString, int>>{
         {"20240130", 1300}, {"20240130", 1330}, {"20240131", 0}, {"20240131", 999}, {"20240131", 1000},
         {"20240201", 120}, {"20240201", 121}})
    WriteBooking({date, time});
  // The same date for person 43 must not turn up in any list of person 42.
  WriteBooking({"20240131", 500, 0, -1, 0, "0", QString(), QString(), "43"});
  // An end of 0 sets no limit. A negative start is a clock time on the date passed in: -1320 means
  // 22:00, so 1300 stays out, 1330 is listed with day position 0, and the following day comes
  // whole as position 1. An end above 1440 reaches into the next day: 1560 - 1440 = 120, where the
  // booking at 120 is still taken and the one at 121 is not.
  const struct {
    const char* name;
    QString date;
    int start;
    int end;
    QStringList expected;
  } cases[] = {
    {"the whole day", "20240131", 0, 0, {"20240131 0 1", "20240131 999 1", "20240131 1000 1"}},
    {"a start inside the day still takes the day from 00:00", "20240131", 600, 0,
     {"20240131 0 1", "20240131 999 1", "20240131 1000 1"}},
    {"the evening before from 22:00, then the whole day", "20240130", -1320, 0,
     {"20240130 1330 0", "20240131 0 1", "20240131 999 1", "20240131 1000 1"}},
    {"an end at 16:40 leaves 16:40 out", "20240131", 0, 1000, {"20240131 0 1", "20240131 999 1"}},
    {"an end at 02:00 of the next month's first day", "20240131", 0, 1560,
     {"20240131 0 1", "20240131 999 1", "20240131 1000 1", "20240201 120 2"}},
  };
  CCalcHelper helper;
  // A store reads each month of the person once and lists the same.
  CDayRowStore store;
  for (CDayRowStore* source : {static_cast<CDayRowStore*>(nullptr), &store}) {
    for (const auto& c : cases) {
      // The list starts with one stale item, so a call that appended without clearing would fail
      // the comparison.
      BookingList items(1);
      helper.ListDayBookings(c.date, QStringLiteral("42"), c.start, c.end, 0, items, false, source);
      EXPECT_EQ(Listed(items), c.expected) << c.name << (source ? " (store)" : "");
    }
  }
}

TEST_F(BookingListsTest, SummaryMarksTypedBookingsAndNamesCodes)
{
  AppendRow(QStringLiteral("McDef"), {{"Code", "3"}, {"Short", "D"}});
  WriteBooking({"20240110", 450, 0, -1, 3});
  WriteBooking({"20240110", 975, 0, 0, 0, "-1"});
  CCalcHelper helper;
  BookingList items;
  // An entry fills eight characters: the time, a star if it is manual, and the short name of its
  // code in the last place. The D therefore belongs to 07:30, although it touches 16:15.
  EXPECT_EQ(helper.ListDayBookings("20240110", "42", 0, 0, 0, items, false), "07:30   16:15*  ");
  EXPECT_EQ(helper.ListDayBookings("20240110", "42", 0, 0, 0, items, true), "07:30  D16:15*  ");
  EXPECT_EQ(items[1].manual, 1);
  EXPECT_EQ(items[0].manual, 0);
}

TEST_F(BookingListsTest, JobListRaisesWindowValuesAndCrossesMonths)
{
  WriteJob("20240131", 300, 31);
  WriteJob("20240131", 361, 32);
  WriteJob("20240131", 1400, 31);
  WriteJob("20240201", 200, 32);
  // Job rows and bookings lie in different tables. These bookings show which table a part of the
  // window is read from.
  WriteBooking({"20240201", 120});
  WriteBooking({"20240201", 121});
  WriteBooking({"20240131", 1330});
  CDbTable table;
  ASSERT_TRUE(table.Open(QStringLiteral("jb202401")));
  CCalcHelper helper;
  BookingList items;
  // The end 120 means 02:00 of the next day, read from its month's booking table.
  helper.ListJobBookings("20240131", "42", 360, 120, &table, items, false);
  // The job at 300 lies before the start 360. For the next day the booking at 120 is taken, but
  // not the job at 200, since that part comes from the booking table.
  EXPECT_EQ(Listed(items), (QStringList{"20240131 361 1", "20240131 1400 1", "20240201 120 2"}));
  EXPECT_EQ(items[0].kind, 32);

  // A negative start reads the day before from the booking table of its month.
  CDbTable february;
  ASSERT_TRUE(february.Open(QStringLiteral("jb202402")));
  helper.ListJobBookings("20240201", "42", -120, 0, &february, items, false);
  // The job at 1400 of the day before is missing here for the same reason, while the booking at
  // 1330 is listed.
  EXPECT_EQ(Listed(items), (QStringList{"20240131 1330 0", "20240201 200 1"}));

  CDbTable missing;
  // Opening fails because this month has no table. The list still holds two items from the call
  // before and must come back empty.
  missing.Open(QStringLiteral("jb202403"));
  EXPECT_EQ(helper.ListJobBookings("20240301", "42", 0, 0, &missing, items, false), QString());
  EXPECT_TRUE(items.empty());
}

TEST_F(BookingListsTest, JobListPutsKind80LastAndDropsCtrl1EndsWithTheRowAfter)
{
  AppendRow(QStringLiteral("McDef"), {{"Code", "7"}, {"Ctrl1", "1"}});
  // Written first, this row gets record number 1, which is why the job start at 480 has number 2.
  WriteJob("20240110", 400, 80);
  WriteJob("20240110", 480, 31, "A");
  WriteJob("20240110", 540, 32, QString(), 7);  // would end A: left out with 600
  WriteJob("20240110", 600, 32);
  WriteJob("20240110", 660, 32);
  WriteJob("20240110", 700, 31, QString(), 7);  // a start is due: kept
  CDbTable table;
  ASSERT_TRUE(table.Open(QStringLiteral("jb202401")));
  CCalcHelper helper;
  BookingList items;
  helper.ListJobBookings("20240110", "42", 0, 0, &table, items, false);
  // After the start at 480 an end is due. The one at 540 has a Ctrl1 code, so it goes together
  // with the row at 600, and 660 ends the job instead. The kind 80 row moves to the end despite
  // its time of 400.
  EXPECT_EQ(Listed(items),
            (QStringList{"20240110 480 1", "20240110 660 1", "20240110 700 1", "20240110 400 1"}));
  EXPECT_EQ(items.back().kind, 80);
  EXPECT_EQ(items[0].jobText.trimmed(), "A");
  EXPECT_EQ(items[0].recNo, 2);
}

TEST(PairJobBookings, PairsByKindAndJobText)
{
  // Kind 31 is ended by 32. Kind 71 both starts and ends, and the matching text X joins its two
  // bookings. Kind 99 joins no pair.
  const BookingList items = {Job(31, 480), Job(71, 500, "X"), Job(71, 600, "X"), Job(32, 700), Job(99, 710)};
  std::vector<JobPair> pairs;
  EXPECT_EQ(CCalcHelper::PairJobBookings(items, pairs, nullptr), 5);
  ASSERT_EQ(pairs.size(), 2u);
  // Pairs point into the item list, so the list must stay alive and unchanged while they are used.
  // They are ordered by start, although the inner pair is finished first.
  EXPECT_EQ(pairs[0].start, &items[0]);
  EXPECT_EQ(pairs[0].end, &items[3]);
  EXPECT_EQ(pairs[1].start, &items[1]);
  EXPECT_EQ(pairs[1].end, &items[2]);
}

TEST(PairJobBookings, TimelineCountsNamedJobsRunningAtOnce)
{
  // A mark is written as start, end and number of running jobs. The last mark has the end -1, so
  // "600--1:1" means one job from 600 with no later mark.
  const auto marks = [](const BookingList& items) {
    std::vector<JobPair> pairs;
    std::vector<JobTimelineMark> timeline;
    const int count = CCalcHelper::PairJobBookings(items, pairs, &timeline);
    QStringList text;
    for (const JobTimelineMark& mark : timeline)
      text << QStringLiteral("%1-%2:%3").arg(mark.minute).arg(mark.endMinute).arg(mark.running);
    // With a timeline the call returns the number of marks; the test above passed none and got 5,
    // as many as it had items.
    EXPECT_EQ(count, int(timeline.size()));
    return text;
  };
  // 73 "A" ends with the 74 and the 71 "B" pair runs inside it: the mark
  // where nothing runs any more is dropped. The unnamed 31/32 pair counts nowhere.
  EXPECT_EQ(marks({Job(73, 480, "A"), Job(71, 540, "B"), Job(71, 600, "B"), Job(74, 660), Job(31, 700),
                   Job(32, 720)}),
            (QStringList{"480-540:1", "540-600:2", "600--1:1"}));
  // Separate jobs: the gap between them leaves no mark.
  EXPECT_EQ(marks({Job(71, 480, "A"), Job(71, 540, "A"), Job(71, 600, "B"), Job(71, 660, "B")}),
            (QStringList{"480-600:1", "600--1:1"}));
  EXPECT_EQ(marks({Job(31, 480), Job(32, 540)}), QStringList());
}
