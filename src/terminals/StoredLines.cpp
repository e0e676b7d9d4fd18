/*
 * Compares the lines of a booking file with those stored from earlier takes, by short checksums
 * instead of the texts. LinesOf splits the bytes, SumsOfLines makes the possible checksums of each
 * line, and StoredSums unpacks what LineSumsOf packed into a row. CompareLines works on these
 * lists alone, while HoldsOnlyStoredLines and DepartureFromTakes fetch the rows of the name's
 * other takes. The lists of lines and sums handed in together must belong to the same file, since
 * they are read by the same index.
 */
#include "terminals/StoredLines.h"

#include "common/data/Database.h"
#include "terminals/BookingFile.h"
#include "terminals/BookingFolder.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {
// How many of the name's latest takes that begin with a new file's first
// line it is compared with, where it goes on with none of them.
constexpr int kTakesCompared = 8;

// A line's text: without its line end (LF or CRLF).
QByteArray TextOf(const QByteArray& line)
{
  // The LF goes first, then one CR, so "a\r\n" and "a\n" both give "a". A CR at the end of a last
  // line without LF is dropped too.
  qsizetype size = line.size();
  if (size > 0 && line[size - 1] == '\n')
    --size;
  if (size > 0 && line[size - 1] == '\r')
    --size;
  return line.left(size);
}

QByteArray LineSum(const QByteArray& bytes)
{
  // Eight hex digits are the first 32 bits of the SHA-256 value. Changing the length would make
  // the sums in existing rows unreadable.
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(kLineSumLength);
}

bool IsSummedBy(const CLineSums& sums, const QByteArray& sum)
{
  return std::find(sums.begin(), sums.end(), sum) != sums.end();
}

// How many stored lines each checksum stands for.
using CSumCounts = QHash<QByteArray, qsizetype>;

CSumCounts CountsOf(const QList<QByteArray>& sums)
{
  CSumCounts counts;
  for (const QByteArray& sum : sums)
    ++counts[sum];
  return counts;
}

// The numbers (from 1) of the lines that no stored line is left for.
QList<qsizetype> UnstoredLines(const QList<CLineSums>& lines, CSumCounts stored)
{
  // The counts come by value because they are used up here: with A stored once, a file of A, A
  // matches its first line and yields number 2. A line takes one stored line, under the first of
  // its checksums that still has one left.
  QList<qsizetype> unstored;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const CLineSums& line = lines[i];
    const auto left = std::find_if(line.begin(), line.end(), [&](const QByteArray& sum) { return stored.value(sum) > 0; });
    if (left == line.end())
      unstored << i + 1;
    else
      --stored[*left];
  }
  return unstored;
}

// A pattern of the takes whose first lines start with sums.
QString FirstLinesStartingWith(const QByteArray& sums)
{
  // Cut to 16 lines, 128 digits, because the column keeps no more. A shorter file gives a shorter
  // pattern, and the percent sign stands for the lines after it.
  return QString::fromLatin1(sums.left(kFirstLines * kLineSumLength)) + QLatin1Char('%');
}

// The rows of the name's takes other than ownKey whose line sums describe
// their stored part, for a WHERE clause with the parameters name key and own key.
const QString kTakesWithSums = QStringLiteral(
    "FROM importedtake WHERE `NameKey` = ? AND `PathKey` <> ? AND `Size` > 0 AND `LineSums` LIKE CONCAT(`Size`, ':%') ");

// The start of a row's line sums, count lines long.
QString SumsStart(qsizetype count)
{
  // SQL counts characters from 1, so the text starts right after the colon. Two lines take 16
  // characters; a row with fewer lines gives a shorter text, which cannot equal the sums of both.
  return QStringLiteral("SUBSTRING(`LineSums`, LOCATE(':', `LineSums`) + 1, %1)").arg(count * kLineSumLength);
}
} // namespace

bool HoldsABooking(const QList<QByteArray>& lines, qsizetype count)
{
  QByteArray start;
  // The count must not exceed the number of lines, as the index is not checked.
  for (qsizetype i = 0; i < count; ++i)
    start += lines[i];
  return !ParseBookingFile(start).lines.empty();
}

QList<QByteArray> LinesOf(const QByteArray& bytes)
{
  QList<QByteArray> lines;
  for (qsizetype at = 0; at < bytes.size();) {
    const qsizetype end = bytes.indexOf('\n', at);
    // The line end stays with its line, so the pieces joined give the bytes again: "a\nb" gives
    // "a\n" and "b". Bytes that end with LF bring no empty last line.
    const qsizetype next = end < 0 ? bytes.size() : end + 1;
    lines << bytes.mid(at, next - at);
    at = next;
  }
  return lines;
}

QString LineSumsOf(const QByteArray& lines)
{
  // The size counts the line ends although the checksums leave them out: "a\r\nb\r\n" gives "6:"
  // and 16 digits.
  QByteArray sums = QByteArray::number(lines.size()) + ':';
  for (const QByteArray& line : LinesOf(lines))
    sums += LineSum(TextOf(line));
  return QString::fromLatin1(sums);
}

std::optional<QList<QByteArray>> StoredSums(const QString& lineSums, qint64 size)
{
  const QByteArray value = lineSums.toLatin1();
  // The colon belongs to the comparison; without it size 12 would accept a value that begins with
  // "120:".
  const QByteArray prefix = QByteArray::number(size) + ':';
  if (!value.startsWith(prefix))
    return std::nullopt;
  QList<QByteArray> sums;
  // Only whole groups of eight digits are taken, so an incomplete one at the end is dropped.
  for (qsizetype at = prefix.size(); at + kLineSumLength <= value.size(); at += kLineSumLength)
    sums << value.mid(at, kLineSumLength);
  return sums;
}

QList<CLineSums> SumsOfLines(const QList<QByteArray>& lines)
{
  QList<CLineSums> sums;
  sums.reserve(lines.size());
  for (const QByteArray& line : lines) {
    const QByteArray text = TextOf(line);
    // The bare text must stay at index 0, where other functions pick it for keys and for comparing
    // whole files.
    sums << CLineSums{LineSum(text), LineSum(text + '\n'), LineSum(text + "\r\n")};
  }
  return sums;
}

CStoredLines CompareLines(const QList<CLineSums>& lines, const QList<QByteArray>& sums)
{
  CStoredLines compared;
  while (compared.same < std::min(lines.size(), sums.size()) && IsSummedBy(lines[compared.same], sums[compared.same]))
    ++compared.same;
  compared.unstored = UnstoredLines(lines, CountsOf(sums));
  return compared;
}

qsizetype RepeatedBookingLines(const QList<QByteArray>& lines, qint64 size, const QList<qsizetype>& unstored)
{
  qsizetype count = 0;
  qint64 at = 0;
  // Counts lines with the text of the first until size bytes are reached. The sum must then hit
  // size exactly: if the stored part ends inside a line or another text comes before its end, the
  // result is 0.
  for (; at < size && count < lines.size() && TextOf(lines[count]) == TextOf(lines[0]); ++count)
    at += lines[count].size();
  const bool bookedAgain = std::any_of(unstored.begin(), unstored.end(), [&](qsizetype number) {
    return TextOf(lines[number - 1]) == TextOf(lines[0]);
  });
  return count > 0 && at == size && !bookedAgain && HoldsABooking(lines, 1) ? count : 0;
}

qint64 SizeOfLines(const QList<QByteArray>& lines, qsizetype count)
{
  qint64 size = 0;
  for (qsizetype i = 0; i < count; ++i)
    size += lines[i].size();
  return size;
}

QList<qsizetype> FirstLineNumbers(qsizetype count)
{
  QList<qsizetype> numbers;
  for (qsizetype number = 1; number <= count; ++number)
    numbers << number;
  return numbers;
}

QString LineNumbers(const QList<qsizetype>& numbers)
{
  QStringList parts;
  for (qsizetype i = 0; i < numbers.size();) {
    qsizetype last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
      ++last;
    // Only three or more numbers in a row become a range, so 1, 2, 3, 5 gives "1 bis 3 und 5". In
    // a pair each number is added by itself. The numbers must ascend.
    if (last - i >= 2) {
      parts << QStringLiteral("%1 bis %2").arg(numbers[i]).arg(numbers[last]);
      i = last + 1;
    } else {
      parts << QString::number(numbers[i++]);
    }
  }
  if (parts.size() < 2)
    return parts.join(QString());
  return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") + parts.last();
}

std::optional<bool> HoldsOnlyStoredLines(const CBookingFileName& name, const QString& ownKey,
                                         const QList<QByteArray>& lines, const QList<CLineSums>& sums,
                                         bool byFirstLines)
{
  if (lines.isEmpty())
    return false;
  // As this release keeps them, and as the last release kept them (each
  // line as it stood, with its line end).
  QByteArray texts;
  QByteArray asTheyStand;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    texts += sums[i][0];
    asTheyStand += LineSum(lines[i]);
  }
  // The parameters follow the order of the question marks in the statement: the two keys, the two
  // patterns where the index is used, then the two full texts.
  SqlParams params{name.key, ownKey};
  QString byIndex;
  // The index covers 16 lines at most and only narrows the search; the comparison of the full
  // length below decides.
  if (byFirstLines) {
    byIndex = QStringLiteral("AND (`FirstLines` LIKE ? OR `FirstLines` LIKE ?) ");
    params << FirstLinesStartingWith(texts) << FirstLinesStartingWith(asTheyStand);
  }
  params << QString::fromLatin1(texts) << QString::fromLatin1(asTheyStand);
  Snapshot rows;
  // EXISTS gives one row whatever it finds, so an empty result counts as not read.
  if (!theDatabase.Query(QStringLiteral("SELECT EXISTS(SELECT 1 ") + kTakesWithSums + byIndex + QStringLiteral("AND ")
                             + SumsStart(lines.size()) + QStringLiteral(" IN (?, ?))"),
                         params, rows)
      || rows.rows.empty())
    return std::nullopt;
  return rows.rows[0][0].value_or(QString()).toInt() != 0;
}

std::optional<CTakenLines> DepartureFromTakes(const CBookingFileName& name, const QString& ownKey,
                                              const QList<QByteArray>& lines, const QList<CLineSums>& sums,
                                              bool byFirstLines)
{
  if (lines.isEmpty())
    return CTakenLines{};
  const CLineSums& first = sums[0];
  SqlParams params{name.key, ownKey};
  // The first line may be stored under any of its three checksums, which fill the three places of
  // the condition below.
  for (const QByteArray& sum : first)
    params << (byFirstLines ? FirstLinesStartingWith(sum) : QString::fromLatin1(sum));
  const QString beginsAlike = byFirstLines
                                  ? QStringLiteral("(`FirstLines` LIKE ? OR `FirstLines` LIKE ? OR `FirstLines` LIKE ?)")
                                  : SumsStart(1) + QStringLiteral(" IN (?, ?, ?)");
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT `LineSums`, `Size` ") + kTakesWithSums + QStringLiteral("AND ")
                             + beginsAlike + QStringLiteral(" ORDER BY `Taken` DESC LIMIT ")
                             + QString::number(kTakesCompared),
                         params, rows))
    return std::nullopt;
  qsizetype shared = 0;
  // Takes that begin alike are versions of one file (saved anew, restored):
  // a line that several hold was stored as often as one of them holds it.
  CSumCounts stored;
  for (const auto& row : rows.rows) {
    const std::optional<QList<QByteArray>> taken =
        StoredSums(row[0].value_or(QString()), row[1].value_or(QString()).toLongLong());
    if (!taken)
      continue;
    shared = std::max(shared, CompareLines(sums, *taken).same);
    const CSumCounts counts = CountsOf(*taken);
    // The highest count is kept, not the total: two takes that hold a line once each give 1, and a
    // third that holds it twice gives 2.
    for (const auto& [sum, count] : counts.asKeyValueRange())
      stored[sum] = std::max(stored.value(sum), count);
  }
  CTakenLines taken;
  // A common start without a booking, such as an init block alone, proves no relation between the
  // files, so the result stays empty.
  if (shared == 0 || !HoldsABooking(lines, shared))
    return taken;
  taken.shared = shared;
  taken.unstored = UnstoredLines(sums, stored);
  taken.holdsOnlyStored = taken.unstored.isEmpty();
  return taken;
}
