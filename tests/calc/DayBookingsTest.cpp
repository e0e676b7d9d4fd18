/*
 * Checks how ReadDayBookings collects one person's bookings for a day. Three limits in minutes
 * move the window over the neighbouring dates, and the reader fills in a come or go where a pair
 * is incomplete. Rows are written with WriteBooking, read into a BookingList and reduced to the
 * few values a test compares. The bookings lie in one table per month, so a window across a
 * month's end reads two of them.
 */
#include "PlanWriter.h"
#include "calc/CalcHelper.h"
#include "support/TestDatabase.h"

#include <QStringList>

namespace {
// What a test expects of a listed booking: the time on its own date, the
// date, the clock state and whether it has a row.
struct Listed {
  QString date;
  // Minutes since midnight of the item's own date; an inserted go stands at 1440, which is 24:00.
  int time;
  // 50 is a come and 51 a go. Inserted items carry -1 for a come and -51 for a go, so they can be
  // told from stored ones.
  int clockState;
  bool hasRow;
  bool operator==(const Listed&) const = default;
};

// Lets a failed comparison print the items in readable form.
std::ostream& operator<<(std::ostream& out, const Listed& item)
{
  return out << item.date.toStdString() << ' ' << item.time << ' ' << item.clockState << (item.hasRow ? "" : " inserted");
}

std::vector<Listed> Summary(const BookingList& list)
{
  std::vector<Listed> result;
  for (const BookingItem& item : list)
    result.push_back({item.date, item.time, item.clockState, item.HasRow()});
  return result;
}

struct WindowCase {
  const char* name;
  QString date;
  // Counted from midnight of the date before, so 1560 is 02:00 of the date itself (1560 - 1440 =
  // 120). 0 sets no such limit.
  int previousDayEnd;
  // An evening start lies on the date before: 1320 lets the window begin at 22:00 of the previous
  // date.
  int dayStart;
  // Above 1440 the window reaches into the following date; a negative value counts back from 24:00
  // of the date, and 0 ends the day at midnight.
  int dayEnd;
  std::vector<BookingRow> rows;
  std::vector<Listed> expected;
};
} // namespace

class DayBookingsTest : public DbTest {
protected:
  void TearDown() override
  {
    // The loop over the window cases calls this too, so both month tables must go here or one
    // case's rows would show up in the next.
    Exec("DROP TABLE IF EXISTS bk202401");
    Exec("DROP TABLE IF EXISTS bk202402");
  }
};

TEST_F(DayBookingsTest, WindowKeepsTheDaysBookingsInTimeOrder)
{
  // The limits differ at their own minute. A start includes it: 1320 is kept and 1319 is not. A
  // day end of 1560 also keeps the booking at 02:00 and drops 02:01, but -120 gives 1440 - 120 =
  // 1320 and leaves out the booking at 22:00. The last case shows that card 420 doesn't match 42
  // and that a day without rows gets no inserted items.
  const std::vector<WindowCase> cases = {
    {"evening start from the day start", "20240201", 0, 1320, 0,
     {{"20240131", 1319, 0}, {"20240131", 1320, 50}, {"20240201", 10, 51}, {"20240201", 1000, 50},
      {"20240202", 10, 51}},
     {{"20240131", 1320, 50, true}, {"20240201", 10, 51, true}, {"20240201", 1000, 50, true},
      {"20240201", 1440, -51, false}}},
    {"previous day's end at 02:00 of the date", "20240201", 1560, 0, 0,
     {{"20240201", 119, 51}, {"20240201", 120, 50}, {"20240201", 600, 51}},
     {{"20240201", 120, 50, true}, {"20240201", 600, 51, true}}},
    {"day end at 02:00 of the following date", "20240131", 0, 0, 1560,
     {{"20240131", 1300, 50}, {"20240201", 120, 51}, {"20240201", 121, 50}},
     // The open come of the date is closed at 24:00 before the following date's rows.
     {{"20240131", 1300, 50, true}, {"20240131", 1440, -51, false}, {"20240201", 120, 51, true}}},
    {"day end before 22:00 of the date", "20240110", 0, 0, -120,
     {{"20240110", 480, 50}, {"20240110", 1319, 51}, {"20240110", 1320, 50}},
     {{"20240110", 480, 50, true}, {"20240110", 1319, 51, true}}},
    {"a go without come, then a come", "20240110", 0, 0, 0,
     {{"20240110", 480, 51}, {"20240110", 600, 50}},
     {{"20240110", 0, -1, false}, {"20240110", 480, 51, true}, {"20240110", 600, 50, true},
      {"20240110", 1440, -51, false}}},
    {"the inserted come goes in front of the offending row", "20240110", 0, 0, 0,
     {{"20240110", 480, 50}, {"20240110", 600, 50}, {"20240110", 700, 51}},
     {{"20240110", 480, 50, true}, {"20240110", 0, -1, false}, {"20240110", 600, 50, true},
      {"20240110", 700, 51, true}}},
    {"night shift: the evening come pairs with the morning go", "20240110", 0, 1320, 0,
     {{"20240109", 1380, 50}, {"20240110", 360, 51}},
     {{"20240109", 1380, 50, true}, {"20240110", 360, 51, true}}},
    {"night shift without a go is closed at 24:00 of the date", "20240110", 0, 1320, 0,
     {{"20240109", 1380, 50}},
     {{"20240109", 1380, 50, true}, {"20240110", 1440, -51, false}}},
    {"another person's bookings stay out", "20240110", 0, 0, 0,
     {{"20240110", 480, 50, -1, 0, "0", "", "", "43"}, {"20240110", 500, 50, -1, 0, "0", "", "", "420"}}, {}},
  };
  for (const WindowCase& test : cases) {
    SCOPED_TRACE(test.name);
    TearDown();
    for (const BookingRow& row : test.rows)
      WriteBooking(row);
    CCalcHelper helper;
    BookingList list(3); // old elements go
    helper.ReadDayBookings(test.date, "42", test.previousDayEnd, test.dayStart, test.dayEnd, list);
    EXPECT_EQ(Summary(list), test.expected);
  }
}

TEST_F(DayBookingsTest, ItemsCarryTheRowAndTheTextMarksHandEntries)
{
  const int come = WriteBooking({"20240110", 480, 50, 0, 7, "12", "K1", "P9"});
  WriteBooking({"20240110", 1000, 51});
  AppendRow("McDef", {{"Code", "7"}, {"Short", "A"}});
  CCalcHelper helper;
  BookingList list;
  const QString text = helper.ReadDayBookings("20240110", "42", 0, 0, 0, list, true);
  ASSERT_EQ(list.size(), 2u);
  const BookingItem& item = list[0];
  EXPECT_EQ(item.recNo, come);
  EXPECT_EQ(item.manual, 1);
  EXPECT_EQ(item.functionCode, 7);
  EXPECT_EQ(item.functionText, " A");
  EXPECT_EQ(item.status, "12");
  EXPECT_EQ(item.costText.trimmed(), "K1");
  EXPECT_EQ(item.project.trimmed(), "P9");
  EXPECT_EQ(item.dayPosition, 1);
  EXPECT_EQ(list[1].manual, 0);
  // Each booking takes eight characters: the time, a star for a hand entry or a blank, and two for
  // the function's short text.
  EXPECT_EQ(text, "08:00* A16:40   ");

  list.clear();
  // This come stays open and brings the inserted 24:00 go into the text. Without the last argument
  // the short text " A" is left blank, but the columns keep their width.
  WriteBooking({"20240110", 1100, 50});
  EXPECT_EQ(helper.ReadDayBookings("20240110", "42", 0, 0, 0, list), "08:00*  16:40   18:20   24:00   ");
}

TEST_F(DayBookingsTest, OneStatementPerMonthTable)
{
  WriteBooking({"20240109", 1380, 50});
  WriteBooking({"20240110", 360, 51});
  WriteBooking({"20240111", 60, 50});
  CCalcHelper helper;
  BookingList list;
  quint64 before = theDatabase.StatementCount();
  // The window runs from 22:00 on the 9th to 02:00 on the 11th, three dates within one month
  // table.
  helper.ReadDayBookings("20240110", "42", 0, 1320, 1560, list);
  EXPECT_EQ(theDatabase.StatementCount() - before, 1u);
  EXPECT_EQ(list.size(), 4u); // with the 24:00 go after the date's rows
  before = theDatabase.StatementCount();
  // The window of 1 February begins on 31 January, so two month tables are asked.
  helper.ReadDayBookings("20240201", "42", 0, 1320, 0, list);
  EXPECT_EQ(theDatabase.StatementCount() - before, 2u);
}
