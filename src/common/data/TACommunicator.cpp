/*
 * Wraps loopback TCP in an object that is either a client or a listener, as the port given to
 * Create() decides. A client calls Create(0), Connect() and then SendLine() or SendBytes(), which
 * block with time limits. A listener works through Qt signals and so needs an event loop; each
 * complete line it receives goes out as LineReceived. SendLocalNotice() runs the whole client path
 * for one message, and the two notices at the end build on it.
 */
#include "common/data/TACommunicator.h"

#include "common/data/CommMsg.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
constexpr int kConnectWaitMs = 100;
constexpr int kBacklog = 5;

struct PortSetting {
  const char* key;
  uint16_t standard;
};

PortSetting Setting(LocalPort port)
{
  switch (port) {
  case LocalPort::BookingServer:
    return {"LocalPorts/BookingServer", 1000};
  case LocalPort::Listener:
    return {"LocalPorts/Listener", 1001};
  // Leaves the switch for the return below, which also serves any value without a case.
  case LocalPort::ChangeNotice:
    break;
  }
  return {"LocalPorts/ChangeNotice", 1003};
}
} // namespace

QString LocalPortKey(LocalPort port) { return QString::fromLatin1(Setting(port).key); }

bool LocalPortIsSet(LocalPort port) { return ApplicationProfile()->contains(LocalPortKey(port)); }

uint16_t LocalPortNumber(LocalPort port)
{
  const PortSetting setting = Setting(port);
  bool ok = false;
  const uint value = ApplicationProfile()->value(LocalPortKey(port), setting.standard).toUInt(&ok);
  // A setting that is no number or exceeds 65535, such as "abc" or 70000, gives the standard port;
  // 0 is kept.
  return ok && value <= 65535 ? static_cast<uint16_t>(value) : setting.standard;
}

COXTACommunicator::COXTACommunicator(int bufferSize, QObject* parent)
    : QObject(parent)
    , m_nBufferSize(bufferSize)
{
}

COXTACommunicator::~COXTACommunicator() { Close(); }

bool COXTACommunicator::Create(uint16_t port)
{
  // Closing first allows a second Create() on the object and keeps it from holding a server and a
  // client socket together.
  Close();
  m_nPort = port;
  m_strError.clear();
  if (port == 0) {
    m_pSocket = new QTcpSocket(this);
    m_pSocket->setReadBufferSize(m_nBufferSize);
    return true;
  }
  m_pServer = new QTcpServer(this);
  m_pServer->setListenBacklogSize(kBacklog);
  connect(m_pServer, &QTcpServer::newConnection, this, &COXTACommunicator::OnNewConnection);
  if (m_pServer->listen(QHostAddress::LocalHost, port))
    return true;
  // The text must be copied before Close() deletes the server.
  m_strError = m_pServer->errorString();
  Close();
  return false;
}

bool COXTACommunicator::Connect(uint16_t port, int timeoutMs)
{
  if (!m_pSocket)
    return false;
  m_pSocket->connectToHost(QHostAddress::LocalHost, port);
  if (m_pSocket->waitForConnected(timeoutMs))
    return true;
  m_strError = m_pSocket->errorString();
  // Resets the socket at once, so that Connect() can be called on it again.
  m_pSocket->abort();
  return false;
}

int COXTACommunicator::SendLine(const QString& text)
{
  const QByteArray line = ToCp1252(text) + '\n';
  // The count includes the line feed: "ab" gives 3.
  return SendBytes(line, kConnectWaitMs) ? int(line.size()) : -1;
}

bool COXTACommunicator::SendBytes(const QByteArray& bytes, int timeoutMs)
{
  if (!m_pSocket || m_pSocket->state() != QAbstractSocket::ConnectedState)
    return false;
  if (m_pSocket->write(bytes) != bytes.size())
    return false;
  // write() only queues the bytes; the loop hands them to the system. The limit holds for each
  // wait, not for the whole, and success does not mean that the receiver has read them.
  while (m_pSocket->bytesToWrite() > 0) {
    if (!m_pSocket->waitForBytesWritten(timeoutMs))
      return false;
  }
  return true;
}

void COXTACommunicator::Close()
{
  if (m_pSocket) {
    m_pSocket->disconnectFromHost(); // a closing handshake: what was sent stays readable
    // The QPointer becomes null with the delete, so a further Close(), such as the destructor's,
    // finds nothing to do.
    delete m_pSocket.data();
  }
  if (m_pServer) {
    m_pServer->close();
    delete m_pServer.data();
  }
}

bool COXTACommunicator::IsListening() const { return m_pServer && m_pServer->isListening(); }

uint16_t COXTACommunicator::BoundPort() const { return IsListening() ? m_pServer->serverPort() : 0; }

void COXTACommunicator::OnNewConnection()
{
  // One signal may stand for several waiting connections, so all are taken.
  while (QTcpSocket* client = m_pServer->nextPendingConnection()) {
    // The socket comes as a child of the server and would be deleted with it in Close(); as a
    // child of the communicator it outlives the server.
    client->setParent(this);
    client->setReadBufferSize(m_nBufferSize);
    connect(client, &QTcpSocket::readyRead, this, [this, client] { OnClientReceive(client); });
    // The deletion is deferred because the socket is still emitting its signal at this point.
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
  }
}

// A neighbour says "newBookings" when a terminal stored bookings; the window
// takes no action on it, so a line is only announced.
void COXTACommunicator::OnClientReceive(QTcpSocket* client)
{
  // An incomplete line stays in the socket's buffer until more data arrives.
  while (client->canReadLine()) {
    QByteArray line = client->readLine();
    // canReadLine() ensures that the last byte is the line feed; a carriage return before it would
    // stay.
    line.chop(1);
    emit LineReceived(DecodeExternalText(line));
  }
}

bool SendLocalNotice(LocalPort port, const QString& text)
{
  COXTACommunicator communicator;
  // The 100 ms limit applies to the connection here and again to each wait while sending.
  if (!communicator.Create(0) || !communicator.Connect(LocalPortNumber(port), kConnectWaitMs))
    return false;
  COXCommMsg message;
  message.AddText(text);
  const bool sent = communicator.SendBytes(message.Write(), kConnectWaitMs);
  communicator.Close();
  return sent;
}

bool SendChangedNotice() { return SendLocalNotice(LocalPort::ChangeNotice, QStringLiteral("changed")); }

bool SendBookingServerMessage(const QString& message)
{
  return SendLocalNotice(LocalPort::BookingServer, QStringLiteral("SD_MSG") + message);
}
