#pragma once
// The online terminals of the time tasks: one CTermZkDlg per terminal of
// type 15 or 16 of the online-mode task, built on the thread that starts
// them (which then serves their events and timers), and the two worker
// threads: the reconnect thread connects every device that is not
// connected once a minute while the task's window is open; the watch
// thread decides every five minutes whether the window is open, probes the
// connected devices inside it and disconnects them outside it, and in a
// background mode asks the service manager for a restart ("-b 1") while
// the scheduler's watchdog stamp is more than ten minutes old. Every use of
// a device is under its DeviceLock(). The threads end at the stop flag
// (platform/Signals.h) or when the object stops, and are joined.

#include "drivers/TimeTaskRunner.h"
#include "terminals/TermClock.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class CTermZkDlg;

class COnlineDevices {
public:
  explicit COnlineDevices(IClock& clock = SystemClock());
  ~COnlineDevices();
  COnlineDevices(const COnlineDevices&) = delete;
  COnlineDevices& operator=(const COnlineDevices&) = delete;

  // Builds the devices and starts both threads (none when the task names no
  // terminal); a running start is stopped first.
  void Start(const COnlineModeTask& task);
  // Ends and joins the threads, then disconnects every device.
  void Stop();

  void ReconnectThread();
  void WatchDevicesThread();

  bool IsRunning() const { return m_watch.joinable(); }
  bool IsWindowOpen() const { return m_bWindowOpen; }
  const std::vector<std::unique_ptr<CTermZkDlg>>& Devices() const { return m_devices; }

  static constexpr int kReconnectMs = 60000;
  static constexpr int kWatchMs = 300000;
  static constexpr int kStalledMinutes = 10;

private:
  // Lets the clock's time pass; false once the threads are to end.
  bool Sleep(int milliseconds);
  bool Ending() const;
  void WatchPass();
  void ReconnectPass();

  IClock& m_clock;
  std::vector<std::unique_ptr<CTermZkDlg>> m_devices;
  int m_nWindowStart = 0;
  int m_nWindowEnd = 0;
  std::atomic<bool> m_bWindowOpen{false};
  std::atomic<bool> m_bEnding{false};
  std::thread m_watch;
  std::thread m_reconnect;
};
