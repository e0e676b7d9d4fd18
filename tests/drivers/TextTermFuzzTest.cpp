// Seeded fuzzing of the text terminals: type-15 booking fields and reply
// headers and type-8 records that keep their structure but carry wrong
// content (commas moved, impossible dates and times, NUL, quotes, letters,
// wrong lengths). A field or record is stored exactly when it names a real
// booking; nothing crashes and garbage stores nothing. QV_FUZZ_SEED replays
// a run; the seed is printed.

#include "TextTermFixture.h"

#include "drivers/TermParenCmd.h"
#include "drivers/TermTilde.h"
#include "terminals/JobText.h"
#include "support/FuzzSeed.h"

#include <QDate>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
using Protocol = CTextTermSim::Protocol;

const QByteArray kOdd[] = {QByteArray(1, '\0'), "'", "\"", "x", " ", "-", ",", ":", "#", "~", "\xe4", "9"};

QByteArray Digits(QRandomGenerator& random, int count)
{
  QByteArray digits;
  for (int i = 0; i < count; ++i)
    digits += char('0' + random.bounded(10));
  return digits;
}

// Two digits, now and then out of range.
QByteArray TwoDigits(QRandomGenerator& random, int max)
{
  return QByteArray::number(random.bounded(random.bounded(4) == 0 ? 100 : max + 1)).rightJustified(2, '0');
}

QByteArray DateDigits(QRandomGenerator& random)
{
  return Digits(random, 2) + TwoDigits(random, 12) + TwoDigits(random, 31);
}

// Changes a few bytes of a valid text: an odd byte in place of one, one
// byte more or less, or two places swapped.
QByteArray Mutate(QByteArray text, QRandomGenerator& random)
{
  for (int changes = random.bounded(3); changes > 0; --changes) {
    const int at = random.bounded(int(text.size()));
    switch (random.bounded(4)) {
    case 0:
      text.replace(at, 1, kOdd[random.bounded(int(std::size(kOdd)))]);
      break;
    case 1:
      text.remove(at, 1);
      break;
    case 2:
      text.insert(at, kOdd[random.bounded(int(std::size(kOdd)))]);
      break;
    default:
      std::swap(text[at], text[random.bounded(int(text.size()))]);
    }
  }
  return text;
}

bool IsRealDate(const QString& yyyymmdd) { return QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd")).isValid(); }

bool IsTime(const QString& hour, const QString& minute)
{
  return hour.size() == 2 && minute.size() == 2 && hour.toInt() < 24 && minute.toInt() < 60;
}

// The layout of a type-15 field, read independently of the driver: card,
// comma, YYMMDD, one character, hhmm, four characters, the status digit,
// all within 19 characters.
bool IsParenBooking(const QByteArray& field)
{
  static const QRegularExpression layout(QStringLiteral("^([0-9]{1,2}),([0-9]{6}).([0-9]{2})([0-9]{2}).{4}[0-9]"),
                                         QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = layout.match(QString::fromLatin1(field));
  return field.size() == 19 && match.hasMatch() && IsRealDate(QStringLiteral("20") + match.captured(2))
         && IsTime(match.captured(3), match.captured(4));
}

// A type-8 record: card, ':', YYMMDD, ':', hhmm, ':', the code digit.
bool IsTildeBooking(const QByteArray& record)
{
  static const QRegularExpression layout(
    QStringLiteral("^([0-9]+):([0-9]{2})([0-9]{4})[^:]*:([0-9]{2})([0-9]{2})[^:]*:[0-9]"),
    QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = layout.match(QString::fromLatin1(record));
  if (!match.hasMatch())
    return false;
  const int year = match.captured(2).toInt();
  const QString century = year < 90 ? QStringLiteral("20") : QStringLiteral("19");
  return IsRealDate(century + match.captured(2) + match.captured(3)) && IsTime(match.captured(4), match.captured(5));
}

class TextTermFuzzTest : public TextTermTest {
protected:
  void SetUp() override
  {
    TextTermTest::SetUp();
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1) VALUES ('Anna', 7, '23', 1)"));
  }

  // The month booking tables and Badbooks, as they exist now.
  static QStringList BookingTables()
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(table_name) FROM information_schema.tables WHERE table_schema = "
                                 "DATABASE() AND (table_name LIKE 'bk%' OR table_name = 'badbooks')"))
      .split(QLatin1Char(','), Qt::SkipEmptyParts);
  }

  void ResetTables()
  {
    Exec(QStringLiteral("DROP TABLE IF EXISTS TermMark"));
    Exec(QStringLiteral("DROP TABLE IF EXISTS calcta"));
    for (const QString& table : BookingTables())
      Exec(QStringLiteral("DROP TABLE ") + table);
  }

  // Every booking row stored, as "Date Time Mc", sorted.
  static QStringList StoredRows()
  {
    QStringList rows;
    for (const QString& table : BookingTables()) {
      Snapshot result;
      EXPECT_TRUE(theDatabase.Query(QStringLiteral("SELECT `Date`, Time, Mc FROM ") + table, result));
      for (const auto& row : result.rows)
        rows << QStringLiteral("%1 %2 %3").arg(row[0].value_or(QString()), row[1].value_or(QString()),
                                              row[2].value_or(QString()));
    }
    rows.sort();
    return rows;
  }

  // The intake finds the owner of a card without its leading zeros.
  static bool IsAnnasCard(QString card) { return TrimLeadingZeros(card) == QLatin1String("23"); }

  static QString Row(const CTextBooking& booking)
  {
    return QStringLiteral("%1 %2 %3").arg(booking.date).arg(booking.minutes).arg(booking.mc.toInt());
  }

  template <class Driver>
  int Read()
  {
    Driver term;
    term.SetClock(clock);
    QString code = QStringLiteral("5");
    const int result = term.ReadBookings(code);
    text->Settle();
    return result;
  }
};
} // namespace

TEST_F(TextTermFuzzTest, ParenFieldsAreDecodedExactlyWhenTheyNameARealBooking)
{
  QRandomGenerator random(FuzzSeed());
  int accepted = 0;
  for (int i = 0; i < 5000; ++i) {
    const QByteArray valid = CTextTermSim::ParenField("23", DateDigits(random), TwoDigits(random, 23) + TwoDigits(random, 59),
                                                     char('0' + random.bounded(10)));
    const QByteArray field = random.bounded(3) == 0 ? valid : Mutate(valid, random);
    const std::optional<CTextBooking> booking = CTermParenCmd::DecodeField(QString::fromLatin1(field));
    ASSERT_EQ(booking.has_value(), IsParenBooking(field)) << CNativeTermSim::Readable(field).toStdString();
    accepted += booking ? 1 : 0;
  }
  EXPECT_GT(accepted, 100);
}

TEST_F(TextTermFuzzTest, TildeRecordsAreDecodedExactlyWhenTheyNameARealBooking)
{
  QRandomGenerator random(FuzzSeed());
  int accepted = 0;
  for (int i = 0; i < 5000; ++i) {
    const QByteArray valid = CTextTermSim::TildeRecord(Digits(random, 1 + random.bounded(10)), DateDigits(random),
                                                       TwoDigits(random, 23) + TwoDigits(random, 59),
                                                       char('0' + random.bounded(10)));
    const QByteArray record = random.bounded(3) == 0 ? valid : Mutate(valid, random);
    const std::optional<CTextBooking> booking = CTermTilde::DecodeRecord(QString::fromLatin1(record));
    ASSERT_EQ(booking.has_value(), IsTildeBooking(record)) << CNativeTermSim::Readable(record).toStdString();
    accepted += booking ? 1 : 0;
    // A reply around it splits into records without '#', whatever it holds.
    QStringList records;
    CTermTilde::SplitReply("~~\x01\x01\x09" "DAT" + record + '#' + Mutate(record, random) + "#E~", records);
    for (const QString& part : records)
      ASSERT_FALSE(part.contains(QLatin1Char('#')));
  }
  EXPECT_GT(accepted, 100);
}

TEST_F(TextTermFuzzTest, ParenReadsStoreTheRealBookingsTheCountReachesAndNothingElse)
{
  QRandomGenerator random(FuzzSeed());
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    ResetTables();
    ServeText(Protocol::Paren, Line::Tcp, 15);
    // A count that says more, less or as much, with zeros or blanks in front.
    const int announced = random.bounded(11);
    text->countField = QByteArray::number(announced).rightJustified(5, random.bounded(2) ? '0' : ' ');
    QStringList expected;
    bool known = false; // a booking of Anna's card: her recalculation runs
    for (int i = 0; i < 8; ++i) {
      // Fields keep their length: the records of a reply are counted in places.
      const QByteArray field = Mutate(CTextTermSim::ParenField("23", DateDigits(random), TwoDigits(random, 23)
                                                                 + TwoDigits(random, 59), char('0' + random.bounded(10))),
                                      random)
                                 .leftJustified(19, '0', true);
      text->AddRecord(field);
      if (i < announced && IsParenBooking(field)) {
        const CTextBooking booking = *CTermParenCmd::DecodeField(QString::fromLatin1(field));
        expected << Row(booking);
        known = known || IsAnnasCard(booking.card);
      }
    }
    const int result = Read<CTermParenCmd>();
    // Past the eighth record only the trailer follows: the read waits in vain.
    EXPECT_EQ(result, announced > 8 ? 0 : known ? 1 : 100) << announced;
    expected.sort();
    EXPECT_EQ(StoredRows(), expected);
  }
}

TEST_F(TextTermFuzzTest, TildeReadsStoreTheRealBookingsOfEveryReplyAndNothingElse)
{
  QRandomGenerator random(FuzzSeed());
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    ResetTables();
    ServeText(Protocol::Tilde, Line::Tcp, 8);
    text->recordsPerReply = 1 + random.bounded(4);
    QStringList expected;
    bool known = false; // a booking of Anna's card: her recalculation runs
    for (int i = 0; i < 8; ++i) {
      QByteArray record = Mutate(CTextTermSim::TildeRecord("0000000023", DateDigits(random),
                                                           TwoDigits(random, 23) + TwoDigits(random, 59),
                                                           char('0' + random.bounded(10))),
                                 random);
      // '#' and '~' frame the reply; they are not wrong content.
      record.replace('#', 'x').replace('~', 'x');
      text->AddRecord(record);
      if (IsTildeBooking(record)) {
        const CTextBooking booking = *CTermTilde::DecodeRecord(QString::fromLatin1(record));
        expected << Row(booking);
        known = known || IsAnnasCard(booking.card);
      }
    }
    EXPECT_EQ(Read<CTermTilde>(), known ? 1 : 100);
    EXPECT_TRUE(text->PendingRecords().empty());
    expected.sort();
    EXPECT_EQ(StoredRows(), expected);
  }
}
