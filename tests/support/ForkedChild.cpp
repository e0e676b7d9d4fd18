/*
 * Runs a function in a forked process and polls for its end. m_pid carries the state: positive
 * while the child is unreaped, 0 once reaped, -1 if the fork failed.
 */
#include "support/ForkedChild.h"

#include <QString>
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ForkedChild::ForkedChild(const std::function<int()>& body)
{
  m_pid = ::fork();
  if (m_pid == 0)
    _exit(body());
}

ForkedChild::~ForkedChild()
{
  // kill with -1 would signal every process it may reach, and with 0 the test's own process group.
  if (m_pid > 0)
    KillAndReap();
}

::testing::AssertionResult ForkedChild::Ended(const char* what, std::chrono::milliseconds deadline)
{
  if (m_pid < 0)
    return ::testing::AssertionFailure() << what << " was not started";
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (m_pid > 0 && !Reaped(WNOHANG)) {
    if (std::chrono::steady_clock::now() >= end) {
      KillAndReap();
      return ::testing::AssertionFailure()
             << what << " did not end within " << QString::number(deadline.count() / 1000.0).toStdString() << " s";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return ::testing::AssertionSuccess();
}

bool ForkedChild::Reaped(int options)
{
  int status = 0;
  pid_t reaped = -1;
  do
    reaped = ::waitpid(m_pid, &status, options);
  while (reaped < 0 && errno == EINTR);
  if (reaped == 0)
    return false;
  // A child that cannot be waited for keeps -1: neither exited nor signalled.
  m_status = reaped == m_pid ? status : -1;
  // Keeps later calls off a process number the system may have given away again.
  m_pid = 0;
  return true;
}

void ForkedChild::KillAndReap()
{
  ::kill(m_pid, SIGKILL);
  Reaped(0);
}
