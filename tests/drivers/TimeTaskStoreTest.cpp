// The stored time tasks: the two terminal texts of many terminals, and two
// workstations that store a new task under the same number at once, each on
// its own connection: one row, the other refused.

#include "drivers/TimeTaskStore.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

namespace {
// Checks how a task packs its terminal codes into two texts, then races two threads to insert one
// task number. The fixture drops the table before each of its tests, so a test must call
// EnsureTimeTaskTable before it touches rows.
class TimeTaskStoreTest : public DbTest {
protected:
  void SetUp() override { Exec(QStringLiteral("DROP TABLE IF EXISTS TimeTask")); }
};
} // namespace

TEST(TimeTaskTerminalsTest, TerminalsKeepsTwentyCodesWhileTerminals2KeepsAll)
{
  std::vector<int> codes;
  for (int code = 1; code <= 21; ++code)
    codes.push_back(code * 10);
  CTimeTask task;
  task.SetTerminalCodes(codes);
  // Each code takes three characters, padded on the left: 20 * 3 = 60, so the 21st code, 210, is
  // left out.
  EXPECT_EQ(task.terminals.size(), 60);
  EXPECT_TRUE(task.terminals.startsWith(QStringLiteral(" 10 20 30")));
  EXPECT_TRUE(task.terminals2.endsWith(QStringLiteral("200#210#")));
  EXPECT_EQ(task.TerminalCodes(true), codes);
  EXPECT_EQ(task.TerminalCodes(false), std::vector<int>(codes.begin(), codes.begin() + 20));
  // Read in threes this gives 5, 0 and 12; the zero is skipped.
  task.terminals = QStringLiteral("  5  0 12");
  EXPECT_EQ(task.TerminalCodes(false), (std::vector<int>{5, 12}));
}

TEST_F(TimeTaskStoreTest, TwoWorkstationsStoringOneNewNumberAtOnceMakeOneRow)
{
  ASSERT_TRUE(EnsureTimeTaskTable());
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    // A row left from the previous round would already hold number 7, and neither writer could
    // append.
    Exec(QStringLiteral("DELETE FROM TimeTask"));
    // Each thread writes only its own slot, so no lock is needed; the slots are read after both
    // joins.
    int results[2] = {};
    QString errors[2];
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 2; ++writer)
      writers.emplace_back([&, writer] {
        CDatabase connection;
        QString error;
        if (!connection.Open(TestConnectionString(DatabaseName()), &error)) {
          results[writer] = -2;
          errors[writer] = error;
          return;
        }
        CTimeTask task;
        task.code = 7;
        task.name = QStringLiteral("Schreiber %1").arg(writer);
        task.dow = QStringLiteral("1111111");
        results[writer] = SaveTimeTask(task, &errors[writer], connection);
      });
    for (std::thread& writer : writers)
      writer.join();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TimeTask")), QStringLiteral("1"));
    // Either writer may win, so the results are sorted, which relies on TASK_REFUSED being below
    // TASK_APPENDED. The errors stay in writer order, so both are searched.
    std::sort(std::begin(results), std::end(results));
    EXPECT_EQ(results[0], TASK_REFUSED) << errors[0].toStdString() << errors[1].toStdString();
    EXPECT_EQ(results[1], TASK_APPENDED);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("07 ist bereits vergeben")) || errors[1].contains(QStringLiteral("07 ist bereits vergeben")));
  }
}
