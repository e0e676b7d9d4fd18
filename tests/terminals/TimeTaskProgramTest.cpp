// The program in its background modes on the test database, on the real
// clock: a due read reaches the simulated terminal over TCP and the tick
// empties CalcTA; SIGTERM during the next read, which the terminal leaves
// unanswered, ends the program in seconds with code 0, the booking stored
// once (a card nobody owns: into Badbooks).

#include "NativeTermFixture.h"

#include "common/data/CalcQueue.h"
#include "drivers/TimeTaskStore.h"
#include "platform/PrivateServer.h"
#include "platform/Profile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {
class TimeTaskProgramTest : public NativeTermTest, public ::testing::WithParamInterface<const char*> {
protected:
  // Waits up to the limit for the condition, while the program runs.
  bool WaitFor(QProcess& program, int limitMs, const std::function<bool()>& condition)
  {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
      if (waited.elapsed() > limitMs || program.state() != QProcess::Running)
        return false;
      QThread::msleep(250);
    }
    return true;
  }

  // The program's surroundings: this test's configuration folder, the data
  // folder given, no display.
  QProcessEnvironment ProgramEnvironment(const QTemporaryDir& data) const
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORVALIS_CONFIG_DIR", config.path());
    environment.insert("QUORVALIS_DATA_DIR", data.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
  }

  // Runs the program in the test's mode until it ends; false when it did not
  // end within 3 minutes (it is killed then): only a run that waits for
  // good takes that long, a start of the private server on a loaded machine
  // a minute.
  bool RunToEnd(QProcess& program, const QProcessEnvironment& environment) const
  {
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVALIS_PROGRAM), {GetParam()});
    if (program.waitForFinished(180000))
      return true;
    program.kill();
    program.waitForFinished();
    return false;
  }
};
} // namespace

TEST_P(TimeTaskProgramTest, ADueReadRunsAndSigtermDuringTheNextEndsTheProgramCleanly)
{
  const QDateTime now = QDateTime::currentDateTime();
  if (now.time() > QTime(23, 50) || now.time() < QTime(1, 0))
    GTEST_SKIP() << "the tasks of this test would cross midnight";
  Serve(Line::Tcp, 2, 0);
  const QDateTime clocked = now.addSecs(-3600);
  sim->AddRecord(CNativeTermSim::TypeRecord(0, "01", clocked.toString("yyyyMMddHHmmss"), "99999", "03", ""));
  // Due every minute from the first tick on (30 seconds after the start).
  CTimeTask task;
  task.code = 1;
  const QTime first = now.addSecs(40).time();
  task.time = first.hour() * 60 + first.minute();
  task.timeTo = task.time + 4;
  task.interval = 1;
  task.dest = "0";
  task.dow = "1111111";
  task.SetTerminalCodes({5});
  QString error;
  ASSERT_EQ(SaveTimeTask(task, &error), TASK_APPENDED) << error.toStdString();
  ASSERT_TRUE(EnsureCalcQueue());
  // A card nobody owns stores no person to recalculate; the queued row names
  // nobody, which the engine refuses for good.
  Exec("INSERT INTO calcta (persid, `date`) VALUES ('99', '" + now.toString("yyyyMMdd") + "')");
  ApplicationProfile()->sync();
  QFile ini(config.filePath("Quorvalis.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[SQLDB]\n" + TestConnectionString(DatabaseName()).toUtf8() + "\n");
  ini.close();
  QTemporaryDir data;
  QProcessEnvironment environment = ProgramEnvironment(data);
  environment.insert("TZ", "Europe/Berlin");
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(QUORVALIS_PROGRAM), {GetParam()});
  ASSERT_TRUE(program.waitForStarted());
  const QString bookings = QStringLiteral("Badbooks");

  const bool read = WaitFor(program, 100000, [&] { return Rows(bookings) == 1 && Rows("calcta") == 0; });
  QFile journal(data.filePath("Log/logfile.txt"));
  journal.open(QIODevice::ReadOnly);
  ASSERT_TRUE(read) << "state " << program.state() << " code " << program.exitCode() << " rows " << Rows(bookings)
                    << " queued " << Rows("calcta") << "\n"
                    << program.readAllStandardError().toStdString() << journal.readAll().toStdString();
  // The next read waits on a terminal that does not answer.
  sim->Script(CNativeTermSim::Fault::Silence);
  const size_t framesBefore = sim->FramesIn().size();
  EXPECT_TRUE(WaitFor(program, 90000, [&] { return sim->FramesIn().size() > framesBefore; }));
  QElapsedTimer ending;
  ending.start();
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  EXPECT_TRUE(program.waitForFinished(10000));
  EXPECT_LT(ending.elapsed(), 10000);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  if (program.state() != QProcess::NotRunning) {
    program.kill();
    program.waitForFinished();
  }
  EXPECT_EQ(Rows(bookings), 1);
  EXPECT_TRUE(sim->PendingRecords().empty());
}

// A service started at boot before its share is mounted: the ini is a link
// that leads nowhere. The run ends at once with the reason, so that systemd
// starts it again later; it neither waits on a box nobody answers nor
// takes bookings into a private database of its own.
TEST_P(TimeTaskProgramTest, ARunWhoseIniLeadsNowhereEndsWithTheReason)
{
  ASSERT_TRUE(QFile::link("/mnt/no-such-share/Quorvalis.ini", config.filePath("Quorvalis.ini")));
  QTemporaryDir data;
  QProcess program;
  ASSERT_TRUE(RunToEnd(program, ProgramEnvironment(data))) << "the run did not end within 3 minutes";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_TRUE(program.readAllStandardError().contains("which cannot be reached"));
  EXPECT_FALSE(QFileInfo::exists(data.filePath("mariadb")));
}

// A run on folders that hold no database (a new machine, or a configuration
// folder missing because its share is not mounted) ends with the reason and
// creates no database: only the first interactive start does.
TEST_P(TimeTaskProgramTest, ARunOnFoldersWithoutADatabaseEndsAndCreatesNone)
{
  for (const QString& configFolder : {config.path(), config.filePath("share/quorvalis")}) {
    SCOPED_TRACE(configFolder.toStdString());
    const auto entries = [&configFolder] { return QDir(configFolder).entryList(QDir::AllEntries | QDir::Hidden); };
    const QStringList before = entries();
    QTemporaryDir data;
    QProcessEnvironment environment = ProgramEnvironment(data);
    environment.insert("QUORVALIS_CONFIG_DIR", configFolder);
    QProcess program;
    ASSERT_TRUE(RunToEnd(program, environment)) << "the run did not end within 3 minutes";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("start the program once"));
    EXPECT_FALSE(QFileInfo::exists(data.filePath("mariadb")));
    EXPECT_EQ(entries(), before);
  }
}

// A private server folder whose first start ended before its database was
// made: the run ends as it does without the folder, and makes no database.
TEST_P(TimeTaskProgramTest, ARunOnAServerFolderWithoutTheDatabaseEndsAndCreatesNone)
{
  QTemporaryDir data;
  {
    CPrivateServer server(data.filePath("mariadb"));
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    server.Stop();
  }
  QProcess program;
  ASSERT_TRUE(RunToEnd(program, ProgramEnvironment(data))) << "the run did not end within 3 minutes";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
  const QByteArray said = program.readAllStandardError();
  EXPECT_TRUE(said.contains("start the program once")) << said.toStdString();
  EXPECT_FALSE(QFileInfo::exists(data.filePath("mariadb/data/quorvalis")));
}

INSTANTIATE_TEST_SUITE_P(Modes, TimeTaskProgramTest, ::testing::Values("/TIMETASK", "/TTSERVICE"));
