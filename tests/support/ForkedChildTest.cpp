/*
 * Checks the three ways a ForkedChild ends: killed at its deadline, ended by itself, or destroyed
 * without a wait. Each test finishes by asking the system whether a child is left.
 */
#include "support/ForkedChild.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using namespace std::chrono_literals;

// No child of the test program is left, running or unreaped.
bool NoChildLeft()
{
  // A running child would give 0 and an unreaped one its process number; only ECHILD means there
  // is none.
  return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

int SleepForEver()
{
  // pause returns after a handled signal, hence the loop.
  for (;;)
    ::pause();
}
} // namespace

TEST(ForkedChildTest, AChildThatNeverEndsIsKilledAtTheDeadlineAndTheTestGoesOn)
{
  const auto start = std::chrono::steady_clock::now();
  ForkedChild sleeper(SleepForEver);
  const ::testing::AssertionResult ended = sleeper.Ended("the sleeping child", 300ms);
  EXPECT_FALSE(ended);
  EXPECT_STREQ(ended.message(), "the sleeping child did not end within 0.3 s");
  // Far below the default of 30 s, so the 300 ms passed in must have counted.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(WIFSIGNALED(sleeper.Status()) && WTERMSIG(sleeper.Status()) == SIGKILL);
  EXPECT_TRUE(NoChildLeft());
}

TEST(ForkedChildTest, AChildEndedByItsExitCodeOrASignalReportsHow)
{
  ForkedChild exiting([] { return 3; });
  ASSERT_TRUE(exiting.Ended("the exiting child"));
  EXPECT_TRUE(WIFEXITED(exiting.Status()) && WEXITSTATUS(exiting.Status()) == 3);
  ForkedChild killed([] { return raise(SIGKILL); });
  ASSERT_TRUE(killed.Ended("the killed child"));
  EXPECT_TRUE(WIFSIGNALED(killed.Status()) && WTERMSIG(killed.Status()) == SIGKILL);
  EXPECT_TRUE(NoChildLeft());
}

// A test that stops before its wait leaves no child behind.
TEST(ForkedChildTest, AChildNotWaitedForIsKilledWithItsObject)
{
  {
    ForkedChild sleeper(SleepForEver);
  }
  EXPECT_TRUE(NoChildLeft());
}
