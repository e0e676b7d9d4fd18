#pragma once
// Simulated Datafox terminals behind the DFC calls: devices in memory keyed
// by port and terminal number, shared by every driver object and locked
// inside. DFCComCollectData takes a terminal's records into the library (they
// leave the device), DFCComGetDatensatz hands them out one by one. Lists go
// through the library's buffer into the terminal on load. The demo loads
// devices from text files.

#include "platform/DatafoxLibrary.h"
#include "platform/SimFaults.h"

#include <QStringList>
#include <functional>
#include <map>
#include <vector>

// A booking record as the library delivers it: kind, function code (one
// digit), date, hour and minute, the card, from byte 43 the job text as
// given (with its '#'), and the byte the library adds.
QByteArray DatafoxRecord(int kind, int code, const QDate& day, int hour, int minute, const QByteArray& card,
                         const QByteArray& job);

struct CSimDatafoxDevice {
  int port = 1;
  int number = 1;
  std::vector<QByteArray> records;  // in the terminal, oldest first
  std::map<int, QByteArray> lists;  // loaded lists by list number: their rows
  QByteArray entranceList;          // loaded rows
  QStringList messages;             // texts shown
  QByteArray timeBlock;             // the last clock set
  QString setupFile;                // the last set-up loaded
  CSimFaults faults;                // unreachable: opens on its port fail
  int calls = 0;
};

class CSimDatafox : public IDatafoxLibrary {
public:
  int DFCLogOn(const QString& fileName) override;
  void DFCLogOff() override;
  int DFCComInit(int port) override;
  int DFCComOpen(int port, const QString& address) override;
  int DFCComOpenIV(int port, int channel, int kind, const QString& target, int speed, int timeout) override;
  void DFCComClose(int port) override;
  int DFCComSetTime(int port, int number, const QByteArray& block) override;
  int DFCCheckAE(int port, int number) override;
  int DFCComCollectData(int port, int number, int& status) override;
  int DFCComGetDatensatz(int port, QByteArray& buffer, int& length, int& status) override;
  int DFCComSendMessage(int port, int number, int a, int b, int c, const QString& text, int length) override;
  int DFCClearEntranceListBuffer(int port, int which) override;
  int DFCMakeEntranceList(int port, int kind, int rows, int bytes, const QByteArray& data, int& status) override;
  int DFCLoadEntranceList(int port, int number, int kind, int& status) override;
  int DFCClrListenBuffer(int port) override;
  int DFCMakeListe(int port, int list, int rows, int bytes, const QByteArray& data, int flag) override;
  int DFCLoadListen(int port, int number, int& status) override;
  int DFCSetupLaden(int port, int number, const QString& fileName, int& status) override;

  static void Install(const CSimDatafoxDevice& device);
  static bool Edit(int port, int number, const std::function<void(CSimDatafoxDevice&)>& change);
  static CSimDatafoxDevice Device(int port, int number);
  // Every call with its arguments, in order, as "name arg,arg,...".
  static QStringList Calls();
  static void Clear();
  // Loads "*.dfx" files: "terminal PORT NR", then "record KIND CODE
  // YYYY-MM-DD hh:mm CARD [JOB]" lines; '#' starts a comment. Returns the
  // number of devices loaded.
  static int LoadFolder(const QString& folder);
};
