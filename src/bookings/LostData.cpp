#include "bookings/LostData.h"

#include "common/data/Database.h"
#include "common/data/TableCatalog.h"
#include "common/format/DateUtil.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <cctype>
#include <map>
#include <vector>

namespace {
constexpr int kPieceLength = 199;   // the part of a line that is read
constexpr int kLostDataId = 31;     // Id of a booking read from the file
constexpr int kBatchRows = 1000;    // rows per INSERT
constexpr int kProgressLines = 2000;

// Two digits up to limit, else -1.
int TwoDigits(const QByteArray& text, int limit)
{
  if (text.size() != 2 || !std::isdigit(static_cast<unsigned char>(text[0]))
      || !std::isdigit(static_cast<unsigned char>(text[1])))
    return -1;
  const int value = text.toInt();
  return value <= limit ? value : -1;
}

// The number at the start of the text, as atoi reads it.
int LeadingNumber(const QByteArray& text)
{
  const QByteArray trimmed = text.trimmed();
  qsizetype end = trimmed.startsWith('-') || trimmed.startsWith('+') ? 1 : 0;
  while (end < trimmed.size() && std::isdigit(static_cast<unsigned char>(trimmed[end])))
    ++end;
  return trimmed.left(end).toInt();
}

QString CardKey(const QString& card) { return card.trimmed().toLower(); }

// The owner of every card, as the lookup by card number finds it: the
// first row of a card wins.
QHash<QString, QString> CardOwners()
{
  QHash<QString, QString> owners;
  Snapshot persons;
  if (!theDatabase.Query(QStringLiteral("SELECT CardNr, FileNr FROM persstam ORDER BY CardNr, rec_num"), persons))
    return owners;
  for (const auto& row : persons.rows) {
    const QString card = row[0] ? CardKey(*row[0]) : QString();
    if (!card.isEmpty() && row[1] && !owners.contains(card))
      owners.insert(card, row[1]->trimmed());
  }
  return owners;
}

QString BookingKey(const QString& person, const QString& date, int minutes)
{
  return person + u'|' + date + u'|' + QString::number(minutes);
}

// The bookings of one month table within the period, and the rows waiting
// to be written into it.
struct MonthTable {
  bool exists = false;
  QSet<QString> booked;
  SqlParams pending;
  int pendingRows = 0;
};

class LostDataWriter {
public:
  LostDataWriter(const QString& first, const QString& last) : m_first(first), m_last(last) {}

  // False when a batch could not be stored.
  bool Add(const QString& person, const LostBooking& booking, int& inserted)
  {
    MonthTable& month = Month(booking.date);
    const QString key = BookingKey(person, booking.date, booking.minutes);
    if (!month.exists || month.booked.contains(key))
      return true;
    month.booked.insert(key);
    month.pending << person << booking.date << booking.minutes << booking.minutes << booking.minutes << booking.code
                  << kLostDataId;
    ++month.pendingRows;
    return month.pendingRows < kBatchRows || Flush(booking.date.left(6), month, inserted);
  }

  bool FlushAll(int& inserted)
  {
    for (auto& [yearMonth, month] : m_months)
      if (!Flush(yearMonth, month, inserted))
        return false;
    return true;
  }

private:
  MonthTable& Month(const QString& date)
  {
    const QString yearMonth = date.left(6);
    auto found = m_months.find(yearMonth);
    if (found != m_months.end())
      return found->second;
    MonthTable& month = m_months[yearMonth];
    const QString table = QStringLiteral("bk") + yearMonth;
    Snapshot rows;
    month.exists = theDatabase.DescribeTable(table)
                   && theDatabase.Query(QStringLiteral("SELECT PersId, `Date`, `Time` FROM %1 WHERE `Date` >= ? AND "
                                                       "`Date` <= ?")
                                            .arg(table),
                                        {m_first, m_last}, rows);
    for (const auto& row : rows.rows)
      if (row[0] && row[1] && row[2])
        month.booked.insert(BookingKey(row[0]->trimmed(), row[1]->trimmed(), row[2]->trimmed().toInt()));
    return month;
  }

  // The waiting rows in one statement, committed whole or not at all.
  static bool Flush(const QString& yearMonth, MonthTable& month, int& inserted)
  {
    if (month.pendingRows == 0)
      return true;
    QString sql = QStringLiteral("INSERT INTO bk%1 (PersId, `Date`, `Time`, RndTime, OrgTime, Mc, Id) VALUES ")
                      .arg(yearMonth);
    for (int row = 0; row < month.pendingRows; ++row)
      sql += row == 0 ? QStringLiteral("(?,?,?,?,?,?,?)") : QStringLiteral(",(?,?,?,?,?,?,?)");
    if (!RunInTransaction([&] { return theDatabase.Execute(sql, month.pending); }))
      return false;
    inserted += month.pendingRows;
    month.pending.clear();
    month.pendingRows = 0;
    return true;
  }

  QString m_first;
  QString m_last;
  std::map<QString, MonthTable> m_months;
};

// One piece of a line: its booking is added when it lies in the period and
// its card has an owner. False when a batch could not be stored.
bool ReadPiece(const QByteArray& piece, const QString& first, const QString& last,
               const QHash<QString, QString>& owners, LostDataWriter& writer, LostDataResult& result)
{
  if (piece.trimmed().isEmpty())
    return true;
  const std::optional<LostBooking> booking = ParseLostDataLine(piece);
  if (!booking) {
    ++result.badLines;
    return true;
  }
  if (booking->date < first || booking->date > last)
    return true;
  const QString person = owners.value(CardKey(booking->card));
  if (person.isEmpty())
    return true;
  if (booking->minutes < 0) {
    ++result.badLines;
    return true;
  }
  if (writer.Add(person, *booking, result.inserted))
    return true;
  result.failed = true;
  return false;
}
} // namespace

std::optional<LostBooking> ParseLostDataLine(const QByteArray& line)
{
  const QByteArray piece = line.left(kPieceLength);
  LostBooking booking;
  booking.date = QString::fromLatin1(piece.mid(2, 8));
  if (!IsRealDate(booking.date))
    return std::nullopt;
  const int hour = TwoDigits(piece.mid(11, 2), 23);
  const int minute = TwoDigits(piece.mid(13, 2), 59);
  if (hour >= 0 && minute >= 0)
    booking.minutes = hour * 60 + minute;
  const QByteArray rest = piece.mid(18);
  const qsizetype cardEnd = rest.indexOf(';');
  if (cardEnd < 0)
    return booking;
  booking.card = QString::fromLatin1(rest.left(cardEnd));
  const qsizetype codeEnd = rest.indexOf(';', cardEnd + 1);
  if (codeEnd >= 0)
    booking.code = LeadingNumber(rest.mid(cardEnd + 1, codeEnd - cardEnd - 1));
  if (booking.code > 7)
    booking.code -= 7;
  return booking;
}

LostDataResult ReadLostData(const QString& path, const QString& first, const QString& last,
                            ILostDataProgress* progress)
{
  LostDataResult result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return result;
  result.opened = true;
  if (!IsRealDate(first) || !IsRealDate(last))
    return result;
  const QHash<QString, QString> owners = CardOwners();
  LostDataWriter writer(first, last);
  for (int lineNo = 1; !file.atEnd(); ++lineNo) {
    if (progress && lineNo % kProgressLines == 0) {
      progress->SetPosition(file.pos(), file.size());
      if (progress->IsCancelled()) {
        result.cancelled = true;
        break;
      }
    }
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
      line.chop(1);
    // A longer line goes on as a further piece, read like a line of its own.
    for (qsizetype from = 0; from < line.size(); from += kPieceLength)
      if (!ReadPiece(line.mid(from, kPieceLength), first, last, owners, writer, result))
        return result;
  }
  result.failed = !writer.FlushAll(result.inserted);
  if (progress)
    progress->SetPosition(file.size(), file.size());
  return result;
}
