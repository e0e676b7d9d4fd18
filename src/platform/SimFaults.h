#pragma once
// What the simulated terminal devices share: the faults a test scripts for
// a device, and the wait by which a slow device keeps its caller waiting.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct CSimFaults {
  bool unreachable = false; // opens fail
  int refuseCall = 0;       // the k-th call reaching the device fails (1 the first)
  bool noData = false;      // reads find nothing
  int slowMs = 0;           // every call waits so long first (on the wait seam)
  int loseLinkAfter = 0;    // after so many calls every call fails
};

// Counts a call reaching the device; false when its faults refuse it.
bool SimCallAllowed(const CSimFaults& faults, int& calls);

// A slow call waits here; tests let their clock pass instead of sleeping.
void SimWait(int milliseconds);
void SetSimWait(std::function<void(int)> wait);

// The demo's device files of a folder matching the pattern ("*.rac"), in
// name order: each file as its lines, each line as its words, without what
// follows a '#' and without empty lines.
std::vector<std::vector<QStringList>> ReadDemoFiles(const QString& folder, const QString& pattern);

// Loads the devices of the demo files matching the pattern: a line
// "terminal" with keyWords words after it starts a device, begin sets its
// keys from that line (false: the line is broken and the lines up to the
// next terminal are ignored), fill takes each further line (ignoring one it
// cannot read), and install receives each device once its file or the next
// terminal line ends it. Returns the number of devices loaded.
template <class Device, class Begin, class Fill, class Install>
int LoadDemoDevices(const QString& folder, const QString& pattern, qsizetype keyWords, Begin begin, Fill fill,
                    Install install)
{
  int loaded = 0;
  for (const auto& lines : ReadDemoFiles(folder, pattern)) {
    std::optional<Device> device;
    for (const QStringList& words : lines) {
      if (words[0] != QLatin1String("terminal")) {
        if (device)
          fill(*device, words);
        continue;
      }
      if (device)
        install(*device);
      device.emplace();
      if (words.size() == keyWords + 1 && begin(*device, words))
        ++loaded;
      else
        device.reset();
    }
    if (device)
      install(*device);
  }
  return loaded;
}

// A demo line's number, when the word is one within the bounds.
std::optional<int> DemoNumber(const QString& word, int low, int high);
// A demo line's moment from its words "YYYY-MM-DD" and "hh:mm" or
// "hh:mm:ss"; invalid when they are no real date and time.
QDateTime DemoMoment(const QString& date, const QString& time);

// A record's date as the Datafox and Timeboy libraries lay it out: century,
// year, month, day, one byte each. An invalid date writes 31 February, as a
// garbled terminal would.
QByteArray DateBytes(const QDate& day);

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>

// The devices of one simulated library, their call log and the lock that
// guards both; the library's calls hold the lock while they run. The
// capitalised members are the tests' own and take the lock themselves.
template <class Device>
struct CSimDevices {
  QMutex mutex;
  std::vector<Device> devices;
  QStringList calls;

  template <class Match>
  Device* Find(Match match)
  {
    const auto it = std::find_if(devices.begin(), devices.end(), match);
    return it == devices.end() ? nullptr : &*it;
  }
  // Adds the device, or replaces the one the match finds.
  template <class Match>
  void Install(const Device& device, Match match)
  {
    QMutexLocker lock(&mutex);
    if (Device* existing = Find(match))
      *existing = device;
    else
      devices.push_back(device);
  }
  void Log(const QString& name, const QStringList& args) { calls << name + QLatin1Char(' ') + args.join(QLatin1Char(',')); }

  template <class Match, class Change>
  bool Edit(Match match, const Change& change)
  {
    QMutexLocker lock(&mutex);
    Device* device = Find(match);
    if (device)
      change(*device);
    return device != nullptr;
  }
  template <class Match>
  Device Copy(Match match)
  {
    QMutexLocker lock(&mutex);
    const Device* device = Find(match);
    return device ? *device : Device{};
  }
  // A slow device keeps its caller waiting, without holding the others up.
  template <class Match>
  void WaitIfSlow(Match match)
  {
    int slowMs = 0;
    {
      QMutexLocker lock(&mutex);
      if (const Device* device = Find(match))
        slowMs = device->faults.slowMs;
    }
    SimWait(slowMs);
  }
  QStringList Calls()
  {
    QMutexLocker lock(&mutex);
    return calls;
  }
};
