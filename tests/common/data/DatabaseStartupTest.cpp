#include "common/data/DatabaseStartup.h"
#include "common/data/ServerCheck.h"
#include "platform/Folders.h"
#include "platform/Journal.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

namespace {
void WriteFile(const QString& path, const QByteArray& text)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

bool ServerRunsIn(const QString& folder)
{
  QFile pidFile(folder + "/mysqld.pid");
  return pidFile.open(QIODevice::ReadOnly) && QDir("/proc/" + QString::fromLatin1(pidFile.readAll()).trimmed()).exists();
}
} // namespace

class DatabaseStartupTest : public DbTest {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_config.isValid() && m_data.isValid());
    qputenv("QUORVALIS_CONFIG_DIR", m_config.path().toLocal8Bit());
    qputenv("QUORVALIS_DATA_DIR", m_data.path().toLocal8Bit());
  }

  QTemporaryDir m_config;
  QTemporaryDir m_data;
};

TEST_F(DatabaseStartupTest, IniLineAfterTheSectionNamesTheDatabase)
{
  const struct {
    QByteArray text;
    std::optional<QString> line;
    QString problem; // a part of it; empty: none
  } cases[] = {
    {"[SQLDB]\nquorvalis_shared\n", QStringLiteral("quorvalis_shared"), {}},
    {"; comment\nx [SQLDB] y\nDSN=a;UID=b\n[other]\n", QStringLiteral("DSN=a;UID=b"), {}},
    {"[SQLDB]", QString(), {}},
    {"[sqldb]\nname\n", std::nullopt, "spells the section \"[sqldb]\""},
    {"[SqlDb]\nname\n[SQLDB]\nright\n", QStringLiteral("right"), {}},
    {"[other]\nname\n", std::nullopt, {}},
  };
  const QString ini = m_config.filePath("Quorvalis.ini");
  for (const auto& c : cases) {
    WriteFile(ini, c.text);
    QString problem;
    EXPECT_EQ(ReadIniDatabaseLine(ini, &problem), c.line) << c.text.toStdString();
    EXPECT_EQ(problem.isEmpty(), c.problem.isEmpty()) << problem.toStdString();
    EXPECT_TRUE(problem.contains(c.problem)) << problem.toStdString();
  }
  QString problem;
  EXPECT_EQ(ReadIniDatabaseLine(m_config.filePath("missing.ini"), &problem), std::nullopt);
  EXPECT_TRUE(problem.isEmpty());
  EXPECT_EQ(ReadIniDatabaseLine(m_config.filePath("no folder/Quorvalis.ini"), &problem), std::nullopt);
  EXPECT_TRUE(problem.isEmpty());
}

// Only a file that is not there means "no ini"; whatever else keeps it from
// being read stops the start, naming it.
TEST_F(DatabaseStartupTest, AnIniOrFolderThatCannotBeReachedStopsTheStart)
{
  WriteFile(m_config.filePath("file"), "[SQLDB]\nshared\n");
  ASSERT_TRUE(QDir(m_config.path()).mkdir("unreadable.ini"));
  ASSERT_TRUE(QDir(m_config.path()).mkdir("closed"));
  WriteFile(m_config.filePath("closed/Quorvalis.ini"), "[SQLDB]\nshared\n");
  struct Case {
    QString folder;
    const char* file;
    const char* problem;
  } cases[] = {
      {m_config.path(), "unreadable.ini", "unreadable.ini cannot be read"},
      // Root reads every folder: a path through a file fails for it as well.
      {m_config.filePath("file"), "Quorvalis.ini", "file/Quorvalis.ini cannot be read: Not a directory"},
      {m_config.filePath("closed"), "Quorvalis.ini", "closed/Quorvalis.ini cannot be read: Permission denied"},
      {m_config.filePath("closed"), "missing.ini", "closed of missing.ini cannot be read or searched"},
  };
  ASSERT_TRUE(QFile::setPermissions(m_config.filePath("closed"), {}));
  const bool root = geteuid() == 0;
  for (const Case& c : cases) {
    if (root && c.folder.endsWith("closed"))
      continue; // modes do not hold for root
    SCOPED_TRACE(c.problem);
    QString problem;
    EXPECT_EQ(ReadIniDatabaseLine(c.folder + "/" + c.file, &problem), std::nullopt);
    EXPECT_TRUE(problem.contains(c.problem)) << problem.toStdString();
  }
  QFile::setPermissions(m_config.filePath("closed"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // The start stops with the message rather than start an empty database.
  qputenv("QUORVALIS_CONFIG_DIR", m_config.filePath("file").toLocal8Bit());
  theDatabase.Close();
  CStartupDatabase startup;
  QString error;
  EXPECT_FALSE(startup.Open(&error));
  EXPECT_FALSE(startup.UsesPrivateServer());
  EXPECT_TRUE(error.contains("file/Quorvalis.ini cannot be read")) << error.toStdString();
}

// A configuration or data folder on a share that is not mounted, behind a
// link of its own or of a parent: what the share holds must not be replaced
// by a new, empty database, not even by an interactive start.
TEST_F(DatabaseStartupTest, AFolderBehindALinkThatLeadsNowhereStopsTheStart)
{
  ASSERT_TRUE(QFile::link("/mnt/no-such-share/quorvalis", m_config.filePath("share")));
  const struct {
    const char* variable;
    QString folder;
    const char* says;
  } cases[] = {
      {"QUORVALIS_CONFIG_DIR", m_config.filePath("share"), "The configuration folder"},
      {"QUORVALIS_CONFIG_DIR", m_config.filePath("share/config"), "The configuration folder"},
      {"QUORVALIS_DATA_DIR", m_config.filePath("share"), "The data folder"},
  };
  theDatabase.Close();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    qputenv("QUORVALIS_CONFIG_DIR", m_config.path().toLocal8Bit());
    qputenv("QUORVALIS_DATA_DIR", m_data.path().toLocal8Bit());
    qputenv(c.variable, c.folder.toLocal8Bit());
    CStartupDatabase startup;
    QString error;
    EXPECT_FALSE(startup.Open(&error));
    EXPECT_FALSE(startup.UsesPrivateServer());
    EXPECT_TRUE(error.contains(QStringLiteral("%1 %2 cannot be reached: %3 links to /mnt/no-such-share/quorvalis")
                                   .arg(c.says, c.folder, m_config.filePath("share"))))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_data.filePath("mariadb")));
  }
}

TEST_F(DatabaseStartupTest, ConfiguredDatabaseIsOpened)
{
  WriteFile(m_config.filePath("Quorvalis.ini"), "[SQLDB]\n" + TestConnectionString(DatabaseName()).toUtf8() + "\n");
  theDatabase.Close();
  {
    CStartupDatabase startup;
    QString error;
    ASSERT_TRUE(startup.Open(&error)) << error.toStdString();
    EXPECT_FALSE(startup.UsesPrivateServer());
    EXPECT_EQ(Scalar("SELECT DATABASE()"), DatabaseName());
    EXPECT_EQ(Scalar("SELECT @@SESSION.sql_mode"), "");
    // The files beside the database stay in the data folder, whatever names the database.
    EXPECT_EQ(DataFilesFolder(), m_data.path());
  }
  EXPECT_TRUE(theDatabase.IsOpen()); // a shared database stays open until the end
}

// A cluster's nodes as a list: the first that opens and fits is used.
TEST_F(DatabaseStartupTest, ServersOfAListAreTriedInOrder)
{
  const QString good = TestConnectionString(DatabaseName());
  const QString bad = QStringLiteral("Driver=MariaDB;Server=localhost;Socket=/nonexistent/mysqld.sock;PWD={a|b}");
  EXPECT_EQ(SplitServerList(bad + " | " + good + " |"), (QStringList{bad, good}));
  EXPECT_EQ(SplitServerList(" | "), QStringList());

  WriteFile(m_config.filePath("Quorvalis.ini"), "[SQLDB]\n" + (bad + "|" + good).toUtf8() + "\n");
  theDatabase.Close();
  CStartupDatabase startup;
  QString error;
  ASSERT_TRUE(startup.Open(&error)) << error.toStdString();
  EXPECT_EQ(g_strDataSource, good);
  EXPECT_EQ(Scalar("SELECT DATABASE()"), DatabaseName());
  EXPECT_EQ(CheckServer(theDatabase), QString());
}

TEST_F(DatabaseStartupTest, WithoutConfigurationThePrivateServerRunsAndStops)
{
  theDatabase.Close();
  const QString folder = m_data.filePath("mariadb");
  {
    CStartupDatabase startup;
    QString error;
    ASSERT_TRUE(startup.Open(&error)) << error.toStdString();
    EXPECT_TRUE(startup.UsesPrivateServer());
    EXPECT_EQ(g_strDataSource, "quorvalis");
    EXPECT_EQ(DataFilesFolder(), m_data.path());
    EXPECT_EQ(Scalar("SELECT DATABASE()"), "quorvalis");
    EXPECT_EQ(Scalar("SELECT @@lower_case_table_names"), "1");
    EXPECT_EQ(Scalar("SELECT @@collation_server"), "latin1_german1_ci");
    EXPECT_EQ(Scalar("SELECT CONCAT(@@innodb_flush_log_at_trx_commit, ',', @@innodb_doublewrite + 0)"), "1,1");
    EXPECT_TRUE(ServerRunsIn(folder));
  }
  EXPECT_FALSE(theDatabase.IsOpen());
  EXPECT_FALSE(ServerRunsIn(folder));
}

// A background run uses the private database that the first interactive
// start created, and creates none itself: before that start it ends, saying so.
TEST_F(DatabaseStartupTest, ABackgroundStartUsesOnlyAPrivateDatabaseThatExists)
{
  theDatabase.Close();
  const QString folder = m_data.filePath("mariadb");
  const auto open = [](CStartupDatabase::Creation creation, QString* error) {
    CStartupDatabase startup;
    return startup.Open(error, creation) && startup.UsesPrivateServer() && Scalar("SELECT DATABASE()") == "quorvalis";
  };
  QString error;
  EXPECT_FALSE(open(CStartupDatabase::Creation::Refused, &error));
  EXPECT_TRUE(error.contains("start the program once")) << error.toStdString();
  EXPECT_TRUE(error.contains(folder + " holds no private database")) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder));
  ASSERT_TRUE(open(CStartupDatabase::Creation::Allowed, &error)) << error.toStdString();
  EXPECT_TRUE(open(CStartupDatabase::Creation::Refused, &error)) << error.toStdString();
  EXPECT_FALSE(ServerRunsIn(folder));
}

// A configured or defined database that does not open stops the start with
// a message naming where it came from; no private server takes its place.
TEST_F(DatabaseStartupTest, AnUnreachableOrMissingConfiguredDatabaseStopsTheStart)
{
  const QString ini = m_config.filePath("Quorvalis.ini");
  const QString odbcIni = m_config.filePath("odbc.ini");
  WriteFile(odbcIni, "[quorvalis]\nDriver=MariaDB Unicode\nSOCKET=/nonexistent.sock\n");
  const struct {
    QByteArray ini;   // empty: no ini file; "/": a folder in its place, which cannot be read;
                      // "@": a link into a share that is not mounted
    bool dataSource;  // a data source "quorvalis" is defined
    QStringList says; // the message holds each
  } cases[] = {
      {"[sqldb]\nquorvalis\n", true, {ini, "[sqldb]"}},
      {"/", true, {ini, "cannot be read"}},
      {"@", true, {ini, "cannot be read: it links to /mnt/no-such-share/Quorvalis.ini", "No such file or directory"}},
      {"[SQLDB]\nDRIVER={MariaDB Unicode};SOCKET=/nonexistent.sock;UID=root;PWD=secret7\n", false,
       {"could not be opened", ini, "PWD=***"}},
      {"[SQLDB]\nquorvalis\n", true, {"could not be opened", ini}},
      {"[SQLDB]\n", false, {ini, "the line after [SQLDB] is empty"}},
      {"", true, {"could not be opened", "odbc.ini"}},
  };
  theDatabase.Close();
  for (const auto& c : cases) {
    QFile::remove(ini);
    QDir(m_config.path()).rmdir("Quorvalis.ini");
    if (c.ini == "/")
      QDir(m_config.path()).mkdir("Quorvalis.ini");
    else if (c.ini == "@")
      ASSERT_TRUE(QFile::link("/mnt/no-such-share/Quorvalis.ini", ini));
    else if (!c.ini.isEmpty())
      WriteFile(ini, c.ini);
    if (c.dataSource)
      qputenv("ODBCINI", odbcIni.toLocal8Bit());
    else
      qunsetenv("ODBCINI");
    CStartupDatabase startup;
    QString error;
    EXPECT_FALSE(startup.Open(&error)) << c.ini.toStdString();
    for (const QString& part : c.says)
      EXPECT_TRUE(error.contains(part)) << error.toStdString() << " lacks " << part.toStdString();
    EXPECT_FALSE(error.contains("secret7")) << error.toStdString();
    EXPECT_FALSE(startup.UsesPrivateServer());
    EXPECT_FALSE(QFileInfo::exists(m_data.filePath("mariadb")));
    QFile journal(JournalPath());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_TRUE(journal.readAll().contains(error.toLocal8Bit())) << error.toStdString();
  }
  qunsetenv("ODBCINI");
}
