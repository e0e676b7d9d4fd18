#pragma once
// Simulated Timeboy terminals behind the TBC calls: devices in memory keyed
// by connection ("COM<port>" or the address) and terminal number, shared by
// every driver object and locked inside. The library holds one connection.
// TBCLoadDaten copies a terminal's records into the library; they leave the
// terminal only by TBCClrDaten, which removes the ones fetched. The demo
// loads devices from text files.

#include "platform/SimFaults.h"
#include "platform/TimeboyLibrary.h"

#include <QStringList>
#include <functional>
#include <vector>

// A booking record as the library delivers it: kind, function code, date,
// hour and minute, four cards of seven bytes, the job text from byte 42,
// padded with NUL up to the '#' on byte 99.
QByteArray TimeboyRecord(int kind, int code, const QDate& day, int hour, int minute, const QStringList& cards,
                         const QByteArray& job);
// A trip record; its number begins with the kind 101.
QByteArray GpsRecord(int number, const QByteArray& car, const QDate& day, int hour, int minute,
                     const QByteArray& impulses, const QByteArray& gps);

struct CSimTimeboyDevice {
  QString connection = QStringLiteral("COM1");
  int number = 1;
  std::vector<QByteArray> records; // in the terminal, oldest first
  QByteArray taskList;             // the loaded rows
  QStringList messages;
  QByteArray timeBlock;
  CSimFaults faults; // unreachable: opens of its connection fail
  int calls = 0;
};

class CSimTimeboy : public ITimeboyLibrary {
public:
  void TBCSetLogOn() override;
  void TBCSetLogOff() override;
  int TBCComInit(int port) override;
  int TBCComOpen(const QString& address) override;
  void TBCNurTbIIOn() override;
  void TBCComClose() override;
  int TBCSetDateTime(int number, int& status, const QByteArray& block) override;
  int TBCCheckTB(int number, int& status) override;
  int TBCLoadDaten(int number, int& status) override;
  int TBCDatCnt() override;
  int TBCDatCopy(int index, QByteArray& buffer) override;
  int TBCClrDaten(int number, int& status) override;
  int TBCMessage(int number, const QString& text, int& status) override;
  int TBCClrListenBuffer() override;
  int TBCMakeListe(int list, int rows, int bytes, const QByteArray& data, int flag) override;
  int TBCLoadListen(int number, int& status) override;

  static void Install(const CSimTimeboyDevice& device);
  static bool Edit(const QString& connection, int number, const std::function<void(CSimTimeboyDevice&)>& change);
  static CSimTimeboyDevice Device(const QString& connection, int number);
  static QStringList Calls();
  static void Clear();
  // Loads "*.tbx" files: "terminal CONNECTION NR" (COM<port> or the
  // address), then "record KIND CODE YYYY-MM-DD hh:mm CARD [JOB]" lines;
  // '#' starts a comment. Returns the number of devices loaded.
  static int LoadFolder(const QString& folder);
};
