// The native terminal families of their own record length and layout (types
// 0, 1, 2, 4 and 5) against the simulated terminal over a pty, loopback TCP
// and a modem: the booking row each record becomes, the closing exchange, the result records of types 4 and 5,
// the staging of type 5, and reads ended between commit and acknowledgement.

#include "terminals/NativeTermFixture.h"

#include "common/data/TableColumns.h"
#include "drivers/TermType0.h"
#include "drivers/TermType4.h"
#include "drivers/TermType5.h"
#include "support/MessageScript.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Each literal is split after its hex escape because \x takes in as many hex digits as follow:
// "\x040000" would be one character, out of range.
const QByteArray kPoll("\x04" "0000\x05\r\n");
const QByteArray kClosingSelect("\x04" "1901\x05");
// The last byte is the XOR of what follows the 0x02, end character included: "1911" gives 0x08,
// the twelve blanks cancel out, and 0x08 ^ 0x03 is 0x0b.
const QByteArray kClosingFrame = QByteArray("\x02" "1911") + QByteArray(12, ' ') + "\x03\x0b";
const QByteArray kEot("\x04");

// A driver of the type whose process ends once a record's transaction
// committed, before the terminal hears of it.
template <class Driver>
class Dying : public Driver {
protected:
  // _exit leaves without unwinding, so no later step of the read runs, the acknowledgement
  // included.
  void RecordCommitted() override { _exit(0); }
};

// The default Wrap is an alias that yields the driver class itself, so MakeDriver(type) gives the
// plain driver and MakeDriver<Dying>(type) the one that ends at its first commit.
template <template <class> class Wrap = std::type_identity_t>
std::unique_ptr<CTermBase> MakeDriver(int type)
{
  switch (type) {
  case 0:
    return std::make_unique<Wrap<CTermType0>>();
  case 1:
    return std::make_unique<Wrap<CTermType1>>();
  case 2:
    return std::make_unique<Wrap<CTermType2>>();
  case 4:
    return std::make_unique<Wrap<CTermType4>>();
  // Any number without a case of its own gives the type 5 driver, so a new type has to be added
  // above.
  default:
    return std::make_unique<Wrap<CTermType5>>();
  }
}

QByteArray Record(int type, const char* kind, const char* dateTime, const char* card, const char* mc = "00",
                  const char* job = "")
{
  return CNativeTermSim::TypeRecord(type, QString::fromLatin1(kind), QString::fromLatin1(dateTime),
                                    QString::fromLatin1(card), QString::fromLatin1(mc), QString::fromLatin1(job));
}

class NativeVariantsTest : public NativeTermTest {
protected:
  // Time1 refers to the Code of a Departm row. The result tests rely on these two: Anna's group
  // has Flex 1 and she is sent a balance, Bernd's has Flex 0 and his balance field stays blank. A
  // Time1 of 99 has no row here and stands for a person without a group.
  void SetUp() override
  {
    NativeTermTest::SetUp();
    Exec(QStringLiteral("INSERT INTO Departm (Name, Code, Flex) VALUES ('Gleitzeit', 1, 1), ('Fest', 2, 0)"));
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1, InJob) VALUES ('Anna', 7, '12345', 1, 'F'),"
                        " ('Bernd', 8, '777', 2, 'F')"));
  }

  // A fresh terminal of the type on the line, holding the records.
  void Start(int type, const std::vector<QByteArray>& records = {}, Line line = Line::Pty)
  {
    Exec(QStringLiteral("DELETE FROM TermDef"));
    // Tests call Start several times, so what an earlier round stored goes first. tempAMX is left
    // out on purpose: the staging tests carry its rows from one Start to the next. engine.calls is
    // not cleared here either; tests that loop do it themselves.
    for (const char* table : {"bk202403", "Badbooks", "TermMark"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    Serve(line, 2, type);
    for (const QByteArray& record : records)
      sim->AddRecord(record);
  }

  // The operation is a pointer to a member of the base class, so one helper serves reads and
  // results of each type. Each call makes a new driver; nothing passes from one run to the next
  // except through the database and the terminal.
  int Run(int type, int (CTermBase::*operation)(QString&))
  {
    const auto term = MakeDriver(type);
    term->SetClock(clock);
    QString code = QStringLiteral("5");
    const int result = ((*term).*operation)(code);
    sim->Settle();
    return result;
  }
  // The tests see three results: 1 when at least one booking reached the month's table, 100 when
  // none did, and 0 when the communication failed, even if bookings were stored before that.
  int Read(int type) { return Run(type, &CTermBase::ReadBookings); }

  // Gives the rows in the order they were stored, with Time in minutes of the day:
  // "1/20240305/495/1/1/7/3/0" is Id 1 at 08:15 (8 * 60 + 15) for person 7 with Mc 3. IFNULL is
  // needed because CONCAT_WS leaves NULL values out, which would shift the later ones. A table
  // that does not exist gives an empty string.
  static QString Bookings(const QString& table)
  {
    if (Rows(table) < 0)
      return {};
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Id, `Date`, Time, IFNULL(GtTn, '-'), IFNULL(Sft, "
                                 "'-'), PersId, IFNULL(Mc, '-'), IFNULL(GsTn, '-')) ORDER BY rec_num SEPARATOR ' ') FROM ")
                  + table);
  }
  std::vector<QByteArray> Acks() const { return sim->FramesStartingWith("\x10"); }
  // Leaves a row as a type 5 read does that staged a record and did not store it. The table may
  // exist already from such a read.
  static void Stage(const QByteArray& buffer, int type)
  {
    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tempAMX (rec_num INT AUTO_INCREMENT PRIMARY KEY, buffer VARCHAR(100),"
                        " TermType INT)"));
    Exec(QStringLiteral("INSERT INTO tempAMX (buffer, TermType) VALUES (%1, %2)")
           .arg(SqlLiteral(QString::fromLatin1(buffer)))
           .arg(type));
  }
};
} // namespace

TEST_F(NativeVariantsTest, EachTypeStoresItsRecordsByItsOwnLayout)
{
  // A card that belongs to nobody goes to Badbooks with its number as PersId, leading zeros
  // dropped: "0000099999" becomes 99999. Kinds 72 and 82 of type 1 leave no row in either table,
  // while type 2 stores 72. Type 5 rows differ from the others in GtTn 0 and a NULL Sft.
  struct Case {
    int type;
    QByteArray record;
    const char* bookings;  // bk202403
    const char* badbooks;  // Badbooks
  } cases[] = {
    {0, Record(0, "01", "20240305081500", "12345", "03"), "1/20240305/495/1/1/7/3/0", ""},
    {1, Record(1, "02", "20240305163000", "777", "05", "AUFTRAG-17"), "2/20240305/990/1/1/8/5/0", ""},
    {1, Record(1, "72", "20240305163000", "777"), "", ""},
    {1, Record(1, "82", "20240305163000", "99999"), "", ""},
    {2, Record(2, "72", "20240305163000", "777"), "72/20240305/990/1/1/8/0/0", ""},
    {2, Record(2, "01", "20240305070000", "0000099999"), "", "1/20240305/420/1/1/99999/0/0"},
    {4, Record(4, "01", "20240305081500", "12345", "12"), "1/20240305/495/1/1/7/12/0", ""},
    {5, Record(5, "03", "20240305081500", "12345", "4"), "3/20240305/495/0/-/7/4/0", ""},
    {5, Record(5, "01", "20240305081500", "0099999", "0"), "", "1/20240305/495/0/-/99999/0/0"},
  };
  WriteModemSettings(1);
  const Line lines[] = {Line::Pty, Line::Tcp, Line::Modem};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(CNativeTermSim::Readable(c.record).toStdString());
    // The nine cases take the lines in turn, three on each: the first, fourth and seventh use the
    // pty, the next ones TCP and the modem. Adding or moving a case changes the line of those
    // after it.
    Start(c.type, {c.record}, lines[index++ % 3]);
    EXPECT_EQ(Read(c.type), *c.bookings ? 1 : 100);
    EXPECT_TRUE(sim->PendingRecords().empty());
    EXPECT_EQ(Bookings(QStringLiteral("bk202403")), QString::fromLatin1(c.bookings)) << Journal().toStdString();
    EXPECT_EQ(Bookings(QStringLiteral("Badbooks")), QString::fromLatin1(c.badbooks));
    // A record is acknowledged once whatever became of it, so the terminal also lets go of those
    // that were dropped or went to Badbooks.
    EXPECT_EQ(Acks().size(), 1u);
    EXPECT_EQ(engine.calls.size(), *c.bookings ? 1u : 0u);
    engine.calls.clear();
  }
}

TEST_F(NativeVariantsTest, TheJobTextOfTypeOneIsKeptWhereTheTableHasItsColumnAndOnlyLostWhereNot)
{
  for (const bool withColumn : {false, true}) {
    Start(1, {Record(1, "01", "20240305081500", "12345", "00", "AUFTRAG-17")});
    CDbTable table;
    // The table is made before the read so that there is something to alter, and so that both
    // rounds read into an existing table.
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("bk202403")));
    if (withColumn)
      Exec(QStringLiteral("ALTER TABLE bk202403 ADD COLUMN JobStr VARCHAR(71)"));
    EXPECT_EQ(Read(1), 1);
    EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "1/20240305/495/1/1/7/0/0");
    if (withColumn) {
      // The brackets make the trailing blanks visible: the text is kept at 15 characters, the 10
      // of "AUFTRAG-17" and 5 blanks.
      EXPECT_EQ(Scalar(QStringLiteral("SELECT CONCAT('[', JobStr, ']') FROM bk202403")), "[AUFTRAG-17     ]");
    }
  }
}

TEST_F(NativeVariantsTest, TypesFourAndFiveEndEveryReadWithTheClosingExchange)
{
  for (const int type : {4, 5}) {
    SCOPED_TRACE(type);
    Start(type);
    EXPECT_EQ(Read(type), 100);
    EXPECT_EQ(sim->FramesIn(), (std::vector<QByteArray>{kPoll, kClosingSelect, kClosingFrame, kEot}));

    Start(type, {Record(type, "01", "20240305081500", "12345")});
    // Faults are used up in the order they are scripted: the record's acknowledgement is lost
    // first, then the terminal stops answering, so the booking is already stored when the read
    // fails.
    sim->Script(CNativeTermSim::Fault::LoseAck);
    sim->Script(CNativeTermSim::Fault::Silence);
    EXPECT_EQ(Read(type), 0);
    const auto frames = sim->FramesIn();
    ASSERT_GE(frames.size(), 3u);
    // Only the last three frames are compared, as the number of repeats before them is not the
    // point; the closing exchange is sent even to a terminal that no longer answers.
    EXPECT_EQ(std::vector<QByteArray>(frames.end() - 3, frames.end()),
              (std::vector<QByteArray>{kClosingSelect, kClosingFrame, kEot}));
    EXPECT_TRUE(Journal().contains("Kommunikationsfehler Terminal 1.\n"));
    // The booking stored before the line went silent is kept and recalculated.
    EXPECT_EQ(Bookings(QStringLiteral("bk202403")), type == 4 ? "1/20240305/495/1/1/7/0/0" : "1/20240305/495/0/-/7/0/0");
    EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240305", "7"}}));
    engine.calls.clear();
  }
}

TEST_F(NativeVariantsTest, TypeFourLeavesStagedRowsAloneAndTypeFiveTakesOnlyItsOwn)
{
  Stage(Record(5, "01", "20240301080000", "777"), 5);
  // A row with another TermType and another layout; type 5 must neither store nor delete it.
  Stage("031 13122026 0905 000123/;", 9);
  Start(4);
  EXPECT_EQ(Read(4), 100);
  EXPECT_EQ(Rows(QStringLiteral("tempAMX")), 2);
  Start(5);
  // The terminal holds no records this time, so the 1 comes from the staged row alone.
  EXPECT_EQ(Read(5), 1);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "1/20240301/480/0/-/8/0/0");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(TermType) FROM tempAMX")), "9");
}

TEST_F(NativeVariantsTest, TypeFiveStagesBeforeItAcknowledgesAndKeepsARowItCannotStore)
{
  Start(5, {Record(5, "01", "20240305081500", "12345")});
  // A view under the table's name cannot take a booking row, so storing fails after staging has
  // worked.
  Exec(QStringLiteral("CREATE VIEW bk202403 AS SELECT 1 AS x"));
  EXPECT_EQ(Read(5), 100);
  // The view has to go here, since the DROP TABLE in Start does not remove views.
  Exec(QStringLiteral("DROP VIEW bk202403"));
  // Staged and acknowledged, and kept while its table cannot take it.
  EXPECT_TRUE(sim->PendingRecords().empty());
  EXPECT_EQ(Rows(QStringLiteral("tempAMX")), 1);
  Start(5);
  EXPECT_EQ(Read(5), 1);
  EXPECT_EQ(Rows(QStringLiteral("tempAMX")), 0);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "1/20240305/495/0/-/7/0/0");
}

TEST_F(NativeVariantsTest, AReadEndedBetweenCommitAndAcknowledgementStoresEachBookingOnce)
{
  for (const int type : {0, 1, 2, 4, 5}) {
    SCOPED_TRACE(type);
    Start(type, {Record(type, "01", "20240305100000", "12345"), Record(type, "02", "20240305170000", "777")});
    Exec(QStringLiteral("DROP TABLE IF EXISTS tempAMX"));
    // The child ends at its first commit, so of the two records at most Anna's has left a trace in
    // the database. The terminal still holds both and offers them again, and the second read must
    // recognise the one that is already there.
    ReadInDyingChild([this, type] {
      const auto term = MakeDriver<Dying>(type);
      term->SetClock(clock);
      QString code = QStringLiteral("5");
      term->ReadBookings(code);
    });
    EXPECT_EQ(sim->PendingRecords().size(), 2u); // nothing was acknowledged
    EXPECT_EQ(Read(type), 1);
    EXPECT_TRUE(sim->PendingRecords().empty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(Id, ':', PersId) ORDER BY rec_num) FROM bk202403")),
              "1:7,2:8");
    EXPECT_EQ(Rows(QStringLiteral("tempAMX")), 0);
    // Anna is recalculated too, although her record was committed by the child: the child ended
    // before it got that far, and the second read has to make up for it.
    EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240305", "7"}, {"20240304", "20240305", "8"}}));
    engine.calls.clear();
  }
}

TEST_F(NativeVariantsTest, ResultRecordsOfTypesFourAndFive)
{
  // Carl's blanks are sent as zeros (" 1 3" becomes 0000000103), Dora's card fills all ten digits,
  // and the person with Time1 99 gets no record at all.
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1, InJob) VALUES ('Carl', 9, ' 1 3', 1, 'F'),"
                      " ('Ohne Gruppe', 10, '55', 99, 'F'), ('Dora', 11, '1234567890', 1, 'F')"));
  // Balances are in minutes and go out as hours and minutes: -90 is "-  1:30" for type 4 and
  // "-00130" for type 5, 125 is "+  2:05" and "000205".
  engine.balances = {{"7", -90}, {"9", 5}, {"11", 125}};
  const QByteArray blanks32(32, ' ');
  struct Case {
    int type;
    std::vector<QByteArray> records; // without check byte
  } cases[] = {
    {4,
     {"\x02" "17150000012345Anna            " + blanks32 + "Saldo :-  1:30  2" + QByteArray(49, '0') + "\x17",
      "\x02" "17150000000777Bernd           " + blanks32 + QByteArray(16, ' ') + "2" + QByteArray(49, '0') + "\x17",
      "\x02" "17150000000103Carl            " + blanks32 + "Saldo :+  0:05  2" + QByteArray(49, '0') + "\x17",
      "\x02" "17150123456789Dora            " + blanks32 + "Saldo :+  2:05  2" + QByteArray(49, '0') + "\x03"}},
    {5,
     {"\x02" "170000012345-00130\x17", "\x02" "17000000077700    \x17", "\x02" "170000000103000005\x17",
      "\x02" "170123456789000205\x03"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Start(c.type);
    EXPECT_EQ(Run(c.type, &CTermBase::SendResults), 1);
    std::vector<QByteArray> sent;
    for (QByteArray record : sim->FramesStartingWith("\x02" "17")) {
      char bcc = 0;
      // The check byte covers what follows the 0x02 up to and including the end character, which
      // is 0x17 while more records follow and 0x03 on the last.
      for (int i = 1; i < record.size() - 1; ++i)
        bcc = static_cast<char>(bcc ^ record.at(i));
      EXPECT_EQ(record.back(), bcc);
      record.chop(1);
      sent.push_back(record);
    }
    EXPECT_EQ(sent.size(), c.records.size());
    for (size_t i = 0; i < std::min(sent.size(), c.records.size()); ++i)
      EXPECT_EQ(CNativeTermSim::Readable(sent[i]), CNativeTermSim::Readable(c.records[i])) << i;
    EXPECT_EQ(sim->FramesIn().back(), kEot);
  }
}

TEST_F(NativeVariantsTest, WhenNoLaterPersonHasATimeGroupTheResultsEndWithEotAfterARecordWithEtb)
{
  // Bernd comes after Anna, so her record has already gone out with 0x17, announcing another, when
  // it turns out that nobody is left. Only the EOT can end the transfer then.
  Exec(QStringLiteral("UPDATE PersStam SET Time1 = 99 WHERE FileNr = 8"));
  for (const int type : {4, 5}) {
    SCOPED_TRACE(type);
    Start(type);
    EXPECT_EQ(Run(type, &CTermBase::SendResults), 1);
    const auto records = sim->FramesStartingWith("\x02" "17");
    ASSERT_EQ(records.size(), 1u);
    // The end character stands just before the check byte.
    EXPECT_EQ(records[0].at(records[0].size() - 2), '\x17');
    EXPECT_EQ(sim->FramesIn().back(), kEot);
    EXPECT_FALSE(Journal().contains("Kommunikationsfehler"));
  }
}

TEST_F(NativeVariantsTest, ASilentTerminalFailsTheResultsOfTypeFourWithAJournalLine)
{
  Start(4);
  sim->Script(CNativeTermSim::Fault::Silence);
  EXPECT_EQ(Run(4, &CTermBase::SendResults), 0);
  EXPECT_TRUE(Journal().contains("Kommunikationsfehler Terminal 1.\n"));
}

TEST_F(NativeVariantsTest, BookingsStoredWhenTypeFiveClosesAfterResultsAreRecalculated)
{
  Start(5);
  // The row is staged after Start and no read is run, so only the close after the results can
  // store it.
  Stage(Record(5, "01", "20240304080000", "777"), 5);
  EXPECT_EQ(Run(5, &CTermBase::SendResults), 1);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "1/20240304/480/0/-/8/0/0");
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240303", "20240305", "8"}}));
}
