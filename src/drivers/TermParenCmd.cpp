/*
 * Talks to a terminal in parenthesised text commands: it reads booking records, sets the clock,
 * sends balance notices and also imports records from a file. A transfer opens the line, sends the
 * sysinfo command and reads its reply, then sends its own commands and closes the line. Records
 * from the terminal and from a file meet in StoreRecord, which decodes a field of 19 characters
 * and stores the booking.
 */
#include "drivers/TermParenCmd.h"

#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "terminals/CalcEngine.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"
#include "terminals/TermShell.h"

#include <QDate>
#include <QFile>

namespace {
constexpr quint16 kDefaultPort = 5010;
constexpr int kNoticeSends = 3; // sends of notices that may go unanswered before the transfer stops
constexpr int kImportLineLength = 200;

// Carries no line end, because the callers add different ones: a line feed for reading and
// notices, carriage return and line feed for the time.
const QByteArray kSysInfo("(10000,sysinfo )");

// Three two-character groups of a six-digit text as numbers without leading
// zeros: "240105" gives "24,1,5".
QByteArray ThreeNumbers(const QString& six)
{
  return QByteArray::number(six.mid(0, 2).toInt()) + ',' + QByteArray::number(six.mid(2, 2).toInt()) + ','
         + QByteArray::number(six.mid(4, 2).toInt());
}

// Commas become dots because the comma separates the parts of a command. The cut to 16 comes after
// the replacing, which can lengthen the name: "Groß,A" becomes "Gross.A" and nine blanks.
QString PlainName(QString name)
{
  static const std::pair<const char16_t*, const char*> kReplaced[] = {
    {u"ä", "ae"}, {u"ö", "oe"}, {u"ü", "ue"}, {u"Ä", "Ae"}, {u"Ö", "Oe"}, {u"Ü", "Ue"}, {u"ß", "ss"}, {u",", "."}};
  for (const auto& [from, to] : kReplaced)
    name.replace(QString::fromUtf16(from), QLatin1String(to));
  return name.left(16).leftJustified(16, QLatin1Char(' '));
}
} // namespace

// The length test leaves the comma only places 1 and 2; at 3 the status would stand at 19, past
// the end. With the comma at 2, the date stands at 3 to 8, the hours at 10, the minutes at 12 and
// the status at 18.
std::optional<CTextBooking> CTermParenCmd::DecodeField(const QString& field)
{
  const qsizetype comma = field.indexOf(QLatin1Char(','));
  // The status digit stands 16 places behind the comma, inside the field.
  if (field.size() != kFieldLength || comma <= 0 || comma + 16 >= kFieldLength)
    return std::nullopt;
  CTextBooking booking;
  booking.card = field.left(comma);
  // The field has a two-digit year, and the century is fixed: "240105" becomes "20240105".
  booking.date = QStringLiteral("20") + field.mid(comma + 1, 6);
  booking.minutes = TwoDigitMinutes(QStringView(field).mid(comma + 8, 2), QStringView(field).mid(comma + 10, 2));
  const QChar status = field.at(comma + 16);
  // Digits alone are not enough for the date: "20240231" passes the digit test and is refused as
  // no calendar day.
  if (!IsAllDigits(booking.card) || !IsAllDigits(booking.date)
      || !QDate::fromString(booking.date, QStringLiteral("yyyyMMdd")).isValid() || booking.minutes < 0
      || !status.isDigit())
    return std::nullopt;
  const int digit = status.digitValue();
  // Status 1 becomes "0" and 2 becomes "1"; 0 stays "0", so the number never goes negative.
  booking.mc = QString::number(digit > 0 ? digit - 1 : digit);
  return booking;
}

// Over TCP the line is drained until a receive times out, otherwise old bytes would be taken for
// the reply to the first command. Each successful opening therefore lasts at least one timeout.
int CTermParenCmd::Open(QString& code)
{
  if (!OpenLine(code, kDefaultPort, true))
    return 0;
  // Whatever the terminal still had to say is read and passed over.
  if (m_bTcp)
    while (Receive(255) != StepTimeout) {
    }
  return 1;
}

// The terminal is told before the line goes down. Whether the command got through does not matter,
// as the line is closed either way.
void CTermParenCmd::Close()
{
  Command("(commclose)");
  CloseLine();
}

int CTermParenCmd::Receive(quint8 maxBytes)
{
  if (m_bTcp)
    return ReceiveSocket(maxBytes, true);
  const int result = CTermBase::Receive(maxBytes);
  Frame[Frame.size() - 1] = '\0';
  return result;
}

bool CTermParenCmd::Command(const QByteArray& command) { return SendText(command); }

// The tables are made ready before the line is opened, since records the terminal has handed over
// could not be fetched again if there were nowhere to store them.
int CTermParenCmd::ReadBookings(QString& code)
{
  StartClock();
  if (!EnsureIntakeTables() || !Open(code))
    return 0;
  const int result = ReadRecords(code);
  Close();
  // Bookings stored before a later failure keep their recalculation.
  return FinishRead(result);
}

int CTermParenCmd::ReadRecords(const QString& code)
{
  // The sysinfo reply is read only to get it out of the way, and its absence is no failure. The
  // next command is the one that must be answered.
  Command(kSysInfo + '\n');
  Receive(255);
  if (!Command("(10000,kqnewdata)\r\n") || Receive(255) == StepTimeout) {
    JournalNoReply(code);
    return 0;
  }
  QByteArray buffer = Reply();
  // Logged raw before anything is decoded, so the bytes are on record whatever becomes of the
  // bookings.
  WriteDataLog(buffer);
  if (buffer.size() == kEmptyReplyLength)
    return 100;
  if (!ReceiveMore(buffer, kHeaderLength)) {
    JournalNoReply(code);
    return 0;
  }
  const int count = LeadingInt(QString::fromLatin1(buffer.mid(15, 5)));
  // The first record starts at 23 and the second at 52, so their booking fields start at 31 and
  // 60.
  qsizetype offset = kHeaderLength;
  // The terminal gave the records away with its reply: one that cannot be
  // stored is journalled whole and the read goes on with the rest.
  int result = 1;
  for (int i = 0; i < count; ++i) {
    // A cancel leaves the remaining records unread, but those already stored still go through
    // FinishRead.
    if (PumpAndCheckCancel())
      return 0;
    if (CommDlg)
      CommDlg->TickBusyIcon(1);
    // A record cut anywhere, its tail too, goes on whole with the next bytes.
    if (buffer.size() - offset < kRecordLength) {
      // With 100 bytes received, the third record starts at 81 and has only 19 of its 29 bytes.
      // These move to the front, and ReceiveMore fetches at least the missing 10.
      buffer = buffer.mid(offset);
      offset = 0;
      if (!ReceiveMore(buffer, kRecordLength)) {
        JournalNoReply(code);
        return 0;
      }
    }
    const QString field = FromCp1252(buffer.mid(offset + 8, kFieldLength));
    if (!StoreRecord(field)) {
      JournalLostRecord(field);
      // Stays 0 for the whole read, even when later records are stored.
      result = 0;
    }
    offset += kRecordLength;
  }
  return result;
}

bool CTermParenCmd::ReceiveMore(QByteArray& buffer, qsizetype wanted)
{
  while (buffer.size() < wanted) {
    // Asks only for the room left of 255 bytes. The callers want 23 or 29, so at most 28 bytes are
    // held here and the difference stays positive and fits a quint8.
    if (Receive(static_cast<quint8>(255 - buffer.size())) == StepTimeout)
      return false;
    const QByteArray more = Reply();
    WriteDataLog(more);
    buffer += more;
  }
  return true;
}

int CTermParenCmd::StoreRecord(const QString& field)
{
  const std::optional<CTextBooking> booking = DecodeField(field);
  // An undecodable field counts as dealt with, so neither the read nor the import fails over it.
  if (!booking) {
    JournalBadRecord(field);
    return 1;
  }
  return StoreTextBooking(*booking);
}

int CTermParenCmd::SendTime(QString& code)
{
  StartClock();
  if (!Open(code))
    return 0;
  QString date, time;
  FormatCurrentDateTime(date, time);
  Command(kSysInfo + "\r\n");
  Receive(255);
  int result = 1;
  // "240105" and "083000" give "(1,setdate,24,1,5)" and "(1,settime,8,30,0)". The time is sent
  // even when the date went unanswered, but one missing reply is enough for the result 0.
  for (const QByteArray& command :
       {"(1,setdate," + ThreeNumbers(date.right(6)) + ")\r\n", "(1,settime," + ThreeNumbers(time) + ")\r\n"}) {
    BytesRead = 0;
    if (!Command(command) || Receive(20) == StepTimeout) {
      JournalNoReply(code);
      result = 0;
    }
  }
  Close();
  return result;
}

// Date, name and balance go in with a single arg call, so a percent sign in a name is not taken
// for a place marker.
QString CTermParenCmd::NoticeText(int card, const QString& date, const QString& name, int balance)
{
  return QStringLiteral("%1,%2,%3Saldo: %4").arg(card).arg(date, PlainName(name), FormatSignedMinutes(balance));
}

int CTermParenCmd::SendNotices(QString& code)
{
  // The notices are put together before the line is opened, so the terminal does not wait during
  // the calculation and is not called at all when there are none. Without a calculation engine
  // each balance is 0.
  TermCode = code;
  const int terminal = LeadingInt(code);
  const QString today = Clock().Today().mid(2);
  const std::unique_ptr<ITermCalcEngine> engine = MakeCalcEngine();
  QStringList notices;
  CDbTable persons;
  if (persons.Open(QStringLiteral("PersStam")))
    for (bool row = persons.First(); row; row = persons.Next()) {
      const int free6 = LeadingInt(persons.GetField(QStringLiteral("Free6")));
      if (free6 != 0 && free6 != -1 && free6 != terminal)
        continue;
      const QString fileNr = persons.GetField(QStringLiteral("FileNr")).trimmed();
      notices << NoticeText(LeadingInt(persons.GetField(QStringLiteral("CardNr"))), today,
                            persons.GetField(QStringLiteral("Name")), engine ? engine->GetSaldoToday(fileNr) : 0);
    }
  persons.Close();
  if (notices.isEmpty() || !Open(code))
    return 0;
  Command(kSysInfo + '\n');
  Receive(255);
  Command("(10000,delnotice)\r");
  Receive(255);
  int sends = 0;
  int result = 1;
  // The index moves on only after an answer, so an unanswered notice is sent again.
  for (qsizetype i = 0; i < notices.size() && result == 1;) {
    PumpAndCheckCancel();
    ++sends;
    if (Command("(10000,addnotice," + ToCp1252(notices[i]) + ")\r\n") && Receive(255) != StepTimeout)
      ++i;
    else if (sends > kNoticeSends)
      result = 0;
  }
  Close();
  return result;
}

int CTermParenCmd::ImportRecordFile()
{
  FileDialogRequest request;
  request.filter = QStringLiteral("Alle Dateien (*.*)|*.*||");
  const QString path = AskFileName(request);
  QFile file(path);
  if (path.isEmpty() || !EnsureIntakeTables() || !file.open(QIODevice::ReadOnly))
    return 0;
  bool allStored = true;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine(kImportLineLength + 1);
    // The field starts at 8, behind "(kqdata" and its comma, as in a received record. StoreRecord
    // stands before the && so that it still runs after an earlier failure. Other lines are passed
    // over.
    if (line.startsWith("(kqdata"))
      allStored = StoreRecord(FromCp1252(line.mid(8, kFieldLength))) && allStored;
  }
  // Closed before the renaming, which Windows can refuse for an open file.
  file.close();
  // Renamed also after a failure: what was stored must not be imported twice.
  QFile::rename(path, path + QStringLiteral("qv"));
  QString lastPerson;
  RunQueuedRecalc(lastPerson, 0);
  ShowMessage(allStored ? QStringLiteral("Daten wurden übernommen!")
                        : QStringLiteral("Nicht alle Daten wurden übernommen! Näheres steht im Protokoll."));
  TermRefreshViews();
  return allStored ? 1 : 0;
}
