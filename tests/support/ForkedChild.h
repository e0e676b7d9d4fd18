#pragma once
// A child process that runs a piece of a test beside it (a second writer, a
// read that ends its process at a chosen moment), waited for with a
// deadline. A child forked while other threads of the test ran may inherit a
// lock one of them held at that moment (malloc, Qt, the ODBC driver) and
// block for ever: that must fail its test, not hold up the run.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/types.h>

class ForkedChild {
public:
  static constexpr std::chrono::milliseconds kDeadline{30000};

  // Forks; the child runs body and ends with _exit of what it returns. A
  // body whose objects must not be destroyed in the child (they share the
  // parent's connection and lines) ends the process itself with _exit.
  explicit ForkedChild(const std::function<int()>& body);
  // A child not waited for (a test that stopped early) is killed and reaped.
  ~ForkedChild();
  ForkedChild(const ForkedChild&) = delete;
  ForkedChild& operator=(const ForkedChild&) = delete;

  // Waits until the child ended, at most for the deadline; a child still
  // running then is killed (SIGKILL) and reaped, and the result fails with
  // "<what> did not end within <deadline> s".
  ::testing::AssertionResult Ended(const char* what, std::chrono::milliseconds deadline = kDeadline);
  // The child's wait status once it was reaped; before, -1 (neither exited
  // nor signalled).
  int Status() const { return m_status; }

private:
  // Takes the child's status when it ended: with WNOHANG at once, with 0 once
  // it ends.
  bool Reaped(int options);
  void KillAndReap();

  pid_t m_pid = -1;
  int m_status = -1;
};
