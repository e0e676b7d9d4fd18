// Two workstations on two nodes of the test run's three-node Galera cluster
// (started with scripts/cluster.sh) enter overlapping absences of one person
// at the same moment. Row locks stay on their node: only the person's lock
// row, written on both, makes the later commit lose and run again.
#include "bookings/AbsenceStore.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/ClusterNodes.h"
#include "support/ForkedChild.h"

#include <QCoreApplication>
#include <array>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
constexpr int kRounds = 12;
constexpr int kDeadlineMs = 60000;

QString g_name;

QString Scalar(const QString& sql)
{
  Snapshot result;
  EXPECT_TRUE(theDatabase.Query(sql, result)) << sql.toStdString();
  return result.rows.empty() ? QString() : result.rows[0][0].value_or(QString());
}

// A workstation in a process of its own on the node: it connects, says so
// on the ready pipe, waits until the go pipe is closed, enters the record
// and exits with the outcome.
std::unique_ptr<ForkedChild> StartWorkstation(int node, const AbsenceRecord& record, const std::array<int, 2>& ready,
                                              const std::array<int, 2>& go)
{
  return std::make_unique<ForkedChild>([&] {
    close(ready[0]);
    close(go[1]);
    CAbsenceStore store;
    if (!theDatabase.Open(Node(node, g_name))
        || !theDatabase.Execute(QStringLiteral("SET SESSION wsrep_sync_wait = 15")) || !store.PrepareTables())
      return 100;
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1)
      return 101;
    while (read(go[0], &byte, 1) > 0) {
    }
    return static_cast<int>(store.InsertIfFree(record));
  });
}

bool ReadReady(int ready, int count)
{
  for (char byte = 0; count > 0; --count) {
    pollfd wait{ready, POLLIN, 0};
    if (poll(&wait, 1, kDeadlineMs) != 1 || read(ready, &byte, 1) != 1)
      return false;
  }
  return true;
}

// The workstation's exit code; -1, and the test failed, when it did not end
// within the deadline.
int Finish(ForkedChild& workstation)
{
  const ::testing::AssertionResult ended =
      workstation.Ended("the workstation entering its absence", std::chrono::milliseconds(kDeadlineMs));
  EXPECT_TRUE(ended);
  return ended && WIFEXITED(workstation.Status()) ? WEXITSTATUS(workstation.Status()) : -1;
}

const char* OutcomeName(int code)
{
  switch (code) {
  case static_cast<int>(AbsenceInsert::Stored): return "stored";
  case static_cast<int>(AbsenceInsert::Overlaps): return "overlaps";
  case static_cast<int>(AbsenceInsert::NotStored): return "not stored";
  default: return "failed";
  }
}
} // namespace

class ClusterAbsenceTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    g_name = QStringLiteral("qva_%1").arg(QCoreApplication::applicationPid());
    CreateClusterDatabase(g_name);
  }
  static void TearDownTestSuite() { DropClusterDatabase(g_name); }
};

// Each round the two entries are released together, on nodes 2 and 3; a
// race left open stores both in some round, and a rollback the node did not
// tell shows as two entries told "stored" with one row between them.
TEST_F(ClusterAbsenceTest, TwoNodesEnteringOverlappingPeriodsStoreOneRowAndTheOtherFindsIt)
{
  CDbTable persons;
  ASSERT_TRUE(OpenOrCreateTable(persons, QStringLiteral("PersStam")));
  persons.Close();
  ASSERT_TRUE(theDatabase.Execute(QStringLiteral("INSERT INTO persstam (filenr, name) VALUES (1, 'Berg')")));
  ASSERT_TRUE(CAbsenceStore().PrepareTables());

  for (int round = 1; round <= kRounds; ++round) {
    const QString month = QStringLiteral("2024%1").arg(round, 2, 10, QLatin1Char('0'));
    const std::array<AbsenceRecord, 2> records{AbsenceRecord{"1", 20, month + "10", month + "12", 0},
                                               AbsenceRecord{"1", 21, month + "12", month + "14", 0}};
    std::array<int, 2> ready{};
    std::array<int, 2> go{};
    ASSERT_EQ(pipe(ready.data()), 0);
    ASSERT_EQ(pipe(go.data()), 0);
    // The children open connections of their own; none shares this one.
    theDatabase.Close();
    std::array<std::unique_ptr<ForkedChild>, 2> workstations;
    for (int i = 0; i < 2; ++i)
      workstations[i] = StartWorkstation(2 + i, records[i], ready, go);
    const bool bothReady = ReadReady(ready[0], 2);
    close(go[1]);
    std::array<int, 2> codes{};
    for (int i = 0; i < 2; ++i)
      codes[i] = Finish(*workstations[i]);
    for (int fd : {ready[0], ready[1], go[0]})
      close(fd);
    ASSERT_TRUE(bothReady) << "round " << round;

    OpenSynced(theDatabase, 1, g_name);
    const QString stored = Scalar(QStringLiteral("SELECT COUNT(*) FROM absent WHERE fromdate LIKE '%1%'").arg(month));
    const QString outcome = QStringLiteral("%1 rows, %2 and %3")
                                .arg(stored, QLatin1String(OutcomeName(codes[0])), QLatin1String(OutcomeName(codes[1])));
    EXPECT_TRUE(outcome == QLatin1String("1 rows, stored and overlaps")
                || outcome == QLatin1String("1 rows, overlaps and stored"))
        << "round " << round << ": " << outcome.toStdString();
  }
  // The entry that lost wrote no journal row of its own either: a statement
  // sent after the node rolled it back untold is rolled back with its retry.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM changelog")), QString::number(kRounds));
}
