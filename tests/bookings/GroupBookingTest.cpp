// Group bookings: per line and person a begin booking and, with an end, an
// end booking carrying the code; lines across months; lines and persons
// that book nothing.
#include "BookingsFixture.h"
#include "bookings/GroupBooking.h"

// Runs StoreGroupBookings against the company's database and compares its counts and period with
// the rows read back from the month tables. SetUp clears what the tests book into, so Rows sees
// their bookings alone.
class GroupBookingTest : public BookingsCompanyTest {
protected:
  void SetUp() override
  {
    BookingsCompanyTest::SetUp();
    for (const char* table : {"bk202404", "bk202405"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    Exec("DELETE FROM bk202401 WHERE `date` = '20240110'");
  }
  static QString Rows(const char* table, const char* date)
  {
    // CONCAT_WS skips NULL, so IFNULL keeps an unset code visible as "-"; ordering by rec_num
    // exposes the order of storing.
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `time`, IFNULL(mc, '-'), IFNULL(sft, '-'))"
                                 " ORDER BY rec_num SEPARATOR ' ') FROM %1 WHERE `date` = '%2'")
                      .arg(QLatin1String(table), QLatin1String(date)));
  }
};

TEST_F(GroupBookingTest, EachLineBooksBeginAndEndForEveryPersonInOneUnit)
{
  const std::vector<GroupBookingLine> lines{
    {"20240110", 480, 990, 20},
    {"", 480, 990, std::nullopt},           // no day
    {"20240111", -1, 990, std::nullopt},    // no begin
  };
  const GroupBookingResult result = StoreGroupBookings(lines, {"1", "2", "99"});
  EXPECT_TRUE(result.stored);
  // One usable line for two known persons, begin and end each: 1 * 2 * 2 = 4.
  EXPECT_EQ(result.booked, 4);
  EXPECT_EQ(result.first + '-' + result.last, "20240110-20240110");
  EXPECT_EQ(Rows("bk202401", "20240110"), "1/480/-/- 1/990/20/- 2/480/-/- 2/990/20/-") << "the unknown person gets none";
}

TEST_F(GroupBookingTest, LinesAcrossMonthsMakeTheirTablesAndAnEmptyEndBooksTheBeginOnly)
{
  const GroupBookingResult result =
      StoreGroupBookings({{"20240502", 420, -1, 21}, {"20240430", 480, 960, std::nullopt}}, {"2", "1"});
  // The line without an end gives one booking per person, the other two: (1 + 2) * 2 = 6.
  EXPECT_EQ(result.booked, 6);
  // The period runs from earliest to latest day, although the later line comes first.
  EXPECT_EQ(result.first + '-' + result.last, "20240430-20240502");
  // Persons follow the order passed in; code 21 is dropped because no end booking carries it.
  EXPECT_EQ(Rows("bk202405", "20240502"), "2/420/-/- 1/420/-/-");
  EXPECT_EQ(Rows("bk202404", "20240430"), "2/480/-/- 2/960/-/- 1/480/-/- 1/960/-/-");

  const GroupBookingResult none = StoreGroupBookings({{"20240110", 480, 990, 20}}, {});
  EXPECT_EQ(none.booked, 0);
  EXPECT_TRUE(none.stored);
  EXPECT_EQ(Rows("bk202401", "20240110"), "");
}
