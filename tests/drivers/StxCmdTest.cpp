// The type-9 STX command terminal against the simulator in its STX mode:
// the wake-up, the upload and its staging, "CE1", the clock, the decoding of
// staged rows into attendance and job bookings, a row that cannot be stored,
// faults at each handshake step and an upload that cannot be staged (each a
// failed read), and a read ended between the staging commit and "CE1".

#include "terminals/NativeTermFixture.h"

#include "drivers/TermStxCmd.h"
#include "platform/Journal.h"
#include "support/MessageScript.h"

#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {
using Fault = CNativeTermSim::Fault;

const QByteArray kEnq("\x05"), kAck("\x06"), kEsc("\x1b");

// Ends the process in the hook that follows the staging commit, before "CE1" tells the terminal to
// erase its data. It is meant for a child process.
class DyingStx : public CTermStxCmd {
protected:
  void RecordCommitted() override { _exit(0); }
};

class StxCmdTest : public NativeTermTest {
protected:
  void SetUp() override
  {
    NativeTermTest::SetUp();
    // Every step waits for one byte: room for a loaded machine.
    TransportTimings().second = 150;
    // These tables outlast a test, and rows left in them would show up in the job bookings and
    // recalculation marks compared below.
    for (const char* table : {"jb202403", "CalcBDE"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    // InJob decides what an attendance booking does: for person 9, who is in a job, it also writes
    // a job booking, for person 7 it does not.
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1, InJob) VALUES ('Anna', 7, '123', 1, 'F'),"
                        " ('Jobber', 9, '4242', 1, 'T')"));
    Serve(Line::Pty, 2, 9);
  }

  // One record becomes five blocks on the simulator. The date is day, month, year without
  // separators, and the slash ends the card, as the decoder expects.
  void AddRecord(const char* kind, const char* time, const char* card, const char* job = "",
                 const char* date = "05032024")
  {
    for (const QByteArray& block : CNativeTermSim::StxRecordBlocks(kind, date, time, QByteArray(card) + '/', job))
      sim->AddStxBlock(block);
  }

  int Read()
  {
    CTermStxCmd term;
    term.SetClock(clock);
    QString code = QStringLiteral("5");
    const int result = term.ReadBookings(code);
    sim->Settle();
    return result;
  }

  // CONCAT_WS leaves out NULL columns, so a NULL Mc is shown as "-" to keep the later fields in
  // their places.
  static QString Bookings(const QString& table)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Id, `Date`, Time, GtTn, Sft, PersId, IFNULL(Mc, '-'),"
                                 " GsTn) ORDER BY rec_num SEPARATOR ' ') FROM ")
                  + table);
  }
  std::vector<QByteArray> Commands(const QByteArray& command) const
  {
    return sim->FramesStartingWith("\x02" + command);
  }
};
} // namespace

TEST_F(StxCmdTest, AnUploadIsStagedWholeBeforeCE1AndEachRecordBecomesItsBookings)
{
  Exec(QStringLiteral("CREATE TABLE tempAMX (rec_num INT AUTO_INCREMENT PRIMARY KEY, buffer VARCHAR(100), TermType INT)"));
  // A staged row of another terminal type. The read must neither decode nor delete it, which the
  // check of tempAMX near the end confirms.
  Exec(QStringLiteral("INSERT INTO tempAMX (buffer, TermType) VALUES ('B0120240301080000', 5)"));
  AddRecord("031", "0815", "000123");
  AddRecord("031", "0900", "000999");
  AddRecord("071", "1000", "004242", "AUFTRAG 17");
  AddRecord("031", "1130", "004242");
  EXPECT_EQ(Read(), 1);
  const auto frames = sim->FramesIn();
  ASSERT_GE(frames.size(), 8u);
  // The first three frames are the wake-up, the next three the request for the upload. The
  // literals are split after \x02 because the C of the command would otherwise be read as a hex
  // digit of the escape.
  EXPECT_EQ(std::vector<QByteArray>(frames.begin(), frames.begin() + 6),
            (std::vector<QByteArray>{kEnq, "U", "T", kEnq, "\x02" "CU1\x03", kEnq}));
  // Four records of five blocks make 20, and the header is acknowledged too.
  EXPECT_EQ(sim->FramesStartingWith(kAck).size(), 21u); // the header and twenty blocks
  EXPECT_EQ(std::vector<QByteArray>(frames.end() - 3, frames.end()),
            (std::vector<QByteArray>{kEnq, "\x02" "CE1\x03", kEsc}));
  EXPECT_TRUE(sim->StxBlocks().empty());
  // Cards 000123 and 004242 find persons 7 and 9 without their leading zeros. The unknown card 999
  // goes to Badbooks under its own number, and the 071 record gives no attendance booking.
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/495/1/0/7/0/1 31/20240305/690/1/0/9/0/1");
  EXPECT_EQ(Bookings(QStringLiteral("Badbooks")), "31/20240305/540/1/0/999/0/1");
  // The 071 record opens the job at 10:00, minute 600; the attendance booking at 11:30 adds the 72
  // at minute 690. That row has no fourth field because its JobStr is NULL and CONCAT_WS drops it.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Id, Time, PersId, LEFT(JobStr, 10)) ORDER BY rec_num "
                                  "SEPARATOR ' ') FROM jb202403")),
            "71/600/9/AUFTRAG 17 72/690/9");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(Persid, ':', `Date`)) FROM CalcBDE")), "9:20240305");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(TermType) FROM tempAMX")), "5");
  // One call per person, from the day before the booking to its day; the unknown card causes none.
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240305", "7"}, {"20240304", "20240305", "9"}}));
  QFile dataJournal(LogFolder() + QStringLiteral("/db202403.txt"));
  ASSERT_TRUE(dataJournal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(dataJournal.readAll().startsWith("031 05032024;0815 000123/;"));
}

TEST_F(StxCmdTest, TheBlocksAfterTheLastGroupOfFiveAreStagedAsARowOfTheirOwn)
{
  AddRecord("031", "0815", "000123");
  // Seven blocks in all: five fill the first row, and these two must still be staged and decoded
  // although their group is short.
  sim->AddStxBlock("031 05032024");
  sim->AddStxBlock("0900 000123/");
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/495/1/0/7/0/1 31/20240305/540/1/0/7/0/1");
}

TEST_F(StxCmdTest, ATerminalWithoutBookingsEndsTheUploadAndStillGetsCE1)
{
  // 100 is the result for a read that went well but found nothing, distinct from 1 for stored
  // bookings and 0 for a failure.
  EXPECT_EQ(Read(), 100);
  EXPECT_EQ(sim->FramesStartingWith(kAck).size(), 1u); // only the header
  EXPECT_EQ(Commands("CE1").size(), 1u);
  EXPECT_EQ(Rows(QStringLiteral("tempAMX")), 0);
}

TEST_F(StxCmdTest, AFaultAtAnyStepStoresNothingAndLeavesTheTerminalItsData)
{
  // Replies: 0-2 wake-up, 3 and 4 the upload's handshake, 5 the header, 6 to
  // 15 the blocks, 16 the end of the upload.
  struct Case {
    int reply;
    Fault fault;
    bool box;
    bool timeoutLine;
  } cases[] = {
    {0, Fault::Silence, true, true},      {1, Fault::Silence, true, true},      {2, Fault::Silence, true, true},
    {0, Fault::WrongByte, true, false},   {1, Fault::WrongByte, true, false},   {2, Fault::WrongByte, true, false},
    {3, Fault::Silence, false, true},     {4, Fault::WrongByte, true, false},   {8, Fault::CutUpload, false, true},
    {16, Fault::Silence, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // The cases share one test, so the terminal, the bookings, the marks and the journal are made
    // new for each; otherwise a mark or row from the case before could hide a wrong result.
    Exec(QStringLiteral("DELETE FROM TermDef"));
    Exec(QStringLiteral("DROP TABLE IF EXISTS bk202403"));
    Exec(QStringLiteral("DROP TABLE IF EXISTS TermMark"));
    QFile::remove(JournalPath());
    Serve(Line::Pty, 2, 9);
    AddRecord("031", "0815", "000123");
    AddRecord("031", "0900", "000123");
    sim->ScriptStxReply(c.reply, c.fault);
    {
      MessageScript boxes;
      if (c.box)
        boxes.Expect(IDOK, QStringLiteral("Kommunikationsfehler"));
      EXPECT_EQ(Read(), 0);
    }
    EXPECT_TRUE(Commands("CE1").empty());
    EXPECT_EQ(sim->StxBlocks().size(), 10u); // not erased
    EXPECT_EQ(Rows(QStringLiteral("tempAMX")), 0);
    EXPECT_EQ(Journal().contains("Kommunikationsfehler.\n"), c.timeoutLine) << Journal().toStdString();
    // The driver ends the connection with ESC after a failure as well, and the next read can then
    // start its wake-up and fetch the same ten blocks.
    EXPECT_EQ(sim->FramesIn().back(), kEsc);
    EXPECT_EQ(Read(), 1);
    EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/495/1/0/7/0/1 31/20240305/540/1/0/7/0/1");
  }
}

TEST_F(StxCmdTest, AnUploadThatCannotBeStagedFailsTheReadAndLeavesTheTerminalItsData)
{
  Exec(QStringLiteral("CREATE TABLE tempAMX (rec_num INT AUTO_INCREMENT PRIMARY KEY, buffer VARCHAR(100), TermType INT)"));
  // The trigger refuses each insert while the table itself stays readable, so the upload arrives
  // in full and fails at the staging.
  Exec(QStringLiteral("CREATE TRIGGER refuse_staging BEFORE INSERT ON tempAMX FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
  AddRecord("031", "0815", "000123");
  EXPECT_EQ(Read(), 0);
  EXPECT_TRUE(Commands("CE1").empty());
  EXPECT_EQ(sim->StxBlocks().size(), 5u); // not erased
  EXPECT_EQ(Rows(QStringLiteral("tempAMX")), 0);

  Exec(QStringLiteral("DROP TRIGGER refuse_staging"));
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/495/1/0/7/0/1");
}

TEST_F(StxCmdTest, AReadEndedBetweenStagingAndCE1StoresEachBookingOnce)
{
  AddRecord("031", "0815", "000123");
  ReadInDyingChild([this] {
    DyingStx term;
    term.SetClock(clock);
    QString code = QStringLiteral("5");
    term.ReadBookings(code);
  });
  EXPECT_TRUE(Commands("CE1").empty());
  // The 08:15 record is now held twice, in the staged row and on the terminal. The next read must
  // still book it once, next to the new one at 09:00.
  EXPECT_EQ(Rows(QStringLiteral("tempAMX")), 1);
  // The terminal kept its data and gained a booking meanwhile.
  AddRecord("031", "0900", "000123");
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Commands("CE1").size(), 1u);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/495/1/0/7/0/1 31/20240305/540/1/0/7/0/1");
  // Two bookings of person 7 on the same day lead to a single recalculation.
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240305", "7"}}));
}

// A row that cannot be stored fails the read, though a later row was stored,
// and stays staged: the next walk stores it.
TEST_F(StxCmdTest, ARowThatCannotBeStoredFailsTheWalkAndStaysForTheNext)
{
  // A February table without the booking columns makes just the record dated 05022024 fail. The
  // March record after it goes to a table of its own and is stored.
  Exec(QStringLiteral("CREATE TABLE bk202402 (rec_num INT AUTO_INCREMENT PRIMARY KEY, Other INT)"));
  AddRecord("031", "0815", "000123", "", "05022024");
  AddRecord("031", "0900", "000123");
  EXPECT_EQ(Read(), 0);
  // "CE1" goes out despite the failed row, because the upload was already staged whole and the
  // terminal's copy is no longer needed.
  EXPECT_EQ(Commands("CE1").size(), 1u);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/540/1/0/7/0/1");
  EXPECT_EQ(Rows(QStringLiteral("tempAMX")), 1);

  Exec(QStringLiteral("DROP TABLE bk202402"));
  // The terminal has nothing new, yet the result is 1 and not 100, since the row left in staging
  // is stored now. The March booking must not appear again.
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Bookings(QStringLiteral("bk202402")), "31/20240205/495/1/0/7/0/1");
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/540/1/0/7/0/1");
  EXPECT_EQ(Rows(QStringLiteral("tempAMX")), 0);
}

TEST_F(StxCmdTest, TheClockIsSentAsTakenBeforeSendingWithABlankForALeadingZero)
{
  // The 13th cannot be taken for a month, so the frame shows that the month goes first. The
  // seconds go out as 00 although the clock stands at 30.
  clock.Set(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 30)));
  CTermStxCmd term;
  term.SetClock(clock);
  QString code = QStringLiteral("5");
  EXPECT_EQ(term.SendTime(code), 1);
  sim->Settle();
  EXPECT_EQ(sim->FramesIn(), (std::vector<QByteArray>{kEnq, "U", "T", kEnq, "\x02" "CD12/13/26\x03", kEnq,
                                                      "\x02" "CT 9:05:00\x03", kEsc}));
}

// Parts are searched after the first 14 characters, so the semicolon inside the date and time ends
// nothing. "A/B/C;x;" gives A and B; C has no slash after it and is dropped, and the rest from the
// semicolon on is returned behind the head. In "A/B/" the closing slash is the last character, so
// B does not become a part and the slash stays in the returned text.
TEST(StxSplitRecord, PartsEndAtSlashesUpToTheFirstSemicolonOrTheLastCharacter)
{
  const QString head = QStringLiteral("05032024;0815 ");
  struct Case {
    QString rest;
    QStringList parts;
    QString returned;
  } cases[] = {
    {"A/B/C;x;", {"A", "B"}, head + ";x;"},
    {"000123/;", {"000123"}, head + ";"},
    {"A/B/", {"A"}, head + "/"},
    {";A/", {}, head + ";A/"},
    {"", {}, head},
  };
  for (const Case& c : cases) {
    QStringList parts;
    EXPECT_EQ(CTermStxCmd::SplitRecord(head + c.rest, parts), c.returned) << c.rest.toStdString();
    EXPECT_EQ(parts, c.parts) << c.rest.toStdString();
  }
}
