/*
 * Sets up a database, a configuration folder and a simulated terminal for each test, and joins
 * them to the code under test. Serve stores the simulator's port or pty path in the profile and a
 * matching row in TermDef, and a terminal object finds its line through these two. The timings,
 * the environment and theDatabase are shared by the whole process, so SetUp puts them into a known
 * state before a test. Two helpers run a read in a forked child, to end it midway or to hold it at
 * a lock.
 */
#include "NativeTermFixture.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "platform/Journal.h"
#include "platform/Profile.h"
#include "support/ForkedChild.h"
#include "terminals/ModemSettings.h"
#include "terminals/TermTransport.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <ctime>
#include <sys/wait.h>

void NativeTermTest::SetUpTestSuite()
{
  setenv("TZ", "Europe/Berlin", 1);
  // The C library takes over a changed TZ reliably only with this call.
  tzset();
  DbTest::SetUpTestSuite();
}

void NativeTermTest::SetUp()
{
  // Comes first because the profile, which Serve writes to, must already lie in the test's own
  // folder.
  setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
  CTransportTimings& timings = TransportTimings();
  // Resets the fields not set below too, so that a value changed by an earlier test does not stay.
  timings = CTransportTimings{};
  timings.readInterval = 40;
  timings.readTotalMultiplier = 2;
  timings.readTotalConstant = 100;
  timings.writeTotalConstant = 200;
  timings.second = 40;
  timings.tcpConnect = 2000;
  timings.pollPause = 0;
  // Eleven tables are dropped but only four created again; a test starts without the others.
  for (const char* table : {"TermDef", "ComParam", "PersStam", "Departm", "tempAMX", "TermMark", "Badbooks",
                            "TmpBooks", "bk202403", "bk202402", "calcta"})
    Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
  for (const char* table : {"TermDef", "ComParam", "PersStam", "Departm"}) {
    CDbTable created;
    ASSERT_TRUE(OpenOrCreateTable(created, QString::fromLatin1(table))) << table;
  }
  Exec(QStringLiteral("INSERT INTO ComParam (Port, BaudRate, DataBits, Parity, StopBits) VALUES ('COM2', 9600, 8, 0, 1)"));
  QDir(LogFolder()).removeRecursively();
  QFile::remove(ModemSettingsPath());
}

void NativeTermTest::TearDown()
{
  sim.reset();
  TransportTimings() = CTransportTimings{};
  unsetenv("QUORVALIS_CONFIG_DIR");
}

CNativeTermSim& NativeTermTest::Serve(Line line, int ackLength, int termType)
{
  // Replaces the simulator of an earlier call, so a reference returned by that call is no longer
  // valid.
  sim = std::make_unique<CNativeTermSim>();
  sim->ackLength = ackLength;
  sim->resultLength = termType == 5 ? 21 : 131;
  sim->stx = termType == 9;
  sim->modem = line == Line::Modem;
  QString telephon;
  if (line == Line::Tcp) {
    const quint16 port = sim->ListenTcp();
    ApplicationProfile()->setValue(QStringLiteral("Terminals/NativePort"), port);
    // The prefix IP= marks a network terminal; other text is a telephone number, and an empty
    // field a direct line.
    telephon = QStringLiteral("IP=127.0.0.1");
  } else {
    ApplicationProfile()->setValue(QStringLiteral("SerialPorts/COM2"), sim->OpenPty());
    telephon = line == Line::Modem ? QStringLiteral("0301234 Zentrale") : QString();
  }
  Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Interface, Telephon) VALUES (5, '1', 'Tor', %1,"
                      " 'COM2', %2)")
         .arg(termType)
         .arg(SqlLiteral(telephon)));
  return *sim;
}

void NativeTermTest::WriteModemSettings(int retryCount, int retryPause)
{
  using M = CModemSettings;
  CModemSettings settings;
  // ^M stands for a carriage return: the modem receives ATZ and CR.
  settings.SetText(M::Init1, QStringLiteral("ATZ^M"));
  settings.SetText(M::Init2, QStringLiteral(" "));
  settings.SetText(M::DialPrefix, QStringLiteral("AT"));
  settings.SetText(M::DialCommand, QStringLiteral("DT"));
  settings.SetText(M::DialSuffix, QStringLiteral("^M"));
  settings.SetText(M::HangUp, QStringLiteral("ATH^M"));
  settings.SetText(M::EscapeSequence, QStringLiteral("+++"));
  settings.SetText(M::ConnectTimeout, QStringLiteral("10"));
  settings.SetText(M::RetryPause, QString::number(retryPause));
  settings.SetText(M::RetryCount, QString::number(retryCount));
  ASSERT_TRUE(settings.Save(ModemSettingsPath()));
}

void NativeTermTest::ReadInDyingChild(const std::function<void()>& read)
{
  ForkedChild child([&read] {
    read();
    // Reached only when the read returned, so 3 means that the process was not ended at the
    // commit; the expected exit code is 0.
    return 3;
  });
  ASSERT_TRUE(child.Ended("the child reading the terminal"));
  ASSERT_TRUE(WIFEXITED(child.Status()));
  EXPECT_EQ(WEXITSTATUS(child.Status()), 0) << "the read ended before a commit";
  if (sim)
    sim->Settle();
}

int NativeTermTest::ReadBesideAnotherWalk(const QStringList& walk, const std::function<bool()>& read)
{
  // Asked before the fork: the child goes on with the inherited connection, so this id names the
  // session whose lock wait is watched below. The parent must leave that connection alone until
  // the child has ended.
  const QString childSession = Scalar(QStringLiteral("SELECT CONNECTION_ID()"));
  CDatabase other;
  EXPECT_TRUE(other.Open(theDatabase.ConnectionString()));
  EXPECT_TRUE(other.Execute(QStringLiteral("START TRANSACTION")));
  // The locks have to be held before the child starts, or its read could pass the row without
  // waiting. EXPECT is used throughout because ASSERT needs a function that returns void.
  for (const QString& statement : walk)
    EXPECT_TRUE(other.Execute(statement)) << statement.toStdString();
  ForkedChild child([&read] { return read() ? 3 : 4; });
  EXPECT_TRUE(WaitForLockWait(childSession)) << "the read does not wait for the other walk";
  EXPECT_TRUE(other.Execute(QStringLiteral("COMMIT")));
  EXPECT_TRUE(child.Ended("the child reading beside the other walk"));
  if (sim)
    sim->Settle();
  // 3 or 4 tells what read returned; -1 means that the child did not exit normally.
  return WIFEXITED(child.Status()) ? WEXITSTATUS(child.Status()) : -1;
}

QByteArray NativeTermTest::Journal()
{
  QFile file(JournalPath());
  // A journal that cannot be opened reads as empty, so a count of 0 also holds when nothing was
  // logged.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int NativeTermTest::Rows(const QString& table)
{
  Snapshot result;
  if (!theDatabase.Query(QStringLiteral("SELECT COUNT(*) FROM ") + table, result) || result.rows.empty())
    return -1;
  return result.rows[0][0].value_or(QStringLiteral("-1")).toInt();
}
