// Seeded fuzzing of the booking records of the native types and the blocks
// of the type-9 upload: records that keep their structure but carry wrong
// content. Each case states what must follow (a booking row, a NAK, a
// passed-over kind, a journal line); whatever comes, nothing crashes, no row
// is half written, no table is named by garbage and nothing is acknowledged
// that was not stored. QV_FUZZ_SEED replays a run; the seed is printed.

#include "terminals/NativeTermFixture.h"

#include "drivers/TermStxCmd.h"
#include "drivers/TermType0.h"
#include "drivers/TermType4.h"
#include "drivers/TermType5.h"
#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "support/FuzzSeed.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Feeds damaged booking records and type-9 blocks to the native terminal drivers through a
// simulated terminal and compares what was stored with what was answered. For each case Start
// empties the tables and sets up the line, the test queues its record or blocks in sim, and Read
// runs a fresh driver over them. Afterwards WholeRows counts the rows in bk202403 and Badbooks,
// and ExpectOnlyRealTables looks at the names of the month tables. Start must come before the
// records are queued. The random content comes from one generator per test, which runs on from
// case to case.
enum class Outcome { Row, Badbook, Nak, PassedOver };

std::unique_ptr<CTermBase> MakeDriver(int type)
{
  switch (type) {
  case 0:
    return std::make_unique<CTermType0>();
  case 1:
    return std::make_unique<CTermType1>();
  case 2:
    return std::make_unique<CTermType2>();
  case 4:
    return std::make_unique<CTermType4>();
  case 9:
    return std::make_unique<CTermStxCmd>();
  // Type 5 has no case of its own; an unlisted number gets its driver as well.
  default:
    return std::make_unique<CTermType5>();
  }
}

QByteArray Digits(QRandomGenerator& random, int count)
{
  QByteArray digits;
  for (int i = 0; i < count; ++i)
    digits += char('0' + random.bounded(10));
  return digits;
}

// A valid record of the type for the card, then changed by the case.
struct Mutation {
  const char* name;
  std::vector<int> types;
  Outcome outcome;
  std::function<void(QByteArray& record, int type, QRandomGenerator& random)> change;
};

class TermRecordFuzzTest : public NativeTermTest {
protected:
  // Anna's 12345 is the only card this fixture adds, so a record whose card was altered belongs to
  // nobody and is expected in Badbooks.
  void SetUp() override
  {
    NativeTermTest::SetUp();
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1, InJob) VALUES ('Anna', 7, '12345', 1, 'F')"));
  }
  // Dropping the tables lets each case count from nothing, so a row left by the previous case
  // cannot pass for a result of this one.
  void Start(int type)
  {
    Exec(QStringLiteral("DELETE FROM TermDef"));
    for (const char* table : {"bk202403", "Badbooks", "TermMark", "tempAMX", "jb202403", "CalcBDE"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    Serve(Line::Pty, 2, type);
  }
  // Lets the simulator settle before returning, because the callers count its frames straight
  // afterwards.
  int Read(int type)
  {
    const auto term = MakeDriver(type);
    term->SetClock(clock);
    QString code = QStringLiteral("5");
    const int result = term->ReadBookings(code);
    sim->Settle();
    return result;
  }
  // Month tables are named by real months only.
  static void ExpectOnlyRealTables()
  {
    Snapshot tables;
    ASSERT_TRUE(theDatabase.Query(QStringLiteral("SHOW TABLES"), tables));
    for (const auto& row : tables.rows) {
      const QString name = row[0].value_or(QString());
      if (name.startsWith(QLatin1String("bk")) || name.startsWith(QLatin1String("jb"))) {
        // Cuts the two-letter prefix and compares the rest, so a table such as bk202413, made from
        // an unreal date, fails here.
        EXPECT_EQ(name.mid(2), "202403") << name.toStdString();
      }
    }
  }
  // Every stored row is whole.
  static int WholeRows(const QString& table)
  {
    // A negative count means the table does not exist. It is reported as no rows, so the callers
    // can add up both tables without caring which one was created.
    if (Rows(table) < 0)
      return 0;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                     + QStringLiteral(" WHERE Id IS NULL OR `Date` IS NULL OR Time IS NULL OR PersId IS NULL")),
              "0");
    return Rows(table);
  }
};
} // namespace

TEST_F(TermRecordFuzzTest, WrongButWellFormedRecordsOfEachLayout)
{
  QRandomGenerator random(FuzzSeed());
  // Overwrites bytes in place, so the fields behind keep their offsets: kind at 1, date at 3, hour
  // at 11, minute at 13, card at 19 and codes at 29.
  const auto put = [](QByteArray& record, int at, const QByteArray& bytes) { record.replace(at, bytes.size(), bytes); };
  const Mutation mutations[] = {
    {"unreal date", {0, 1, 2, 4, 5}, Outcome::Nak,
     [&](QByteArray& r, int, QRandomGenerator& g) {
       // 30 February, month 13, day 0, a letter as the last digit, and nothing but zeros.
       const char* dates[] = {"20240230", "20241301", "20240300", "2024033A", "00000000"};
       put(r, 3, dates[g.bounded(5)]);
     }},
    {"hour 24", {0, 1, 2, 4, 5}, Outcome::Nak, [&](QByteArray& r, int, QRandomGenerator&) { put(r, 11, "24"); }},
    {"minute 60", {0, 1, 2, 4, 5}, Outcome::Nak, [&](QByteArray& r, int, QRandomGenerator&) { put(r, 13, "60"); }},
    {"CR without LF", {0, 1, 2, 4}, Outcome::Nak, [](QByteArray& r, int, QRandomGenerator&) { r[r.size() - 1] = 'X'; }},
    {"one byte short", {0, 1, 2, 4}, Outcome::Row, [](QByteArray& r, int, QRandomGenerator&) { r.remove(r.size() - 3, 1); }},
    {"one byte short", {5}, Outcome::Nak, [](QByteArray& r, int, QRandomGenerator&) { r.chop(1); }},
    {"NUL in the card", {0, 1, 2, 4, 5}, Outcome::Nak,
     [](QByteArray& r, int, QRandomGenerator& g) { r[19 + g.bounded(10)] = '\0'; }},
    {"quote or letter in the card", {0, 1, 2, 4, 5}, Outcome::Badbook,
     [](QByteArray& r, int, QRandomGenerator& g) { r[24 + g.bounded(5)] = "'\"A;\\"[g.bounded(5)]; }},
    {"letters in the codes", {0, 1, 2, 4}, Outcome::Row,
     [&](QByteArray& r, int, QRandomGenerator& g) { put(r, 29, g.bounded(2) ? "A'" : "0\""); }},
    {"kind beside the filters", {0, 1, 2, 4, 5}, Outcome::Row,
     [&](QByteArray& r, int, QRandomGenerator& g) { put(r, 1, QByteArray("70737381839900").mid(2 * g.bounded(7), 2)); }},
    {"kind 72", {0, 2, 4, 5}, Outcome::Row, [&](QByteArray& r, int, QRandomGenerator&) { put(r, 1, "72"); }},
    {"kind 72", {1}, Outcome::PassedOver, [&](QByteArray& r, int, QRandomGenerator&) { put(r, 1, "72"); }},
  };
  // A mutation runs once for each layout it lists; the same change can stand twice with different
  // outcomes, as "kind 72" does for type 1 and the rest.
  for (const Mutation& mutation : mutations) {
    for (const int type : mutation.types) {
      SCOPED_TRACE(QStringLiteral("%1, type %2").arg(QLatin1String(mutation.name)).arg(type).toStdString());
      Start(type);
      // Hours 0 to 23 and minutes 0 to 59, padded to two digits, with seconds 00. The time is
      // therefore real until a mutation spoils it.
      const QByteArray time = QByteArray::number(random.bounded(24)).rightJustified(2, '0')
                              + QByteArray::number(random.bounded(60)).rightJustified(2, '0') + "00";
      // Turning 7 into 6 keeps the drawn kind out of the seventies, so a drawn 72 becomes 62 and
      // type 1 does not pass it over by chance. The day runs from 1 to 31, all of them real in
      // March; a 5 gives 20240305.
      QByteArray record = CNativeTermSim::TypeRecord(type, QString::fromLatin1(Digits(random, 2).replace("7", "6")),
                                                     QStringLiteral("202403%1").arg(random.bounded(1, 32), 2, 10, QLatin1Char('0'))
                                                       + QString::fromLatin1(time),
                                                     QStringLiteral("12345"), QString::fromLatin1(Digits(random, 2)));
      // 82 is kept out of the draw as well, so the outcome depends on the mutation and not on the
      // kind drawn.
      if (record.mid(1, 2) == "82")
        record.replace(1, 2, "81");
      // The change comes after the kind has been adjusted, so a mutation can still set a kind that
      // the draw avoids.
      mutation.change(record, type, random);
      sim->AddRecord(record);
      Read(type);
      const int booked = WholeRows(QStringLiteral("bk202403"));
      const int bad = WholeRows(QStringLiteral("Badbooks"));
      // A frame starting with 0x10 counts as an acknowledgement, one starting with 0x15 as a
      // refusal.
      const size_t acks = sim->FramesStartingWith("\x10").size();
      const size_t naks = sim->FramesStartingWith("\x15").size();
      switch (mutation.outcome) {
      case Outcome::Row:
        EXPECT_EQ(booked, 1) << CNativeTermSim::Readable(record).toStdString();
        EXPECT_EQ(acks, 1u);
        break;
      case Outcome::Badbook:
        EXPECT_EQ(bad, 1) << CNativeTermSim::Readable(record).toStdString();
        // The card must arrive as it was sent, apart from its leading zeros: 000001'345 is stored
        // as 1'345. A quote that ended the SQL text early would show here.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT PersId FROM Badbooks")),
                  QString::fromLatin1(record.mid(19, 10)).remove(QRegularExpression(QStringLiteral("^0+"))));
        EXPECT_EQ(acks, 1u);
        break;
      case Outcome::Nak:
        EXPECT_EQ(booked + bad, 0) << CNativeTermSim::Readable(record).toStdString();
        // At least one refusal, since the number of repeats is not fixed; a single acknowledgement
        // would already be wrong.
        EXPECT_GE(naks, 1u);
        EXPECT_EQ(acks, 0u);
        break;
      case Outcome::PassedOver:
        EXPECT_EQ(booked + bad, 0);
        EXPECT_EQ(acks, 1u);
        break;
      }
      // Acknowledged is stored (or passed over by kind), never more.
      EXPECT_LE(acks, size_t(booked + bad + (mutation.outcome == Outcome::PassedOver ? 1 : 0)));
      ExpectOnlyRealTables();
    }
  }
}

TEST_F(TermRecordFuzzTest, WrongButWellFramedBlocksOfTheTypeNineUpload)
{
  QRandomGenerator random(FuzzSeed());
  TransportTimings().second = 150; // every step waits for one byte
  const char STX = 0x02, ETX = 0x03;
  // The three expectations are independent: an upload can be complete and still give no row, when
  // its booking has no real date or time and only reaches the journal.
  struct Case {
    const char* name;
    std::function<std::vector<QByteArray>(QRandomGenerator&)> blocks; // raw, as sent
    int bookings;  // rows in bk202403 and Badbooks
    bool upload;   // the upload is complete: staged and "CE1"
    bool invalid;  // a journal line for a booking of no real date or time
  } cases[] = {
    {"a block of one byte",
     [&](QRandomGenerator& g) {
       return std::vector<QByteArray>{STX + QByteArray("031 05032024") + ETX, QByteArray(1, char('A' + g.bounded(26)))};
     },
     0, false, false},
    {"a block of 21 bytes",
     [&](QRandomGenerator& g) {
       return std::vector<QByteArray>{STX + QByteArray("031 05032024") + ETX, STX + Digits(g, 19) + ETX};
     },
     0, false, false},
    {"no ETX",
     [&](QRandomGenerator&) {
       return std::vector<QByteArray>{STX + QByteArray("031 05032024;"), STX + QByteArray("0815 012345//")};
     },
     1, true, false},
    {"a stray slash",
     [&](QRandomGenerator& g) {
       return std::vector<QByteArray>{STX + QByteArray("031 05032024") + ETX,
                                      STX + QByteArray("0815 012345/") + Digits(g, 3) + "/" + ETX};
     },
     2, true, false},
    {"a stray semicolon in the date",
     [&](QRandomGenerator& g) {
       // One of the eight digits of 5 March 2024 is replaced; position 2 gives 05;32024.
       QByteArray date = "05032024";
       date[g.bounded(8)] = ';';
       return std::vector<QByteArray>{STX + "031 " + date + ETX, STX + QByteArray("0815 012345/") + ETX};
     },
     0, true, true},
    {"an hour of 24",
     [&](QRandomGenerator&) {
       return std::vector<QByteArray>{STX + QByteArray("031 05032024") + ETX, STX + QByteArray("2400 012345/") + ETX};
     },
     0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(9);
    // The journal is searched for a text below, so lines of earlier cases must be gone.
    QFile::remove(JournalPath());
    for (const QByteArray& block : c.blocks(random))
      sim->AddStxRawBlock(block);
    // A broken upload ends with "Kommunikationsfehler" or a time-out,
    // depending on how the line splits the bytes; either is right.
    const MessageHandler outer = SetMessageHook([](const MessageRequest&) { return IDOK; });
    Read(9);
    SetMessageHook(outer);
    EXPECT_EQ(WholeRows(QStringLiteral("bk202403")) + WholeRows(QStringLiteral("Badbooks")), c.bookings);
    // The literal is split because the hex escape would otherwise take in C, E and 1 as further
    // hex digits.
    EXPECT_EQ(sim->FramesStartingWith("\x02" "CE1").size(), c.upload ? 1u : 0u);
    // The terminal gives up its blocks only for a complete upload; after a broken one they must
    // still be there to be read again.
    EXPECT_EQ(sim->StxBlocks().empty(), c.upload);
    EXPECT_EQ(Journal().contains("nicht gespeichert"), c.invalid);
    ExpectOnlyRealTables();
  }
}
