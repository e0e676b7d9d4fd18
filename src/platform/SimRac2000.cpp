/*
 * Answers the RAC2000 calls from one process-wide state behind a mutex: the simulated devices, the
 * open channels and the call log. A channel stands only for a host and port, so a call finds its
 * terminal afresh from channel and terminal number. Calls to a terminal first wait out its delay
 * unlocked, then lock, log, look the device up and let its faults decide before touching it.
 * Polling is a two-step handover: one poll hands records out, and the next one's ackCount removes
 * them.
 */
#include "platform/SimRac2000.h"

#include <QMutexLocker>
#include <map>

namespace {
struct State : CSimDevices<CSimRacDevice> {
  std::map<int, std::pair<QString, int>> channels; // channel: host and port
  int nextChannel = 1;
};

State& Sim()
{
  static State state;
  return state;
}

// Captures by copy, so the predicate stays valid after the arguments are gone.
auto Key(const QString& host, int port, int termNr)
{
  return [=](const CSimRacDevice& device) {
    return device.host == host && device.port == port && device.termNr == termNr;
  };
}

// The caller holds the mutex, as the pointer leads into the shared device list. An unknown or
// closed channel gives nullptr.
CSimRacDevice* OnChannel(int channel, int termNr)
{
  const auto it = Sim().channels.find(channel);
  return it == Sim().channels.end() ? nullptr : Sim().Find(Key(it->second.first, it->second.second, termNr));
}

// A call reaches the device: counted, and refused as its faults say.
bool Reached(CSimRacDevice* device) { return device && SimCallAllowed(device->faults, device->calls); }

// A slow device keeps its caller waiting, without holding the others up.
void WaitIfSlow(int channel, int termNr)
{
  int slowMs = 0;
  {
    QMutexLocker lock(&Sim().mutex);
    // Looks the device up without Reached, so waiting does not count as a call.
    if (const CSimRacDevice* device = OnChannel(channel, termNr))
      slowMs = device->faults.slowMs;
  }
  SimWait(slowMs);
}

QString Arg(int value) { return QString::number(value); }
} // namespace

int CSimRac2000::hacOpenChannel(const QString& host, int port, int& channel)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("hacOpenChannel"), {host, Arg(port)});
  bool any = false;
  for (CSimRacDevice& device : Sim().devices) {
    if (device.host != host || device.port != port)
      continue;
    // One refusing terminal fails the whole open, and no channel is assigned.
    if (!Reached(&device))
      return kRacFailed;
    any = true;
  }
  // Nothing installed under this host and port: channel keeps the caller's value.
  if (!any)
    return kRacFailed;
  channel = Sim().nextChannel++;
  Sim().channels[channel] = {host, port};
  return kRacOk;
}

int CSimRac2000::hacPolling(int termNr, int ackCount, QByteArray& buffer, int& count, int channel, int timeout,
                            int flag)
{
  WaitIfSlow(channel, termNr);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("hacPolling"), {Arg(termNr), Arg(ackCount), Arg(channel), Arg(timeout), Arg(flag)});
  CSimRacDevice* device = OnChannel(channel, termNr);
  if (!Reached(device))
    return kRacFailed;
  // Confirms no more than the last poll handed out: with 3 delivered, an ackCount of 5 removes 3,
  // and 0 removes none, so the same records come again.
  const int confirmed = std::min(ackCount, device->delivered);
  device->records.erase(device->records.begin(), device->records.begin() + confirmed);
  // Reset before the no-data exit, so a confirmation repeated after an empty poll removes nothing.
  device->delivered = 0;
  count = 0;
  if (device->faults.noData || device->records.empty())
    return kRacNoData;
  count = std::min(static_cast<int>(device->records.size()), kRacBufferRecords);
  buffer.clear();
  for (int i = 0; i < count; ++i)
    buffer += device->records[static_cast<size_t>(i)];
  // Remembered as the upper limit for the next poll's ackCount; the records themselves stay until
  // then.
  device->delivered = count;
  return kRacOk;
}

int CSimRac2000::hacSetDateTime(int termNr, const QString& date, const QString& time, int channel, int timeout)
{
  WaitIfSlow(channel, termNr);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("hacSetDateTime"), {Arg(termNr), date, time, Arg(channel), Arg(timeout)});
  CSimRacDevice* device = OnChannel(channel, termNr);
  if (!Reached(device))
    return kRacFailed;
  device->date = date;
  device->time = time;
  return kRacOk;
}

int CSimRac2000::hacDelCard(int termNr, const QString& card, int length, int channel, int timeout)
{
  WaitIfSlow(channel, termNr);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("hacDelCard"), {Arg(termNr), card, Arg(length), Arg(channel), Arg(timeout)});
  CSimRacDevice* device = OnChannel(channel, termNr);
  if (!Reached(device))
    return kRacFailed;
  // Deleting a card the terminal does not hold still succeeds.
  device->cards.erase(card);
  return kRacOk;
}

int CSimRac2000::hacAddCard(int termNr, const QString& card, int length, const QString& text, int a, int b, int mode,
                            int channel, int timeout)
{
  WaitIfSlow(channel, termNr);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("hacAddCard"),
      {Arg(termNr), card, Arg(length), text, Arg(a), Arg(b), Arg(mode), Arg(channel), Arg(timeout)});
  CSimRacDevice* device = OnChannel(channel, termNr);
  if (!Reached(device))
    return kRacFailed;
  // Only the card number is kept; a card already present changes nothing, and the remaining
  // arguments appear just in the log.
  device->cards.insert(card);
  return kRacOk;
}

void CSimRac2000::hacCloseChannel(int channel)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("hacCloseChannel"), {Arg(channel)});
  // The devices keep their delivered counts, so records handed out here can still be confirmed
  // over a later channel.
  Sim().channels.erase(channel);
}

void CSimRac2000::Install(const CSimRacDevice& device)
{
  Sim().Install(device, Key(device.host, device.port, device.termNr));
}

bool CSimRac2000::Edit(const QString& host, int port, int termNr, const std::function<void(CSimRacDevice&)>& change)
{
  return Sim().Edit(Key(host, port, termNr), change);
}

CSimRacDevice CSimRac2000::Device(const QString& host, int port, int termNr)
{
  return Sim().Copy(Key(host, port, termNr));
}

QStringList CSimRac2000::Calls() { return Sim().Calls(); }

void CSimRac2000::Clear()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().devices.clear();
  Sim().channels.clear();
  // Numbering restarts, so the first open after a clear gets channel 1 again.
  Sim().nextChannel = 1;
  Sim().calls.clear();
}

int CSimRac2000::LoadFolder(const QString& folder)
{
  const auto begin = [](CSimRacDevice& device, const QStringList& words) {
    device.host = words[1];
    device.port = words[2].toInt();
    device.termNr = words[3].toInt();
    return true;
  };
  const auto fill = [](CSimRacDevice& device, const QStringList& words) {
    // The line was split at blanks, so date and time arrive as two words and are joined again.
    // Lines with another keyword or word count are skipped.
    if (words.size() == 5 && words[0] == QLatin1String("record"))
      device.records.push_back(RacRecord(words[1].toInt(), words[2] + QLatin1Char(' ') + words[3], words[4]));
    else if (words.size() == 2 && words[0] == QLatin1String("card"))
      device.cards.insert(words[1]);
  };
  return LoadDemoDevices<CSimRacDevice>(folder, QStringLiteral("*.rac"), 3, begin, fill, &Install);
}
