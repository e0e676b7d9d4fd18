/*
 * Plays a terminal library in memory, so that driver code can run without hardware. The library
 * calls lock one shared state and log themselves before anything can refuse them, so the log holds
 * failed calls too. Those that need a terminal then get it through Reach, which wants the library
 * started and the port opened first. Reading is a cursor: Ordinal153 sets it on a list and
 * delivers the first record, and Ordinal154 moves it on. The static members prepare and inspect
 * the devices from outside.
 */
#include "platform/SimBbs.h"

#include <QMutexLocker>
#include <set>

namespace {
// Calls that can fail return this, and 0 on success.
constexpr qint16 kFailed = 1;

// One read position serves all driver objects, so a new Ordinal153 replaces a read another driver
// has open. A readPort of -1 means no read is open.
struct State : CSimDevices<CSimBbsDevice> {
  bool started = false;
  std::set<int> openPorts;
  // The list read that ordinal 153 opened.
  int readPort = -1, readAddress = -1, readList = -1;
  // Index into the list of the record to deliver next.
  size_t readNext = 0;
};

State& Sim()
{
  static State state;
  return state;
}

// Captures by value, because the match outlives this call's parameters.
auto Key(quint8 port, quint8 address)
{
  return [=](const CSimBbsDevice& device) { return device.port == port && device.address == address; };
}

QString Arg(int value) { return QString::number(value); }

// Finds the device for a call, or null when the call must fail. The caller holds the lock and uses
// the pointer only under it, since an Install may move the devices. A call that gets past the port
// check and finds its device raises that device's counter, even if a fault then refuses it; a call
// to a closed port does not count.
CSimBbsDevice* Reach(quint8 port, quint8 address)
{
  if (!Sim().started || !Sim().openPorts.count(port))
    return nullptr;
  CSimBbsDevice* device = Sim().Find(Key(port, address));
  return device && SimCallAllowed(device->faults, device->calls) ? device : nullptr;
}

// Must run before the caller takes the lock: it locks the same non-recursive mutex and would
// otherwise deadlock.
void WaitIfSlow(quint8 port, quint8 address) { Sim().WaitIfSlow(Key(port, address)); }

// The next record of the open read; the end flag set when none is left.
qint16 ReadNext(CBbsRead& read)
{
  read = CBbsRead{};
  // Each step of a read reaches the device anew and counts as a call. With loseLinkAfter at 2,
  // Ordinal153 and one Ordinal154 succeed and the next Ordinal154 fails.
  CSimBbsDevice* device = Sim().readPort < 0 ? nullptr
                                             : Reach(static_cast<quint8>(Sim().readPort), static_cast<quint8>(Sim().readAddress));
  if (!device)
    return kFailed;
  const auto& records = device->lists[Sim().readList];
  // The end of the list is a success with an empty read, not a failure. The size is compared at
  // each step because a delete between two steps can shrink the list.
  if (device->faults.noData || Sim().readNext >= records.size())
    return 0;
  read.endFlag = 0;
  read.type = records[Sim().readNext].first;
  read.data = records[Sim().readNext].second;
  ++Sim().readNext;
  return 0;
}
} // namespace

void CSimBbs::Ordinal9()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal9"), {});
  Sim().started = true;
}

// Closes the ports too, so after a new start each one must be opened again.
void CSimBbs::Ordinal28()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal28"), {});
  Sim().started = false;
  Sim().openPorts.clear();
}

qint16 CSimBbs::Ordinal2(quint8 port)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal2"), {Arg(port)});
  // A port opens only if some device is installed on it. Faults are not asked and no call is
  // counted here, so an unreachable terminal shows only at the first call that reaches it.
  if (!Sim().started || !Sim().Find([port](const CSimBbsDevice& device) { return device.port == port; }))
    return kFailed;
  Sim().openPorts.insert(port);
  return 0;
}

qint16 CSimBbs::Ordinal3(quint8 port)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal3"), {Arg(port)});
  Sim().openPorts.erase(port);
  // Only a read on this port is dropped; one on another port goes on.
  if (Sim().readPort == port)
    Sim().readPort = -1;
  return 0;
}

qint16 CSimBbs::Ordinal130(quint8 port, quint8 address)
{
  WaitIfSlow(port, address);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal130"), {Arg(port), Arg(address)});
  return Reach(port, address) ? 0 : kFailed;
}

// Succeeds without reaching the device, so it neither counts as a call nor meets a fault.
qint16 CSimBbs::Ordinal131(quint8 port, quint8 address)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal131"), {Arg(port), Arg(address)});
  return 0;
}

qint16 CSimBbs::Ordinal153(quint8 port, quint8 address, quint8 list, CBbsRead& read)
{
  WaitIfSlow(port, address);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal153"), {Arg(port), Arg(address), Arg(list)});
  // The position is set before the device is reached, so a failed open still replaces the earlier
  // read. For a list of two records this call delivers index 0, the first Ordinal154 index 1, and
  // the second Ordinal154 the end.
  Sim().readPort = port;
  Sim().readAddress = address;
  Sim().readList = list;
  Sim().readNext = 0;
  return ReadNext(read);
}

qint16 CSimBbs::Ordinal154(CBbsRead& read)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal154"), {});
  return ReadNext(read);
}

qint16 CSimBbs::Ordinal134(quint8 type)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal134"), {Arg(type)});
  return 0;
}

qint16 CSimBbs::Ordinal135(quint8 port, quint8 address, quint8 list, quint8 type)
{
  WaitIfSlow(port, address);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal135"), {Arg(port), Arg(address), Arg(list), Arg(type)});
  CSimBbsDevice* device = Reach(port, address);
  if (!device)
    return kFailed;
  auto& records = device->lists[list];
  // With kBbsAllTypes the list is emptied; otherwise records of other types stay in their order.
  std::erase_if(records, [type](const auto& record) { return type == kBbsAllTypes || record.first == type; });
  return 0;
}

qint16 CSimBbs::Ordinal157(quint8 port, quint8 address, quint8 list, const QByteArray& data, quint8 type)
{
  WaitIfSlow(port, address);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal157"), {Arg(port), Arg(address), Arg(list), QString::fromLatin1(data), Arg(type)});
  CSimBbsDevice* device = Reach(port, address);
  if (!device)
    return kFailed;
  // Appending keeps the oldest record first, the order in which a read delivers them. The first
  // write to a list creates it.
  device->lists[list].emplace_back(type, data);
  return 0;
}

qint16 CSimBbs::Ordinal138(quint8 port, quint8 address, quint8 list, qint16& count)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal138"), {Arg(port), Arg(address), Arg(list)});
  CSimBbsDevice* device = Reach(port, address);
  // The count is set on failure as well, to 0.
  count = device ? static_cast<qint16>(device->lists[list].size()) : 0;
  return device ? 0 : kFailed;
}

qint16 CSimBbs::Ordinal148(quint8 port, quint8 address)
{
  WaitIfSlow(port, address);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal148"), {Arg(port), Arg(address)});
  CSimBbsDevice* device = Reach(port, address);
  if (device)
    ++device->clockSets;
  return device ? 0 : kFailed;
}

qint16 CSimBbs::Ordinal146(quint8 port, quint8 address, const QByteArray& text)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Ordinal146"), {Arg(port), Arg(address), QString::fromLatin1(text)});
  CSimBbsDevice* device = Reach(port, address);
  if (device)
    device->texts << QString::fromLatin1(text);
  return device ? 0 : kFailed;
}

void CSimBbs::Install(const CSimBbsDevice& device) { Sim().Install(device, Key(device.port, device.address)); }

// The change runs under the lock, so it must not call back into this class. False means no such
// device.
bool CSimBbs::Edit(quint8 port, quint8 address, const std::function<void(CSimBbsDevice&)>& change)
{
  return Sim().Edit(Key(port, address), change);
}

// Returns a copy, or a default device when none matches, which looks like one at port 1, address
// 1.
CSimBbsDevice CSimBbs::Device(quint8 port, quint8 address) { return Sim().Copy(Key(port, address)); }

QStringList CSimBbs::Calls() { return Sim().Calls(); }

void CSimBbs::Clear()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().devices.clear();
  Sim().calls.clear();
  Sim().started = false;
  Sim().openPorts.clear();
  Sim().readPort = -1;
}

int CSimBbs::LoadFolder(const QString& folder)
{
  // The loader checks the word count first, so words 1 and 2 exist here. The 0 for a bad number is
  // never installed, as the false result discards the device.
  const auto begin = [](CSimBbsDevice& device, const QStringList& words) {
    const std::optional<int> port = DemoNumber(words[1], 0, 255), address = DemoNumber(words[2], 0, 255);
    device.port = static_cast<quint8>(port.value_or(0));
    device.address = static_cast<quint8>(address.value_or(0));
    return port && address;
  };
  const auto fill = [](CSimBbsDevice& device, const QStringList& words) {
    // The type 255 stands for all types in the library's calls; no record has it.
    const std::optional<int> list = words.size() >= 4 ? DemoNumber(words[1], 0, 255) : std::nullopt;
    const std::optional<int> type = words.size() >= 4 ? DemoNumber(words[2], 0, kBbsAllTypes - 1) : std::nullopt;
    if (words[0] == QLatin1String("line") && list && type)
      device.lists[*list].emplace_back(static_cast<quint8>(*type), words.mid(3).join(QLatin1Char(' ')).toLatin1());
  };
  return LoadDemoDevices<CSimBbsDevice>(folder, QStringLiteral("*.bbs"), 2, begin, fill, &Install);
}
