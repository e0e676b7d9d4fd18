// The type-8 terminal against the text simulator over a pty and TCP: several
// replies each taken with the terminal's mark before "next", the empty first
// reply, malformed and cut replies, silence, a read killed between the commit
// and "next", the clock, the results and both card functions with the CRC
// checked by the simulator.

#include "TextTermFixture.h"

#include "drivers/TermDispatch.h"
#include "drivers/TermTilde.h"
#include "drivers/TimeTaskStore.h"
#include "platform/Journal.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {
using Fault = CTextTermSim::Fault;
using Protocol = CTextTermSim::Protocol;

// The length 7 is given because both frames end in a 0 byte that has to count. Without it the
// constructor would stop at that byte, and the comparison with a received frame would fail. The
// two differ only in the fifth byte, 09 for read and 06 for next.
const QByteArray kRead("~~\x01\x01\x09~\0", 7), kNext("~~\x01\x01\x06~\0", 7);

// Stands in for a process that dies after the reply is committed and before the terminal hears
// "next". _exit leaves at once, without destructors, so no clean-up code can still send anything
// on the line.
class DyingTilde : public CTermTilde {
protected:
  void RecordCommitted() override { _exit(0); }
};

class TildeTest : public TextTermTest {
protected:
  void SetUp() override
  {
    TextTermTest::SetUp();
    // The first test compares the whole content of cards.txt, so lines left by an earlier test
    // must not be in it.
    QFile::remove(LogFolder() + QStringLiteral("/cards.txt"));
    // Anna's card 123 matches the padded 0000000123 in the records, and her FileNr 7 is what the
    // expected bookings show. Any other card number used in the read tests belongs to nobody.
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1) VALUES ('Anna', 7, '123', 1)"));
  }

  // Each call builds a new driver, so whatever a second read knows about the first comes from the
  // database and not from the object. Settle runs before the return because the callers look at
  // the simulator's state next.
  template <class Driver = CTermTilde>
  int Run(int (Driver::*operation)(QString&))
  {
    Driver term;
    term.SetClock(clock);
    QString code = QStringLiteral("5");
    const int result = (term.*operation)(code);
    text->Settle();
    return result;
  }

  // SendAccessData takes a second argument and so does not fit the member pointer that Run
  // accepts. The steps are otherwise the same.
  int SendCards(bool masterCards)
  {
    CTermTilde term;
    term.SetClock(clock);
    QString code = QStringLiteral("5");
    const int result = term.SendAccessData(code, masterCards);
    text->Settle();
    return result;
  }

  // Drops all other frames and keeps the order, so a test can show that each "next" follows the
  // read it belongs to.
  std::vector<QByteArray> ReadsAndNexts() const
  {
    std::vector<QByteArray> frames;
    for (const QByteArray& frame : text->Commands())
      if (frame == kRead || frame == kNext)
        frames.push_back(frame == kRead ? "read" : "next");
    return frames;
  }
};
} // namespace

TEST_F(TildeTest, RepliesAreStoredOneByOneAndEachIsFollowedByNext)
{
  // The pty case goes through the dialog's entry point with a link, the TCP case through the time
  // task's entry point without one. Both must give the same result.
  struct Case {
    Line line;
    bool fromDialog;
  } cases[] = {{Line::Pty, true}, {Line::Tcp, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line == Line::Tcp ? "tcp" : "pty");
    // Both cases serve the same records. TermMark has to go with the booking tables, or the second
    // case would find its replies marked as taken and store nothing.
    for (const char* table : {"bk202401", "bk202403", "Badbooks", "calcta", "TermMark"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    engine.calls.clear();
    ServeText(Protocol::Tilde, c.line, 8);
    // Three records at two per reply make one reply of two, one of one and then an empty one. That
    // gives read, next, read, next, read, with no "next" after the empty reply.
    text->recordsPerReply = 2;
    text->AddRecord(CTextTermSim::TildeRecord("0000012345", "240105", "0815", '1'));
    text->AddRecord(CTextTermSim::TildeRecord("0000000123", "240305", "0700", '0'));
    text->AddRecord(CTextTermSim::TildeRecord("0000000123", "240305", "1201", '2'));
    RecordingCommLink link;
    const CTermRun run{c.fromDialog ? &link : nullptr, QStringLiteral("5"), 8};
    const std::optional<int> result =
      c.fromDialog ? RunTermOperation(TF_READ_BOOKINGS, run) : RunTaskOperation(TT_READ_BOOKINGS, run);
    text->Settle();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadsAndNexts(), (std::vector<QByteArray>{"read", "next", "read", "next", "read"}));
    if (c.line == Line::Tcp) {
      EXPECT_EQ(text->Commands().front(), kRead); // each frame one message, the 0 byte included
    }
    EXPECT_TRUE(text->PendingRecords().empty());
    // Nobody holds card 12345, so its booking goes to Badbooks under the card number, without the
    // leading zeros. 0815 becomes minute 8 * 60 + 15 = 495.
    EXPECT_EQ(Bookings(QStringLiteral("Badbooks")), "31/20240105/495/0/12345/1/5/0");
    // Here the person's number 7 replaces the card number. 0700 is minute 420 and 1201 is minute
    // 721.
    EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/420/0/7/0/5/0 31/20240305/721/0/7/2/5/0");
    // Anna's two bookings arrive in different replies but cause one recalculation, starting the
    // day before the booking. The unknown card causes none.
    EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240305", "7"}}));
    QFile cards(LogFolder() + QStringLiteral("/cards.txt"));
    // The file holds card numbers, so neither the group nor others may read it. The mask leaves
    // the owner's bits out of the comparison.
    EXPECT_EQ(cards.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    ASSERT_TRUE(cards.open(QIODevice::ReadOnly));
    // The records are logged as received, zeros included, and the one with the unknown card is
    // among them.
    EXPECT_EQ(cards.readAll(), "0000012345:240105:0815:1\r\n0000000123:240305:0700:0\r\n0000000123:240305:1201:2\r\n");
    cards.close();
    cards.remove();
  }
}

TEST_F(TildeTest, AnEmptyFirstReplyGivesNoDataAndNoNext)
{
  // Both lengths of an empty reply must count as the end of the data. The result 100 sets "nothing
  // there" apart from 1 for stored and 0 for failed.
  for (const int length : {6, 7}) {
    ServeText(Protocol::Tilde, Line::Tcp, 8);
    text->emptyReplyLength = length;
    EXPECT_EQ(Run(&CTermTilde::ReadBookings), 100) << length;
    EXPECT_EQ(ReadsAndNexts(), (std::vector<QByteArray>{"read"})) << length;
  }
}

TEST_F(TildeTest, MalformedRecordsAreJournalledAndTheRestOfTheReplyStored)
{
  ServeText(Protocol::Tilde, Line::Pty, 8);
  // In order: the last field missing, 30 February, a time of 24:60, a date of four digits, an
  // apostrophe in the card number and a letter as the last field. Each must be refused by itself.
  for (const QByteArray& bad : {QByteArray("0000000123:240305:0800"), QByteArray("0000000123:240230:0800:1"),
                                QByteArray("0000000123:240305:2460:1"), QByteArray("0000000123:2403:0800:1"),
                                QByteArray("00001'23:240305:0800:1"), QByteArray("0000000123:240305:0800:x")})
    text->AddRecord(bad);
  text->AddRecord(CTextTermSim::TildeRecord("0000000123", "240305", "0900", '1'));
  // Room for all seven records, so the good one shares its reply with the six bad ones.
  text->recordsPerReply = 10;
  EXPECT_EQ(Run(&CTermTilde::ReadBookings), 1);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/540/0/7/1/5/0");
  EXPECT_EQ(Journal().count("Fehlerhafter Datensatz nicht gespeichert"), 6) << Journal().toStdString();
  // The bad records are acknowledged too. Otherwise the terminal would offer the same reply again
  // at every read.
  EXPECT_TRUE(text->PendingRecords().empty());
}

TEST_F(TildeTest, AReplyCutInsideARecordIsReadOnBeforeAnythingIsStored)
{
  for (const Line line : {Line::Pty, Line::Tcp}) {
    Exec(QStringLiteral("DROP TABLE IF EXISTS bk202403"));
    Exec(QStringLiteral("DROP TABLE IF EXISTS TermMark"));
    ServeText(Protocol::Tilde, line, 8);
    text->AddRecord(CTextTermSim::TildeRecord("0000000123", "240305", "0800", '1'));
    text->AddRecord(CTextTermSim::TildeRecord("0000000123", "240305", "0900", '1'));
    // A record's text has 24 characters, so two need at least 48 and a reply of 40 bytes cannot
    // hold both.
    text->cutAt = 40; // inside the second record
    text->Script(Fault::CutReply);
    EXPECT_EQ(Run(&CTermTilde::ReadBookings), 1);
    EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/480/0/7/1/5/0 31/20240305/540/0/7/1/5/0");
  }
}

TEST_F(TildeTest, SilenceEndsTheReadWithoutNextAndKeepsWhatWasStored)
{
  ServeText(Protocol::Tilde, Line::Tcp, 8);
  text->recordsPerReply = 1;
  text->AddRecord(CTextTermSim::TildeRecord("0000000123", "240305", "0800", '1'));
  text->AddRecord(CTextTermSim::TildeRecord("0000000123", "240305", "0900", '1'));
  // The first read is answered and the second meets the silence, so one booking is stored and
  // acknowledged before the failure.
  text->Script(Fault::Pass);
  text->Script(Fault::Silence);
  EXPECT_EQ(Run(&CTermTilde::ReadBookings), 0);
  EXPECT_EQ(ReadsAndNexts(), (std::vector<QByteArray>{"read", "next", "read"}));
  EXPECT_EQ(text->PendingRecords().size(), 1u);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/480/0/7/1/5/0");
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240305", "7"}})); // kept its recalculation
  EXPECT_TRUE(Journal().contains("Kommunikationsfehler Terminal 1.")) << Journal().toStdString();
}

TEST_F(TildeTest, AReplyThatCannotBeStoredIsNotFollowedByNext)
{
  // The table exists but lacks the booking columns, so storing Anna's record fails.
  Exec(QStringLiteral("CREATE TABLE bk202403 (rec_num INT AUTO_INCREMENT PRIMARY KEY)"));
  ServeText(Protocol::Tilde, Line::Tcp, 8);
  // Card 5 belongs to nobody, so this record alone would go to Badbooks. It comes before the
  // failing one, which makes the empty Badbooks below proof that the whole reply was rolled back.
  text->AddRecord(CTextTermSim::TildeRecord("0000000005", "240305", "0800", '1'));
  text->AddRecord(CTextTermSim::TildeRecord("0000000123", "240305", "0900", '1'));
  EXPECT_EQ(Run(&CTermTilde::ReadBookings), 0);
  EXPECT_EQ(ReadsAndNexts(), (std::vector<QByteArray>{"read"}));
  EXPECT_EQ(text->PendingRecords().size(), 2u);
  EXPECT_EQ(Rows(QStringLiteral("Badbooks")), 0); // the reply is stored whole or not at all
  EXPECT_TRUE(Journal().contains("sie bleiben im Terminal")) << Journal().toStdString();
}

TEST_F(TildeTest, AReadKilledBetweenCommitAndNextStoresNothingTwice)
{
  for (const Line line : {Line::Pty, Line::Tcp}) {
    Exec(QStringLiteral("DROP TABLE IF EXISTS bk202403"));
    // A mark left by the pty pass would make the TCP pass take its first reply for a repeated one.
    Exec(QStringLiteral("DROP TABLE IF EXISTS TermMark"));
    ServeText(Protocol::Tilde, line, 8);
    text->AddRecord(CTextTermSim::TildeRecord("0000000123", "240305", "0800", '1'));
    text->AddRecord(CTextTermSim::TildeRecord("0000000123", "240305", "0900", '1'));
    ReadInDyingChild([this] {
      DyingTilde term;
      term.SetClock(clock);
      QString code = QStringLiteral("5");
      term.ReadBookings(code);
    });
    text->Settle();
    // The child sent its read and died in RecordCommitted, so the rows are in the table while the
    // terminal still holds the records.
    EXPECT_EQ(ReadsAndNexts(), (std::vector<QByteArray>{"read"}));
    EXPECT_EQ(Rows(QStringLiteral("bk202403")), 2);
    EXPECT_EQ(Run(&CTermTilde::ReadBookings), 100); // the same reply again: taken already
    // The first read is the child's. The second run gets the same reply, recognises it, stores
    // nothing and still sends "next" so that the terminal lets go of it. Its last read finds the
    // terminal empty.
    EXPECT_EQ(ReadsAndNexts(), (std::vector<QByteArray>{"read", "read", "next", "read"}));
    EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/480/0/7/1/5/0 31/20240305/540/0/7/1/5/0");
    EXPECT_TRUE(Journal().contains("Buchung doppelt empfangen")) << Journal().toStdString();
  }
}

TEST_F(TildeTest, ClockAndResultsAreSentAsTextFramesAndSilenceFailsThem)
{
  ApplicationProfile()->setValue(QStringLiteral("Terminals/TildeResults"), QStringLiteral("12345:1#Pforte1"));
  for (const Line line : {Line::Pty, Line::Tcp}) {
    ServeText(Protocol::Tilde, line, 8);
    EXPECT_EQ(Run(&CTermTilde::SendTime), 1);
    // The clock takes two frames, first the time and then the date with the weekday, and the
    // results take one. The literals below are split after the fifth byte because a hex escape
    // would otherwise swallow the digits that follow.
    EXPECT_EQ(Run(&CTermTilde::SendResults), 1);
    // 5 March 2024 was a Tuesday: 2.
    EXPECT_EQ(text->Commands(), (std::vector<QByteArray>{QByteArray("~~\x01\x01\x25" "100000~"),
                                                         QByteArray("~~\x01\x01\x23" "2403052~"),
                                                         QByteArray("~~\x01\x01\x90" "12345:1#Pforte1~")}));
    text->mute = true;
    EXPECT_EQ(Run(&CTermTilde::SendTime), 0);
    EXPECT_EQ(Run(&CTermTilde::SendResults), 0);
  }
  ApplicationProfile()->remove(QStringLiteral("Terminals/TildeResults"));
  // With the setting removed, the payload falls back to the built-in text.
  EXPECT_EQ(TildeResultsPayload(), "81926:0#Gallant");
  // Two functions on two lines give four entries, so a failed SendTime is journalled once although
  // it has two frames to send.
  EXPECT_EQ(Journal().count("Kommunikationsfehler Terminal 1."), 4);
}

TEST_F(TildeTest, AnUnreachableTerminalFailsEveryFunction)
{
  ServeText(Protocol::Tilde, Line::Tcp, 8);
  // This has to follow ServeText, which sets up the terminal. Nothing listens on port 1, so the
  // connection itself fails.
  Exec(QStringLiteral("UPDATE TermDef SET port = 1"));
  EXPECT_EQ(Run(&CTermTilde::ReadBookings), 0);
  EXPECT_EQ(Run(&CTermTilde::SendTime), 0);
  EXPECT_EQ(Run(&CTermTilde::SendResults), 0);
  EXPECT_EQ(SendCards(true), 0);
  EXPECT_EQ(Journal().count("Initialisierung fehlgeschlagen !\r\n"), 4);
}

TEST_F(TildeTest, CardFramesCarryTheCrcLowByteFirstAndTheSimulatorChecksIt)
{
  CTermTilde term;
  // 0xBB3D is the well-known check value of CRC-16/ARC for these nine digits. It tests the
  // driver's CRC independently of the simulator's.
  EXPECT_EQ([&] {
    quint16 crc = 0;
    for (const char byte : QByteArray("123456789"))
      crc = term.UpdateCrc(static_cast<quint8>(byte), crc);
    return crc;
  }(), 0xBB3D);
  const QByteArray frame = term.CardFrame(CTermTilde::DeleteCard, "0000004711");
  // The frame is 20 bytes covered by the CRC, two CRC bytes and the closing 03.
  ASSERT_EQ(frame.size(), 23);
  EXPECT_EQ(frame.left(10), QByteArray("\x19\x00\x00\x00\x00\x00\x01\xF4\x0B\x06", 10));
  const quint16 crc = CTextTermSim::Crc16Arc(frame.left(20));
  // A CRC of 0xBB3D, for example, would go out as 3D BB.
  EXPECT_EQ(frame.mid(20), QByteArray(1, char(crc & 0xFF)) + char(crc >> 8) + '\x03');
  // Adding and deleting differ in bytes 7 and 8: EE 11 here, 01 F4 above.
  EXPECT_EQ(term.CardFrame(CTermTilde::AddCard, "0000004711").mid(7, 2), QByteArray("\xEE\x11", 2));
}

TEST_F(TildeTest, CardFunctionsAddAndDeleteByPersonAndRepeatUnansweredFrames)
{
  // One person for each rule: Time2 'T' marks a master card, a disabled person's card is deleted
  // in either mode, and a number of eleven digits is refused. The blank after 4711 must be trimmed
  // before the number is padded to ten digits.
  Exec(QStringLiteral("DELETE FROM PersStam"));
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, accesscard, Time2, Disabled) VALUES "
                      "('Master', 1, '4711 ', 'T', 'F'), ('Normal', 2, '4712', 'F', 'F'), "
                      "('Gesperrt', 3, '4713', 'T', 'T'), ('Lang', 4, '12345678901', 'T', 'F')"));
  struct Case {
    Line line;
    bool master;
    std::set<QByteArray> cards;
  } cases[] = {
    {Line::Tcp, true, {"0000004711"}},
    {Line::Pty, true, {"0000004711"}},
    {Line::Tcp, false, {"0000004711", "0000004712"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.master);
    ServeText(Protocol::Tilde, c.line, 8);
    // All three cards are there at the start, so a missing delete shows up. With master cards
    // only, 4712 has to go as well.
    text->SetCards({"0000004711", "0000004712", "0000004713"});
    text->Script(Fault::CorruptCard); // the line damages the first frame: no answer, sent again
    EXPECT_EQ(SendCards(c.master), 1);
    EXPECT_EQ(text->Cards(), c.cards);
    EXPECT_EQ(text->BadCrcFrames(), 1);
    EXPECT_EQ(text->Commands().size(), 4u); // three persons, one frame again; the long card not sent
  }
  EXPECT_TRUE(Journal().contains("Zutrittskarte 12345678901 hat mehr als 10 Stellen")) << Journal().toStdString();
}

TEST_F(TildeTest, TwentyUnansweredAttemptsPerPersonEndTheTransfer)
{
  Exec(QStringLiteral("DELETE FROM PersStam"));
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, accesscard, Time2, Disabled) VALUES "
                      "('Eins', 1, '1', 'T', 'F'), ('Zwei', 2, '2', 'T', 'F'), ('Drei', 3, '3', 'T', 'F'), "
                      "('Vier', 4, '4', 'T', 'F')"));
  TransportTimings().replyWait = 300; // each silence costs it; a late answer would shift the faults
  ServeText(Protocol::Tilde, Line::Tcp, 8);
  // Nineteen silent attempts for each of the first two persons (counted
  // afresh: both go through), twenty for the third.
  for (const int silent : {19, 19, 20}) {
    for (int i = 0; i < silent; ++i)
      text->Script(Fault::Silence);
    text->Script(Fault::Pass);
  }
  EXPECT_EQ(SendCards(true), 0);
  EXPECT_EQ(text->Commands().size(), 60u);
  // The third card came through unanswered; the fourth was never sent.
  EXPECT_EQ(text->Cards(), (std::set<QByteArray>{"0000000001", "0000000002", "0000000003"}));
  EXPECT_EQ(Journal().count("Kommunikationsfehler Terminal 1."), 1);
}
