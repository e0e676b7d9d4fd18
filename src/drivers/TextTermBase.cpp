/*
 * Carries the line and the storing of bookings for terminals that speak a text protocol. OpenLine
 * decides between TCP and the base's line and records the choice in m_bTcp, which SendText and
 * CloseLine then follow; ReceiveSocket serves the TCP side only. Replies land in the base's Frame
 * and BytesRead. A decoded booking goes through StoreTextBooking, which picks its table by the
 * card's owner and writes it in a transaction.
 */
#include "drivers/TextTermBase.h"

#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "terminals/TermClock.h"

#include <QElapsedTimer>

namespace {
bool IsTwoDigits(QStringView text, int max)
{
  // The digits are checked one by one because toInt alone would also take "+5" or " 5".
  return text.size() == 2 && text[0].isDigit() && text[1].isDigit() && text.toInt() <= max;
}
} // namespace

int TwoDigitMinutes(QStringView hour, QStringView minute)
{
  // "07" and "45" give 465; "24" and "00" give -1, since the hour ends at 23.
  return IsTwoDigits(hour, 23) && IsTwoDigits(minute, 59) ? hour.toInt() * 60 + minute.toInt() : -1;
}

CTextTermBase::CTextTermBase() = default;

int CTextTermBase::OpenLine(QString& code, quint16 defaultPort, bool tcpBeforeConnect)
{
  m_bTcp = false;
  const CTermDefinition definition = LookUpDefinition(code).value_or(CTermDefinition{});
  int port = definition.port;
  if (!Telephon.startsWith(QLatin1String("IP="))) {
    if (!TermCode.isEmpty())
      code = TermCode;
    return CTermBase::Open(code);
  }
  OpenJournal();
  const QDateTime now = Clock().Now();
  WriteLog(QStringLiteral("%1 %2 Initialisiere Terminal %3.\r\n")
             .arg(DateToDisplay(now.toString(QStringLiteral("yyyyMMdd"))),
                  FormatTimeMinutes(now.time().hour() * 60 + now.time().minute(), true), definition.name));
  // A port outside the range would be cut by the cast to 16 bits: 70000 would silently become
  // 4464.
  if (port <= 0 || port > 65535)
    port = defaultPort;
  m_bTcp = tcpBeforeConnect;
  const bool connected =
    m_socket.Connect(Telephon.mid(3).trimmed(), static_cast<quint16>(port), TransportTimings().tcpConnect);
  while (Telephon.endsWith(QLatin1Char(' ')))
    Telephon.chop(1);
  if (!connected) {
    WriteLog(QStringLiteral("Portnr. %1 (%2) lässt sich nicht öffnen !\r\n").arg(port).arg(Telephon));
    WriteLog(QStringLiteral("Initialisierung fehlgeschlagen !\r\n"));
    // A failed attempt leaves no TCP state behind, so a later CloseLine does not take the socket
    // for open. The journal is closed only after both failure lines are written.
    m_bTcp = false;
    CloseJournal();
    return 0;
  }
  m_bTcp = true;
  WriteLog(QStringLiteral("Portnr. %1 (%2) wurde geöffnet !\r\n").arg(port).arg(Telephon));
  return 1;
}

void CTextTermBase::CloseLine()
{
  // The flag tells which line was opened, so it may be reset only after this choice.
  if (m_bTcp) {
    m_socket.Close();
    CloseJournal();
  } else {
    CTermBase::Close();
  }
  m_bTcp = false;
  WriteLog(QStringLiteral("Schnittstelle schließen.\r\n"));
}

bool CTextTermBase::SendText(const QByteArray& text)
{
  if (!m_bTcp)
    return WriteFrame(text);
  // True only once the data was handed over and sent within the time limit; queueing it is not
  // enough.
  return m_socket.AsyncSendBuff(text) && m_socket.WaitSent(TransportTimings().tcpConnect);
}

int CTextTermBase::ReceiveSocket(int room, bool untilQuiet)
{
  BytesRead = 0;
  // Cleared so that nothing of an earlier, longer reply stands behind a shorter new one.
  Frame.fill('\0');
  // The reply is taken as soon as it begins to arrive, not after a fixed
  // pause: a late reply is then still read by the receive it answers.
  m_socket.WaitForData(TransportTimings().replyWait);
  // The last byte of Frame stays out of reach, so a zero always follows the reply.
  room = std::min<int>(room, static_cast<int>(Frame.size()) - 1);
  while (static_cast<int>(BytesRead) < room) {
    const QByteArray piece = m_socket.ReadRaw(room - static_cast<int>(BytesRead));
    if (piece.isEmpty())
      break;
    // As many bytes are replaced as are put in, so Frame keeps its size.
    Frame.replace(static_cast<qsizetype>(BytesRead), piece.size(), piece);
    BytesRead += static_cast<quint32>(piece.size());
    if (!untilQuiet || m_socket.PeerClosed() || !m_socket.WaitForData(TransportTimings().replyGap))
      break;
  }
  if (BytesRead == 0)
    return StepTimeout;
  LastActivity = GetClock();
  // Not the byte count: a reply of 7 bytes would read as a time-out.
  return StepReply;
}

void CTextTermBase::JournalNoReply(const QString& code)
{
  WriteLog(JournalStamp() + QStringLiteral("Kommunikationsfehler Terminal ") + code + QStringLiteral(".\r\n"));
}

void CTextTermBase::JournalBadRecord(const QString& record)
{
  WriteLog(JournalStamp() + QStringLiteral("Fehlerhafter Datensatz nicht gespeichert: ") + record + QStringLiteral("\r\n"));
}

void CTextTermBase::JournalLostRecord(const QString& record)
{
  WriteLog(JournalStamp() + QStringLiteral("Datensatz konnte nicht gespeichert werden: ") + record + QStringLiteral("\r\n"));
}

FieldValues CTextTermBase::TextBookingRow(const CTextBooking& booking) const
{
  return {{QStringLiteral("Id"), 31},         {QStringLiteral("Date"), booking.date},
          {QStringLiteral("Time"), booking.minutes}, {QStringLiteral("Sft"), 0},
          {QStringLiteral("Mc"), booking.mc}, {QStringLiteral("GsTn"), TermCode},
          {QStringLiteral("GtTn"), 0}};
}

QString CTextTermBase::TextBookingTable(const CTextBooking& booking)
{
  QString card = booking.card;
  QString person;
  int inJob = 0;
  FindCardOwner(TrimLeadingZeros(card), person, inJob);
  // A booking of 20240305 with a known owner goes to bk202403.
  return person.isEmpty() ? QStringLiteral("Badbooks") : QStringLiteral("bk") + booking.date.left(6);
}

int CTextTermBase::StoreTextBooking(const CTextBooking& booking)
{
  CDbTable target;
  if (!OpenOrCreateTable(target, TextBookingTable(booking)) || !EnsureIntakeTables())
    return 0;
  // The table was opened only to make sure it exists before the transaction starts; the row is
  // written through StoreBookingRow.
  target.Close();
  return RunInTransaction([&] { return StoreBookingRow(booking.card, booking.date, TextBookingRow(booking)) != 0; })
           ? 1
           : 0;
}
