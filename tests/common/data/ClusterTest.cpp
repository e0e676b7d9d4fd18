// Workstations on different nodes of a three-node Galera cluster (started
// by the test run with scripts/cluster.sh): a schema prepared on one node is
// used on another, a write conflict between nodes is retried as a whole
// unit, and a node that is not synced is refused at the start.
#include "common/data/ClusterSchema.h"
#include "common/data/DatabasePreparation.h"
#include "common/data/DatabaseStartup.h"
#include "common/data/DbTable.h"
#include "common/data/ServerCheck.h"
#include "common/data/TableColumns.h"
#include "support/ClusterNodes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {
QString Scalar(CDatabase& database, const QString& sql)
{
  Snapshot result;
  DbError error;
  EXPECT_TRUE(database.Query(sql, result, &error)) << sql.toStdString() << ": " << error.message.toStdString();
  return result.rows.empty() ? QString() : result.rows[0][0].value_or(QString());
}

QString Status(CDatabase& database, const char* variable)
{
  Snapshot result;
  database.Query(QStringLiteral("SHOW GLOBAL STATUS LIKE '%1'").arg(QLatin1String(variable)), result);
  return result.rows.empty() ? QString() : result.rows[0][1].value_or(QString());
}

bool WaitForStatus(CDatabase& database, const char* variable, const QString& value)
{
  for (int i = 0; i < 600; ++i) {
    if (Status(database, variable) == value)
      return true;
    QThread::msleep(200);
  }
  return false;
}
} // namespace

class ClusterTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    s_name = QStringLiteral("qvc_%1").arg(QCoreApplication::applicationPid());
    CreateClusterDatabase(s_name);
  }
  static void TearDownTestSuite() { DropClusterDatabase(s_name); }

  // theDatabase on node 2 with a new table of one row (id 1, n 0), and
  // another workstation on node 3.
  static void OneRowOnTwoNodes(const QString& table, CDatabase& other)
  {
    OpenSynced(theDatabase, 2, s_name);
    ASSERT_TRUE(
        theDatabase.Execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, n INT) ENGINE=InnoDB").arg(table)));
    ASSERT_TRUE(theDatabase.Execute(QStringLiteral("INSERT INTO %1 VALUES (1, 0)").arg(table)));
    OpenSynced(other, 3, s_name);
  }

  static QString s_name;
};

QString ClusterTest::s_name;

TEST_F(ClusterTest, SchemaPreparedOnOneNodeServesAWorkstationOnAnother)
{
  PrepareDatabase();
  CDbTable persons;
  ASSERT_TRUE(OpenOrCreateTable(persons, QStringLiteral("PersStam")));
  persons.Close();
  CDbTable bookings;
  ASSERT_TRUE(OpenOrCreateTable(bookings, QStringLiteral("bk202401")));
  bookings.Close();
  EXPECT_EQ(UnfitTables(), QStringList());

  OpenSynced(theDatabase, 2, s_name);
  EXPECT_EQ(CheckServer(theDatabase), QString());
  EXPECT_EQ(UnfitTables(), QStringList());
  ASSERT_TRUE(theDatabase.Execute(QStringLiteral("INSERT INTO persstam (filenr, name) VALUES (7, 'Berger')")));
  ASSERT_TRUE(RunInTransaction([] {
    return theDatabase.Execute(QStringLiteral("INSERT INTO bk202401 (persid, date, time) VALUES ('7', '20240110', 480)"));
  }));

  CDatabase third;
  OpenSynced(third, 3, s_name);
  EXPECT_EQ(Scalar(third, QStringLiteral("SELECT name FROM persstam WHERE filenr = 7")), "Berger");
  EXPECT_EQ(Scalar(third, QStringLiteral("SELECT COUNT(*) FROM bk202401 WHERE persid = '7'")), "1");
}

// Two nodes change one row: the later commit loses the certification with
// 1213, and the data-integrity path runs its unit again from the start (on a
// busy machine a retry may meet the other node's write still being applied
// and run once more: only one run of the unit is stored).
TEST_F(ClusterTest, AWriteConflictBetweenNodesIsRetriedAsAWholeUnit)
{
  CDatabase other;
  OneRowOnTwoNodes(QStringLiteral("tally"), other);

  {
    CDbTransaction lost;
    ASSERT_TRUE(theDatabase.Execute(QStringLiteral("UPDATE tally SET n = n + 1 WHERE id = 1")));
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE tally SET n = n + 10 WHERE id = 1")));
    EXPECT_FALSE(lost.Commit());
    EXPECT_TRUE(lost.MayRetry());
  }
  EXPECT_EQ(Scalar(theDatabase, QStringLiteral("SELECT n FROM tally")), "10");

  int attempts = 0;
  EXPECT_TRUE(RunInTransaction([&] {
    ++attempts;
    if (!theDatabase.Execute(QStringLiteral("UPDATE tally SET n = n + 1 WHERE id = 1")))
      return false;
    return attempts > 1 || other.Execute(QStringLiteral("UPDATE tally SET n = n + 100 WHERE id = 1"));
  }));
  EXPECT_GE(attempts, 2);
  for (CDatabase* node : {&theDatabase, &other})
    EXPECT_EQ(Scalar(*node, QStringLiteral("SELECT n FROM tally")), "111");
}

// A node that rolls a write unit back for another node's writes after its
// savepoint was released tells the COMMIT that follows (the two go as plain
// statements, nothing sent between them): an emptied transaction's commit
// is never reported as stored.
TEST_F(ClusterTest, ARollbackAfterTheReleaseOfTheUnitsSavepointFailsItsCommit)
{
  CDatabase other;
  OneRowOnTwoNodes(QStringLiteral("released"), other);
  CDatabase sameNode;
  OpenSynced(sameNode, 2, s_name);

  // A write unit's statements as the transaction sends them, up to its commit.
  for (const char* sql : {"SET autocommit=0", "SAVEPOINT qv_begun", "UPDATE released SET n = n + 1 WHERE id = 1",
                          "RELEASE SAVEPOINT qv_begun"})
    ASSERT_TRUE(theDatabase.Execute(QString::fromLatin1(sql))) << sql;
  ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE released SET n = n + 10 WHERE id = 1")));
  // Node 2 applied the other node's write, so it rolled the unit back.
  EXPECT_EQ(Scalar(sameNode, QStringLiteral("SELECT n FROM released")), "10");
  DbError error;
  EXPECT_FALSE(theDatabase.Execute(QStringLiteral("COMMIT"), &error));
  EXPECT_TRUE(error.IsConflict()) << error.message.toStdString();
  theDatabase.Execute(QStringLiteral("ROLLBACK"));
  theDatabase.Execute(QStringLiteral("SET autocommit=1"));
  EXPECT_EQ(Scalar(other, QStringLiteral("SELECT n FROM released")), "10");
}

// A strict node refuses the program's wide tables when it replays their
// creation, and leaves the cluster: the start refuses it first.
TEST_F(ClusterTest, AStrictNodeIsRefused)
{
  CDatabase third;
  ASSERT_TRUE(third.Open(Node(3, s_name)));
  ASSERT_TRUE(third.Execute(QStringLiteral("SET GLOBAL innodb_strict_mode = ON")));
  const QString refusal = CheckServer(third);
  ASSERT_TRUE(third.Execute(QStringLiteral("SET GLOBAL innodb_strict_mode = OFF")));
  EXPECT_TRUE(refusal.contains(QLatin1String("innodb_strict_mode=OFF (it is ON)"))) << refusal.toStdString();
  EXPECT_EQ(CheckServer(third), QString());
}

// A node cut off from the others is not ready: the start refuses it, naming
// it, and takes the next node of the ini's list.
TEST_F(ClusterTest, ANodeThatIsNotSyncedIsRefusedAndTheNextOfTheListUsed)
{
  // Without a causal wait: a node out of the cluster answers SHOW only so.
  CDatabase third;
  ASSERT_TRUE(third.Open(Node(3, s_name)));
  ASSERT_TRUE(third.Execute(QStringLiteral("SET GLOBAL wsrep_provider_options = 'gmcast.isolate = 1'")));
  const bool cutOff = WaitForStatus(third, "wsrep_ready", QStringLiteral("OFF"));
  const QString refusal = CheckServer(third);

  QTemporaryDir config;
  QTemporaryDir data;
  qputenv("QUORVALIS_CONFIG_DIR", config.path().toLocal8Bit());
  qputenv("QUORVALIS_DATA_DIR", data.path().toLocal8Bit());
  QFile ini(config.filePath(QStringLiteral("Quorvalis.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[SQLDB]\n" + (Node(3, s_name) + " | " + Node(1, s_name)).toUtf8() + "\n");
  ini.close();
  theDatabase.Close();
  CStartupDatabase startup;
  QString error;
  const bool opened = startup.Open(&error);
  const QString chosen = g_strDataSource;

  ASSERT_TRUE(third.Execute(QStringLiteral("SET GLOBAL wsrep_provider_options = 'gmcast.isolate = 0'")));
  EXPECT_TRUE(WaitForStatus(third, "wsrep_local_state_comment", QStringLiteral("Synced")));
  ASSERT_TRUE(cutOff);
  EXPECT_TRUE(refusal.contains(QLatin1String("node3"))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QLatin1String("not ready"))) << refusal.toStdString();
  EXPECT_TRUE(opened) << error.toStdString();
  EXPECT_EQ(chosen, Node(1, s_name));
}
