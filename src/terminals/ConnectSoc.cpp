#include "terminals/ConnectSoc.h"

#include "platform/MessageBox.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <sys/socket.h>

namespace {
// Waits of the socket's own blocking calls, in slices, so that a long wait
// still notices every notice on the way.
constexpr int kSliceMs = 20;
} // namespace

CConnectSoc::CConnectSoc(Replies replies) : m_replies(replies)
{
  QObject::connect(&m_socket, &QTcpSocket::bytesWritten, &m_socket, [this](qint64) { OnSend(0); });
  QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] {
    if (m_replies == Replies::Messages)
      OnReceive(0);
  });
  QObject::connect(&m_socket, &QTcpSocket::disconnected, &m_socket, [this] { OnClose(0); });
  QObject::connect(&m_socket, &QTcpSocket::errorOccurred, &m_socket, [this](QAbstractSocket::SocketError error) {
    if (IsSending() && error != QAbstractSocket::SocketTimeoutError)
      SendFailed(static_cast<int>(error));
  });
}

// The socket's last notices must not reach an object that is going.
CConnectSoc::~CConnectSoc()
{
  QObject::disconnect(&m_socket, nullptr, nullptr, nullptr);
  m_socket.abort();
}

bool CConnectSoc::Connect(const QString& host, quint16 port, int timeoutMs)
{
  m_bPeerClosed = false;
  m_bSendFailed = false;
  m_socket.connectToHost(host, port);
  const bool connected = m_socket.waitForConnected(timeoutMs);
  OnConnect(connected ? 0 : static_cast<int>(m_socket.error()) + 1);
  if (!connected)
    m_socket.abort();
  return m_bConnected;
}

void CConnectSoc::OnConnect(int error) { m_bConnected = error == 0; }

void CConnectSoc::Close()
{
  if (m_socket.state() == QAbstractSocket::ConnectedState) {
    m_socket.flush();
    ::shutdown(static_cast<int>(m_socket.socketDescriptor()), SHUT_WR);
  }
  m_socket.abort();
  m_bConnected = false;
  m_nBytesToSend = m_nBytesSent = m_nHandedOver = 0;
}

void CConnectSoc::OnClose(int /*error*/)
{
  // What arrived before the close is still read: raw readers take it later,
  // the assembly takes it now.
  if (m_replies == Replies::Messages)
    OnReceive(0);
  m_bConnected = false;
  m_bPeerClosed = true;
  if (IsSending())
    SendFailed(static_cast<int>(QAbstractSocket::RemoteHostClosedError));
}

bool CConnectSoc::AsyncSendBuff(const QByteArray& data)
{
  if (!m_bConnected)
    return false;
  if (m_nBytesToSend != 0 || data.size() > kMaxPayload) {
    ShowMessage(QStringLiteral("CConnectSoc::AsyncSendBuff() can't accept more data\n"));
    return false;
  }
  qToBigEndian(static_cast<quint32>(data.size()), m_sendBuffer.data());
  std::copy(data.begin(), data.end(), m_sendBuffer.begin() + kHeaderSize);
  m_nBytesToSend = data.size() + kHeaderSize;
  m_nBytesSent = 0;
  m_nHandedOver = 0;
  m_bSendFailed = false;
  FlushSendBuffer();
  return !m_bSendFailed;
}

// The socket keeps what the system does not take at once and writes it when
// the line can take more; bytes sent counts what the system took.
void CConnectSoc::FlushSendBuffer()
{
  if (m_nHandedOver < m_nBytesToSend) {
    const qint64 taken = Send(m_sendBuffer.data() + m_nHandedOver, m_nBytesToSend - m_nHandedOver);
    if (taken < 0) {
      SendFailed(static_cast<int>(m_socket.error()));
      return;
    }
    m_nHandedOver += taken;
  }
  m_socket.flush();
  m_nBytesSent = m_nHandedOver - m_socket.bytesToWrite();
  if (m_nBytesSent >= m_nBytesToSend)
    m_nBytesToSend = m_nBytesSent = m_nHandedOver = 0;
}

void CConnectSoc::OnSend(int /*error*/)
{
  if (m_bConnected && IsSending())
    FlushSendBuffer();
}

// The sender is idle again so that the driver can go on (or close); the
// failure is reported to the one who waits for the message.
void CConnectSoc::SendFailed(int error)
{
  const QString text = QStringLiteral("Server Socket failed to send: %1").arg(error);
  m_nBytesToSend = m_nBytesSent = m_nHandedOver = 0;
  m_bSendFailed = true;
  m_bConnected = false;
  m_socket.abort();
  ShowMessage(text);
}

bool CConnectSoc::WaitSent(int timeoutMs)
{
  QElapsedTimer elapsed;
  elapsed.start();
  while (IsSending() && !m_bSendFailed && elapsed.elapsed() < timeoutMs) {
    if (!m_socket.waitForBytesWritten(kSliceMs))
      OnSend(0);
  }
  return !IsSending() && !m_bSendFailed;
}

void CConnectSoc::Pump(int milliseconds)
{
  QElapsedTimer elapsed;
  elapsed.start();
  for (qint64 left = milliseconds; left > 0; left = milliseconds - elapsed.elapsed()) {
    const int slice = static_cast<int>(std::min<qint64>(left, kSliceMs));
    if (m_socket.state() != QAbstractSocket::ConnectedState)
      QThread::msleep(static_cast<unsigned long>(slice));
    else
      m_socket.waitForReadyRead(slice);
  }
}

bool CConnectSoc::WaitForData(int milliseconds)
{
  QElapsedTimer elapsed;
  elapsed.start();
  while (m_socket.bytesAvailable() == 0) {
    const qint64 left = milliseconds - elapsed.elapsed();
    if (left <= 0)
      return false;
    Pump(static_cast<int>(std::min<qint64>(left, kSliceMs)));
  }
  return true;
}

QByteArray CConnectSoc::ReadRaw(int maxBytes) { return m_socket.read(maxBytes); }

qint64 CConnectSoc::Send(const char* data, qint64 length) { return m_socket.write(data, length); }

qint64 CConnectSoc::Receive(char* buffer, qint64 length) { return m_socket.read(buffer, length); }

QByteArray CConnectSoc::Message() const
{
  return QByteArray(m_receiveArea.data(), static_cast<qsizetype>(m_nMessageLength));
}

void CConnectSoc::OnReceive(int /*error*/)
{
  while (!m_bReceiverStopped && ReceiveStep()) {
  }
}

bool CConnectSoc::ReceiveStep()
{
  // A socket closed on our side has nothing more to read.
  if (!m_socket.isOpen())
    return false;
  // Payload beyond the area is read into a scratch buffer and dropped.
  std::array<char, 512> scratch{};
  const quint32 wanted = m_nExpected - m_nReceived;
  char* target = m_receiveArea.data() + m_nReceived;
  qint64 room = wanted;
  if (!m_bHeaderPhase && m_nExpected > kMaxPayload) {
    target = scratch.data();
    room = std::min<qint64>(wanted, static_cast<qint64>(scratch.size()));
  }
  const qint64 got = room == 0 ? 0 : Receive(target, room);
  if (got < 0) {
    m_nReceived = m_nExpected;
    m_bReceiverStopped = true;
    ShowMessage(QStringLiteral("Socket Error. Unable to read data."));
    return false;
  }
  m_nReceived += static_cast<quint32>(got);
  if (m_nReceived == m_nExpected) {
    PhaseComplete();
    return true;
  }
  return got > 0;
}

void CConnectSoc::PhaseComplete()
{
  m_nReceived = 0;
  if (m_bHeaderPhase) {
    m_nExpected = qFromBigEndian<quint32>(m_receiveArea.data());
    m_nMessageLength = 0;
    m_receiveArea[0] = '\0';
    m_bHeaderPhase = false;
    if (m_nExpected != 0)
      return;
    // An empty message: nothing to wait for.
  }
  const quint32 length = m_nExpected;
  m_nExpected = kHeaderSize;
  m_bHeaderPhase = true;
  if (length > kMaxPayload) {
    if (onDropped)
      onDropped(length);
    return;
  }
  m_nMessageLength = length;
  m_receiveArea[length] = '\0';
  if (onMessage)
    onMessage(Message());
}
