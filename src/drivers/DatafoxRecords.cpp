/*
 * Decodes the fixed byte layouts of terminal records into booking texts or trip records, and
 * converts clock blocks and journal forms. The decoders first cut the record to its usable bytes,
 * then read numbers, date and NUL-ended fields through shared helpers that return nothing when a
 * field does not fit; one such failure rejects the whole record. TextHead yields a head of fixed
 * width, on which DecodeGpsRecord and SplitCards rely when they cut by position.
 */
#include "drivers/DatafoxRecords.h"

#include <QDate>

namespace {
constexpr int kDatafoxCard = 15;
constexpr int kDatafoxJob = 43;
constexpr int kDatafoxJobLimit = 99;
constexpr int kTimeboyCards = 14;
constexpr int kTimeboyCardBytes = 7;
constexpr int kTimeboyJob = 42;
constexpr int kTimeboyUsed = 100;
constexpr int kTimeboyEndLookAhead = 28;
constexpr int kGpsCar = 6;
constexpr int kGpsDate = 12;
constexpr int kGpsImpulses = 19;
constexpr int kGpsPosition = 30;

// The cast keeps bytes from 128 up from turning negative. The caller must have checked the
// position.
int Byte(const QByteArray& record, int at) { return static_cast<unsigned char>(record.at(at)); }

// All count positions must hold digits: a shorter number or the record's end gives none, not a
// partial value.
std::optional<int> Digits(const QByteArray& record, int from, int count)
{
  int value = 0;
  for (int i = from; i < from + count; ++i) {
    if (i >= record.size() || record.at(i) < '0' || record.at(i) > '9')
      return std::nullopt;
    value = value * 10 + (record.at(i) - '0');
  }
  return value;
}

// The number of up to count digits that starts at a position.
std::optional<int> LeadingNumber(const QByteArray& record, int from, int count)
{
  int digits = 0;
  // Tests whether a digit was found, not its value, so a leading 0 counts too.
  while (digits < count && Digits(record, from + digits, 1))
    ++digits;
  return digits ? Digits(record, from, digits) : std::nullopt;
}

// Code, date and minutes: the booking text up to its first ";".
std::optional<QString> TextHead(int code, const QByteArray& record, int dateAt)
{
  // Century, year, month, day, hour and minute are six binary bytes; the size is checked before
  // they are read. The limit of 999 keeps the code within its three columns.
  if (code < 0 || code > 999 || record.size() < dateAt + 6)
    return std::nullopt;
  const int century = Byte(record, dateAt), year = Byte(record, dateAt + 1);
  const int hour = Byte(record, dateAt + 4), minute = Byte(record, dateAt + 5);
  const QDate date(century * 100 + year, Byte(record, dateAt + 2), Byte(record, dateAt + 3));
  // Years outside 1900-2099 are a garbled record, not a booking.
  if ((century != 19 && century != 20) || year > 99 || !date.isValid() || hour > 23 || minute > 59)
    return std::nullopt;
  // Code 1 on 5 March 2024 at 07:30 gives "  120240305 450;". That is 16 characters, so the cards
  // start at position 16.
  return QString::asprintf("%3d%02d%02d%02d%02d%4d;", code, century, year, date.month(), date.day(), hour * 60 + minute);
}

// The NUL-ended text at a position; none when no NUL ends it within limit.
std::optional<QByteArray> Terminated(const QByteArray& record, int from, int limit)
{
  // The limit is exclusive: a NUL exactly at limit already belongs to the next field.
  const int end = record.indexOf('\0', from);
  if (end < 0 || end >= limit)
    return std::nullopt;
  return record.mid(from, end - from);
}

// The job text: NUL runs inside it become blanks, then the NUL-ended pieces
// are joined until the decoder's end test (on the position after a piece)
// says the text is over. None when no '#' ends it.
template <class EndTest>
std::optional<QByteArray> JobText(QByteArray record, int from, int blankLimit, EndTest ended)
{
  const int hash = record.indexOf('#', from);
  if (hash < 0)
    return std::nullopt;
  // Only a NUL followed by another becomes a blank. In "A", NUL, NUL, "B" the first turns into a
  // blank and the second still separates the pieces, so joining them yields "A B".
  for (int i = from; i + 1 < hash && i < blankLimit; ++i)
    if (record.at(i) == '\0' && record.at(i + 1) == '\0')
      record[i] = ' ';
  QByteArray text;
  // The loop has no bound of its own: the end test must return true once the position passes the
  // record's end.
  for (int j = from;;) {
    // The record's end ends the last piece (the library's NUL stood there).
    const int end = record.indexOf('\0', j) < 0 ? static_cast<int>(record.size()) : record.indexOf('\0', j);
    text += record.mid(j, end - j);
    j = end + 1;
    if (ended(record, j))
      return text.left(text.indexOf('#') < 0 ? text.size() : text.indexOf('#'));
  }
}
} // namespace

std::optional<CDecodedRecord> DecodeDatafoxText(const QByteArray& delivered)
{
  const QByteArray record = delivered.left(delivered.size() - 1);
  const std::optional<int> kind = Digits(record, 1, 2);
  const std::optional<int> code = Digits(record, 4, 1);
  if (!kind || !code)
    return std::nullopt;
  std::optional<QString> text = TextHead(*code, record, 8);
  // The card may have any length, but only its last six characters enter the text: "00123456"
  // becomes "123456/;".
  std::optional<QByteArray> card = Terminated(record, kDatafoxCard, static_cast<int>(record.size()));
  if (!text || !card)
    return std::nullopt;
  *text += QString::fromLatin1(card->right(6)) + QStringLiteral("/;");
  // Kind 99 is accepted without job text; for other kinds a missing '#' rejects the record.
  if (*kind != 99) {
    // The size comparison must stand first, since the position can lie beyond the last byte.
    const auto ended = [](const QByteArray& r, int j) { return j >= r.size() || r.at(j) == '#'; };
    const std::optional<QByteArray> job = JobText(record, kDatafoxJob, kDatafoxJobLimit, ended);
    if (!job)
      return std::nullopt;
    *text += QString::fromLatin1(*job);
  }
  return CDecodedRecord{*kind, *text};
}

std::optional<CDecodedRecord> DecodeTimeboyText(const QByteArray& delivered)
{
  const QByteArray record = delivered.left(kTimeboyUsed);
  const std::optional<int> kind = Digits(record, 0, 3);
  // More than 42 bytes means that all four card fields, bytes 14 to 41, can be read.
  if (!kind || record.size() <= kTimeboyJob)
    return std::nullopt;
  // The function code is the number that starts at byte 3, up to four digits.
  const std::optional<int> code = LeadingNumber(record, 3, 4);
  std::optional<QString> text = code ? TextHead(*code, record, 7) : std::nullopt;
  if (!text)
    return std::nullopt;
  // Each field holds up to six characters and its NUL. An empty one still adds its "/", so the
  // text has four card places in fixed order.
  for (int i = 0; i < 4; ++i) {
    const int at = kTimeboyCards + i * kTimeboyCardBytes;
    const std::optional<QByteArray> card = Terminated(record, at, at + kTimeboyCardBytes);
    if (!card)
      return std::nullopt;
    *text += QString::fromLatin1(*card) + QLatin1Char('/');
  }
  const auto ended = [](const QByteArray& r, int j) {
    // The text is over when the byte 28 past the next piece's start is '#' or lies outside the
    // record. With 100 bytes that is the case from position 72 on.
    return j + kTimeboyEndLookAhead >= std::min<int>(kTimeboyUsed, r.size()) || r.at(j + kTimeboyEndLookAhead) == '#';
  };
  const std::optional<QByteArray> job = JobText(record, kTimeboyJob, kTimeboyUsed, ended);
  if (!job)
    return std::nullopt;
  return CDecodedRecord{*kind, *text + QLatin1Char(';') + QString::fromLatin1(*job)};
}

std::optional<CGpsRecord> DecodeGpsRecord(const QByteArray& delivered)
{
  const QByteArray record = delivered.left(kTimeboyUsed);
  const std::optional<int> id = LeadingNumber(record, 0, 5);
  // Code 0 only fills the columns, so that trips get the same date and time checks as bookings.
  const std::optional<QString> head = TextHead(0, record, kGpsDate);
  const std::optional<QByteArray> car = Terminated(record, kGpsCar, kGpsDate);
  const std::optional<QByteArray> impulses = Terminated(record, kGpsImpulses, kGpsPosition);
  const std::optional<QByteArray> gps = Terminated(record, kGpsPosition, static_cast<int>(record.size()));
  if (!id || !head || !car || !impulses || !gps)
    return std::nullopt;
  // Positions 3 to 10 of the head are the date and 11 to 14 the minutes, padded with blanks: "
  // 450" is trimmed to 450.
  return CGpsRecord{*id, QString::fromLatin1(*car), head->mid(3, 8), head->mid(11, 4).trimmed().toInt(),
                    QString::fromLatin1(*impulses), QString::fromLatin1(*gps)};
}

QString SplitCards(const QString& text, QStringList& cards)
{
  cards.clear();
  // Starting at 16 skips the ";" that closes the head at position 15.
  const int end = text.indexOf(QLatin1Char(';'), 16);
  const QString part = end < 0 ? text.mid(16, qMax(0, text.size() - 17)) : text.mid(16, end - 16);
  // "12/34/" splits into "12", "34" and an empty piece. Even an empty part yields one piece, so
  // there is one to remove.
  QStringList pieces = part.split(QLatin1Char('/'));
  pieces.removeLast(); // what follows the last "/" is no card
  cards = pieces;
  return end < 0 ? QString() : text.mid(end + 1);
}

QByteArray DateTimeBlock(const QDateTime& at)
{
  const QDate date = at.date();
  const QTime time = at.time();
  QByteArray block(8, '\0');
  // The year is split as TextHead joins it: 2024 becomes 20 and 24. The loop fills seven bytes and
  // the eighth stays 0.
  const int values[] = {date.year() / 100, date.year() % 100, date.month(), date.day(),
                        time.hour(),       time.minute(),     time.second()};
  for (int i = 0; i < 7; ++i)
    block[i] = static_cast<char>(values[i]);
  return block;
}

QByteArray JournalForm(const QByteArray& record) { return QByteArray(record).replace('\0', '<'); }

QByteArray FromJournalForm(const QByteArray& text) { return QByteArray(text).replace('<', '\0'); }

QByteArray TimeboyJournalForm(const QByteArray& record)
{
  // The '#' itself is kept; without one the first 100 bytes are shown. FromJournalForm turns back
  // only '<', not '^' or '~'.
  const int hash = record.indexOf('#', 41);
  QByteArray shown = record.left(hash < 0 ? kTimeboyUsed : hash + 1);
  return shown.replace('\0', '<').replace('\n', '^').replace('\r', '~');
}
