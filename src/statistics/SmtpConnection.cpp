/*
 * Runs an unauthenticated mail dialogue over the blocking socket, one command and one reply at a
 * time. Connect has to succeed before anything is sent. SendMime writes a message to a temporary
 * file and passes it as an attachment to SendAll, which walks the address lists through SendEach,
 * and SendOne carries out one transaction per address. The first failure ends the run; m_step and
 * m_nLastReply then tell where the dialogue stopped. Lines in m_headers are shared by the
 * transactions until they are cleared, so SendMime takes its own lines out again.
 */
#include "statistics/SmtpConnection.h"

#include "common/format/DateUtil.h"
#include "platform/TextCodec.h"
#include "statistics/MimeMessage.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <initializer_list>

namespace {
constexpr int kReplyTimeoutSeconds = 20;
constexpr int kMaxBodyPiece = 255;
constexpr qint64 kAttachmentPiece = 256;
constexpr unsigned long kListPauseMs = 500;

bool IsPositive(int code) { return code >= 200 && code <= 299; }

// The code of a reply line: its leading digits.
int LeadingNumber(const QByteArray& line)
{
  // "250-SIZE" gives 250. A line without a leading digit gives 0, which no check accepts.
  qsizetype digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
    ++digits;
  return line.left(digits).toInt();
}

bool HasLineBreak(std::initializer_list<const QString*> texts)
{
  return std::any_of(texts.begin(), texts.end(), [](const QString* text) {
    return text->contains(QLatin1Char('\r')) || text->contains(QLatin1Char('\n'));
  });
}

// setAddress also accepts IPv6 text, so the protocol is checked as well.
bool IsDottedIpv4(const QString& text)
{
  QHostAddress address;
  return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol;
}
} // namespace

CSmtpConnection::~CSmtpConnection() { ClearHeaders(); }

int CSmtpConnection::Connect(const QString& server, const QString& ownHost, int port)
{
  // ConnectTo refuses an open socket, so an earlier connection has to be closed first.
  Disconnect();
  m_step = SmtpStep::Connect;
  m_nLastReply = 0;
  QString address = server;
  if (!IsDottedIpv4(server) && ResolveHost(server, address) != 0)
    return SmtpServerUnknown;
  if (ConnectTo(port, address) != 0)
    return SmtpConnectFailed;
  // The greeting has to be read here, or it would be taken for the reply to "HELO".
  ReadReply(kReplyTimeoutSeconds); // the greeting; its code is not checked
  return IsPositive(Command("HELO " + ToCp1252(ownHost))) ? SmtpConnected : SmtpHeloRefused;
}

void CSmtpConnection::Disconnect()
{
  if (IsOpen())
    Send("Quit\r\n");
  Close();
}

int CSmtpConnection::SendOne(const QString& recipient, const QString& toText, const QString& sender,
                             const QString& subject, const QString& body, const QString& ccList,
                             const QStringList& attachments)
{
  if (!IsConnected())
    return SmtpNotConnected;
  const QByteArray bodyBytes = ToCp1252(body);
  // The attachments are opened before the first command, so an unreadable one fails before the
  // server has heard of the mail. SendData opens them again to send them.
  qint64 total = bodyBytes.size();
  for (const QString& path : attachments) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return SmtpAttachmentUnreadable;
    total += file.size();
  }
  QString address;
  if (!ExtractAddress(recipient, address))
    return SmtpRecipientTooShort;
  if (HasLineBreak({&recipient, &toText, &sender, &subject, &ccList}))
    return SmtpLineBreakInText;

  m_step = SmtpStep::Sender;
  if (!IsPositive(Command("MAIL from:<" + ToCp1252(sender) + ">")))
    return SmtpSenderRefused;
  m_step = SmtpStep::Recipient;
  if (!IsPositive(Command("RCPT to:<" + ToCp1252(address) + ">")))
    return SmtpRecipientRefused;
  m_step = SmtpStep::Data;
  // 354 asks for the data. It lies outside the 2xx range of IsPositive and is compared directly.
  if (Command("DATA") != 354)
    return SmtpDataRefused;
  Send(HeaderBlock(toText, sender, subject, ccList));
  // After a failure the end marker is not sent, so the server does not hold a complete mail and
  // still expects data. Another transaction needs a new Connect first.
  if (const int sent = SendData(bodyBytes, attachments, total))
    return sent;
  // The leading CR LF puts the dot on a line of its own even when the data does not end with a
  // line break.
  Send("\r\n.\r\n");
  m_step = SmtpStep::DataEnd;
  if (!IsPositive(ReadReply(kReplyTimeoutSeconds)))
    return SmtpSenderRefused;
  // The hook's answer is ignored here: the server has already accepted the mail.
  OnProgress(total, total);
  return SmtpAccepted;
}

int CSmtpConnection::SendAll(const QString& toList, const QString& sender, const QString& subject,
                             const QString& body, const QString& ccList, const QString& bccList,
                             const QStringList& attachments)
{
  // Without a To text, each mail of this list shows just its own recipient. The cc and bcc mails
  // below show the whole To list instead.
  int result = SendEach(toList, std::nullopt, sender, subject, body, ccList, attachments);
  for (const QString* list : {&ccList, &bccList}) {
    // Tested before the pause, so an empty list or an earlier failure costs no waiting time.
    if (result != SmtpAccepted || GetToken(*list, 0).isEmpty())
      continue;
    QThread::msleep(kListPauseMs);
    result = SendEach(*list, toList, sender, subject, body, ccList, attachments);
  }
  return result;
}

int CSmtpConnection::SendEach(const QString& list, const std::optional<QString>& toText, const QString& sender,
                              const QString& subject, const QString& body, const QString& ccList,
                              const QStringList& attachments)
{
  int result = SmtpAccepted;
  QString address;
  for (int i = 0; result == SmtpAccepted && !(address = GetToken(list, i)).isEmpty(); ++i)
    result = SendOne(address, toText.value_or(address), sender, subject, body, ccList, attachments);
  return result;
}

int CSmtpConnection::SendMime(const QString& toList, const QString& sender, const QString& subject,
                              const QString& body, const QString& ccList, CMimeMessage& message)
{
  // The file is removed when this object is destroyed, so the object has to live until SendAll has
  // returned.
  QTemporaryFile mimeFile(QDir::tempPath() + QStringLiteral("/MIMEXXXXXX"));
  if (!mimeFile.open())
    return SmtpNoMimeFile;
  // Closing keeps the file and its name; WriteTo then opens it by name.
  mimeFile.close();
  const int written = message.WriteTo(mimeFile.fileName());
  if (written == -1) // no part: the body goes alone
    return SendAll(toList, sender, subject, body, ccList, QString(), {});
  if (written != 0)
    return SmtpNoMimeFile;

  // Headers the caller added earlier come first in the list and survive the resize after sending.
  const qsizetype ownHeaders = m_headers.size();
  QByteArray line;
  for (int i = 0; message.GetHeader(i, line) == 0; ++i)
    AddHeader(QString::fromLatin1(line));
  const int result = SendAll(toList, sender, subject, body, ccList, QString(), {mimeFile.fileName()});
  // The message's lines describe this message only.
  m_headers.resize(ownHeaders);
  return result;
}

void CSmtpConnection::AddHeader(const QString& text)
{
  // CR LF is tested before the single characters so that both go. HeaderBlock adds the line end
  // again.
  QByteArray line = ToCp1252(text);
  if (line.endsWith("\r\n"))
    line.chop(2);
  else if (line.endsWith('\r') || line.endsWith('\n'))
    line.chop(1);
  m_headers.append(line);
}

void CSmtpConnection::ClearHeaders() { m_headers.clear(); }

bool CSmtpConnection::OnProgress(qint64, qint64) { return true; }

QString CSmtpConnection::GetToken(const QString& list, int index)
{
  // Empty parts are skipped before counting: in "a,,b" index 1 is "b" and index 2 gives the empty
  // text that ends the callers' loops.
  const QStringList tokens = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
  return index < tokens.size() ? tokens[index] : QString();
}

bool CSmtpConnection::ExtractAddress(const QString& text, QString& address)
{
  if (text.size() < 3)
    return false;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('"'))
      quoted = !quoted;
    else if (text[i] == QLatin1Char('<') && !quoted) {
      const qsizetype end = text.indexOf(QLatin1Char('>'), i + 1);
      address = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
      return true;
    }
  }
  address = text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
  return true;
}

QByteArray CSmtpConnection::MakeDateHeader(const QDateTime& utc)
{
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Converted before the date and time are taken apart, so that the day also fits the fixed
  // "+0000". The date has to be valid because its month indexes the table.
  const QDateTime time = utc.toUTC();
  const QDate d = time.date();
  const QTime t = time.time();
  return QString::asprintf("%2.2d %s %d %2.2d:%2.2d:%2.2d %s", d.day(), kMonths[d.month() - 1], d.year(),
                           t.hour(), t.minute(), t.second(), "+0000")
    .toLatin1();
}

int CSmtpConnection::ReadReply(int timeoutSeconds)
{
  // Stays 1 when no line arrives, which neither the 2xx check nor the 354 check accepts.
  int code = 1;
  bool continued = false;
  bool atLineStart = true;
  QByteArray line;
  // For "250-first" and "250 last" the hyphen keeps the loop going, and the second line ends it.
  // The code of the last line read is the one returned.
  while (ReadLine(line, timeoutSeconds) > 0) {
    // A line longer than the buffer goes on in the next read; its rest holds no code.
    if (atLineStart) {
      code = LeadingNumber(line);
      continued = line.size() > 3 && line[3] == '-';
    }
    atLineStart = line.endsWith("\r\n");
    if (!atLineStart && line.size() < kMaxLineBytes)
      break; // the line stopped short: time-out or closed
    // Lines that have already arrived are read too, without waiting, so that they are not mistaken
    // for the reply to the next command.
    const bool moreWaiting = m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(0);
    if (atLineStart && !continued && !moreWaiting)
      break;
  }
  m_nLastReply = code;
  return code;
}

int CSmtpConnection::Command(const QByteArray& line)
{
  Send(line + "\r\n");
  return ReadReply(kReplyTimeoutSeconds);
}

QByteArray CSmtpConnection::HeaderBlock(const QString& toText, const QString& sender, const QString& subject,
                                        const QString& ccList) const
{
  QByteArray block = "From: " + ToCp1252(sender) + "\r\nTo: " + ToCp1252(toText) + "\r\nSubject: " +
                     ToCp1252(subject) + "\r\nDate: " + MakeDateHeader(CurrentLocalDateTime()) + "\r\n";
  // Each cc address gets its own line. The bcc list is not passed in, so those addresses do not
  // appear in the headers.
  QString cc;
  for (int i = 0; !(cc = GetToken(ccList, i)).isEmpty(); ++i)
    block += "cc: " + ToCp1252(cc) + "\r\n";
  for (const QByteArray& line : m_headers)
    block += line + "\r\n";
  return block + "\r\n";
}

int CSmtpConnection::SendData(const QByteArray& body, const QStringList& attachments, qint64 total)
{
  const int pieceSize = BodyPieceSize();
  // The body follows the blank line after the headers, so a dot as its first byte already starts a
  // line.
  char previous = '\n';
  qsizetype at = 0;
  // The last piece is left for after the loop: 600 bytes in pieces of 255 go as 255, 255 and 90.
  // An empty body skips the loop.
  for (; body.size() - at > pieceSize; at += pieceSize) {
    if (!SendStuffed(body.mid(at, pieceSize), previous))
      return SmtpSendFailed;
    if (!OnProgress(at + pieceSize - 1, total))
      return SmtpCancelled;
  }
  if (!SendStuffed(body.mid(at), previous))
    return SmtpSendFailed;
  // Counts the bytes of body and files without doubled dots and separating blank lines, just as
  // SendOne computed the total.
  qint64 sent = body.size();
  if (!OnProgress(sent, total))
    return SmtpCancelled;

  for (const QString& path : attachments) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return SmtpAttachmentUnreadable;
    if (Send("\r\n\r\n") < 0)
      return SmtpSendFailed;
    previous = '\n';
    while (!file.atEnd()) {
      const QByteArray piece = file.read(kAttachmentPiece);
      // An empty piece before the end of the file means a read error; going on would loop without
      // progress.
      if (piece.isEmpty())
        return SmtpAttachmentUnreadable;
      if (!SendStuffed(piece, previous))
        return SmtpSendFailed;
      sent += piece.size();
      // Stopping part-way would leave a truncated file for the server to accept.
      if (!OnProgress(sent, total))
        return SmtpCancelled;
    }
  }
  return SmtpAccepted;
}

// A "." that starts a line is doubled, in the body and in the attachments
// alike: a line holding only "." would end the data early and the rest would
// reach the server as commands. The server removes the extra dot again.
bool CSmtpConnection::SendStuffed(const QByteArray& bytes, char& previous)
{
  QByteArray out;
  out.reserve(bytes.size() + 8);
  for (const char c : bytes) {
    // The previous byte is carried from piece to piece, so a line break ending one piece and a dot
    // starting the next are still recognised.
    if (c == '.' && (previous == '\r' || previous == '\n'))
      out += '.';
    out += c;
    previous = c;
  }
  return out.isEmpty() || Send(out) == out.size();
}

int CSmtpConnection::BodyPieceSize()
{
  // An option that cannot be read converts to 0 and gives the 255-byte limit.
  const int size = m_socket.socketOption(QAbstractSocket::SendBufferSizeSocketOption).toInt();
  return size > 0 ? std::min(size, kMaxBodyPiece) : kMaxBodyPiece;
}
