// qvservman, the service manager over systemd: the units it writes from
// QVServMan.ini and the systemctl argument lists of every command line,
// against a recording systemctl on PATH and a temporary unit folder; its
// refusals; and, where a user systemd runs, a harmless process through every
// command line.

#include "servman/SystemdServiceManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {
const QString kTarget = QStringLiteral("QVServiceManager.target");

QByteArray ReadAll(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
  file.write(bytes);
}

struct CRun {
  int exitCode = -1;
  QString errors;
};

class ServManTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Records each call as its arguments joined by '|'; fails the calls
    // whose arguments contain $FAKE_SYSTEMCTL_FAIL.
    WriteAll(root.filePath("bin/systemctl"), "#!/bin/sh\n"
                                             "(IFS='|'; printf '%s\\n' \"$*\") >> \"$FAKE_SYSTEMCTL_LOG\"\n"
                                             "case \"$*\" in *\"$FAKE_SYSTEMCTL_FAIL\"*)\n"
                                             "  [ -n \"$FAKE_SYSTEMCTL_FAIL\" ] && { echo 'Failed to connect to bus' >&2; exit 1; };;\n"
                                             "esac\nexit 0\n");
    QFile::setPermissions(root.filePath("bin/systemctl"), QFile::ReadOwner | QFile::ExeOwner);
    environment.insert("PATH", root.filePath("bin") + ":/usr/bin:/bin");
    environment.insert("XDG_CONFIG_HOME", root.filePath("xdg"));
    environment.insert("QUORVALIS_CONFIG_DIR", root.filePath("config"));
    environment.insert("QUORVALIS_DATA_DIR", root.filePath("data"));
    environment.insert("FAKE_SYSTEMCTL_LOG", root.filePath("calls"));
  }

  CRun Run(const QStringList& arguments)
  {
    QFile::remove(root.filePath("calls"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QV_SERVMAN_PROGRAM), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
  }
  QStringList Calls() const
  {
    const QString text = QString::fromUtf8(ReadAll(root.filePath("calls")));
    return text == "<missing>" ? QStringList() : text.split('\n', Qt::SkipEmptyParts);
  }
  void PutIni(const QByteArray& text) { WriteAll(root.filePath("config/QVServMan.ini"), text); }
  QString Unit(const QString& name) const { return QString::fromUtf8(ReadAll(unitFolder + '/' + name)); }
  QStringList Units() const { return QDir(unitFolder).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir root;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QString unitFolder = root.filePath("xdg/systemd/user");
};

const QByteArray kTwoProcesses = "; kept by hand\r\n"
                                 "[Process1]\r\nCommandLine = \"/opt/q v/quorvalis\" /TTSERVICE\r\nWorkingDir= /opt/q v/\r\n"
                                 "Restart = Yes \r\n"
                                 "[Process3]\r\nCommandLine = /usr/bin/worker --rate 50% $HOME \"a b\\c\"\r\nWorkingDir= \r\n";
} // namespace

TEST_F(ServManTest, UserUnitsGoThroughInstallStartRestartStopAndRemoval)
{
  PutIni(kTwoProcesses);
  CRun run = Run({"-i"});
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
  EXPECT_EQ(Calls(), QStringList({"--user|show-environment", "--user|daemon-reload", "--user|enable|" + kTarget}));
  EXPECT_EQ(Units(), QStringList({"QVServiceManager-process1.service", "QVServiceManager-process3.service", kTarget}));
  const QString environmentLine = "Environment=\"QUORVALIS_CONFIG_DIR=" + root.filePath("config")
                                  + "\" \"QUORVALIS_DATA_DIR=" + root.filePath("data") + "\"\n";
  EXPECT_EQ(Unit("QVServiceManager-process1.service"),
            "[Unit]\nDescription=Quorvalis QVServiceManager, Prozess 1\nPartOf=QVServiceManager.target\n\n"
            "[Service]\nExecStart=\"/opt/q v/quorvalis\" \"/TTSERVICE\"\nWorkingDirectory=/opt/q v/\n"
                + environmentLine + "Restart=always\nRestartSec=10\n");
  // Quoted word by word; '%', '$' and backslashes taken literally; no working folder where the file names none.
  EXPECT_EQ(Unit("QVServiceManager-process3.service"),
            "[Unit]\nDescription=Quorvalis QVServiceManager, Prozess 3\nPartOf=QVServiceManager.target\n\n"
            "[Service]\nExecStart=\"/usr/bin/worker\" \"--rate\" \"50%%\" \"$$HOME\" \"a b\\\\c\"\n"
                + environmentLine + "Restart=always\nRestartSec=10\n");
  EXPECT_EQ(Unit(kTarget), "[Unit]\nDescription=Quorvalis QVServiceManager\n"
                           "Wants=QVServiceManager-process1.service QVServiceManager-process3.service\n\n"
                           "[Install]\nWantedBy=default.target\n");

  const struct {
    QStringList arguments;
    QString call;
  } commands[] = {{{"-r", "QVServiceManager"}, "--user|start|" + kTarget},
                  {{"-b", "3"}, "--user|restart|QVServiceManager-process3.service"},
                  {{"-k", "QVServiceManager"}, "--user|stop|" + kTarget}};
  for (const auto& command : commands) {
    run = Run(command.arguments);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_EQ(Calls(), QStringList({"--user|show-environment", command.call}));
  }

  // A process the file no longer lists loses its unit at the next install.
  PutIni("[Process1]\r\nCommandLine = /opt/qv/quorvalis /TTSERVICE\r\n");
  EXPECT_EQ(Run({"-i"}).exitCode, 0);
  EXPECT_EQ(Units(), QStringList({"QVServiceManager-process1.service", kTarget}));
  EXPECT_TRUE(Unit(kTarget).contains("\nWants=QVServiceManager-process1.service\n"));

  run = Run({"-u"});
  EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
  EXPECT_EQ(Calls(), QStringList({"--user|show-environment", "--user|disable|" + kTarget, "--user|daemon-reload"}));
  EXPECT_TRUE(Units().isEmpty());
  EXPECT_EQ(Run({"-u"}).exitCode, 0); // nothing installed: nothing to do
  EXPECT_EQ(Calls(), QStringList{"--user|show-environment"});
}

// System units by setting: in their folder, run as the account the setting
// names (else the installing one), never as root, and hardened. Where the
// machine has systemd-analyze, systemd itself reads the written units.
TEST_F(ServManTest, SystemUnitsRunAsTheirAccountNeverAsRoot)
{
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const QString nobodyGroup = QString::fromLocal8Bit(getgrgid(nobody->pw_gid)->gr_name);
  QSettings profile(root.filePath("config/Quorvalis Net.ini"), QSettings::IniFormat);
  profile.setValue("ServiceManager/SystemUnits", true);
  profile.setValue("ServiceManager/UnitFolder", root.filePath("system"));
  unitFolder = root.filePath("system");
  // A data folder whose name systemd must take literally.
  environment.insert("QUORVALIS_DATA_DIR", root.filePath("data 50%"));
  const QString program = QStringLiteral(QV_SERVMAN_PROGRAM);
  PutIni("[Process1]\r\nCommandLine = \"" + program.toUtf8() + "\" /TTSERVICE\r\nWorkingDir= /tmp/\r\n");

  const auto install = [&](const QString& user) {
    profile.setValue("ServiceManager/User", user);
    profile.sync();
    QDir(unitFolder).removeRecursively();
    return Run({"-i"});
  };
  CRun run = install("root");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.errors.contains("nicht als root: ServiceManager/User")) << qPrintable(run.errors);
  EXPECT_TRUE(Units().isEmpty());
  run = install("no-such-account-here");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.errors.contains("gibt es nicht")) << qPrintable(run.errors);
  if (geteuid() != 0) { // without a setting the installing account
    run = install(QString());
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_TRUE(Unit("QVServiceManager-process1.service").contains("\nUser=" + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name) + "\n"));
  } else {
    EXPECT_EQ(install(QString()).exitCode, 1) << "root installs: the setting must name the account";
  }

  run = install("nobody");
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
  EXPECT_EQ(Calls(), QStringList({"show-environment", "daemon-reload", "enable|" + kTarget}));
  // At boot after the network and remote file systems, where Quorvalis.ini
  // and the database may lie, and after the mounts of its folders and the
  // folders above them. Those are only wanted, never required: a share that
  // is late or unmounted neither keeps the unit from starting nor stops it,
  // and the restart after a pause tries again until the share is there.
  QStringList mounts;
  for (QDir folder(root.filePath("config"));; folder.cdUp()) {
    mounts << CSystemdServiceManager::MountUnitName(folder.path());
    if (folder.isRoot())
      break;
  }
  mounts << CSystemdServiceManager::MountUnitName(root.filePath("data 50%"));
  EXPECT_TRUE(Unit("QVServiceManager-process1.service")
                  .startsWith("[Unit]\nDescription=Quorvalis QVServiceManager, Prozess 1\nPartOf=QVServiceManager.target\n"
                              "Wants=network-online.target\nAfter=network-online.target remote-fs.target\n"
                              "Wants=" + mounts.join(' ') + "\nAfter=" + mounts.join(' ') + "\n\n[Service]\n"))
      << qPrintable(Unit("QVServiceManager-process1.service"));
  EXPECT_FALSE(Unit("QVServiceManager-process1.service").contains("Requires"));
  EXPECT_TRUE(Unit("QVServiceManager-process1.service")
                  .endsWith("Restart=always\nRestartSec=10\nUser=nobody\nGroup=" + nobodyGroup
                            + "\nNoNewPrivileges=yes\nProtectSystem=full\n"))
      << qPrintable(Unit("QVServiceManager-process1.service"));
  EXPECT_TRUE(Unit(kTarget).endsWith("WantedBy=multi-user.target\n"));
  EXPECT_EQ(Run({"-b", "1"}).exitCode, 0);
  EXPECT_EQ(Calls(), QStringList({"show-environment", "restart|QVServiceManager-process1.service"}));

  const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
  if (analyze.isEmpty())
    GTEST_SKIP() << "no systemd-analyze on this machine: the units were checked by their text only";
  QProcess verify;
  verify.setProcessChannelMode(QProcess::MergedChannels);
  verify.start(analyze, {"verify", "--man=no", QDir(unitFolder).filePath("QVServiceManager-process1.service"),
                         QDir(unitFolder).filePath(kTarget)});
  ASSERT_TRUE(verify.waitForFinished(60000));
  EXPECT_EQ(verify.exitCode(), 0);
  // systemd warns of what it ignores and still exits with 0; only its note on
  // the account "nobody", which every machine has, may stand.
  QStringList complaints = QString::fromUtf8(verify.readAll()).split('\n', Qt::SkipEmptyParts);
  complaints.removeIf([](const QString& line) { return line.contains("Special user nobody configured"); });
  EXPECT_TRUE(complaints.isEmpty()) << qPrintable(complaints.join('\n'));
}

// The mount unit names systemd gives folders (as systemd-escape --path
// --suffix=mount prints them), which the system units want and follow.
TEST(ServManMountUnits, NamesAsSystemdEscapesThem)
{
  const struct {
    QString path;
    QString unit;
  } cases[] = {
      {"/", "-.mount"},
      {"/srv/quorvalis", "srv-quorvalis.mount"},
      {"/home/a b/.config/quorvalis", "home-a\\x20b-.config-quorvalis.mount"},
      {"/srv//data 50%/", "srv-data\\x2050\\x25.mount"},
      {"/a/./b", "a-b.mount"},
      {"/.hidden", "\\x2ehidden.mount"},
      {"/srv/x\\y:z_1.2", "srv-x\\x5cy:z_1.2.mount"},
      {"/srv/a$b/~x", "srv-a\\x24b-\\x7ex.mount"},
      {QString::fromUtf8("/mnt/B\u00fccher-x/\u00e4"), "mnt-B\\xc3\\xbccher\\x2dx-\\xc3\\xa4.mount"},
      {"/" + QString(249, 'x'), QString(249, 'x') + ".mount"}, // 255 characters: still a unit name
      {"/" + QString(250, 'x'), QString()},                    // too long for one
  };
  for (const auto& test : cases)
    EXPECT_EQ(CSystemdServiceManager::MountUnitName(test.path), test.unit) << qPrintable(test.path);
}

TEST_F(ServManTest, RefusalsSayWhyAndFail)
{
  const struct {
    QStringList arguments;
    QString path;        // empty: the recording systemctl first
    QByteArray ini;
    QString failingCall; // the recording systemctl fails calls containing it
    int exitCode;
    QString message;
    QStringList calls;
  } cases[] = {
      {{"-i"}, "empty", kTwoProcesses, "", 1, "systemctl wurde nicht gefunden", {}},
      {{"-i"}, "", kTwoProcesses, "show-environment", 1, "systemd ist nicht erreichbar (Benutzerdienste): Failed to connect to bus",
       {"--user|show-environment"}},
      {{"-i"}, "", "; no process\r\n", "", 1, "QVServMan.ini nennt keinen Prozess", {"--user|show-environment"}},
      {{"-i"}, "", "[Process2]\r\nCommandLine = \r\n", "", 1, "Prozess 2 in QVServMan.ini hat keine Befehlszeile",
       {"--user|show-environment"}},
      {{"-i"}, "", kTwoProcesses, "enable", 1, "Failed to connect to bus",
       {"--user|show-environment", "--user|daemon-reload", "--user|enable|" + kTarget}},
      {{"-k", "QVServiceManager"}, "", kTwoProcesses, "stop", 1, "Failed to connect to bus",
       {"--user|show-environment", "--user|stop|" + kTarget}},
      {{"-b", "x"}, "", kTwoProcesses, "", 2, "Aufruf: qvservman", {}},
      {{"-b", "12"}, "", kTwoProcesses, "", 2, "Aufruf: qvservman", {}},
      {{"-k", "../x"}, "", kTwoProcesses, "", 2, "Aufruf: qvservman", {}},
      {{"-r"}, "", kTwoProcesses, "", 2, "Aufruf: qvservman", {}},
      {{"-i", "QVServiceManager"}, "", kTwoProcesses, "", 2, "Aufruf: qvservman", {}},
      {{}, "", kTwoProcesses, "", 2, "Aufruf: qvservman", {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(qPrintable(test.arguments.join(' ') + " / " + test.message));
    QDir(unitFolder).removeRecursively();
    PutIni(test.ini);
    QDir().mkpath(root.filePath("empty"));
    environment.insert("PATH", test.path.isEmpty() ? root.filePath("bin") + ":/usr/bin:/bin" : root.filePath(test.path));
    environment.insert("FAKE_SYSTEMCTL_FAIL", test.failingCall);
    const CRun run = Run(test.arguments);
    EXPECT_EQ(run.exitCode, test.exitCode);
    EXPECT_TRUE(run.errors.contains(test.message)) << qPrintable(run.errors);
    EXPECT_EQ(Calls(), test.calls);
    if (test.failingCall != "enable") { // nothing written before systemd answered
      EXPECT_TRUE(Units().isEmpty());
    }
  }
}

// A harmless process under the real user systemd: installed, started,
// restarted with a new process id, stopped and removed.
TEST_F(ServManTest, AHarmlessProcessRunsThroughEveryCommandUnderARealUserSystemd)
{
  QProcess probe;
  probe.start("systemctl", {"--user", "show-environment"});
  if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
    GTEST_SKIP() << "no user systemd here: " << probe.readAllStandardError().trimmed().toStdString();
  QProcess existing;
  existing.start("systemctl", {"--user", "cat", kTarget});
  existing.waitForFinished(10000);
  if (existing.exitCode() == 0)
    GTEST_SKIP() << "the user's systemd has a QVServiceManager of its own";

  environment = QProcessEnvironment::systemEnvironment(); // the real systemctl and the user's unit folder
  environment.insert("QUORVALIS_CONFIG_DIR", root.filePath("config"));
  environment.insert("QUORVALIS_DATA_DIR", root.filePath("data"));
  PutIni("[Process1]\r\nCommandLine = /bin/sleep 600\r\nWorkingDir= /tmp/\r\n");
  const auto show = [](const char* property) {
    QProcess process;
    process.start("systemctl", {"--user", "show", "-p", property, "--value", "QVServiceManager-process1.service"});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  };
  ASSERT_EQ(Run({"-i"}).exitCode, 0);
  ASSERT_EQ(Run({"-r", "QVServiceManager"}).exitCode, 0);
  EXPECT_EQ(show("ActiveState"), "active");
  const QString firstPid = show("MainPID");
  EXPECT_EQ(Run({"-b", "1"}).exitCode, 0);
  EXPECT_EQ(show("ActiveState"), "active");
  EXPECT_NE(show("MainPID"), firstPid);
  EXPECT_EQ(Run({"-k", "QVServiceManager"}).exitCode, 0);
  EXPECT_EQ(show("ActiveState"), "inactive");
  EXPECT_EQ(Run({"-u"}).exitCode, 0);
  EXPECT_EQ(show("LoadState"), "not-found");
}
