#pragma once
// Simulated access terminals behind the RAC2000 calls: devices in memory,
// keyed by host, port and terminal number, shared by every driver object
// and locked inside. Records leave a device only when a poll confirms them.
// Tests install devices, script faults and read the devices and the call
// log; the demo loads devices from text files.

#include "platform/Rac2000Library.h"
#include "platform/SimFaults.h"

#include <QStringList>
#include <functional>
#include <set>
#include <vector>

struct CSimRacDevice {
  QString host;
  int port = 8000;
  int termNr = 1;
  std::vector<QByteArray> records; // oldest first
  int delivered = 0;               // records handed out by the last poll, not yet confirmed
  std::set<QString> cards;         // ten characters each
  QString date, time;              // the last clock set
  CSimFaults faults; // unreachable: opens on its host fail
  int calls = 0;
};

class CSimRac2000 : public IRac2000Library {
public:
  int hacOpenChannel(const QString& host, int port, int& channel) override;
  int hacPolling(int termNr, int ackCount, QByteArray& buffer, int& count, int channel, int timeout,
                 int flag) override;
  int hacSetDateTime(int termNr, const QString& date, const QString& time, int channel, int timeout) override;
  int hacDelCard(int termNr, const QString& card, int length, int channel, int timeout) override;
  int hacAddCard(int termNr, const QString& card, int length, const QString& text, int a, int b, int mode,
                 int channel, int timeout) override;
  void hacCloseChannel(int channel) override;

  // Adds a device (or replaces the one under its key).
  static void Install(const CSimRacDevice& device);
  // Changes a device in place; false when there is none.
  static bool Edit(const QString& host, int port, int termNr, const std::function<void(CSimRacDevice&)>& change);
  static CSimRacDevice Device(const QString& host, int port, int termNr);
  // Every call with its arguments, in order, as "name arg,arg,...".
  static QStringList Calls();
  // No devices, no channels, an empty log.
  static void Clear();
  // Loads "*.rac" files: "terminal HOST PORT NR", then "record KIND
  // YYYY-MM-DD hh:mm:ss CARD" and "card CARD" lines; '#' starts a comment.
  // Returns the number of devices loaded.
  static int LoadFolder(const QString& folder);
};
