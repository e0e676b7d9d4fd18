#pragma once
// The Timeboy terminals' library (TbCom on Windows), reached through one
// interface with the calls the driver makes. The library holds a single
// connection: there is no handle, and an open while one is open fails.
// TerminalLibraries.h chooses the implementation. Results: non-zero is
// success; TBCLoadDaten succeeds above 0 and TBCDatCopy ends a read when
// negative.

#include <QByteArray>
#include <QString>

constexpr int kTimeboyRecordBuffer = 512;
constexpr int kTimeboyRecordUsed = 100;

class ITimeboyLibrary {
public:
  virtual ~ITimeboyLibrary() = default;
  virtual QString Absence() const { return {}; }
  virtual void TBCSetLogOn() = 0;
  virtual void TBCSetLogOff() = 0;
  virtual int TBCComInit(int port) = 0;
  virtual int TBCComOpen(const QString& address) = 0;
  virtual void TBCNurTbIIOn() = 0;
  virtual void TBCComClose() = 0;
  virtual int TBCSetDateTime(int number, int& status, const QByteArray& block) = 0;
  virtual int TBCCheckTB(int number, int& status) = 0;
  // Fetches the terminal's records into the library; they stay in the
  // terminal until TBCClrDaten.
  virtual int TBCLoadDaten(int number, int& status) = 0;
  virtual int TBCDatCnt() = 0;
  virtual int TBCDatCopy(int index, QByteArray& buffer) = 0;
  virtual int TBCClrDaten(int number, int& status) = 0;
  virtual int TBCMessage(int number, const QString& text, int& status) = 0;
  virtual int TBCClrListenBuffer() = 0;
  virtual int TBCMakeListe(int list, int rows, int bytes, const QByteArray& data, int flag) = 0;
  virtual int TBCLoadListen(int number, int& status) = 0;
};
