// The day accounts of the bookings window as the day's stored results give
// them, and the frame-time flags of a day, stored and recalculated.
#include "BookingsFixture.h"
#include "bookings/DayAccounts.h"
#include "common/data/DbTable.h"

#include <ostream>

// Lets GoogleTest print a line in readable form when two lists of account lines differ.
void PrintTo(const AccountLine& line, std::ostream* out)
{
  *out << '[' << line.account.toStdString() << '|' << line.name.toStdString() << '|' << line.value.toStdString() << ']';
}

using DayAccountsTest = BookingsCompanyTest;

TEST_F(DayAccountsTest, LinesFollowTheStoredResultsInOrder)
{
  CreateCatalogTable("ct202401");
  CreateCatalogTable("fc202401");
  CreateCatalogTable("Cntnames");
  // The day before is needed because VHZ and Kapp+ are running totals, of which the window shows
  // the day's change.
  Exec("INSERT INTO ct202401 (cardnr, datum, hard8, hard6, hard11) VALUES (1, '20240109', 10, 40, 1500)");
  Exec("INSERT INTO ct202401 (cardnr, datum, ist, soll, dsaldo, hard8, hard6, hard11, hard14, time3, count2, count5)"
       " VALUES (1, '20240110', 405, 480, -75, 30, 40, 1380, 1, 90, 1.5, 0)");
  // A flex slot holds a value and the code of its name, so slot 1 with name 8 becomes F8. Slot 3
  // is zero and slot 4 names code 6, which has no entry, so neither gives a line.
  Exec("INSERT INTO fc202401 (cardnr, datum, flex1, name1, flex2, name2, flex3, name3, flex4, name4)"
       " VALUES (1, '20240110', 90, '8', 2.5, '7', 0, '9', 4, '6')");
  Exec("INSERT INTO cntnames (code, name, `type`) VALUES ('3', 'Nachtzuschlag', 'T'), ('3', 'Essen', 'F'),"
       " ('8', 'Gleitzeit', 'V'), ('7', 'Prämie', 'E')");

  const DayAccounts accounts = ReadDayAccounts("1", "20240110");
  // VHZ is 30 - 10 = 20 minutes. Kapp+ is 40 on both days, so its change is 0 and the line is left
  // out, as is count 5 with 0. C2 stays although it has no name. The name's type decides the
  // format: 'V' shows 90 as 1:30, 'E' shows 2.5 as a plain number.
  const std::vector<AccountLine> expected{
    {"Ist", "Ist-Zeit", " 6:45"},
    {"Soll", "Soll-Zeit", " 8:00"},
    {"Saldo", "Tagessaldo", "-  1:15"},
    {"VHZ", "Vorholzeit", "+  0:20"},
    {"T3", "Nachtzuschlag", " 1:30"},
    {"C2", "", "1.5"},
    {"F8", "Gleitzeit", " 1:30"},
    {"F7", "Prämie", "2.5"},
  };
  EXPECT_EQ(accounts.lines, expected);
  EXPECT_TRUE(accounts.hasPreviousDay);
  // Both ends come from hard11, 1500 in the row of the 9th and 1380 in that of the 10th.
  EXPECT_EQ(accounts.previousDayEnd, 1500);
  EXPECT_EQ(accounts.dayEnd, 1380);

  // Not calculated yet: no lines, but the day before still gives the start.
  const DayAccounts empty = ReadDayAccounts("1", "20240111");
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_FALSE(empty.hasDay);
  EXPECT_EQ(empty.previousDayEnd, 1380);
}

TEST_F(DayAccountsTest, AFrameTimeTickCreatesTheCorrectionRowAndRecalculates)
{
  const QString row = QStringLiteral("SELECT CONCAT_WS('|', hard19, hard20, correction) FROM countcorr"
                                     " WHERE cardnr = 1 AND datum = '20240110'");
  ASSERT_FALSE(theDatabase.DescribeTable("CountCorr"));
  // A tick is stored as -2 and no tick as -1: Before goes to hard19, After to hard20. The first
  // tick also has to create the table and the day's row.
  BookingResult result = StoreFrameTimeCorrection("1", "20240110", FrameEdge::Before, true);
  EXPECT_EQ(result.outcome, BookingOutcome::Changed);
  EXPECT_TRUE(result.recalculated);
  EXPECT_EQ(Scalar(row), "-2|-1|T");
  // The test inserts no result row itself, so this one comes from the recalculation.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ct202401 WHERE cardnr = 1 AND datum = '20240110'"), "1");
  EXPECT_TRUE(ReadDayAccounts("1", "20240110").beforeFrame);

  result = StoreFrameTimeCorrection("1", "20240110", FrameEdge::After, true);
  result = StoreFrameTimeCorrection("1", "20240110", FrameEdge::Before, false);
  // Setting one edge leaves the other alone: After has put hard20 to -2, and taking Before back
  // has returned hard19 to -1 in the same row.
  EXPECT_EQ(Scalar(row), "-1|-2|T");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM countcorr"), "1");
  const DayAccounts accounts = ReadDayAccounts("1", "20240110");
  EXPECT_FALSE(accounts.beforeFrame);
  EXPECT_TRUE(accounts.afterFrame);
}
