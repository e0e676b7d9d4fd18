// The store of bookings without a person: its rows, the owner of a card as
// the terminal intake finds it, a booking moved to its owner's month (the
// month's table made when missing) or deleted, and a row that another
// workstation took first.
#include "BookingsFixture.h"
#include "bookings/BadBookings.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <thread>

class BadBookingsTest : public BookingsCompanyTest {
protected:
  void SetUp() override
  {
    BookingsCompanyTest::SetUp();
    CDbTable store;
    ASSERT_TRUE(OpenOrCreateTable(store, "Badbooks"));
    Exec("DELETE FROM badbooks");
    Exec("DROP TABLE IF EXISTS bk202403");
    Exec("INSERT INTO badbooks (persid, `date`, `time`, mc, gstn, gttn, id, sft) VALUES"
         " ('77', '20240110', 480, 20, 3, 4, 1, 1),"
         " ('55', '20240305', 600, 0, 0, 2, 2, 1),"
         " ('55', '2024031''', 610, 0, 0, 2, 2, 1)");
  }
  static int RecNum(const char* card, const char* time)
  {
    return Scalar(QStringLiteral("SELECT rec_num FROM badbooks WHERE persid = '%1' AND `time` = %2").arg(card, time))
        .toInt();
  }
  static QString Store() { return Scalar("SELECT GROUP_CONCAT(CONCAT(persid, '/', `time`) ORDER BY rec_num) FROM badbooks"); }
};

TEST_F(BadBookingsTest, BookingsAreListedByCardAndHandedToTheOwnerOfTheCard)
{
  const std::vector<BadBooking> listed = ListBadBookings();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].card, "55");
  EXPECT_EQ(listed[2].card, "77");
  EXPECT_EQ(listed[2].date, "20240110");
  EXPECT_EQ(listed[2].time, 480);
  EXPECT_EQ(listed[2].mc, 20);

  EXPECT_EQ(BadBookingOwner("77"), "");
  EXPECT_EQ(BadBookingOwner(""), "");
  Exec("UPDATE persstam SET cardnr = '77' WHERE filenr = 2");
  EXPECT_EQ(BadBookingOwner("77"), "2");
  EXPECT_EQ(BadBookingOwner("0077"), "2") << "leading zeros are dropped, as the intake does";

  QString date;
  EXPECT_EQ(MoveBadBooking(RecNum("77", "480"), "2", &date), BadBookingOutcome::Done);
  EXPECT_EQ(date, "20240110");
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('/', persid, `date`, `time`, mc, gstn, gttn, id, IFNULL(sft, '-')) FROM bk202401"
                   " WHERE `date` = '20240110' AND `time` = 480 AND persid = '2' AND gttn = 4"),
            "2/20240110/480/20/3/4/1/-")
      << "the row's values copied, the others left empty";
  EXPECT_EQ(Store(), "55/600,55/610");
  EXPECT_EQ(MoveBadBooking(RecNum("77", "480"), "2"), BadBookingOutcome::RowGone);

  // A month without a table gets one, as at the terminal's intake.
  EXPECT_EQ(MoveBadBooking(RecNum("55", "600"), "1"), BadBookingOutcome::Done);
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('/', persid, `date`, `time`) FROM bk202403"), "1/20240305/600");

  // A date that names no month moves nowhere and stays.
  EXPECT_EQ(MoveBadBooking(RecNum("55", "610"), "1"), BadBookingOutcome::NoTable);
  EXPECT_EQ(Store(), "55/610");
  EXPECT_EQ(DeleteBadBooking(RecNum("55", "610")), BadBookingOutcome::Done);
  EXPECT_EQ(Store(), "");
  EXPECT_EQ(DeleteBadBooking(4711), BadBookingOutcome::RowGone);
}

// Another workstation deletes the row while this one waits for it: nothing
// is booked, and the move says so.
TEST_F(BadBookingsTest, ARowThatAnotherWorkstationTookIsNotBookedAgain)
{
  const int recNum = RecNum("77", "480");
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  ASSERT_TRUE(other.Execute("START TRANSACTION"));
  Snapshot locked;
  ASSERT_TRUE(other.Query(QStringLiteral("SELECT rec_num FROM badbooks WHERE rec_num = %1 FOR UPDATE").arg(recNum),
                          locked));
  ASSERT_TRUE(other.Execute(QStringLiteral("DELETE FROM badbooks WHERE rec_num = %1").arg(recNum)));
  const QString session = SessionId(theDatabase);
  std::thread workstation([&] {
    WaitForLockWait(session);
    other.Execute("COMMIT");
  });
  EXPECT_EQ(MoveBadBooking(recNum, "1"), BadBookingOutcome::RowGone);
  workstation.join();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202401 WHERE `date` = '20240110' AND `time` = 480 AND gttn = 4").toInt(), 0);
}
