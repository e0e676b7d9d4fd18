// The terminal service on one node of a three-node Galera cluster (started
// by the test run with scripts/cluster.sh) while workstations on another
// node recalculate the same persons, and a node stopped in the middle of a
// terminal read, and two importers of one booking file on two nodes.

#include "BookingFileLines.h"
#include "NativeTermFixture.h"

#include "calc/SyntheticCompany.h"
#include "calc/TimeCalc.h"
#include "common/data/Globals.h"
#include "platform/MessageBox.h"
#include "shell/CalcEngineBinding.h"
#include "support/ClusterNodes.h"
#include "support/MessageScript.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {
constexpr int kPersons = 12;
const QString kToday = QStringLiteral("20240305");
const QString kFirst = QStringLiteral("20240201");

QString g_name;

// The test's connection on a node, reading what the cluster committed before.
void UseNode(int n) { OpenSynced(theDatabase, n, g_name); }

bool Cluster(const char* command, int node)
{
  return QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QV_CLUSTER_SCRIPT), QString::fromLatin1(command),
                                                    QStringLiteral(QV_TEST_CLUSTERDIR), QString::number(node)})
         == 0;
}

QByteArray Record(int person, const QString& day, int minutes, bool come)
{
  const QString at = day + QTime(minutes / 60, minutes % 60).toString(QStringLiteral("hhmmss"));
  return CNativeTermSim::BookingRecord(come ? QStringLiteral("01") : QStringLiteral("02"), at,
                                       QString::number(1000 + person), QStringLiteral("00"));
}

// Stops a node once the first record's transaction committed, before the
// terminal hears of it.
class NodeStoppingTerm : public TestTerm {
public:
  using TestTerm::TestTerm;
  bool stopped = false;

protected:
  void RecordCommitted() override
  {
    if (!stopped)
      stopped = Cluster("stop", 2);
  }
};
} // namespace

class ClusterIntakeTest : public NativeTermTest {
protected:
  static void SetUpTestSuite()
  {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    g_name = QStringLiteral("qvi_%1").arg(QCoreApplication::applicationPid());
    QString error;
    ASSERT_TRUE(theDatabase.Open(Node(1, QString()), &error)) << error.toStdString();
    ASSERT_TRUE(theDatabase.Execute(QStringLiteral("CREATE DATABASE ") + g_name));
    UseNode(2);
  }
  static void TearDownTestSuite()
  {
    theDatabase.Open(Node(1, QString()));
    theDatabase.Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + g_name);
    theDatabase.Close();
  }

  void SetUp() override
  {
    UseNode(2);
    DropAllTables();
    NativeTermTest::SetUp();
    g_nCalcLockMode = 2; // no locked period
    WriteSyntheticCompany(kPersons, kFirst, QStringLiteral("20240229"));
    Exec(QStringLiteral("UPDATE PersStam SET CardNr = 1000 + FileNr"));
    BindCalcEngine();
  }

  // Come and go of every person on the first working days of March: what the
  // terminal hands over.
  static std::vector<QByteArray> MarchRecords()
  {
    std::vector<QByteArray> records;
    for (const QString day : {"20240301", "20240304", "20240305"})
      for (int person = 1; person <= kPersons; ++person) {
        records.push_back(Record(person, day, 460 + person, true));
        records.push_back(Record(person, day, 990 + 3 * person, false));
      }
    return records;
  }

  int Read(TestTerm& term)
  {
    QString code = QStringLiteral("5");
    const int result = term.ReadBookings(code);
    sim->Settle();
    return result;
  }

  // Bookings of March: all, and distinct by person, day and time.
  static std::pair<int, int> MarchBookings()
  {
    return {Scalar(QStringLiteral("SELECT COUNT(*) FROM bk202403")).toInt(),
            Scalar(QStringLiteral("SELECT COUNT(DISTINCT persid, date, time) FROM bk202403")).toInt()};
  }
};

TEST_F(ClusterIntakeTest, IntakeOnOneNodeWhileAnotherRecalculatesTheSamePersons)
{
  Serve(Line::Tcp);
  const std::vector<QByteArray> records = MarchRecords();
  for (const QByteArray& record : records)
    sim->AddRecord(record);

  // Workstations on node 3 recalculate every person, over and over, until
  // the intake on node 2 has read and recalculated.
  std::atomic<bool> readDone{false};
  int runs = 0;
  int notStored = 0;
  QString failures;
  std::thread workstations([&] {
    for (int pass = 0; pass < 1 || !readDone; ++pass)
      for (int person = 1; person <= kPersons; ++person) {
        QProcess run;
        run.start(QStringLiteral(QV_CALC_CHILD), {Node(3, g_name), kToday, kFirst, kToday, QString::number(person)});
        if (!run.waitForFinished(120000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() > 1)
          failures += QStringLiteral("person %1: exit %2 %3\n").arg(person).arg(run.exitCode()).arg(
            QString::fromLocal8Bit(run.readAllStandardError()));
        else if (run.exitCode() == 1)
          ++notStored;
        ++runs;
      }
  });
  // As in the terminal service: what would be a box goes to the journal.
  UnhookedPrompts prompts;
  SetUnattended(true);
  TestTerm term{clock};
  const int result = Read(term);
  readDone = true;
  workstations.join();
  // A recalculation that lost to the other node too often stays queued; the
  // service's next read works it off.
  if (Scalar(QStringLiteral("SELECT COUNT(*) FROM calcta")) != "0") {
    TestTerm next{clock};
    Read(next);
  }
  SetUnattended(false);

  EXPECT_EQ(result, 1);
  EXPECT_TRUE(sim->PendingRecords().empty());
  EXPECT_EQ(failures, QString()) << failures.toStdString();
  // A run that lost to the other node too often is given up and said so;
  // the user runs it again.
  EXPECT_GE(Journal().count("konnte nicht gespeichert werden"), notStored) << "of " << runs << " runs on node 3";
  EXPECT_EQ(MarchBookings(), std::make_pair(int(records.size()), int(records.size())));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM calcta")), "0");
  for (const QString month : {"202402", "202403"})
    EXPECT_EQ(Scalar("SELECT COUNT(*) - COUNT(DISTINCT cardnr, datum) FROM ct" + month), "0") << month.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT cardnr) FROM ct202403")), QString::number(kPersons));
  const QByteArray meanwhile = DumpCalculatedRows(kFirst, kToday);

  // The same data recalculated quietly on one node.
  UseNode(1);
  for (int person = 1; person <= kPersons; ++person)
    ASSERT_EQ(CTimeCalc().Calc(kFirst, kToday, QString::number(person)), 1) << person;
  EXPECT_EQ(DumpCalculatedRows(kFirst, kToday).toStdString(), meanwhile.toStdString());
}

TEST_F(ClusterIntakeTest, ANodeStoppedDuringAReadLosesNothingAndRejoinsInAgreement)
{
  Serve(Line::Tcp);
  const std::vector<QByteArray> records = MarchRecords();
  for (const QByteArray& record : records)
    sim->AddRecord(record);

  NodeStoppingTerm stopping{clock};
  // Whatever happens below, the node comes back for the tests after this one.
  const std::unique_ptr<void, void (*)(void*)> restart(&stopping, [](void* term) {
    if (static_cast<NodeStoppingTerm*>(term)->stopped)
      Cluster("start", 2);
  });
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Datenbank läßt sich nicht öffnen !"));
  const int failed = Read(stopping);
  ASSERT_TRUE(stopping.stopped);
  EXPECT_EQ(failed, 0) << "a read whose node went away is no success";
  const size_t pending = sim->PendingRecords().size();

  // The service reads again through node 3: what was acknowledged is there,
  // the rest comes again, nothing twice.
  UseNode(3);
  const int committed = MarchBookings().first;
  EXPECT_GE(committed, 1);
  EXPECT_EQ(committed + pending, records.size()) << "acknowledged only what was stored";
  TestTerm again{clock};
  EXPECT_EQ(Read(again), 1);
  EXPECT_TRUE(sim->PendingRecords().empty());
  EXPECT_EQ(MarchBookings(), std::make_pair(int(records.size()), int(records.size())));

  // The stopped node rejoins and agrees with the others.
  ASSERT_TRUE(Cluster("start", 2));
  stopping.stopped = false;
  const QByteArray march = DumpCalculatedRows(QStringLiteral("20240301"), kToday);
  EXPECT_TRUE(march.contains("## ct202403"));
  for (int node : {1, 2}) {
    UseNode(node);
    EXPECT_EQ(DumpCalculatedRows(QStringLiteral("20240301"), kToday).toStdString(), march.toStdString()) << "node " << node;
  }
}

// Importers of one booking file on nodes 2 and 3 take and store it again and
// again while its writer adds a line at a time: every line is stored once.
TEST_F(ClusterIntakeTest, TwoImportersOnTwoNodesStoreEachLineOfAGrowingFileOnce)
{
  constexpr int kLines = 200;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("import.txt"));
  QProcess writer;
  writer.start(QStringLiteral(QV_WRITER_CHILD),
               {QStringLiteral("--append"), path, QStringLiteral("X1"), QString::number(kLines), QStringLiteral("20")});
  ASSERT_TRUE(writer.waitForStarted(30000));
  std::atomic<bool> written{false};
  const auto importOn = [&](int node, QString& failures) {
    QProcess importer;
    importer.start(QStringLiteral(QV_IMPORT_CHILD), {Node(node, g_name), path});
    if (!importer.waitForFinished(120000) || importer.exitStatus() != QProcess::NormalExit || importer.exitCode() > 1)
      failures += QStringLiteral("node %1: exit %2\n").arg(node).arg(importer.exitCode());
  };
  QString failures2;
  QString failures3;
  std::thread node3([&] {
    while (!written)
      importOn(3, failures3);
    importOn(3, failures3);
  });
  while (!writer.waitForFinished(1))
    importOn(2, failures2);
  written = true;
  importOn(2, failures2);
  node3.join();
  EXPECT_EQ(writer.exitCode(), 0);
  EXPECT_EQ(failures2 + failures3, QString());
  UseNode(1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM badbooks")), QString::number(kLines));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT `date`, `time`) FROM badbooks")), QString::number(kLines));
}
