// Recalculations of one person by several writers at once: two processes,
// a third connection that makes the month tables meanwhile, a writer that
// deadlocks with the run, a session killed in the middle of it.
#include "SyntheticCompany.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "platform/Journal.h"
#include "support/ForkedChild.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
const QString kToday = QStringLiteral("20240110");

QString JournalText()
{
  QFile file(JournalPath());
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}
} // namespace

class SeveralWritersTest : public DbTest {
protected:
  void SetUp() override
  {
    g_nCalcLockMode = 2;
    g_strCalcLockValue.clear();
    SetClockOverride([] { return QDateTime(StoredToQDate(kToday), QTime(18, 0)); });
  }
  void TearDown() override { SetClockOverride({}); }

  // Rows of person 1 in the month's day table, and how many days they cover.
  static std::pair<int, int> RowsAndDays(const QString& yyyymm)
  {
    const QString table = "ct" + yyyymm;
    return {Scalar("SELECT COUNT(*) FROM " + table + " WHERE cardnr=1").toInt(),
            Scalar("SELECT COUNT(DISTINCT datum) FROM " + table + " WHERE cardnr=1").toInt()};
  }
};

TEST_F(SeveralWritersTest, TwoProcessesRecalculatingOnePersonStoreOneRowPerDay)
{
  struct Case {
    const char* name;
    bool calculatedBefore;     // the month tables and rows exist
    bool tablesMadeMeanwhile;  // a third connection makes the month tables while the runs start
  };
  const Case cases[] = {{"new months", false, false},
                        {"stored months", true, false},
                        {"tables made by a third connection", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropAllTables();
    WriteSyntheticCompany(2, "20231201", "20240131");
    if (c.calculatedBefore) {
      ASSERT_EQ(CTimeCalc().Calc("20231201", kToday, "1"), 1);
    }
    QProcess runs[2];
    for (QProcess& run : runs)
      run.start(QStringLiteral(QV_CALC_CHILD), {theDatabase.ConnectionString(), kToday, "20231201", kToday, "1"});
    if (c.tablesMadeMeanwhile) {
      CDatabase third;
      ASSERT_TRUE(third.Open(theDatabase.ConnectionString()));
      for (const QString name : {"ct202312", "ct202401"}) {
        CDbTable table(&third);
        EXPECT_TRUE(table.CreateTable(name, GetTableFields(name))) << table.LastError().message.toStdString();
      }
    }
    for (QProcess& run : runs) {
      ASSERT_TRUE(run.waitForFinished(60000));
      EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    }
    EXPECT_EQ(RowsAndDays("202312"), std::make_pair(31, 31));
    EXPECT_EQ(RowsAndDays("202401"), std::make_pair(10, 10));
  }
}

// The run locks the person, then waits for day rows that another writer
// holds; that writer then wants the person: a deadlock, whose victim is the
// lighter run. Or the run's session is killed while it waits.
TEST_F(SeveralWritersTest, ARunLostToADeadlockRunsAgainAKilledOneFailsAndStoresNothing)
{
  for (const bool deadlock : {true, false}) {
    SCOPED_TRACE(deadlock ? "deadlock" : "killed");
    DropAllTables();
    WriteSyntheticCompany(2, "20231201", "20240131");
    ASSERT_EQ(CTimeCalc().Calc("20231201", kToday, "1"), 1);
    Exec("CREATE TABLE heavy(rec_num int)");
    Exec("UPDATE ct202401 SET saldo=99999 WHERE cardnr=1"); // what a stored run replaces
    CDatabase other;
    ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
    ASSERT_TRUE(other.Execute("START TRANSACTION"));
    ASSERT_TRUE(other.Execute("INSERT INTO heavy SELECT seq FROM seq_1_to_5000"));
    Snapshot held;
    ASSERT_TRUE(other.Query("SELECT rec_num FROM ct202401 WHERE cardnr=1 FOR UPDATE", held));
    const QString runSession = SessionId(theDatabase);
    bool otherStored = false;
    std::thread writer([&] {
      if (!WaitForLockWait(runSession)) {
        other.Execute("ROLLBACK"); // never leave the run waiting: the checks below fail instead
        return;
      }
      if (deadlock) {
        Snapshot person;
        otherStored = other.Query("SELECT rec_num FROM PersStam WHERE filenr=1 FOR UPDATE", person)
                      && other.Execute("COMMIT");
      } else {
        CDatabase killer;
        killer.Open(other.ConnectionString());
        killer.Execute("KILL CONNECTION " + runSession);
        other.Execute("ROLLBACK");
      }
    });
    const qsizetype journalBefore = JournalText().size();
    MessageScript script;
    if (!deadlock)
      script.Expect(IDOK, "konnte nicht gespeichert werden");
    const int result = CTimeCalc().Calc("20240101", kToday, "1");
    writer.join();
    EXPECT_EQ(otherStored, deadlock);
    EXPECT_EQ(result, deadlock ? 1 : CTimeCalc::kNotStored);
    EXPECT_EQ(JournalText().mid(journalBefore).contains("runs again"), deadlock);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ct202401 WHERE cardnr=1 AND saldo=99999").toInt(), deadlock ? 0 : 10);
    EXPECT_EQ(RowsAndDays("202401"), std::make_pair(10, 10));
  }
}

// The vacation planned after today is written in the run's transaction,
// under the person's lock: while another writer holds the person, a run
// (a second process) has written none of it.
TEST_F(SeveralWritersTest, PlannedVacationWaitsForThePersonLikeTheRestOfTheRun)
{
  DropAllTables();
  WriteSyntheticCompany(8, "20231201", "20240131");
  CDatabase holder;
  ASSERT_TRUE(holder.Open(theDatabase.ConnectionString()));
  ASSERT_TRUE(holder.Execute("START TRANSACTION"));
  Snapshot person;
  ASSERT_TRUE(holder.Query("SELECT rec_num FROM PersStam WHERE filenr=4 FOR UPDATE", person));
  const QString runSession = SessionId(theDatabase);
  // Person 4's vacation on the 11th and 12th.
  ForkedChild child([]() -> int { _exit(CTimeCalc().Calc("20240101", "20240131", "4") == 1 ? 0 : 1); });
  const bool waited = WaitForLockWait(runSession);
  CDatabase watcher;
  ASSERT_TRUE(watcher.Open(theDatabase.ConnectionString()));
  const QString planned = "SELECT COUNT(*) FROM ct202401 WHERE cardnr=4 AND hard5 LIKE 'P%'";
  Snapshot before;
  EXPECT_TRUE(watcher.Query(planned, before));
  ASSERT_TRUE(holder.Execute("ROLLBACK"));
  ASSERT_TRUE(child.Ended("the run in the second process"));
  EXPECT_TRUE(waited) << "the run does not wait for the person";
  ASSERT_FALSE(before.rows.empty());
  EXPECT_EQ(before.rows[0][0].value_or(QString()), "0") << "planned before the person was free";
  ASSERT_TRUE(WIFEXITED(child.Status()));
  EXPECT_EQ(WEXITSTATUS(child.Status()), 0);
  EXPECT_EQ(Scalar(planned), "2");
}
