/*
 * Wraps a TCP socket in blocking calls, each waiting for a limited time. ConnectTo needs a closed
 * socket and a numeric address, which ResolveHost can supply from a name. Send returns after its
 * bytes have left the socket's buffer, and ReadLine takes one line and leaves what follows for the
 * next call.
 */
#include "statistics/SmtpSocket.h"

#include <QHostAddress>
#include <QHostInfo>
#include <algorithm>

CSmtpSocket::~CSmtpSocket() { Close(); }

int CSmtpSocket::ConnectTo(int port, const QString& address)
{
  if (IsOpen())
    return 1;
  m_socket.connectToHost(QHostAddress(address), static_cast<quint16>(port));
  if (m_socket.waitForConnected(kSocketTimeoutMs))
    return 0;
  const bool noSocket = m_socket.error() == QAbstractSocket::SocketResourceError;
  // Returns the socket to the unconnected state, so that a later ConnectTo is not refused as
  // already open.
  m_socket.abort();
  return noSocket ? 2 : 3;
}

void CSmtpSocket::Close()
{
  if (m_socket.state() != QAbstractSocket::UnconnectedState) {
    m_socket.disconnectFromHost();
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
      m_socket.waitForDisconnected(kSocketTimeoutMs);
  }
  m_socket.abort();
}

qint64 CSmtpSocket::Send(const QByteArray& bytes)
{
  if (m_socket.state() != QAbstractSocket::ConnectedState || m_socket.write(bytes) != bytes.size())
    return -1;
  // write() only fills Qt's buffer; the loop waits until it has been emptied.
  while (m_socket.bytesToWrite() > 0)
    if (!m_socket.waitForBytesWritten(kSocketTimeoutMs))
      return -1;
  return bytes.size();
}

int CSmtpSocket::ReadLine(QByteArray& line, int timeoutSeconds)
{
  line.clear();
  while (line.size() < kMaxLineBytes) {
    if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(timeoutSeconds * 1000))
      break;
    // Peeking leaves bytes beyond the line end in the socket for the next reply line.
    const QByteArray waiting = m_socket.peek(kMaxLineBytes - line.size());
    // The CR may have come with the previous read and the LF only now.
    const qsizetype end = (line + waiting).indexOf("\r\n", std::max<qsizetype>(0, line.size() - 1));
    if (end >= 0) {
      // end counts from the start of line: with 10 bytes held, the last a CR, end is 9 and one
      // byte, the LF, is read.
      line += m_socket.read(end + 2 - line.size());
      break;
    }
    line += m_socket.read(waiting.size());
  }
  return static_cast<int>(line.size());
}

bool CSmtpSocket::IsConnected()
{
  if (m_socket.state() != QAbstractSocket::ConnectedState)
    return false;
  // Lets the socket notice that the peer closed; waiting bytes stay readable.
  if (m_socket.bytesAvailable() == 0)
    m_socket.waitForReadyRead(0);
  return m_socket.state() == QAbstractSocket::ConnectedState;
}

bool CSmtpSocket::IsOpen() const { return m_socket.state() != QAbstractSocket::UnconnectedState; }

int CSmtpSocket::ResolveHost(const QString& name, QString& address)
{
  // Without an "@" lastIndexOf gives -1, so the whole name is used.
  const QHostInfo info = QHostInfo::fromName(name.mid(name.lastIndexOf(QLatin1Char('@')) + 1));
  for (const QHostAddress& candidate : info.addresses())
    if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
      address = candidate.toString();
      return 0;
    }
  return 2;
}
