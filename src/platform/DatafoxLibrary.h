#pragma once
// The Datafox terminals' library (DFComDLL on Windows), reached through one
// interface with the calls the driver makes; a connection is addressed by
// its port number in every call. TerminalLibraries.h chooses the
// implementation. Results: non-zero is success, except DFCComSetTime, which
// fails with a negative value.

#include <QByteArray>
#include <QString>

constexpr int kDatafoxRecordBuffer = 512;

class IDatafoxLibrary {
public:
  virtual ~IDatafoxLibrary() = default;
  // Why the library cannot be used; empty when it can.
  virtual QString Absence() const { return {}; }
  virtual int DFCLogOn(const QString& fileName) = 0;
  virtual void DFCLogOff() = 0;
  virtual int DFCComInit(int port) = 0;
  virtual int DFCComOpen(int port, const QString& address) = 0;
  virtual int DFCComOpenIV(int port, int channel, int kind, const QString& target, int speed, int timeout) = 0;
  virtual void DFCComClose(int port) = 0;
  virtual int DFCComSetTime(int port, int number, const QByteArray& block) = 0;
  virtual int DFCCheckAE(int port, int number) = 0;
  // Takes the terminal's records into the library.
  virtual int DFCComCollectData(int port, int number, int& status) = 0;
  // One record taken into buffer and its length set; 0 when none is left.
  virtual int DFCComGetDatensatz(int port, QByteArray& buffer, int& length, int& status) = 0;
  virtual int DFCComSendMessage(int port, int number, int a, int b, int c, const QString& text, int length) = 0;
  virtual int DFCClearEntranceListBuffer(int port, int which) = 0;
  virtual int DFCMakeEntranceList(int port, int kind, int rows, int bytes, const QByteArray& data, int& status) = 0;
  virtual int DFCLoadEntranceList(int port, int number, int kind, int& status) = 0;
  virtual int DFCClrListenBuffer(int port) = 0;
  // List 1 messages, 0 function codes, 2 tasks.
  virtual int DFCMakeListe(int port, int list, int rows, int bytes, const QByteArray& data, int flag) = 0;
  virtual int DFCLoadListen(int port, int number, int& status) = 0;
  virtual int DFCSetupLaden(int port, int number, const QString& fileName, int& status) = 0;
};
