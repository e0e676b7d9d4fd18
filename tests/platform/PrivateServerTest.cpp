/*
 * Runs real MariaDB servers in temporary folders and checks who can reach them, how long they live
 * and which folders are refused. The fixture's tests share a folder path too long for a socket,
 * and its TearDown stops the server and removes the socket's folder. The PrivateServerFolders
 * tests use folders in which no server may start or be stopped. Whether a server runs is judged by
 * its pid file and /proc. What needs root is skipped without it.
 */
#include "common/data/Database.h"
#include "platform/PrivateServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>

namespace {
// All three owner rights must be there and none of the six for group and others: 0700 passes and
// 0710 does not. A missing folder has no rights at all and fails too.
bool OwnerOnly(const QString& folder)
{
  const QFile::Permissions permissions = QFile::permissions(folder);
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                    | QFile::WriteOther | QFile::ExeOther;
  return permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && !(permissions & others);
}

// A running process has a folder under /proc named by its pid. Without a pid file the answer is
// no.
bool ServerRunsIn(const QString& folder)
{
  QFile pidFile(folder + "/mysqld.pid");
  return pidFile.open(QIODevice::ReadOnly)
         && QDir("/proc/" + QString::fromLatin1(pidFile.readAll()).trimmed()).exists();
}

// A failed query marks the test as failed but lets it go on. No rows and NULL both give an empty
// string.
QString FirstValue(CDatabase& db, const QString& sql)
{
  Snapshot result;
  DbError error;
  EXPECT_TRUE(db.Query(sql, result, &error)) << sql.toStdString() << ": " << error.message.toStdString();
  return result.rows.empty() ? QString() : result.rows[0][0].value_or(QString());
}

struct ClientRun {
  int exitCode = -1;
  QString errors;
};

// The command-line client as the given OS user, logging in as root.
ClientRun ConnectAs(const passwd& user, const QString& socket, const QStringList& extra)
{
  QProcess client;
  // setpriv needs root to change the user. Clearing the groups matters, since the client would
  // otherwise keep the supplementary groups of root. --no-defaults must be the client's first
  // option.
  client.start("setpriv", QStringList{"--reuid=" + QString::number(user.pw_uid), "--regid=" + QString::number(user.pw_gid),
                                      "--clear-groups", "mariadb", "--no-defaults", "--socket=" + socket, "-uroot"}
                              + extra + QStringList{"-e", "SELECT 1"});
  client.waitForFinished(60000);
  return {client.exitCode(), QString::fromLocal8Bit(client.readAllStandardError())};
}

// Lets everybody through the folders above the socket, so that only the
// server's own check stands between another user and the data.
void OpenPathTo(const QString& socket, const QString& top)
{
  QString dir = QFileInfo(socket).absolutePath();
  // Others get only the right to pass through, not to list. The loop goes up to top itself; for a
  // socket folder outside top it opens just that one folder and stops.
  do {
    QFile::setPermissions(dir, QFile::permissions(dir) | QFile::ExeOther);
    dir = QFileInfo(dir).absolutePath();
  } while (dir.startsWith(top));
}

// A missing file reads as empty, which TearDown relies on when no server has written run-folder.
QString ReadFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
}
} // namespace

// A server folder so long that its socket needs a folder elsewhere.
class PrivateServerTest : public ::testing::Test {
protected:
  void TearDown() override
  {
    // A failed assertion leaves a test before its own Stop, so the server is stopped here too. Its
    // socket folder lies outside m_top and would otherwise remain.
    CPrivateServer(Folder()).Stop();
    // QDir of an empty path is the working folder: remove only the socket folder made here.
    const QFileInfo runFolder(ReadFile(Folder() + "/run-folder"));
    if (runFolder.isAbsolute() && runFolder.fileName().startsWith("qvdb."))
      QDir(runFolder.filePath()).removeRecursively();
  }
  // The name, with "/mariadb" behind it, already takes 103 bytes before the path of m_top and the
  // name of the socket are added.
  QString DataFolder() const { return m_top.filePath("data-" + QString(90, 'x')); }
  QString Folder() const { return DataFolder() + "/mariadb"; }

  QTemporaryDir m_top;
};

TEST_F(PrivateServerTest, ANewServerIsDurableAndClosedToOtherUsers)
{
  // The runtime folder goes at logout, while a background run may still
  // use the server: the socket's folder must outlive it.
  QTemporaryDir runtime("/tmp/qvrt.XXXXXX");
  setenv("XDG_RUNTIME_DIR", qPrintable(runtime.path()), 1);
  CPrivateServer server(Folder());
  QString error;
  // The result is kept and asserted only after unsetenv, so a failed start does not leave the
  // variable set for later tests.
  const bool started = server.Start(&error);
  unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(started) << error.toStdString();
  // A socket path on Linux has room for 108 bytes with its closing zero, so it may have 107. Bytes
  // count, not characters.
  EXPECT_LT(server.Socket().toLocal8Bit().size(), 108);
  EXPECT_TRUE(server.Socket().startsWith("/tmp/qvdb.")) << server.Socket().toStdString();
  for (const QString& folder : {DataFolder(), Folder(), Folder() + "/data", QFileInfo(server.Socket()).absolutePath()})
    EXPECT_TRUE(OwnerOnly(folder)) << folder.toStdString();
  {
    CDatabase db;
    ASSERT_TRUE(db.Open(server.ConnectionString(QString()), &error)) << error.toStdString();
    // The first 1 means that the log is flushed at each commit, the second that pages are written
    // twice. Adding 0 makes the switch a number.
    EXPECT_EQ(FirstValue(db, "SELECT CONCAT(@@innodb_flush_log_at_trx_commit, ',', @@innodb_doublewrite + 0)"), "1,1");
  }

  const passwd* nobody = getpwnam("nobody");
  const bool canDrop = geteuid() == 0 && nobody && QProcess::execute("setpriv", {"--version"}) == 0;
  if (canDrop) {
    // Copied because getpwnam returns static storage that a later call may overwrite.
    const passwd other = *nobody;
    const QList<QStringList> passwords{{}, {"--password=secret"}, {"--password="}};
    // The folders are still closed here, so any failure of the client will do.
    for (const QStringList& password : passwords)
      EXPECT_NE(ConnectAs(other, server.Socket(), password).exitCode, 0) << password.join(' ').toStdString();
    OpenPathTo(server.Socket(), m_top.path());
    // Now the socket can be reached, so the refusal has to come from the server itself, which the
    // words "Access denied" show.
    for (const QStringList& password : passwords) {
      const ClientRun run = ConnectAs(other, server.Socket(), password);
      EXPECT_NE(run.exitCode, 0);
      EXPECT_TRUE(run.errors.contains("Access denied")) << run.errors.toStdString();
    }
  }
  server.Stop();
  EXPECT_FALSE(ServerRunsIn(Folder()));
  // Skipped only at the end, so that all the other checks run without root as well.
  if (!canDrop)
    GTEST_SKIP() << "another OS user was not tried: that needs root, setpriv and the user nobody";
}

TEST_F(PrivateServerTest, TheServerStopsWhenItsLastUserLeaves)
{
  QProcess first;
  QProcess crashing;
  // The two sleeping processes lend their pids as further users of the server.
  for (QProcess* process : {&first, &crashing}) {
    process->start("sleep", {"600"});
    ASSERT_TRUE(process->waitForStarted());
  }
  CPrivateServer survivor(Folder());
  CPrivateServer leaving(Folder(), first.processId());
  CPrivateServer crashed(Folder(), crashing.processId());
  QString error;
  // All three start the same folder, so they share one server.
  for (CPrivateServer* user : {&survivor, &leaving, &crashed})
    ASSERT_TRUE(user->Start(&error)) << error.toStdString();
  {
    CDatabase db;
    ASSERT_TRUE(db.Open(survivor.ConnectionString(QString()), &error)) << error.toStdString();
    leaving.Stop();
    first.kill();
    crashing.kill(); // leaves without a word
    // A killed child keeps its entry in /proc until it is waited for, and would still look like a
    // running user.
    first.waitForFinished();
    crashing.waitForFinished();
    EXPECT_EQ(FirstValue(db, "SELECT 1"), "1");
  }
  EXPECT_TRUE(ServerRunsIn(Folder()));
  // The last living user leaves. The crashed one never called Stop and must not keep the server
  // alive.
  survivor.Stop();
  EXPECT_FALSE(ServerRunsIn(Folder()));
}

TEST_F(PrivateServerTest, AServerStartedWithoutUsersIsLeftRunning)
{
  const QString script = QStringLiteral(QV_SCRIPT_DIR "/dbserver.sh");
  // The script is given a folder but no user, so the later Stop of user must not end this server;
  // only the script's own stop does.
  ASSERT_EQ(QProcess::execute("bash", {script, "start", Folder()}), 0);
  CPrivateServer user(Folder());
  QString error;
  ASSERT_TRUE(user.Start(&error)) << error.toStdString();
  user.Stop();
  EXPECT_TRUE(ServerRunsIn(Folder()));
  ASSERT_EQ(QProcess::execute("bash", {script, "stop", Folder()}), 0);
  EXPECT_FALSE(ServerRunsIn(Folder()));
}

// A folder that is not an empty or working database is refused at once and
// left exactly as it was.
TEST(PrivateServerFolders, AFolderThatHoldsNoDatabaseIsRefusedAndKept)
{
  QTemporaryDir top;
  const QString file = top.filePath("file");
  const QString copied = top.filePath("copied/mariadb");
  // The data folder will hold a lone ibdata1 with made-up content, like a copy that broke off.
  QDir().mkpath(copied + "/data");
  for (const QString& path : {file, copied + "/data/ibdata1"}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
  }
  const struct {
    QString folder;
    const char* says;
  } cases[] = {
      {file, "is not a folder"},
      {file + "/mariadb", "cannot be created"},
      {copied, "holds files but no database"},
  };
  for (const auto& c : cases) {
    QString error;
    EXPECT_FALSE(CPrivateServer(c.folder).Start(&error)) << c.folder.toStdString();
    EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
    // The message has to fit on one line, whatever the script or the server printed.
    EXPECT_FALSE(error.trimmed().contains('\n')) << error.toStdString();
  }
  for (const QString& path : {file, copied + "/data/ibdata1"}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(f.readAll(), "kept");
  }
  // Nothing may have been added to the folder either.
  EXPECT_EQ(QDir(copied + "/data").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"ibdata1"});
}

// Run in a mount namespace of its own, so the read-only mount needs no
// clean-up and touches nobody else.
TEST(PrivateServerFolders, AFolderOnAReadOnlyFileSystemFailsAtOnce)
{
  QTemporaryDir top;
  // data/mysql is where MariaDB keeps its system tables, so the folder looks like an existing
  // database.
  QDir().mkpath(top.filePath("source/mariadb/data/mysql"));
  QDir().mkpath(top.filePath("readonly"));
  const QString mount = QString("mount --bind -o ro '%1' '%2'").arg(top.filePath("source"), top.filePath("readonly"));
  // A trial mount in a namespace that ends with the command; the real run below mounts again in
  // its own.
  if (geteuid() != 0 || QProcess::execute("unshare", {"-m", "sh", "-c", mount}) != 0)
    GTEST_SKIP() << "a read-only mount needs root and unshare";
  QProcess start;
  QElapsedTimer clock;
  clock.start();
  start.start("unshare", {"-m", "sh", "-c",
                          mount + " && bash '" QV_SCRIPT_DIR "/dbserver.sh' start '" + top.filePath("readonly/mariadb") + "'"});
  ASSERT_TRUE(start.waitForFinished(60000));
  // Well below the 60 seconds allowed above, so a start that waits for a server that cannot come
  // up fails the test.
  EXPECT_LT(clock.elapsed(), 20000);
  EXPECT_NE(start.exitCode(), 0);
  const QString error = QString::fromLocal8Bit(start.readAllStandardError()).trimmed();
  EXPECT_TRUE(error.contains("is not writable")) << error.toStdString();
  EXPECT_FALSE(error.contains('\n')) << error.toStdString();
}

TEST(PrivateServerFolders, StopEndsOnlyTheServerOfItsOwnFolder)
{
  // A mariadbd of another folder whose pid stands in this folder's pid file
  // (a copied folder, or a pid used again).
  QTemporaryDir top;
  const QString stranger = top.filePath("mariadbd");
  // A copy of sleep under the server's name, so the name of the process alone does not tell it
  // from a real server.
  ASSERT_TRUE(QFile::copy("/bin/sleep", stranger));
  QProcess other;
  other.start(stranger, {"600"});
  ASSERT_TRUE(other.waitForStarted());
  const QString folder = top.filePath("mariadb");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile pidFile(folder + "/mysqld.pid");
  ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
  pidFile.write(QByteArray::number(other.processId()) + "\n");
  pidFile.close();

  ASSERT_EQ(QProcess::execute("bash", {QStringLiteral(QV_SCRIPT_DIR "/dbserver.sh"), "stop", folder}), 0);
  // False means that the process is still running after half a second, time enough for a signal
  // sent by mistake to end it.
  EXPECT_FALSE(other.waitForFinished(500));
  EXPECT_EQ(other.state(), QProcess::Running);
  other.kill();
  other.waitForFinished();
}
