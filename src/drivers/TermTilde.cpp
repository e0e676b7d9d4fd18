/*
 * Drives terminals that take text commands framed by tildes and binary card frames closed by a
 * CRC. A read loops over request, reply and confirmation: a reply is gathered until it splits into
 * records, the decodable ones are stored as one batch, and only then is the terminal told to go
 * on. The sending methods share one exchange step, in which any answer before the time-out counts
 * as success. Frames carry the address that opening the line sets, so none may be built before the
 * terminal is open.
 */
#include "drivers/TermTilde.h"

#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "platform/Journal.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>

namespace {
constexpr quint16 kDefaultPort = 8000;
constexpr char kRead = 9, kNext = 6, kTime = 0x25, kDate = 0x23, kCardListStart = 0x7D, kCardListEntry = 0x76;
constexpr char kResults = static_cast<char>(0x90);
constexpr int kCardAttempts = 20;
constexpr int kCardLength = 10;
// Bytes in front of the first record of a reply; they are skipped when splitting but still enter
// the batch mark.
constexpr int kHeaderLength = 8;

// A reply of this length says there are no (more) records.
bool IsEmptyReply(const QByteArray& reply) { return reply.size() == 6 || reply.size() == 7; }

QString TrimTrailingBlanks(QString text)
{
  while (text.endsWith(QLatin1Char(' ')))
    text.chop(1);
  return text;
}
} // namespace

QByteArray TildeResultsPayload()
{
  return ToCp1252(
    ApplicationProfile()->value(QStringLiteral("Terminals/TildeResults"), QStringLiteral("81926:0#Gallant")).toString());
}

// The address is the number at the start of TermNr cut down to one byte, and it is set even when
// the line could not be opened.
int CTermTilde::Open(QString& code)
{
  const int result = OpenLine(code, kDefaultPort, false);
  m_address = static_cast<char>(LeadingInt(TermNr));
  return result;
}

void CTermTilde::Close() { CloseLine(); }

// The requested size is ignored, so the 7 and 255 passed by the callers make no difference; the
// limit depends on the kind of line alone.
int CTermTilde::Receive(quint8 /*maxBytes*/)
{
  return m_bTcp ? ReceiveSocket(200, false) : CTermBase::Receive(255);
}

// The length 3 belongs to the opening bytes only. A read for address 5 gives 7E 7E 01 05 09 7E;
// ReadBookings adds a zero byte after the closing tilde.
QByteArray CTermTilde::TextFrame(char command, const QByteArray& payload) const
{
  return QByteArray("~~\x01", 3) + m_address + command + payload + '~';
}

// Table-driven CRC-16 with the reflected polynomial 0xA001, taking one byte per call. From crc 0,
// byte 0x01 picks table entry 1 and gives 0xC0C1.
quint16 CTermTilde::UpdateCrc(quint8 byte, quint16 crc)
{
  // Built on the first call and kept; each entry is the effect of shifting one byte value through
  // eight bits.
  static const auto kTable = [] {
    std::array<quint16, 256> table{};
    for (int i = 0; i < 256; ++i) {
      quint16 value = static_cast<quint16>(i);
      for (int bit = 0; bit < 8; ++bit)
        value = (value & 1) ? static_cast<quint16>((value >> 1) ^ 0xA001) : static_cast<quint16>(value >> 1);
      table[static_cast<size_t>(i)] = value;
    }
    return table;
  }();
  return static_cast<quint16>((crc >> 8) ^ kTable[(crc ^ byte) & 0xFF]);
}

QByteArray CTermTilde::CardFrame(CardCommand command, const QByteArray& card)
{
  QByteArray payload = QByteArray(1, command) + card;
  // The explicit length keeps the two zero bytes at the end, which a plain C string would lose.
  if (command == AddCard)
    payload += QByteArray("\x3A\xFF\xFF\xFF\x00\x00", 6);
  // The length byte follows its complement to 0xFF. With a ten-digit card a deletion has 11
  // payload bytes, sent as F4 0B, and an addition 17, sent as EE 11.
  const char length = static_cast<char>(payload.size());
  QByteArray frame = QByteArray("\x19\x00", 2) + m_address + QByteArray("\x00\x00\x00\x01", 4)
                     + static_cast<char>(0xFF - payload.size()) + length + payload;
  // The CRC covers everything from 0x19 to the end of the payload and goes out low byte first; the
  // closing 0x03 is outside it.
  quint16 crc = 0;
  for (const char byte : frame)
    crc = UpdateCrc(static_cast<quint8>(byte), crc);
  return frame + static_cast<char>(crc & 0xFF) + static_cast<char>(crc >> 8) + '\x03';
}

// Splits "card:yymmdd:hhmm:mc" at its first three colons. "4711:240315:0730:1" gives card 4711,
// the date text 15.03.24, the time parts 07 and 30, and mc 1. One bad field rejects the whole
// record.
std::optional<CTextBooking> CTermTilde::DecodeRecord(const QString& record)
{
  const qsizetype first = record.indexOf(QLatin1Char(':'));
  const qsizetype second = first < 0 ? -1 : record.indexOf(QLatin1Char(':'), first + 1);
  const qsizetype third = second < 0 ? -1 : record.indexOf(QLatin1Char(':'), second + 1);
  if (third < 0)
    return std::nullopt;
  const QString yymmdd = record.mid(first + 1, 6);
  CTextBooking booking;
  booking.card = record.left(first);
  booking.date = IsAllDigits(yymmdd) && yymmdd.size() == 6
                   ? DisplayToDate(yymmdd.mid(4, 2) + QLatin1Char('.') + yymmdd.mid(2, 2) + QLatin1Char('.')
                                   + yymmdd.left(2))
                   : QString();
  booking.minutes = TwoDigitMinutes(QStringView(record).mid(second + 1, 2), QStringView(record).mid(second + 3, 2));
  booking.mc = record.mid(third + 1, 1);
  if (!IsAllDigits(booking.card) || booking.date.isEmpty()
      || !QDate::fromString(booking.date, QStringLiteral("yyyyMMdd")).isValid() || booking.minutes < 0
      || !IsAllDigits(booking.mc))
    return std::nullopt;
  return booking;
}

// False means that more bytes are needed. The caller then appends them and calls again, so each
// call starts over with an empty list. After the header, "A#B#x~" gives A and B, while "A#B" asks
// for more.
bool CTermTilde::SplitReply(const QByteArray& reply, QStringList& records)
{
  records.clear();
  if (reply.size() <= kHeaderLength)
    return false;
  QString rest = FromCp1252(reply.mid(kHeaderLength));
  while (!rest.isEmpty()) {
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    // Records hold no '~': a rest with one is the reply's end.
    if (hash < 0)
      return rest.contains(QLatin1Char('~'));
    records << rest.left(hash);
    rest = rest.mid(hash + 1);
    // One byte and a tilde close the reply. Stopping here keeps that byte from being taken for a
    // record separator should it be '#'.
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char('~'))
      break;
  }
  return true;
}

int CTermTilde::ReadBookings(QString& code)
{
  StartClock();
  // The tables come first, so the terminal is not even opened when there is nowhere to store its
  // bookings.
  if (!EnsureIntakeTables() || !Open(code))
    return 0;
  int result = 1;
  for (;;) {
    if (PumpAndCheckCancel()) {
      result = 0;
      break;
    }
    if (!SendText(TextFrame(kRead) + '\0') || Receive(255) == StepTimeout) {
      JournalNoReply(code);
      result = 0;
      break;
    }
    QByteArray reply = Reply();
    WriteDataLog(reply);
    if (IsEmptyReply(reply))
      break;
    QStringList records;
    if (!ReceiveWholeReply(reply, records) || !TakeReply(reply, records)) {
      // Not stored: the terminal keeps the records for the next read.
      result = 0;
      break;
    }
    // Sent only after the batch is stored, because it lets the terminal move past these records.
    // Sent earlier, a failed store would lose them.
    SendText(TextFrame(kNext) + '\0');
  }
  Close();
  return FinishRead(result);
}

// Appends further pieces to the reply until it splits. On a time-out the fragment goes to the
// journal and nothing of it is stored.
bool CTermTilde::ReceiveWholeReply(QByteArray& reply, QStringList& records)
{
  while (!SplitReply(reply, records)) {
    if (Receive(255) == StepTimeout) {
      JournalBadRecord(FromCp1252(reply.mid(kHeaderLength)));
      return false;
    }
    WriteDataLog(Reply());
    reply += Reply();
  }
  return true;
}

// Undecodable records are journalled and left out, so one of them does not hold back the rest of
// the reply or keep the terminal from moving on.
bool CTermTilde::TakeReply(const QByteArray& reply, const QStringList& records)
{
  QStringList bookings;
  for (const QString& record : records) {
    if (CommDlg)
      CommDlg->TickBusyIcon(1);
    if (DecodeRecord(record))
      bookings << record;
    else
      JournalBadRecord(record);
  }
  // The digest is taken over the raw reply, header included, so a reply that comes again byte for
  // byte gets the same mark.
  const QString mark = QStringLiteral("TILDE ")
                       + QString::fromLatin1(QCryptographicHash::hash(reply, QCryptographicHash::Sha1).toHex());
  if (TakeBatch(bookings, mark))
    return true;
  WriteLog(JournalStamp() + QStringLiteral("Buchungen konnten nicht gespeichert werden, sie bleiben im Terminal.\r\n"));
  return false;
}

QStringList CTermTilde::TargetTables(const QString& record)
{
  const std::optional<CTextBooking> booking = DecodeRecord(record);
  return booking ? QStringList{TextBookingTable(*booking)} : QStringList{};
}

int CTermTilde::StoreRecord(const QString& record)
{
  const std::optional<CTextBooking> booking = DecodeRecord(record);
  if (!booking) {
    JournalBadRecord(record);
    // Counts as done, since trying again could not make the record decodable.
    return 1;
  }
  // Written before the booking is stored, so the file also holds records whose store then fails.
  WriteCardsFile(record);
  return StoreBookingRow(booking->card, booking->date, TextBookingRow(*booking));
}

// The records as they came, beside the journals; they name door cards, so
// only the owner may read them.
void CTermTilde::WriteCardsFile(const QString& record)
{
  QFile file(LogFolder() + QStringLiteral("/cards.txt"));
  if (!file.open(QIODevice::Append))
    return;
  // Set on every call and before the write, because opening may just have created the file with
  // default permissions.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(ToCp1252(record) + "\r\n");
}

bool CTermTilde::Exchange(const QByteArray& frame) { return SendText(frame) && Receive(7) != StepTimeout; }

int CTermTilde::SendTime(QString& code)
{
  StartClock();
  // The frames are made inside the callback, after the line is open, so the time sent does not lag
  // by the time spent connecting.
  return ExchangeAll(code, [this] {
    QString date, time;
    FormatCurrentDateTime(date, time);
    const QByteArray weekday = QByteArray::number(GetWeekdayName(date) - 1);
    return std::vector<QByteArray>{TextFrame(kTime, time.toLatin1()),
                                   TextFrame(kDate, date.mid(2).toLatin1() + weekday)};
  });
}

int CTermTilde::SendResults(QString& code)
{
  StartClock();
  return ExchangeAll(code, [this] { return std::vector<QByteArray>{TextFrame(kResults, TildeResultsPayload())}; });
}

// Takes a function instead of finished frames because the address is known only after Open. The
// first unanswered frame ends the run and the remaining ones are not sent.
int CTermTilde::ExchangeAll(QString& code, const std::function<std::vector<QByteArray>()>& makeFrames)
{
  if (!Open(code))
    return 0;
  const std::vector<QByteArray> frames = makeFrames();
  bool answered = true;
  for (size_t i = 0; i < frames.size() && answered; ++i)
    answered = Exchange(frames[i]);
  if (!answered)
    JournalNoReply(code);
  Close();
  return answered ? 1 : 0;
}

int CTermTilde::SendCardList(QString& code)
{
  StartClock();
  if (!Open(code))
    return 0;
  bool allAnswered = Exchange(TextFrame(kCardListStart, "\x01"));
  CDbTable persons;
  if (persons.Open(QStringLiteral("PersStam")))
    for (bool row = persons.First(); row; row = persons.Next()) {
      const QString card = TrimTrailingBlanks(persons.GetField(QStringLiteral("CardNr")));
      // Each card is tried once. A missing answer makes the result 0, but the walk goes on to the
      // next person.
      if (!Exchange(TextFrame(kCardListEntry, "\x01" + ToCp1252(card)))) {
        JournalNoReply(code);
        allAnswered = false;
      }
    }
  Close();
  return allAnswered ? 1 : 0;
}

// Sends one frame per person, adding or deleting the card, and stops at the first card that gets
// no answer or when the user cancels.
int CTermTilde::SendAccessData(QString& code, bool masterCards)
{
  StartClock();
  if (!Open(code))
    return 0;
  CDbTable persons;
  int result = 1;
  if (persons.Open(QStringLiteral("PersStam")))
    for (bool row = persons.First(); row && result == 1; row = persons.Next()) {
      const QString card = TrimTrailingBlanks(persons.GetField(QStringLiteral("accesscard")));
      if (card.size() > kCardLength) {
        WriteLog(JournalStamp() + QStringLiteral("Zutrittskarte %1 hat mehr als 10 Stellen, nicht gesendet.\r\n").arg(card));
        // An overlong card is passed over without making the run fail.
        continue;
      }
      // With masterCards set, a person whose Time2 does not start with T has the card deleted,
      // just like a disabled person.
      const bool add = !persons.GetField(QStringLiteral("Disabled")).startsWith(QLatin1Char('T'))
                       && (!masterCards || persons.GetField(QStringLiteral("Time2")).startsWith(QLatin1Char('T')));
      // The card is padded on the left to ten digits: 4711 goes out as 0000004711.
      const QByteArray frame =
        CardFrame(add ? AddCard : DeleteCard, ToCp1252(card.rightJustified(kCardLength, QLatin1Char('0'))));
      bool answered = false;
      bool cancelled = false;
      // Up to 20 attempts per card. Cancelling is checked after each one and ends the run even if
      // that attempt was answered.
      for (Retries = 0; !answered && !cancelled && Retries < kCardAttempts;) {
        ++Retries;
        answered = Exchange(frame);
        cancelled = PumpAndCheckCancel();
        if (CommDlg)
          CommDlg->TickBusyIcon(1);
      }
      if (!answered && !cancelled)
        JournalNoReply(code);
      if (!answered || cancelled)
        result = 0;
    }
  persons.Close();
  Close();
  return result;
}
