// Reading bookings from the simulated terminal: where each record lands, the
// polls, the recalculations, and that no interruption of the line or the
// program loses a booking or stores one twice.

#include "NativeTermFixture.h"

#include "common/data/TableColumns.h"
#include "platform/Journal.h"
#include "platform/Signals.h"
#include "support/ForkedChild.h"
#include "support/MessageScript.h"

#include <QFile>
#include <QRandomGenerator>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
using Fault = CNativeTermSim::Fault;

// Builds one record through the simulator from Latin-1 text; without a function code it carries
// "00". Record("01", "20240305074509", "12345", "03") is booked by the tests as Id 1, date
// 20240305, time 465 and Mc 3 for the person with that card.
QByteArray Record(const char* type, const char* dateTime, const char* card, const char* functionCode = "00")
{
  return CNativeTermSim::BookingRecord(QString::fromLatin1(type), QString::fromLatin1(dateTime),
                                       QString::fromLatin1(card), QString::fromLatin1(functionCode));
}

// EOT, the digits 0000, ENQ and CR LF. The literal is split after \x04 because a hex escape takes
// in all hex digits that follow it, and the zeros would become part of the escape.
const QByteArray kPoll("\x04" "0000\x05\r\n");
// DLE with a 0 or a 1. The acknowledgements alternate, starting with 0 after a poll, so five
// records are answered 0, 1, 0, 1, 0.
const QByteArray kAck0("\x10" "0\r\n");
const QByteArray kAck1("\x10" "1\r\n");

// Ends the process once a record's transaction committed, before its
// acknowledgement is written: the program killed at the worst moment.
class DyingTerm : public TestTerm {
public:
  using TestTerm::TestTerm;

protected:
  // Ends without destructors or exit handlers, so nothing can still send the acknowledgement.
  // Status 0 tells this death from a read that came to its end, which exits with 3 in ReadInChild.
  void RecordCommitted() override { _exit(0); }
};

// Killed once two records were acknowledged, when the third committed.
class KilledTerm : public TestTerm {
public:
  using TestTerm::TestTerm;

protected:
  void RecordCommitted() override
  {
    // At the third commit two records are acknowledged and the third is stored but unanswered.
    // SIGKILL cannot be caught, so no clean-up runs.
    if (++m_committed == 3)
      raise(SIGKILL);
  }

private:
  int m_committed = 0;
};

// Sets up three persons and reads terminal "5" either in this process or in a forked child. Tests
// then compare what the simulator still holds with what reached the database.
class BookingIntakeTest : public NativeTermTest {
protected:
  void SetUp() override
  {
    NativeTermTest::SetUp();
    // The PersId in the expected bookings is the FileNr given here: card 12345 is booked for 7,
    // card 777 for 8 and card 4242 for 9. Only the last has InJob set to T.
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1, InJob) VALUES ('Anna', 7, '12345', 1, 'F'),"
                        " ('Bernd', 8, '777', 1, 'F'), ('Jobber', 9, '4242', 1, 'T')"));
  }

  // Each call builds a new terminal object, so a second read in a test cannot lean on what the
  // first kept in that object, much as after a restart of the program.
  int Read()
  {
    TestTerm term{clock};
    QString code = QStringLiteral("5");
    const int result = term.ReadBookings(code);
    sim->Settle();
    return result;
  }

  static QString Column(const QString& sql) { return Scalar(sql); }

  // Reads with a terminal object of the kind in a child process, after
  // first; the child's wait status. A read that ends exits with 3.
  template <class Term>
  int ReadInChild(const std::function<void()>& first = {})
  {
    // The child works on a copy of this process's memory: calculations it starts do not show in
    // the parent's engine.calls, while its rows do show in the database.
    ForkedChild child([this, &first]() -> int {
      if (first)
        first();
      Term term{clock};
      QString code = QStringLiteral("5");
      term.ReadBookings(code);
      // Leaves at once, so neither the terminal object nor the fixture copied into the child is
      // torn down there.
      _exit(3);
    });
    // An EXPECT, since a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(child.Ended("the child reading the terminal"));
    sim->Settle();
    return child.Status();
  }
};
} // namespace

// Follows five records: a March and a February booking of known persons, an unknown card, a type
// 71 record and a card of zeros. All are acknowledged and journalled, but just the unknown card
// and the zeros reach Badbooks.
TEST_F(BookingIntakeTest, RecordsLandInTheirMonthOrInBadbooksAndTheirPersonsAreRecalculated)
{
  Serve(Line::Pty);
  const QByteArray records[] = {
    Record("01", "20240305074509", "12345", "03"), Record("02", "20240229163000", "777"),
    Record("01", "20240304080000", "0000099999"), Record("71", "20240305090000", "12345"),
    Record("01", "20240303120000", "0000000000"),
  };
  for (const QByteArray& record : records)
    sim->AddRecord(record);
  EXPECT_EQ(Read(), 1);
  // One poll and five acknowledgements: fewer than eight records came, so the terminal is not
  // polled again.
  EXPECT_EQ(sim->FramesIn(), (std::vector<QByteArray>{kPoll, kAck0, kAck1, kAck0, kAck1, kAck0}));
  EXPECT_TRUE(sim->PendingRecords().empty());
  // Time is kept in minutes of the day and the seconds are dropped: 07:45:09 gives 7 * 60 + 45 =
  // 465. Below, 16:30 gives 990.
  EXPECT_EQ(Column("SELECT CONCAT_WS('/', Id, `Date`, Time, GtTn, Sft, PersId, Mc, GsTn) FROM bk202403"),
            "1/20240305/465/1/1/7/3/0");
  EXPECT_EQ(Column("SELECT CONCAT_WS('/', Id, `Date`, Time, PersId) FROM bk202402"), "2/20240229/990/8");
  EXPECT_EQ(Column("SELECT GROUP_CONCAT(PersId ORDER BY rec_num) FROM Badbooks"), "99999,0");
  // The recalculation starts a day before the person's earliest booking: 20240305 gives 20240304,
  // and 20240229 gives 20240228. Both ranges end on 20240305, also the one whose booking is from
  // February.
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240305", "7"}, {"20240228", "20240305", "8"}}));
  QFile dataJournal(LogFolder() + QStringLiteral("/db202403.txt"));
  ASSERT_TRUE(dataJournal.open(QIODevice::ReadOnly));
  // The raw records stand in order of arrival, including those that were not booked. The February
  // record is here too, so the file's month is not taken from each booking.
  EXPECT_EQ(dataJournal.readAll(), records[0] + records[1] + records[2] + records[3] + records[4]);
}

TEST_F(BookingIntakeTest, AFullBlockOfEightRecordsIsPolledAgain)
{
  for (int count : {7, 8, 9}) {
    // Rows of an earlier round would spoil the count, so every round starts without a terminal
    // definition and without the month's table.
    Exec(QStringLiteral("DELETE FROM TermDef"));
    Exec(QStringLiteral("DROP TABLE IF EXISTS bk202403"));
    Serve(Line::Pty);
    // The counter fills the seconds, 00 to 08, so that no two records are alike; equal neighbours
    // would be taken for a double swipe and stored once.
    for (int i = 0; i < count; ++i)
      sim->AddRecord(Record("01", qPrintable(QStringLiteral("202403051000%1").arg(i, 2, 10, QLatin1Char('0'))), "12345"));
    EXPECT_EQ(Read(), 1);
    // Seven records end the read after one poll. Eight fill the block, so a second poll must ask
    // whether more are waiting; with nine it fetches the last one.
    EXPECT_EQ(sim->FramesStartingWith(kPoll).size(), count < 8 ? 1u : 2u) << count;
    EXPECT_EQ(Rows("bk202403"), count);
  }
}

// Covers both ways to 100: no record at all, and a record whose card 55 belongs to nobody. The
// latter is kept in Badbooks but starts no recalculation.
TEST_F(BookingIntakeTest, AReadWithoutBookingsOfKnownPersonsGives100)
{
  Serve(Line::Tcp);
  EXPECT_EQ(Read(), 100);
  sim->AddRecord(Record("01", "20240305100000", "55"));
  EXPECT_EQ(Read(), 100);
  EXPECT_EQ(Rows("Badbooks"), 1);
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(BookingIntakeTest, ADoubleSwipeIsAcknowledgedStoredOnceAndJournalled)
{
  Serve(Line::Pty);
  const QByteArray swipe = Record("01", "20240305100000", "12345");
  sim->AddRecord(swipe);
  sim->AddRecord(swipe);
  sim->AddRecord(Record("02", "20240305170000", "12345"));
  EXPECT_EQ(Read(), 1);
  EXPECT_TRUE(sim->PendingRecords().empty());
  EXPECT_EQ(Column("SELECT GROUP_CONCAT(Id ORDER BY rec_num) FROM bk202403"), "1,2");
  QFile journal(JournalPath());
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  const QByteArray lines = journal.readAll();
  // The journal line shows the record without its closing CR LF, hence the two bytes cut off here.
  EXPECT_EQ(lines.count("Buchung doppelt empfangen, nicht gespeichert: " + swipe.chopped(2) + "\n"), 1) << lines.constData();
}

TEST_F(BookingIntakeTest, AJobPersonsBookingIsAlsoKeptWithItsJobPart)
{
  Serve(Line::Pty);
  // Function code 05 arrives as Mc 5, and the two blanks inside the job text must survive. RTRIM
  // below takes off just trailing blanks.
  sim->AddRecord(CNativeTermSim::BookingRecord("01", "20240305100000", "4242", "05", "A-17  0042"));
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Rows("bk202403"), 1);
  EXPECT_EQ(Column("SELECT CONCAT_WS('/', PersId, Mc, RTRIM(JobStr)) FROM TmpBooks"), "9/5/A-17  0042");
}

// After the faulty read a record is either stored or still pending, never both or neither, so the
// two counts add up to 2. One more read without a fault must then bring in the rest.
TEST_F(BookingIntakeTest, NoInterruptionLosesABookingOrStoresItTwice)
{
  struct Case {
    const char* name;
    Line line;
    std::vector<Fault> faults;
  } cases[] = {
    {"line dropped mid-record (pty)", Line::Pty, {Fault::DropMidRecord}},
    {"line dropped mid-record (tcp)", Line::Tcp, {Fault::DropMidRecord}},
    {"acknowledgement lost", Line::Pty, {Fault::LoseAck}},
    {"acknowledgement lost twice", Line::Tcp, {Fault::LoseAck, Fault::LoseAck}},
    {"record without CR LF", Line::Pty, {Fault::NoCrLf}},
    {"reply split by a pause", Line::Pty, {Fault::SplitByPause}},
    {"silence", Line::Pty, {Fault::Silence}},
    {"garbage", Line::Tcp, {Fault::Garbage}},
  };
  for (const Case& c : cases) {
    Exec(QStringLiteral("DELETE FROM TermDef"));
    Exec(QStringLiteral("DROP TABLE IF EXISTS bk202403"));
    Serve(c.line);
    sim->AddRecord(Record("01", "20240305100000", "12345"));
    sim->AddRecord(Record("02", "20240305170000", "12345"));
    // Faults are queued in order; the case with two lost acknowledgements therefore also hits the
    // repeated exchange.
    for (Fault fault : c.faults)
      sim->Script(fault);
    // The result is not checked, since a fault may end this read early; what counts is where the
    // records are afterwards.
    Read();
    // A record that lacks its CR LF must be refused with a single NAK.
    if (c.faults.front() == Fault::NoCrLf) {
      EXPECT_EQ(sim->FramesStartingWith("\x15").size(), 1u);
    }
    // Rows gives -1 while the month's table does not exist, which here means that nothing was
    // stored.
    const int stored = std::max(0, Rows("bk202403"));
    EXPECT_EQ(stored + int(sim->PendingRecords().size()), 2) << c.name;
    Read();
    EXPECT_EQ(Column("SELECT GROUP_CONCAT(Id ORDER BY rec_num) FROM bk202403"), "1,2") << c.name;
    EXPECT_TRUE(sim->PendingRecords().empty()) << c.name;
  }
}

TEST_F(BookingIntakeTest, AProgramEndedBetweenCommitAndAcknowledgementStoresTheRecordOnce)
{
  Serve(Line::Pty);
  sim->AddRecord(Record("01", "20240305100000", "12345"));
  sim->AddRecord(Record("02", "20240305170000", "777"));
  const int status = ReadInChild<DyingTerm>();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Rows("bk202403"), 1);
  EXPECT_EQ(sim->PendingRecords().size(), 2u); // nothing was acknowledged
  EXPECT_EQ(Read(), 1);
  // The first record is sent again because it was never acknowledged. It must be recognised as
  // stored, or the list would begin with 1:7 twice.
  EXPECT_EQ(Column("SELECT GROUP_CONCAT(CONCAT(Id, ':', PersId) ORDER BY rec_num) FROM bk202403"), "1:7,2:8");
  EXPECT_TRUE(sim->PendingRecords().empty());
  // The record sent again is acknowledged and its person recalculated.
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240305", "7"}, {"20240304", "20240305", "8"}}));
}

// The persons' dates are queued with their bookings, not kept in memory
// until the read ends: a killed intake leaves them in the queue.
TEST_F(BookingIntakeTest, AKilledIntakeLeavesItsAcknowledgedPersonsQueuedForTheNextRun)
{
  Serve(Line::Pty);
  sim->AddRecord(Record("01", "20240305100000", "12345"));
  sim->AddRecord(Record("01", "20240304080000", "777"));
  sim->AddRecord(Record("02", "20240305170000", "12345"));
  // Being ended by a signal shows that the third commit was reached; a read that came to its end
  // would have exited with 3.
  ASSERT_TRUE(WIFSIGNALED(ReadInChild<KilledTerm>()));
  EXPECT_EQ(sim->PendingRecords().size(), 1u);
  // Each booking has its own queue entry, even two for the same person and day. The third stands
  // here although its record is still pending, as it was committed with its booking.
  EXPECT_EQ(Column("SELECT GROUP_CONCAT(CONCAT(persid, '/', `date`) ORDER BY rec_num) FROM calcta"),
            "7/20240305,8/20240304,7/20240305");
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Column("SELECT GROUP_CONCAT(CONCAT(Id, ':', PersId) ORDER BY rec_num) FROM bk202403"), "1:7,1:8,2:7");
  // The entries are merged into one calculation per person, from the day before the earliest date:
  // 20240305 gives 20240304 for person 7, 20240304 gives 20240303 for person 8.
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240305", "7"}, {"20240303", "20240305", "8"}}));
  EXPECT_EQ(Column("SELECT COUNT(*) FROM calcta"), "0");
}

// A program asked to end takes no further record: the read ends with EOT.
TEST_F(BookingIntakeTest, ATerminationSignalEndsTheReadBeforeTheNextRecord)
{
  Serve(Line::Pty);
  sim->AddRecord(Record("01", "20240305100000", "12345"));
  // The handler must be in place before the signal is raised; otherwise SIGTERM would kill the
  // child and WIFEXITED would be false.
  const int status = ReadInChild<TestTerm>([] {
    QuitOnTerminationSignals();
    raise(SIGTERM);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(sim->PendingRecords().size(), 1u);
  // A poll also begins with EOT, so the whole poll frame is looked for; a lone EOT does not count.
  EXPECT_TRUE(sim->FramesStartingWith(kPoll).empty());
}

// Records a device delivers together: stored with their queue entries in one
// transaction, wholly or not at all, and once only when delivered again.
TEST_F(BookingIntakeTest, ABatchIsStoredWhollyOrNotAtAllAndOnceOnly)
{
  TestTerm term{clock};
  term.TermCode = QStringLiteral("5");
  // TakeBatch is called here without a read around it, so the test names the terminal and makes
  // the tables itself.
  ASSERT_TRUE(term.EnsureIntakeTables());
  const std::vector<QByteArray> batch{Record("01", "20240305100000", "12345"), Record("01", "20240229080000", "777")};
  // Gives March bookings, February bookings and queue entries as one text, with -1 for a table
  // that does not exist.
  const auto stored = [] {
    return QStringLiteral("%1/%2/%3").arg(Rows("bk202403")).arg(Rows("bk202402")).arg(Rows("calcta"));
  };
  // A view under the month table's name has no booking columns, so the second record cannot be
  // stored after the first one was handled.
  Exec(QStringLiteral("CREATE VIEW bk202402 AS SELECT 1 AS x"));
  EXPECT_EQ(term.TakeBatch(batch), 0);
  Exec(QStringLiteral("DROP VIEW bk202402"));
  // The March table exists but is empty: its booking was rolled back with the failed February one.
  // The -1 is the view, just dropped.
  EXPECT_EQ(stored(), "0/-1/0");
  EXPECT_EQ(term.TakeBatch(batch), 1);
  EXPECT_EQ(stored(), "1/1/2");
  // Delivered again: not stored, its persons queued again.
  EXPECT_EQ(term.TakeBatch(batch), 1);
  EXPECT_EQ(stored(), "1/1/4");
  EXPECT_EQ(Column("SELECT `Record` FROM TermMark WHERE TermCode = '5'"), QString::fromLatin1(batch.back()));
}

// Two readers of the same records (a workstation and the terminal service):
// the second waits on the terminal's mark and, once the first committed,
// finds the batch stored already.
TEST_F(BookingIntakeTest, ASecondReaderOfTheSameBatchWaitsAndStoresNothing)
{
  TestTerm term{clock};
  term.TermCode = QStringLiteral("5");
  ASSERT_TRUE(term.EnsureIntakeTables());
  const std::vector<QByteArray> batch{Record("01", "20240305100000", "12345")};
  // Puts a mark row in place for the UPDATE below to lock. Its booking of 4 March is also the one
  // row counted at the end, since the first reader writes only the mark.
  ASSERT_EQ(term.TakeBatch({Record("01", "20240304100000", "12345")}), 1);
  // Taken before the fork: the child goes on with this inherited session, so this is the id that
  // shows up waiting. The first reader needs a connection of its own for the same reason.
  const QString childSession = Scalar(QStringLiteral("SELECT CONNECTION_ID()"));
  // The first reader: the batch stored, its mark written, not yet committed.
  CDatabase first;
  ASSERT_TRUE(first.Open(theDatabase.ConnectionString()));
  ASSERT_TRUE(first.Execute(QStringLiteral("START TRANSACTION")));
  ASSERT_TRUE(first.Execute(QStringLiteral("UPDATE TermMark SET `Record` = ? WHERE TermCode = '5'"),
                            {QString::fromLatin1(batch.back())}));
  ForkedChild child([&term, &batch] { return term.TakeBatch(batch) == 1 ? 3 : 4; });
  // Not fatal, so that the commit below still releases the lock and the child can end.
  EXPECT_TRUE(WaitForLockWait(childSession)) << "the second reader does not wait for the first";
  ASSERT_TRUE(first.Execute(QStringLiteral("COMMIT")));
  ASSERT_TRUE(child.Ended("the second reader"));
  ASSERT_TRUE(WIFEXITED(child.Status()));
  EXPECT_EQ(WEXITSTATUS(child.Status()), 3);
  EXPECT_EQ(Rows("bk202403"), 1) << "the batch the first reader stored is not stored again";
}

TEST_F(BookingIntakeTest, ABookingThatCannotBeStoredStopsTheReadUnacknowledged)
{
  Serve(Line::Pty);
  Exec(QStringLiteral("CREATE VIEW bk202403 AS SELECT 1 AS x"));
  sim->AddRecord(Record("01", "20240305100000", "12345"));
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Datenbank läßt sich nicht öffnen !"));
  // The failed store brings up a message box, which the script answers with OK; without that entry
  // the message would be unexpected.
  EXPECT_EQ(Read(), 0) << "a read that could not store is no success";
  Exec(QStringLiteral("DROP VIEW bk202403"));
  EXPECT_EQ(sim->PendingRecords().size(), 1u);
  // After the poll nothing more is sent, neither ACK nor NAK, so the terminal keeps the record for
  // a later read.
  EXPECT_EQ(sim->FramesIn(), (std::vector<QByteArray>{kPoll}));
}

TEST_F(BookingIntakeTest, StagedRecordsAreStoredAndDeletedOnce)
{
  Serve(Line::Pty);
  // A table from before the type column: the read adds it, and rows staged
  // by another type's terminal stay for that terminal.
  Exec(QStringLiteral("CREATE TABLE tempAMX (rec_num INT AUTO_INCREMENT PRIMARY KEY, buffer VARCHAR(100))"));
  Exec(QStringLiteral("INSERT INTO tempAMX (buffer) VALUES ('untagged')"));
  // The row staged before the column existed has no type of its own and is left alone, so this
  // read finds no booking and gives 100.
  EXPECT_EQ(Read(), 100);
  for (const QByteArray& record : {Record("01", "20240301080000", "12345"), Record("02", "20240301170000", "777"),
                                   Record("01", "20240302080000", "31")})
    Exec(QStringLiteral("INSERT INTO tempAMX (buffer, TermType) VALUES (%1, 0)").arg(SqlLiteral(QString::fromLatin1(record))));
  // Rows with type 0 are the ones this terminal takes; card 31 among them is unknown and goes to
  // Badbooks, the other two are booked.
  Exec(QStringLiteral("INSERT INTO tempAMX (buffer, TermType) VALUES ('001 staged by type 9', 9)"));
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Rows("bk202403"), 2);
  EXPECT_EQ(Rows("Badbooks"), 1);
  EXPECT_EQ(Column("SELECT GROUP_CONCAT(buffer ORDER BY rec_num) FROM tempAMX"), "untagged,001 staged by type 9");
  EXPECT_EQ(Read(), 100);
  EXPECT_EQ(Rows("bk202403"), 2);
}

// Two reads of terminals of one type walk the staged rows at once: the row
// the other walk holds is passed over once that walk committed, never stored
// again.
TEST_F(BookingIntakeTest, AStagedRowAnotherReadTookIsNotStoredAgain)
{
  Serve(Line::Pty);
  Exec(QStringLiteral("CREATE TABLE tempAMX (rec_num INT AUTO_INCREMENT PRIMARY KEY, buffer VARCHAR(100), TermType INT)"));
  CDbTable bookings;
  // The other walk inserts into this table by plain SQL, so it must exist before either walk
  // begins.
  ASSERT_TRUE(OpenOrCreateTable(bookings, QStringLiteral("bk202403")));
  for (const QByteArray& record : {Record("01", "20240301080000", "12345"), Record("02", "20240301170000", "12345")})
    Exec(QStringLiteral("INSERT INTO tempAMX (buffer, TermType) VALUES (%1, 0)").arg(SqlLiteral(QString::fromLatin1(record))));
  const QString first = Column(QStringLiteral("SELECT MIN(rec_num) FROM tempAMX"));
  // The other walk books the first row and deletes it in one transaction, leaving just the second
  // for this read. Storing the first again would give two rows with Id 1.
  EXPECT_EQ(ReadBesideAnotherWalk({QStringLiteral("INSERT INTO bk202403 (Id, PersId, `Date`) VALUES (1, 7, '20240301')"),
                                   QStringLiteral("DELETE FROM tempAMX WHERE rec_num = ") + first},
                                  [this] { return Read() == 1; }),
            3);
  EXPECT_EQ(Column(QStringLiteral("SELECT GROUP_CONCAT(Id ORDER BY rec_num) FROM bk202403")), "1,2");
  EXPECT_EQ(Rows("tempAMX"), 0);
}

TEST_F(BookingIntakeTest, ARecordSentOverAModemIsStoredAndTheLineHungUp)
{
  WriteModemSettings(1);
  Serve(Line::Modem).AddRecord(Record("01", "20240305100000", "12345"));
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Rows("bk202403"), 1);
  // The last frame on the line must be the modem's hang-up command, after the record has been
  // dealt with.
  EXPECT_EQ(sim->FramesIn().back(), QByteArray("ATH\r"));
}

TEST_F(BookingIntakeTest, RandomBytesFromTheTerminalStoreAndAcknowledgeNothingAndEveryReadEnds)
{
  Serve(Line::Tcp);
  for (int round = 0; round < 12; ++round) {
    sim->Script(Fault::Garbage);
    const int result = Read();
    EXPECT_TRUE(result == 0 || result == 100) << round;
  }
  // Both acknowledgements begin with DLE, so no frame sent in the twelve rounds may start with it.
  for (const QByteArray& frame : sim->FramesIn())
    EXPECT_FALSE(frame.startsWith('\x10')) << CNativeTermSim::Readable(frame).toStdString();
  // -1 rather than 0: the garbage did not even lead to the tables being created.
  EXPECT_EQ(Rows("bk202403"), -1);
  EXPECT_EQ(Rows("Badbooks"), -1);
  EXPECT_TRUE(Journal().contains("Schliesse Verbindung Terminal 1.\n"));
}
