/*
 * Keeps terminals connected during a daily time window, using two threads over one device list.
 * The watch thread updates the window flag, probes connected devices or disconnects them outside
 * the window, and checks the watchdog's stamp; the reconnect thread connects the missing ones
 * while the window is open. Each device is used under its own lock, whereas the list has none: it
 * is filled before the threads start and cleared after they are joined.
 */
#include "drivers/OnlineDevices.h"

#include "drivers/ProjectTimeProgram.h"
#include "drivers/TermZkDlg.h"
#include "platform/Journal.h"
#include "platform/Signals.h"
#include "terminals/TermShell.h"
#include "terminals/Watchdog.h"

#include <algorithm>

namespace {
// Slices of the waits: a stop is noticed within one.
constexpr int kSliceMs = 250;

int MinuteOfDay(const QDateTime& moment) { return moment.time().hour() * 60 + moment.time().minute(); }
} // namespace

COnlineDevices::COnlineDevices(IClock& clock) : m_clock(clock) {}

// Destroying a std::thread that is still joinable ends the program, so both must be joined first.
COnlineDevices::~COnlineDevices() { Stop(); }

void COnlineDevices::Start(const COnlineModeTask& task)
{
  // Stop sets m_bEnding, so the flag is cleared only afterwards; otherwise the new threads would
  // end at once.
  Stop();
  m_bEnding = false;
  m_bWindowOpen = false;
  m_nWindowStart = task.windowStart;
  m_nWindowEnd = task.windowEnd;
  for (const COnlineModeTask::Terminal& terminal : task.terminals) {
    if (terminal.type != 15 && terminal.type != 16)
      continue;
    auto device = std::make_unique<CTermZkDlg>();
    device->SetClock(m_clock);
    device->m_bOnline = true;
    device->m_strTermCode = terminal.code;
    m_devices.push_back(std::move(device));
  }
  // Tests the task's terminals, not the devices created: with other types alone the threads still
  // run, and with them the watchdog check.
  if (task.terminals.empty())
    return;
  // The window as the first check will find it, so that the first
  // reconnect pass need not wait a minute for it.
  const int minute = MinuteOfDay(m_clock.Now());
  m_bWindowOpen = m_nWindowStart <= minute && minute <= m_nWindowEnd;
  m_watch = std::thread([this] { WatchDevicesThread(); });
  m_reconnect = std::thread([this] { ReconnectThread(); });
}

void COnlineDevices::Stop()
{
  // Must be set before the joins, as it is what ends the threads' loops and waits.
  m_bEnding = true;
  for (std::thread* thread : {&m_reconnect, &m_watch})
    if (thread->joinable())
      thread->join();
  for (const auto& device : m_devices) {
    std::lock_guard lock(device->DeviceLock());
    device->m_bOnline = false;
    if (device->m_bConnected)
      device->Disconnect();
  }
  m_devices.clear();
}

bool COnlineDevices::Ending() const { return m_bEnding || StopRequested(); }

bool COnlineDevices::Sleep(int milliseconds)
{
  const QDateTime until = m_clock.Now().addMSecs(milliseconds);
  while (!Ending()) {
    const qint64 left = m_clock.Now().msecsTo(until);
    if (left <= 0)
      return true;
    // A wait of 600 ms is taken as 250, 250 and 100, with Ending() checked before each slice.
    m_clock.Wait(static_cast<int>(std::min<qint64>(left, kSliceMs)));
  }
  return false;
}

void COnlineDevices::WatchPass()
{
  const int minute = MinuteOfDay(m_clock.Now());
  // Both ends belong to the window: with 480 to 1020 it is still open at 17:00.
  m_bWindowOpen = m_nWindowStart <= minute && minute <= m_nWindowEnd;
  for (const auto& device : m_devices) {
    if (Ending())
      return;
    // Held for one device at a time, so a slow terminal blocks the other thread only when that one
    // wants the same device.
    std::lock_guard lock(device->DeviceLock());
    if (!device->m_bConnected)
      continue;
    // A failed probe closes the connection and clears the flag.
    if (m_bWindowOpen)
      device->CheckStatus();
    else
      device->Disconnect();
  }
}

void COnlineDevices::WatchDevicesThread()
{
  while (!Ending()) {
    WatchPass();
    if (!Sleep(kWatchMs))
      return;
    const QDateTime stamp = WatchdogStamp();
    if (!TermShell().backgroundMode || !stamp.isValid())
      continue;
    const qint64 ms = stamp.msecsTo(m_clock.Now());
    // Half a second is added before the division drops the rest: 119.6 seconds count as 2 minutes,
    // 119 seconds as 1. A stamp ahead of the clock gives 0 or less and requests no restart.
    const qint64 minutes = (ms + (ms < 0 ? -500 : 500)) / 60000;
    if (minutes > kStalledMinutes) {
      WriteJournalLine(QStringLiteral("Zeitaufträge stehen seit %1 Minuten, Neustart angefordert.").arg(minutes));
      RestartTimeTaskService();
    }
  }
}

void COnlineDevices::ReconnectPass()
{
  for (const auto& device : m_devices) {
    if (Ending() || !m_bWindowOpen)
      return;
    std::lock_guard lock(device->DeviceLock());
    if (!device->m_bConnected) {
      // Online work resumes only on the result 1; otherwise the device stays unconnected and the
      // next pass tries again.
      if (device->Connect(device->m_strTermCode) == 1)
        device->ResumeOnline();
    } else {
      device->RetryFailedStore();
    }
  }
}

void COnlineDevices::ReconnectThread()
{
  // The first pass runs at once, and Sleep returning false ends the loop when a stop is requested.
  do
    ReconnectPass();
  while (Sleep(kReconnectMs));
}
