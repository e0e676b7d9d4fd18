// A card the native terminal sends that belongs to nobody lands in the store
// of bookings without a person; once a person holds the card, the booking
// is handed on into the month of its date.
#include "bookings/BadBookings.h"
#include "terminals/NativeTermFixture.h"

class BadBookingsIntakeTest : public NativeTermTest {};

TEST_F(BadBookingsIntakeTest, TheSimulatorsUnknownCardIsHandedToItsNewOwner)
{
  Exec("INSERT INTO PersStam (Name, FileNr, CardNr, Time1, InJob) VALUES ('Anna', 7, '12345', 1, 'F')");
  Serve(Line::Tcp).AddRecord(
      CNativeTermSim::BookingRecord(QStringLiteral("01"), QStringLiteral("20240305074500"), QStringLiteral("0000055"),
                                    QStringLiteral("03")));
  {
    TestTerm term{clock};
    QString code = QStringLiteral("5");
    EXPECT_EQ(term.ReadBookings(code), 100) << "no booking of a known person";
  }
  sim->Settle();
  const std::vector<BadBooking> stored = ListBadBookings();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].card, "55");
  EXPECT_EQ(BadBookingOwner(stored[0].card), "");

  Exec("UPDATE PersStam SET CardNr = '55' WHERE FileNr = 7");
  const QString person = BadBookingOwner(stored[0].card);
  ASSERT_EQ(person, "7");
  QString date;
  ASSERT_EQ(MoveBadBooking(stored[0].recNum, person, &date), BadBookingOutcome::Done);
  EXPECT_EQ(date, "20240305");
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('/', PersId, `Date`, `Time`, Mc, Id) FROM bk202403"), "7/20240305/465/3/1");
  EXPECT_EQ(Rows("Badbooks"), 0);
}
