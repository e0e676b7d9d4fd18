#pragma once
// The USB card reader of the system-data page: a serial port named by the
// profile value "Settings/UsbRfidReader" ("3", "COM3" or a device path),
// 9600 baud, no parity, 8 data bits, 1 stop bit. A thread of its own reads
// the port, so the window never waits on it; each burst of bytes arrives
// as one Digits signal on the owner's thread, only its digits kept.

#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

class CUsbRfidReader : public QObject {
  Q_OBJECT
public:
  explicit CUsbRfidReader(QObject* parent = nullptr);
  ~CUsbRfidReader() override;

  // The port of the profile value; empty when none is set.
  static QString ConfiguredPort();
  // Opens the port (bytes already waiting are dropped); false when it is
  // not configured or cannot be opened.
  bool Open(const QString& portName);
  void Close();
  bool IsOpen() const { return m_thread.joinable(); }

signals:
  void Digits(const QString& digits);

private:
  std::thread m_thread;
  std::atomic<bool> m_bStop{false};
};

// The digits of the bytes, in order.
QString DigitsOf(const QByteArray& bytes);
