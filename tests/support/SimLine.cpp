/*
 * Serves the far end of a pty or loopback TCP line from one thread per object, and lets a fork
 * wait until those threads are idle. OpenPty and ListenTcp set up descriptors and handlers before
 * Start launches Run, which loops: park if a fork asks, pick a descriptor, read, hand the bytes to
 * the handler. Write, Drop and Settle may be called from other threads and share the client
 * descriptor and the traffic time with Run under m_lock. The fork handlers reach the threads
 * through g_lines and each line's park flags.
 */
#include "support/SimLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <set>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {
// The lines whose threads serve; held from the start of a fork to its end.
std::mutex g_linesLock;
std::set<CSimLine*> g_lines;
std::atomic<std::chrono::milliseconds> g_parkDeadline{CSimLine::kParkDeadline};
} // namespace

void CSimLine::SetParkDeadline(std::chrono::milliseconds deadline) { g_parkDeadline = deadline; }

CSimLine::~CSimLine()
{
  {
    // Leaving the set first keeps later forks from waiting for a thread that is about to end. A
    // fork under way holds this lock, so destruction waits until it is over.
    const std::lock_guard guard(g_linesLock);
    g_lines.erase(this);
  }
  m_stop = true;
  if (m_thread.joinable())
    m_thread.join();
  for (int fd : {m_client, m_listener, m_master, m_slave})
    if (fd >= 0)
      ::close(fd);
}

QString CSimLine::OpenPty(InputHandler input)
{
  char name[128] = {};
  if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
    return {};
  // Raw mode stops the pty from echoing input and translating CR and LF, which would change the
  // bytes of a protocol.
  termios raw{};
  ::tcgetattr(m_slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(m_slave, TCSANOW, &raw);
  m_input = std::move(input);
  Start();
  return QString::fromLocal8Bit(name);
}

quint16 CSimLine::ListenTcp(quint16 port, InputHandler input, std::function<void()> onConnect)
{
  m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t length = sizeof address;
  // getsockname replaces the port in address with the one really bound, which turns a requested
  // port 0 into a usable number.
  if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 4) != 0
      || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return 0;
  m_input = std::move(input);
  m_onConnect = std::move(onConnect);
  Start();
  return ntohs(address.sin_port);
}

void CSimLine::Start()
{
  static std::once_flag forkHandlers;
  std::call_once(forkHandlers, [] { pthread_atfork(ParkAll, UnparkAll, ForgetAll); });
  // Held over both steps, so a fork sees either no line or one whose thread was started and can
  // park.
  const std::lock_guard guard(g_linesLock);
  g_lines.insert(this);
  m_thread = std::thread([this] { Run(); });
}

void CSimLine::ParkAll()
{
  g_linesLock.lock();
  const auto deadline = g_parkDeadline.load();
  // One end for all lines: three stuck threads hold up the fork for one deadline of 10 s, not for
  // 30 s.
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (CSimLine* line : g_lines) {
    std::unique_lock park(line->m_parkLock);
    line->m_parkWanted = true;
    if (!line->m_parkChanged.wait_until(park, end, [line] { return line->m_parked; }))
      ADD_FAILURE() << "a simulated line's thread was still serving input " << deadline.count()
                    << " ms after the fork began; the child may inherit a lock it held";
  }
}

void CSimLine::UnparkAll()
{
  for (CSimLine* line : g_lines) {
    const std::lock_guard park(line->m_parkLock);
    line->m_parkWanted = false;
    line->m_parkChanged.notify_all();
  }
  g_linesLock.unlock();
}

// The child has none of the lines' threads: a fork of its own waits for none.
void CSimLine::ForgetAll()
{
  g_lines.clear();
  g_linesLock.unlock();
}

void CSimLine::ParkWhileForking()
{
  std::unique_lock park(m_parkLock);
  if (!m_parkWanted)
    return;
  m_parked = true;
  m_parkChanged.notify_all();
  // The wait releases m_parkLock, so a parked thread holds neither that lock nor any of the
  // handler's during the fork.
  m_parkChanged.wait(park, [this] { return !m_parkWanted; });
  m_parked = false;
}

void CSimLine::Run()
{
  while (!m_stop) {
    ParkWhileForking();
    int fd = -1;
    {
      const std::lock_guard guard(m_lock);
      fd = m_master >= 0 ? m_master : m_client;
    }
    if (fd < 0) {
      pollfd listener{m_listener, POLLIN, 0};
      if (::poll(&listener, 1, 20) > 0) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        {
          const std::lock_guard guard(m_lock);
          m_client = client;
        }
        if (m_onConnect)
          m_onConnect();
      }
      continue;
    }
    pollfd line{fd, POLLIN, 0};
    // The 20 ms limit brings an idle thread back to check m_stop and the park request.
    if (::poll(&line, 1, 20) <= 0)
      continue;
    char buffer[512];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) {
      if (fd == m_master)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      else
        Drop();
      continue;
    }
    {
      const std::lock_guard guard(m_lock);
      m_lastTraffic = std::chrono::steady_clock::now();
    }
    // Called with no lock held, because the handler may call Write, which takes m_lock. Input
    // longer than 512 bytes arrives in several calls, so the handler must join the pieces.
    m_input(QByteArray(buffer, got));
  }
}

void CSimLine::Write(const QByteArray& bytes)
{
  // Held across the write so that Drop cannot close the descriptor in the middle of it.
  const std::lock_guard guard(m_lock);
  const int fd = m_master >= 0 ? m_master : m_client;
  if (fd >= 0 && ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) < 0)
    return;
  m_lastTraffic = std::chrono::steady_clock::now();
}

void CSimLine::Drop()
{
  const std::lock_guard guard(m_lock);
  if (m_client >= 0)
    ::close(m_client);
  m_client = -1;
}

std::chrono::steady_clock::time_point CSimLine::LastTraffic() const
{
  const std::lock_guard guard(m_lock);
  return m_lastTraffic;
}

// With quietMs 50 and traffic 30 ms after the call, this returns a little after 80 ms. Running
// into timeoutMs returns the same way, so the caller cannot tell the two apart.
void CSimLine::Settle(int quietMs, int timeoutMs, const std::function<bool()>& busy) const
{
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    // Quiet counts from the call at the earliest: bytes the terminal wrote
    // just before may not have reached the line's reader yet.
    const auto since = std::max(LastTraffic(), start);
    if ((!busy || !busy()) && std::chrono::steady_clock::now() - since > std::chrono::milliseconds(quietMs))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
