/*
 * Reads digits from a serial card reader on a thread of its own and passes them on as a signal.
 * Open starts the thread and waits only until it reports whether the port opened; Close sets the
 * stop flag and joins. The joinable thread itself is the mark of an open reader, so each path that
 * ends it has to join it.
 */
#include "personnel/UsbRfidReader.h"

#include "platform/Profile.h"
#include "terminals/TermTransport.h"

#include <QMetaObject>
#include <QPointer>
#include <future>

namespace {
// A read waits at most 100 ms, so closing never waits long; a card's
// burst is read until 100 ms pass without a byte.
constexpr CPortTimeouts kReaderTimeouts{50, 0, 100, 1, 100};
} // namespace

QString DigitsOf(const QByteArray& bytes)
{
  QString digits;
  for (char byte : bytes)
    if (byte >= '0' && byte <= '9')
      digits += QLatin1Char(byte);
  return digits;
}

CUsbRfidReader::CUsbRfidReader(QObject* parent)
    : QObject(parent)
{
}

CUsbRfidReader::~CUsbRfidReader() { Close(); }

QString CUsbRfidReader::ConfiguredPort()
{
  const QString value = ApplicationProfile()->value(QStringLiteral("Settings/UsbRfidReader")).toString().trimmed();
  bool number = false;
  const int port = value.toInt(&number);
  // "3" gives "COM3", "0" or a negative number gives no port, and "/dev/ttyUSB0" is used as it
  // stands.
  if (number)
    return port > 0 ? QStringLiteral("COM%1").arg(port) : QString();
  return value;
}

bool CUsbRfidReader::Open(const QString& portName)
{
  // An open reader stays on its present port, whatever name is passed.
  if (IsOpen() || portName.isEmpty())
    return IsOpen();
  // The port is opened and read on the thread, and lives there only.
  std::promise<bool> opened;
  // The future must be taken before the promise moves into the thread.
  std::future<bool> result = opened.get_future();
  m_bStop = false;
  m_thread = std::thread([this, portName, opened = std::move(opened)]() mutable {
    std::unique_ptr<ITermTransport> port = OpenSerialTransport(portName, portName + QStringLiteral(":9600,n,8,1"));
    opened.set_value(port != nullptr);
    if (!port)
      return;
    port->SetTimeouts(kReaderTimeouts);
    // Drops what arrived before the reader was opened, until a read comes back empty.
    while (!port->Read(1).isEmpty() && !m_bStop)
      ;
    QPointer<CUsbRfidReader> self(this);
    while (!m_bStop) {
      QByteArray burst;
      for (QByteArray part; !m_bStop && !(part = port->Read(64)).isEmpty();)
        burst += part;
      const QString digits = DigitsOf(burst);
      if (!digits.isEmpty())
        QMetaObject::invokeMethod(this, [self, digits] { if (self) emit self->Digits(digits); }, Qt::QueuedConnection);
    }
  });
  if (result.get())
    return true;
  // A finished thread is still joinable, so without the join IsOpen would report an open port.
  m_thread.join();
  return false;
}

void CUsbRfidReader::Close()
{
  if (!IsOpen())
    return;
  m_bStop = true;
  m_thread.join();
}
