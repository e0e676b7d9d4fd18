// The booking texts of Datafox and Timeboy records by position, and records
// that do not fit their layout: wrong dates, short records, no NUL or '#',
// seeded random bytes.

#include "drivers/DatafoxRecords.h"
#include "platform/SimDatafox.h"
#include "platform/SimTimeboy.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

// Builds records with the record makers, decodes them and compares the fields, then damages a
// record in one place at a time and expects no result. A booking text has fixed places: the
// function code in 0 to 2, the date in 3 to 10, the minutes of the day in 11 to 14 and a semicolon
// at 15, followed by the cards, each closed by a slash, another semicolon and the job text. The
// last tests feed the decoders random bytes and split such a text again.
TEST(DatafoxRecordsTest, DatafoxRecordsGiveTheirBookingText)
{
  struct Case {
    const char* name;
    QByteArray record;
    const char* text;
  };
  const QDate day(2024, 3, 7);
  // 11:59 becomes 11 * 60 + 59 = 719. A single NUL between job pieces vanishes, while three in a
  // row leave two blanks. The byte arrays are given their length because a literal with a NUL
  // would otherwise end there.
  const Case cases[] = {
    {"booking with job pieces", DatafoxRecord(30, 2, day, 11, 59, "12345", QByteArray("A1\0B2\0#", 7)),
     "  220240307 719;12345/;A1B2"},
    {"card of eight keeps its last six", DatafoxRecord(30, 1, day, 12, 0, "12345678", "#"), "  120240307 720;345678/;"},
    {"NUL run in the job text as blanks", DatafoxRecord(71, 3, day, 7, 0, "5", QByteArray("AB\0\0\0CD\0#", 9)),
     "  320240307 420;5/;AB  CD"},
    {"access booking ends after its card", DatafoxRecord(99, 0, day, 0, 1, "77", ""), "  020240307   1;77/;"},
    // The journal form shows NUL as '<', so a '<' reads back as NUL.
    {"a '<' in the card", DatafoxRecord(30, 2, day, 8, 5, "12<45", "#"), "  220240307 485;12/;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record takes the way through its journal form and back, so a record read from the
    // journal must give the same text as the original.
    const std::optional<CDecodedRecord> decoded = DecodeDatafoxText(FromJournalForm(JournalForm(c.record)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, QString::fromLatin1(c.text));
  }
  // The text stays empty here, since only the refusal is checked.
  const Case broken[] = {
    {"no '#' after the job text", DatafoxRecord(30, 1, day, 8, 0, "1", QByteArray("A\0", 2)), ""},
    {"31 February", DatafoxRecord(30, 1, QDate(), 8, 0, "1", "#"), ""},
    {"hour 24", DatafoxRecord(30, 1, day, 24, 0, "1", "#"), ""},
    {"kind not digits", DatafoxRecord(30, 1, day, 8, 0, "1", "#").replace(1, 2, "x1"), ""},
    {"card without its NUL", DatafoxRecord(99, 1, day, 8, 0, "1", "").left(17), ""},
    {"short record", QByteArray("030 1"), ""},
    {"empty record", QByteArray(), ""},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(DecodeDatafoxText(c.record));
  }
}

TEST(DatafoxRecordsTest, TimeboyRecordsGiveTheirBookingText)
{
  const QDate day(2024, 3, 7);
  // Empty cards keep their place, so "1234", "", "0", "7" become "1234//0/7/"; 6:30 is minute 390.
  const std::optional<CDecodedRecord> booking =
    DecodeTimeboyText(TimeboyRecord(32, 17, day, 6, 30, {"1234", "", "0", "7"}, QByteArray("J1\0J2", 5)));
  ASSERT_TRUE(booking);
  EXPECT_EQ(booking->kind, 32);
  EXPECT_TRUE(booking->text.startsWith(QStringLiteral(" 1720240307 390;1234//0/7/;J1J2"))) << qPrintable(booking->text);

  struct Case {
    const char* name;
    QByteArray record;
  };
  QByteArray noHash = TimeboyRecord(32, 1, day, 6, 30, {"1", "", "", ""}, "J1");
  noHash.replace('#', '\0');
  // The first card starts at byte 14, after 3 bytes of kind, 4 of code, 4 of date, hour, minute
  // and a NUL. Seven digits fill its field and leave no room for the closing NUL.
  QByteArray longCard = TimeboyRecord(32, 1, day, 6, 30, {"1", "", "", ""}, "J1");
  longCard.replace(14, 7, "1234567");
  // A code of 1000 fits the four bytes of the record but not the three places of the booking text.
  // The cut at 42 keeps the cards and drops the whole job text.
  const Case broken[] = {
    {"function code of four digits", TimeboyRecord(32, 1000, day, 6, 30, {"1", "", "", ""}, "J1")},
    {"no '#'", noHash},
    {"card without its NUL", longCard},
    {"month 13", TimeboyRecord(32, 1, QDate(), 6, 30, {"1", "", "", ""}, "J1")},
    {"cut before the job text", TimeboyRecord(32, 1, day, 6, 30, {"1", "", "", ""}, "J1").left(42)},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(DecodeTimeboyText(c.record));
  }
}

TEST(DatafoxRecordsTest, TripRecordsGiveCarTimeImpulsesAndPosition)
{
  const QDate day(2024, 3, 7);
  const std::optional<CGpsRecord> trip = DecodeGpsRecord(GpsRecord(10112, "77", day, 7, 5, "1500", "N50.1 E8.6"));
  ASSERT_TRUE(trip);
  EXPECT_EQ(trip->id, 10112);
  EXPECT_EQ(trip->car, QStringLiteral("77"));
  EXPECT_EQ(trip->date, QStringLiteral("20240307"));
  // 7 * 60 + 5 = 425.
  EXPECT_EQ(trip->minutes, 425);
  EXPECT_EQ(trip->impulses, QStringLiteral("1500"));
  EXPECT_EQ(trip->gps, QStringLiteral("N50.1 E8.6"));
  struct Case {
    const char* name;
    QByteArray record;
  };
  // Six characters fill the car field and eleven the impulse field, so neither has a closing NUL.
  // The position starts at byte 30, so a cut at 32 leaves "N5" without its end.
  const Case broken[] = {
    {"car without its NUL", GpsRecord(10112, "123456", day, 7, 5, "1500", "N")},
    {"impulses without their NUL", GpsRecord(10112, "7", day, 7, 5, "12345678901", "N")},
    {"minute 60", GpsRecord(10112, "7", day, 7, 60, "1", "N")},
    {"31 February", GpsRecord(10112, "7", QDate(), 7, 5, "1", "N")},
    {"cut in the position", GpsRecord(10112, "7", day, 7, 5, "1", "N50").left(32)},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(DecodeGpsRecord(c.record));
  }
  // The journal form shows NUL as '<', CR as '~' and LF as '^', and here it ends with the first
  // '#', so the "a#" behind it is dropped.
  EXPECT_EQ(TimeboyJournalForm(QByteArray("101\0\r\n", 6) + QByteArray(40, 'x') + "#a#"),
            QByteArray("101<~^") + QByteArray(40, 'x') + "#");
}

TEST(DatafoxRecordsTest, RandomBytesNeverBreakTheDecoders)
{
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  QRandomGenerator random(67);
  const QByteArray valid = DatafoxRecord(30, 2, QDate(2024, 3, 7), 8, 0, "1", QByteArray("A\0#", 3));
  const QByteArray validTb = TimeboyRecord(32, 1, QDate(2024, 3, 7), 6, 30, {"1", "", "", ""}, "J1");
  const QByteArray validGps = GpsRecord(10112, "77", QDate(2024, 3, 7), 7, 5, "1500", "N50.1 E8.6");
  for (int i = 0; i < 3000; ++i) {
    // Lengths run from 0 to 119, so empty records and ones longer than a real record both occur.
    QByteArray bytes(static_cast<int>(random.bounded(120)), '\0');
    for (char& byte : bytes)
      byte = static_cast<char>(random.bounded(256));
    // Valid records with up to three changed bytes get further into the decoders than pure noise
    // does.
    QByteArray mutated = (i % 3 == 0 ? valid : i % 3 == 1 ? validTb : validGps);
    for (int k = 0; k < 3; ++k)
      mutated[static_cast<int>(random.bounded(mutated.size()))] = static_cast<char>(random.bounded(256));
    // Every decoder gets every record, also those of the other layouts. Refusing one is fine; only
    // what decodes is checked.
    for (const QByteArray& record : {bytes, mutated, mutated.left(static_cast<int>(random.bounded(mutated.size())))}) {
      if (const std::optional<CGpsRecord> trip = DecodeGpsRecord(record)) {
        EXPECT_TRUE(QDate::fromString(trip->date, QStringLiteral("yyyyMMdd")).isValid());
      }
      for (const std::optional<CDecodedRecord>& decoded : {DecodeDatafoxText(record), DecodeTimeboyText(record)}) {
        if (!decoded)
          continue;
        // Whatever decodes keeps the positions the store reads.
        EXPECT_EQ(decoded->text.at(15), QLatin1Char(';'));
        EXPECT_TRUE(QDate::fromString(decoded->text.mid(3, 8), QStringLiteral("yyyyMMdd")).isValid());
      }
    }
  }
}

TEST(DatafoxRecordsTest, CardsAreSplitUpToTheFirstSemicolon)
{
  QStringList cards;
  // The cards start behind the semicolon at place 15 and end at the next one; the return value is
  // the job text after it.
  EXPECT_EQ(SplitCards(QStringLiteral(" 1720240307 390;1234//0/7/;J1"), cards), QStringLiteral("J1"));
  EXPECT_EQ(cards, (QStringList{QStringLiteral("1234"), QString(), QStringLiteral("0"), QStringLiteral("7")}));
  // The year is split into century and rest, 20 and 24, written as 0x14 and 0x18; a zero byte
  // closes the block of eight.
  EXPECT_EQ(DateTimeBlock(QDateTime(QDate(2024, 3, 7), QTime(8, 5, 9))), QByteArray("\x14\x18\x03\x07\x08\x05\x09\x00", 8));
}
