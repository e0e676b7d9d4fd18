#pragma once
// The far end of a terminal's line for simulators: the master side of a pty
// pair or a loopback TCP port (one connection at a time), served by a thread
// of its own that hands every piece of input to the simulator.
// A fork of the test waits until every line's thread parked between two
// pieces of input, so that the child (a read that ends its process at a
// chosen moment) inherits no lock such a thread held: its own, malloc's or
// a sanitizer's. A thread still serving at the deadline fails the test, and
// the fork goes on without it.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CSimLine {
public:
  using InputHandler = std::function<void(const QByteArray& bytes)>;
  static constexpr std::chrono::milliseconds kParkDeadline{10000};

  CSimLine() = default;
  ~CSimLine();
  CSimLine(const CSimLine&) = delete;
  CSimLine& operator=(const CSimLine&) = delete;

  // Opens a pty pair (raw) and serves its master side; the slave's path,
  // empty when none could be opened.
  QString OpenPty(InputHandler input);
  // Listens on 127.0.0.1 (port 0: a free one); onConnect runs for every new
  // connection. The port, 0 when it cannot listen.
  quint16 ListenTcp(quint16 port, InputHandler input, std::function<void()> onConnect = {});
  bool IsTcp() const { return m_listener >= 0; }

  // Writes to the line (to the connection of the moment over TCP).
  void Write(const QByteArray& bytes);
  // Closes the TCP connection of the moment.
  void Drop();
  // Waits until the line was quiet for quietMs since the call or the last
  // traffic, whichever came later, and busy (when given) says no more (at
  // most timeoutMs in all).
  void Settle(int quietMs, int timeoutMs, const std::function<bool()>& busy = {}) const;
  // How long a fork waits for the threads to park (the deadline's own test
  // shortens it).
  static void SetParkDeadline(std::chrono::milliseconds deadline);

private:
  void Start();
  void Run();
  void ParkWhileForking();
  static void ParkAll();
  static void UnparkAll();
  static void ForgetAll();
  std::chrono::steady_clock::time_point LastTraffic() const;

  InputHandler m_input;
  std::function<void()> m_onConnect;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_lock; // the descriptors and the traffic time
  std::chrono::steady_clock::time_point m_lastTraffic;
  std::mutex m_parkLock; // the two flags below
  std::condition_variable m_parkChanged;
  bool m_parkWanted = false;
  bool m_parked = false;
  int m_master = -1;
  int m_slave = -1; // held open, so the master never sees a hang-up
  int m_listener = -1;
  int m_client = -1;
};
