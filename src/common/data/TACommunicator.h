#pragma once
// The program's local TCP communicator. The main window listens on the
// loopback address for lines from its neighbours on the same computer;
// the booking and terminal functions tell the receivers on the other two
// local ports that data changed. Only the loopback address is used, so
// nothing outside the computer reaches a listener or a notice.

#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

// The three local ports; each is a setting of the application profile with
// the system's number as default.
enum class LocalPort {
  BookingServer, // 1000: the booking server's messages of a terminal
  Listener,      // 1001: the main window's listener
  ChangeNotice,  // 1003: the receiver of "changed"
};
uint16_t LocalPortNumber(LocalPort port);
// The profile key of the port ("LocalPorts/Listener" ...).
QString LocalPortKey(LocalPort port);
// Whether the profile sets the port (else the standard number applies).
bool LocalPortIsSet(LocalPort port);

class COXTACommunicator : public QObject {
  Q_OBJECT
public:
  // The stream buffer size; callers give 4096.
  explicit COXTACommunicator(int bufferSize = 4096, QObject* parent = nullptr);
  ~COXTACommunicator() override;

  // Port 0 makes a client socket; any other port a listener on the
  // loopback address with a backlog of 5. False when it cannot be bound.
  virtual bool Create(uint16_t port);
  // A client connects to the loopback address, waiting at most timeoutMs.
  bool Connect(uint16_t port, int timeoutMs);
  // The text and a line feed on the connection; the number of bytes sent,
  // -1 without a connection.
  virtual int SendLine(const QString& text);
  // Writes bytes and waits until they left; false without a connection.
  bool SendBytes(const QByteArray& bytes, int timeoutMs);
  void Close();

  bool IsListening() const;
  uint16_t Port() const { return m_nPort; }
  // The port really bound (differs from Port() when the setting is 0).
  uint16_t BoundPort() const;
  QString ErrorText() const { return m_strError; }

signals:
  // A line arrived at the listener, without its line feed.
  void LineReceived(const QString& line);

protected:
  // A client of the listener sent data: one line is read and compared with
  // "newBookings"; nothing else follows.
  virtual void OnClientReceive(QTcpSocket* client);

private:
  void OnNewConnection();

  int m_nBufferSize;
  uint16_t m_nPort = 0;
  QString m_strError;
  QPointer<QTcpServer> m_pServer;
  QPointer<QTcpSocket> m_pSocket;
};

// Notices to the local receivers: one message with one text element, sent
// when a connection comes within 100 ms. False when nothing was sent; the
// caller decides what to report.
bool SendLocalNotice(LocalPort port, const QString& text);
// "changed" to port 1003.
bool SendChangedNotice();
// "SD_MSG" and a terminal's message to port 1000.
bool SendBookingServerMessage(const QString& message);
