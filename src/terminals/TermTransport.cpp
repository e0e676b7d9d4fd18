/*
 * Opens a serial port or TCP socket and wraps it in one transport with common time-out rules.
 * Opening turns a port name or host into a connected device and yields null on failure. Reads and
 * writes then pass through two shared functions that work on any QIODevice and block the caller
 * until the data is through or a limit is reached. Each transport holds its own time-outs and
 * cancel check, which its owner may change between calls.
 */
#include "terminals/TermTransport.h"

#include "platform/Profile.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpSocket>

CPortTimeouts CTransportTimings::Initial() const
{
  return {readInterval, readTotalMultiplier, readTotalConstant, writeTotalMultiplier, writeTotalConstant};
}

// The one shared set of timings. A transport copies the port time-outs when it is created, so
// changing them here does not affect one already open.
CTransportTimings& TransportTimings()
{
  static CTransportTimings timings;
  return timings;
}

// Collects up to count bytes and returns what has arrived when the total time, the gap between
// bytes, a cancel or a broken line ends the wait. The result may be short or empty, and it does
// not tell which of these ended it.
QByteArray ReadWithTimeouts(QIODevice& device, int count, const CPortTimeouts& timeouts,
                            const std::function<bool()>& cancelled)
{
  QElapsedTimer clock;
  clock.start();
  // Ten bytes with a multiplier of 2 and a constant of 500 give 520 ms for the whole read.
  const qint64 total = qint64(timeouts.readTotalMultiplier) * count + timeouts.readTotalConstant;
  qint64 lastByte = 0;
  QByteArray data;
  while (data.size() < count) {
    if (device.bytesAvailable() > 0) {
      // Bytes already waiting are taken before limits and cancel are looked at, so a late call
      // still gets them.
      data += device.read(count - data.size());
      lastByte = clock.elapsed();
      continue;
    }
    const qint64 now = clock.elapsed();
    // Before the first byte only the total counts; after it, the gap as well.
    qint64 wait = total - now;
    if (!data.isEmpty())
      wait = std::min<qint64>(wait, timeouts.readInterval - (now - lastByte));
    if (wait <= 0 || (cancelled && cancelled()))
      break;
    // With a cancel check the wait goes in slices; a slice without bytes is
    // no time-out yet, but a wait that fails before its time is a broken line.
    const qint64 slice = cancelled ? std::min<qint64>(wait, kCancelCheckMs) : wait;
    QElapsedTimer waited;
    waited.start();
    if (!device.waitForReadyRead(static_cast<int>(slice)) && (slice == wait || waited.elapsed() < slice))
      break;
  }
  return data;
}

// Returns true only when the device's write buffer is empty, not merely when it has accepted the
// bytes.
bool WriteWithTimeouts(QIODevice& device, const QByteArray& bytes, const CPortTimeouts& timeouts)
{
  if (device.write(bytes) != bytes.size())
    return false;
  // The limit holds for each wait, not for the whole write: progress starts it anew. Twenty bytes
  // at multiplier 2 and constant 100 allow 140 ms per wait.
  const int wait = timeouts.writeTotalMultiplier * int(bytes.size()) + timeouts.writeTotalConstant;
  while (device.bytesToWrite() > 0)
    if (!device.waitForBytesWritten(wait))
      return false;
  return true;
}

// COM3 maps to /dev/ttyS2 unless the profile has an entry SerialPorts/COM3; the key is
// upper-cased, so "com3" finds it too. Names such as COM0 or COM100 give an empty path, which
// makes the open fail.
QString SerialDevicePath(const QString& portName)
{
  static const QRegularExpression comPort(QStringLiteral("^COM([1-9][0-9]?)$"),
                                          QRegularExpression::CaseInsensitiveOption);
  // A device path (a USB adapter, a pty) is taken as it stands.
  if (portName.startsWith(QLatin1String("/dev/")))
    return portName;
  const QRegularExpressionMatch match = comPort.match(portName);
  if (!match.hasMatch())
    return {};
  const QString fallback = QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
  return ApplicationProfile()->value(QStringLiteral("SerialPorts/") + portName.toUpper(), fallback).toString();
}

quint16 NativeTcpPort()
{
  bool ok = false;
  const int port = ApplicationProfile()->value(QStringLiteral("Terminals/NativePort"), 8000).toInt(&ok);
  // A value that is no number or lies outside 1 to 65535 falls back to 8000, so the cast cannot
  // truncate.
  return ok && port > 0 && port < 65536 ? static_cast<quint16>(port) : 8000;
}

namespace {
// The line settings a device-control text names; the port keeps its own for
// a text it does not understand.
bool ApplyDeviceControl(QSerialPort& port, const QString& text)
{
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon < 0)
    return true;
  const QStringList parts = text.mid(colon + 1).split(QLatin1Char(','));
  bool baudOk = false, bitsOk = false, stopOk = false;
  if (parts.size() != 4)
    return true;
  const int baud = parts[0].toInt(&baudOk);
  const int bits = parts[2].toInt(&bitsOk);
  const int stop = parts[3].toInt(&stopOk);
  const QString parity = parts[1].toLower();
  // The fields are checked before any is applied, so a bad one never leaves the port half
  // configured. "COM1:9600,n,9,1" is ignored as a whole because of its 9 data bits, and still
  // counts as success.
  if (!baudOk || !bitsOk || !stopOk || bits < 5 || bits > 8 || (stop != 1 && stop != 2)
      || (parity != QLatin1String("n") && parity != QLatin1String("e") && parity != QLatin1String("o")))
    return true;
  const QSerialPort::Parity parityMode = parity == QLatin1String("e")   ? QSerialPort::EvenParity
                                         : parity == QLatin1String("o") ? QSerialPort::OddParity
                                                                        : QSerialPort::NoParity;
  // False comes only from here, when the port refuses a setting.
  return port.setBaudRate(baud) && port.setDataBits(static_cast<QSerialPort::DataBits>(bits))
         && port.setParity(parityMode)
         && port.setStopBits(stop == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
         && port.setFlowControl(QSerialPort::NoFlowControl);
}

// A transport over any device that reads and writes like a serial port.
template <class Device>
class CDeviceTransport : public ITermTransport {
public:
  bool Write(const QByteArray& bytes) override { return WriteWithTimeouts(device, bytes, m_timeouts); }
  QByteArray Read(int count) override { return ReadWithTimeouts(device, count, m_timeouts, m_cancelled); }
  void SetTimeouts(const CPortTimeouts& timeouts) override { m_timeouts = timeouts; }
  CPortTimeouts Timeouts() const override { return m_timeouts; }
  void SetCancelCheck(std::function<bool()> cancelled) override { m_cancelled = std::move(cancelled); }

  Device device;

private:
  // Gives reads and writes their limits even before SetTimeouts is called. While m_cancelled is
  // empty, a read waits in one piece instead of in slices.
  CPortTimeouts m_timeouts = TransportTimings().Initial();
  std::function<bool()> m_cancelled;
};
} // namespace

std::unique_ptr<ITermTransport> OpenSerialTransport(const QString& portName, const QString& deviceControl)
{
  const QString path = SerialDevicePath(portName);
  if (path.isEmpty())
    return nullptr;
  auto transport = std::make_unique<CDeviceTransport<QSerialPort>>();
  QSerialPort& port = transport->device;
  port.setPortName(path);
  // The settings go to the open port, so a refusal shows here; returning null destroys the
  // transport and with it closes the port.
  if (!port.open(QIODevice::ReadWrite) || !ApplyDeviceControl(port, deviceControl))
    return nullptr;
  return transport;
}

std::unique_ptr<ITermTransport> OpenTcpTransport(const QString& host, quint16 port)
{
  auto transport = std::make_unique<CDeviceTransport<QTcpSocket>>();
  QTcpSocket& socket = transport->device;
  socket.connectToHost(host, port);
  // Blocks the caller until the connection stands, fails or the tcpConnect time has run out.
  if (!socket.waitForConnected(TransportTimings().tcpConnect))
    return nullptr;
  return transport;
}
