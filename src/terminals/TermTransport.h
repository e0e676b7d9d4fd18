#pragma once
// The line to one terminal: a serial port (with or without a modem) or a TCP
// connection. The native protocol writes whole frames and reads replies with
// the time-outs of a serial port: a read ends at its byte count, when no
// byte follows the last one within the interval, or at the total time-out.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

// Milliseconds, as a serial port's time-out record holds them.
struct CPortTimeouts {
  int readInterval = 0;
  int readTotalMultiplier = 0;
  int readTotalConstant = 0;
  int writeTotalMultiplier = 0;
  int writeTotalConstant = 0;
};

// Every wait of the transports in one table, so that tests can scale it down.
struct CTransportTimings {
  int readInterval = 100;
  int readTotalMultiplier = 200;
  int readTotalConstant = 1000;
  int writeTotalMultiplier = 1;
  int writeTotalConstant = 100;
  int second = 1000;        // one second of TimeoutSeconds, ConnectTimeout, RetryPause
  int tcpConnect = 10000;   // the socket's blocking calls
  int pollPause = 100;      // before each read of the booking poll
  int replyWait = 200;      // text terminals over TCP: the wait for a reply
  int replyGap = 100;       // and for each further piece of it

  CPortTimeouts Initial() const;
};

CTransportTimings& TransportTimings();

class ITermTransport {
public:
  virtual ~ITermTransport() = default;
  // Writes the bytes whole; false when the line refused them.
  virtual bool Write(const QByteArray& bytes) = 0;
  // Reads up to count bytes under the time-outs; empty after a time-out.
  virtual QByteArray Read(int count) = 0;
  virtual void SetTimeouts(const CPortTimeouts& timeouts) = 0;
  virtual CPortTimeouts Timeouts() const = 0;
  // Asked again and again while a read waits; true ends the read with what it has.
  virtual void SetCancelCheck(std::function<bool()> /*cancelled*/) {}
};

// Reads from a device by the rules of a serial port's read time-outs; a
// cancel check is asked at least every kCancelCheckMs while it waits.
constexpr int kCancelCheckMs = 50;
QByteArray ReadWithTimeouts(QIODevice& device, int count, const CPortTimeouts& timeouts,
                            const std::function<bool()>& cancelled = {});
// Writes and waits until the bytes left, within the write time-outs.
bool WriteWithTimeouts(QIODevice& device, const QByteArray& bytes, const CPortTimeouts& timeouts);

// "COMn" to its device: the setting "SerialPorts/COMn" of the application
// profile, by default /dev/ttyS<n-1>; a path under /dev/ as it stands;
// empty for any other name.
QString SerialDevicePath(const QString& portName);
// The TCP port of native terminals reached by "IP=": the setting
// "Terminals/NativePort", 8000 by default.
quint16 NativeTcpPort();

// Opens the port exclusively and applies the device-control text
// ("COM1:9600,n,8,1"; the port name alone keeps the port's settings).
// Nullptr when the port cannot be opened or the settings are refused.
std::unique_ptr<ITermTransport> OpenSerialTransport(const QString& portName, const QString& deviceControl);
// Nullptr when the host refuses or does not answer in time.
std::unique_ptr<ITermTransport> OpenTcpTransport(const QString& host, quint16 port);
