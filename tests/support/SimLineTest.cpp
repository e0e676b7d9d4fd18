#include "support/ForkedChild.h"
#include "support/SimLine.h"

#include <gtest/gtest-spi.h>

#include <QFile>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/wait.h>
#include <thread>

using namespace std::chrono_literals;

namespace {
// Writes a byte to the line's far end (the file opened on the pty's path)
// and waits until the line's thread serves it.
::testing::AssertionResult ServeAByte(QFile& terminal, const std::atomic<bool>& serving)
{
  if (!terminal.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
    return ::testing::AssertionFailure() << "cannot open " << qPrintable(terminal.fileName());
  if (terminal.write("x", 1) != 1)
    return ::testing::AssertionFailure() << "cannot write to " << qPrintable(terminal.fileName());
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!serving && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(1ms);
  if (!serving)
    return ::testing::AssertionFailure() << "the line's thread never served the input";
  return ::testing::AssertionSuccess();
}
} // namespace

// The line's thread holds a lock while it serves input; a test forks just
// then. The fork waits until the thread let go, so the child can take it.
TEST(SimLineTest, AForkWaitsUntilTheLineThreadHoldsNothing)
{
  std::mutex served;
  std::atomic<bool> serving{false};
  CSimLine line;
  const QString path = line.OpenPty([&](const QByteArray&) {
    const std::lock_guard guard(served);
    serving = true;
    std::this_thread::sleep_for(300ms);
  });
  QFile terminal(path);
  ASSERT_TRUE(ServeAByte(terminal, serving));
  ForkedChild child([&served] {
    const std::lock_guard guard(served);
    return 0;
  });
  ASSERT_TRUE(child.Ended("the child taking the line thread's lock", 5s));
  EXPECT_TRUE(WIFEXITED(child.Status()) && WEXITSTATUS(child.Status()) == 0);
}

// A line's thread that does not let go in time must fail the test that
// forks, not hold up the run.
TEST(SimLineTest, AForkFailsTheTestWhenALineThreadDoesNotLetGoByTheDeadline)
{
  std::mutex releaseLock;
  std::condition_variable releaseChanged;
  bool released = false;
  std::atomic<bool> serving{false};
  CSimLine line;
  const QString path = line.OpenPty([&](const QByteArray&) {
    serving = true;
    std::unique_lock hold(releaseLock);
    releaseChanged.wait_for(hold, 10s, [&released] { return released; });
  });
  QFile terminal(path);
  ASSERT_TRUE(ServeAByte(terminal, serving));
  CSimLine::SetParkDeadline(200ms);
  std::unique_ptr<ForkedChild> child;
  EXPECT_NONFATAL_FAILURE(child = std::make_unique<ForkedChild>([] { return 0; }), "was still serving input");
  CSimLine::SetParkDeadline(CSimLine::kParkDeadline);
  {
    const std::lock_guard guard(releaseLock);
    released = true;
  }
  releaseChanged.notify_all();
  ASSERT_TRUE(child->Ended("the child forked past the line's thread", 5s));
  EXPECT_TRUE(WIFEXITED(child->Status()) && WEXITSTATUS(child->Status()) == 0);
}
