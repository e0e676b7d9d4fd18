// The program ends cleanly on SIGTERM also while a modal window of its
// start-up waits: the real program, started on the test database.
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace {
// The processor time the process used so far, in clock ticks.
QByteArray CpuTime(qint64 pid)
{
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return {};
  const QList<QByteArray> fields = stat.readAll().split(')').value(1).split(' ');
  return fields.value(12) + '/' + fields.value(13); // utime and stime
}
} // namespace

class TerminationTest : public DbTest {};

TEST_F(TerminationTest, SigtermEndsTheProgramWhileTheLogInWaits)
{
  QTemporaryDir config;
  QTemporaryDir data;
  QFile ini(config.filePath("Quorvalis.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[SQLDB]\n" + TestConnectionString(DatabaseName()).toUtf8() + "\n");
  ini.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QUORVALIS_CONFIG_DIR", config.path());
  environment.insert("QUORVALIS_DATA_DIR", data.path());
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(QUORVALIS_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted());

  // Waiting for the user: connected to the database, and idle for a second.
  QElapsedTimer waited;
  waited.start();
  QByteArray lastCpu;
  int idleSamples = 0;
  while (idleSamples < 4 && waited.elapsed() < 60000 && program.state() == QProcess::Running) {
    QThread::msleep(300);
    const QByteArray cpu = CpuTime(program.processId());
    const bool connected = Scalar("SELECT COUNT(*) FROM information_schema.processlist WHERE db = DATABASE() "
                                  "AND id <> CONNECTION_ID()")
                           != "0";
    idleSamples = connected && cpu == lastCpu ? idleSamples + 1 : 0;
    lastCpu = cpu;
  }
  ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  ASSERT_EQ(idleSamples, 4);

  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  EXPECT_TRUE(program.waitForFinished(5000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  if (program.state() != QProcess::NotRunning) {
    program.kill();
    program.waitForFinished();
  }
}
