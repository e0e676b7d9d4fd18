#pragma once
// Simulated TMR terminals behind the library's ordinals: devices in memory
// keyed by port and address, each with its lists of typed records, shared
// by every driver object and locked inside. Nothing answers before the
// library was started (ordinal 9) or after it ended (28). The demo loads
// devices from text files.

#include "platform/BbsLibrary.h"
#include "platform/SimFaults.h"

#include <QStringList>
#include <functional>
#include <map>
#include <utility>
#include <vector>

struct CSimBbsDevice {
  quint8 port = 1;
  quint8 address = 1;
  std::map<int, std::vector<std::pair<quint8, QByteArray>>> lists; // list: records (type, data), oldest first
  int clockSets = 0;
  QStringList texts;
  CSimFaults faults; // unreachable: ordinal 130 fails
  int calls = 0;
};

class CSimBbs : public IBbsLibrary {
public:
  void Ordinal9() override;
  void Ordinal28() override;
  qint16 Ordinal2(quint8 port) override;
  qint16 Ordinal3(quint8 port) override;
  qint16 Ordinal130(quint8 port, quint8 address) override;
  qint16 Ordinal131(quint8 port, quint8 address) override;
  qint16 Ordinal153(quint8 port, quint8 address, quint8 list, CBbsRead& read) override;
  qint16 Ordinal154(CBbsRead& read) override;
  qint16 Ordinal134(quint8 type) override;
  qint16 Ordinal135(quint8 port, quint8 address, quint8 list, quint8 type) override;
  qint16 Ordinal157(quint8 port, quint8 address, quint8 list, const QByteArray& data, quint8 type) override;
  qint16 Ordinal138(quint8 port, quint8 address, quint8 list, qint16& count) override;
  qint16 Ordinal148(quint8 port, quint8 address) override;
  qint16 Ordinal146(quint8 port, quint8 address, const QByteArray& text) override;

  static void Install(const CSimBbsDevice& device);
  static bool Edit(quint8 port, quint8 address, const std::function<void(CSimBbsDevice&)>& change);
  static CSimBbsDevice Device(quint8 port, quint8 address);
  static QStringList Calls();
  // No devices, ports or read in progress, an empty log; the library not started.
  static void Clear();
  // Loads "*.bbs" files: "terminal PORT ADDRESS", then "line LIST TYPE
  // DATA" lines (DATA the rest of the line, its words joined by one blank);
  // '#' starts a comment. Returns the number of devices loaded.
  static int LoadFolder(const QString& folder);
};
