// Lost terminal data read back from a text file: the line's fields, the
// pieces of a long line, the month of each booking, the period, the owners of the cards, the
// duplicates, bad dates and times counted, a file that does not open, and
// a reading stopped halfway.
#include "BookingsFixture.h"
#include "bookings/LostData.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// A line as the terminal writes it: two characters, the date, a separator,
// hour and minute, three characters, then "card;code;".
QByteArray Line(const char* date, const char* hhmm, const char* cardAndCode)
{
  return QByteArray("01") + date + ' ' + hhmm + "000" + cardAndCode + "\r\n";
}
} // namespace

TEST(LostDataLineTest, FieldsAreCutByPositionAndTheCodeIsFolded)
{
  const struct {
    QByteArray line;
    const char* date;  // nullptr: no date
    int minutes;
    const char* card;
    int code;
  } cases[] = {
    {Line("20240130", "0800", "1001;1;"), "20240130", 480, "1001", 1},
    {Line("20240130", "2359", "1001;9;rest;"), "20240130", 1439, "1001", 2},
    {Line("20240130", "0000", "1001;14;"), "20240130", 0, "1001", 7},
    {Line("20240130", "0000", "1001;15;"), "20240130", 0, "1001", 8},
    {Line("20240130", "0730", "1001;5"), "20240130", 450, "1001", 0},    // no closing ";"
    {Line("20240130", "0730", "1001"), "20240130", 450, "", 0},          // no ";" at all
    {Line("20240130", "2400", "1001;1;"), "20240130", -1, "1001", 1},    // hour past the day
    {Line("20240130", "0860", "1001;1;"), "20240130", -1, "1001", 1},
    {Line("20240130", "0a00", "1001;1;"), "20240130", -1, "1001", 1},
    {Line("20240230", "0800", "1001;1;"), nullptr, 0, "", 0},             // no such day
    {Line("2024'130", "0800", "1001;1;"), nullptr, 0, "", 0},             // would reach a table name
    {"short", nullptr, 0, "", 0},
  };
  for (const auto& c : cases) {
    const std::optional<LostBooking> booking = ParseLostDataLine(c.line.trimmed());
    ASSERT_EQ(booking.has_value(), c.date != nullptr) << c.line.constData();
    if (!booking)
      continue;
    EXPECT_EQ(booking->date, c.date) << c.line.constData();
    EXPECT_EQ(booking->minutes, c.minutes) << c.line.constData();
    EXPECT_EQ(booking->card, c.card) << c.line.constData();
    EXPECT_EQ(booking->code, c.code) << c.line.constData();
  }
}

class LostDataTest : public BookingsCompanyTest {
protected:
  void SetUp() override
  {
    BookingsCompanyTest::SetUp();
    Exec("UPDATE persstam SET cardnr = '1001' WHERE filenr = 1");
    Exec("UPDATE persstam SET cardnr = '1002' WHERE filenr = 2");
    CDbTable february;
    ASSERT_TRUE(OpenOrCreateTable(february, "bk202402"));
    Exec("DROP TABLE IF EXISTS bk202403");
    // The days the files name hold only the booking a test puts there.
    Exec("DELETE FROM bk202401 WHERE `date` >= '20240115'");
    Exec("INSERT INTO bk202401 (persid, `date`, `time`, mc) VALUES ('1', '20240131', 600, 5)");
  }

  QString Write(const QByteArray& text)
  {
    const QString path = m_files.filePath(QStringLiteral("lost%1.txt").arg(++m_nFiles));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  // The rows read from a file, in order.
  static QString Read(const char* table)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `date`, `time`, rndtime, orgtime, mc)"
                                 " ORDER BY rec_num SEPARATOR ' ') FROM %1 WHERE id = 31")
                      .arg(QLatin1String(table)));
  }

  QTemporaryDir m_files;
  int m_nFiles = 0;
};

TEST_F(LostDataTest, BookingsOfThePeriodGoToTheirMonthOnceAndOnlyForKnownCards)
{
  const QString path = Write(Line("20240129", "0700", "1001;1;")       // before the period
                             + Line("20240130", "0800", "1001;1;")     // January
                             + Line("20240131", "1000", "1001;3;")     // booked already, another code
                             + Line("20240131", "1600", "9999;2;")     // nobody's card
                             + Line("20240131", "2500", "1002;1;")     // no time of day
                             + Line("2024X131", "0800", "1002;1;")     // no date
                             + "\r\n"                                  // an empty line says nothing
                             + Line("20240201", "0815", "1002;9;")     // February, code 9 is 2
                             + Line("20240202", "1630", "1002;2;")
                             + Line("20240203", "0800", "1002;2;")     // after the period
                             + Line("20240201", "0815", "1002;4;"));   // the same minute again
  const LostDataResult first = ReadLostData(path, "20240130", "20240202");
  EXPECT_TRUE(first.opened);
  EXPECT_FALSE(first.failed);
  EXPECT_EQ(first.inserted, 3);
  EXPECT_EQ(first.badLines, 2);
  EXPECT_EQ(Read("bk202401"), "1/20240130/480/480/480/1");
  EXPECT_EQ(Read("bk202402"), "2/20240201/495/495/495/2 2/20240202/990/990/990/2");

  const LostDataResult again = ReadLostData(path, "20240130", "20240202");
  EXPECT_EQ(again.inserted, 0) << "a second reading adds nothing";
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202402").toInt(), 2);
}

TEST_F(LostDataTest, ALineLongerThanAPieceGoesOnAsAFurtherPiece)
{
  QByteArray first = Line("20240130", "0800", "1001;1;").trimmed();
  first = first.leftJustified(199, 'x');
  const QByteArray second = Line("20240201", "0815", "1002;2;").trimmed();
  const QByteArray third = Line("20240202", "1630", "1002;2;");
  const QString path = Write(first + second.leftJustified(199, ' ') + third);
  const LostDataResult result = ReadLostData(path, "20240130", "20240202");
  EXPECT_EQ(result.inserted, 3);
  EXPECT_EQ(result.badLines, 0);
  EXPECT_EQ(Read("bk202401"), "1/20240130/480/480/480/1");
  EXPECT_EQ(Read("bk202402"), "2/20240201/495/495/495/2 2/20240202/990/990/990/2");
}

TEST_F(LostDataTest, APeriodThatIsNoDateOrAMonthWithoutTableReadsNothing)
{
  const QString path = Write(Line("20240130", "0800", "1001;1;") + Line("20240305", "0800", "1001;1;"));
  for (const auto& [first, last] : {std::pair{"", "20240131"}, {"20240130", ""}, {"20241330", "20240131"},
                                    {"2024013'", "20240131"}})
    EXPECT_EQ(ReadLostData(path, first, last).inserted, 0) << first << ' ' << last;
  EXPECT_EQ(ReadLostData(path, "20240301", "20240331").inserted, 0) << "March has no table; none is made";
  EXPECT_FALSE(theDatabase.DescribeTable("bk202403"));
  EXPECT_EQ(Read("bk202401"), "");
}

TEST_F(LostDataTest, AFileThatDoesNotOpenIsSaidAndAStopKeepsWhatWasStored)
{
  EXPECT_FALSE(ReadLostData(m_files.filePath("missing.txt"), "20240101", "20240131").opened);

  QByteArray text;
  for (int minute = 0; minute < 600; ++minute)
    text += Line("20240115", qPrintable(QString::asprintf("%02d%02d", minute / 60, minute % 60)), "1001;1;");
  for (int day = 16; day <= 25; ++day)
    for (int minute = 0; minute < 600; ++minute)
      text += Line(qPrintable(QStringLiteral("202401%1").arg(day)),
                   qPrintable(QString::asprintf("%02d%02d", minute / 60, minute % 60)), "1002;1;");
  const QString path = Write(text);
  struct StopAtOnce : ILostDataProgress {
    void SetPosition(qint64, qint64) override { ++calls; }
    bool IsCancelled() const override { return calls > 0; }
    int calls = 0;
  } stop;
  const LostDataResult stopped = ReadLostData(path, "20240101", "20240131", &stop);
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_GT(stopped.inserted, 0);
  EXPECT_LT(stopped.inserted, 6600);
  const LostDataResult rest = ReadLostData(path, "20240101", "20240131");
  EXPECT_EQ(stopped.inserted + rest.inserted, 6600) << "the second reading stores the rest, nothing twice";
}
