#include "common/data/DatabaseStartup.h"

#include "common/data/Database.h"
#include "common/data/ServerCheck.h"
#include "platform/Folders.h"
#include "platform/Journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sql.h>
#include <sqlext.h>
#include <sys/stat.h>
#include <unistd.h>

QString g_strDataSource = QStringLiteral("quorvalis");

namespace {
const QLatin1String kNoEmptyDatabase(" The program stops instead of using an empty database of its own.");

// The server's code for a database that does not exist.
constexpr int kUnknownDatabase = 1049;

// Why a background run found no database to use in the private server folder.
QString NoDatabaseSetUp(const QString& folder)
{
  return QStringLiteral("No database is set up: %1 does not name one, unixODBC defines no data source \"%2\", "
                        "and %3 holds no private database (is a share not mounted?). A background run creates "
                        "none: start the program once without /TIMETASK, /COMMCLIENT and /TTSERVICE to create "
                        "its private database, or name the database in %1.")
      .arg(ConfigFolder() + QStringLiteral("/Quorvalis.ini"), g_strDataSource, folder);
}

// The data folder holds personnel data: a new one is its owner's only.
void MakeOwnerOnlyFolder(const QString& folder)
{
  if (QDir(folder).exists())
    return;
  QDir().mkpath(folder);
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The first of the line's databases that opens and whose server fits; the
// failures of all of them otherwise.
bool OpenNamed(const QString& line, const QString& origin, QString* error)
{
  QStringList failures;
  for (const QString& source : SplitServerList(line)) {
    QString failure;
    if (theDatabase.Open(source, &failure)) {
      failure = CheckServer(theDatabase);
      if (failure.isEmpty()) {
        g_strDataSource = source;
        return true;
      }
      theDatabase.Close();
    }
    failures << failure.replace(source, WithoutPassword(source));
  }
  *error = QStringLiteral("%1 (from %2). The program stops instead of using an empty database of its own.")
               .arg(failures.join(QStringLiteral("; ")), origin);
  return false;
}

// Why the entry at path, a link, cannot be followed (a link into a share that
// is not mounted), as "links to ..."; empty when it is no link or leads
// somewhere.
QString WhyLinkLeadsNowhere(const QString& path)
{
  const QByteArray name = QFile::encodeName(path);
  struct stat info;
  if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode) || ::stat(name.constData(), &info) == 0)
    return {};
  const QString why = QString::fromLocal8Bit(std::strerror(errno));
  return QStringLiteral("links to %1, which cannot be reached: %2.").arg(QFileInfo(path).symLinkTarget(), why);
}

// Why a folder cannot be reached because it, or the nearest of its parents
// that exists, is a link that cannot be followed; empty otherwise. A folder
// that is simply missing is made or counts as empty later; one behind such a
// link lies on a share that is not mounted, and what it holds must not be
// replaced by a new, empty one.
QString WhyFolderUnreachable(const QString& folder, const QString& role)
{
  QString path = QDir::cleanPath(QDir(folder).absolutePath());
  struct stat info;
  while (::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT && path != QLatin1String("/"))
    path = QFileInfo(path).path();
  const QString why = WhyLinkLeadsNowhere(path);
  return why.isEmpty() ? QString() : QStringLiteral("The %1 %2 cannot be reached: %3 %4").arg(role, folder, path, why);
}

// Why the configuration or the data folder cannot be reached; empty when both can.
QString WhyFoldersUnreachable()
{
  const QString why = WhyFolderUnreachable(ConfigFolder(), QStringLiteral("configuration folder"));
  return why.isEmpty() ? WhyFolderUnreachable(DefaultDataFolder(), QStringLiteral("data folder")) : why;
}

// Why an ini file that did not open cannot be read; empty when there is none:
// no such entry in a folder the program may read and search, or no folder.
// Anything else (a link into a share that is not mounted, a folder of other
// ids or modes, a path through a file, a share that refuses root) may hide
// the file that names the database.
QString WhyIniUnreadable(const QString& iniPath, const QString& openError)
{
  const QByteArray path = QFile::encodeName(iniPath);
  struct stat info;
  if (::lstat(path.constData(), &info) == 0) {
    if (const QString why = WhyLinkLeadsNowhere(iniPath); !why.isEmpty())
      return QStringLiteral("%1 cannot be read: it %2").arg(iniPath, why);
    return QStringLiteral("%1 cannot be read: %2.").arg(iniPath, openError);
  }
  if (errno != ENOENT)
    return QStringLiteral("%1 cannot be read: %2.").arg(iniPath, QString::fromLocal8Bit(std::strerror(errno)));
  const QString folder = QFileInfo(iniPath).absolutePath();
  if (::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0 && errno != ENOENT)
    return QStringLiteral("The folder %1 of %2 cannot be read or searched: %3.")
        .arg(folder, QFileInfo(iniPath).fileName(), QString::fromLocal8Bit(std::strerror(errno)));
  return {};
}
} // namespace

std::optional<QString> ReadIniDatabaseLine(const QString& iniPath, QString* problem)
{
  const auto report = [problem](const QString& text) {
    if (problem)
      *problem = text;
    return std::nullopt;
  };
  QFile file(iniPath);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    const QString why = WhyIniUnreadable(iniPath, file.errorString());
    return why.isEmpty() ? std::nullopt : report(why);
  }
  QTextStream in(&file);
  QString misspelled;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line.contains(QLatin1String("[SQLDB]")))
      return in.atEnd() ? QString() : in.readLine();
    if (misspelled.isEmpty() && line.contains(QLatin1String("[SQLDB]"), Qt::CaseInsensitive))
      misspelled = line.trimmed();
  }
  if (file.error() != QFile::NoError)
    return report(QStringLiteral("%1 cannot be read: %2.").arg(iniPath, file.errorString()));
  if (!misspelled.isEmpty())
    return report(QStringLiteral("%1 spells the section \"%2\"; only [SQLDB] names the database.")
                      .arg(iniPath, misspelled));
  return std::nullopt;
}

bool DataSourceDefined(const QString& name)
{
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    return false;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  bool found = false;
  SQLCHAR dsn[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR description[256];
  SQLSMALLINT dsnLength = 0;
  SQLSMALLINT descriptionLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (!found && SQL_SUCCEEDED(SQLDataSources(env, direction, dsn, sizeof dsn, &dsnLength, description,
                                                sizeof description, &descriptionLength))) {
    found = QString::fromLocal8Bit(reinterpret_cast<const char*>(dsn)).compare(name, Qt::CaseInsensitive) == 0;
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return found;
}

CStartupDatabase::~CStartupDatabase()
{
  if (m_pServer) {
    theDatabase.Close();
    m_pServer->Stop();
  }
}

bool CStartupDatabase::Open(QString* error, Creation creation)
{
  QString message = WhyFoldersUnreachable();
  if (!message.isEmpty()) {
    message += kNoEmptyDatabase;
  } else {
    MakeOwnerOnlyFolder(DefaultDataFolder());
    if (OpenChosen(creation, &message))
      return true;
  }
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  WriteJournalLine(message);
  if (error)
    *error = message;
  return false;
}

bool CStartupDatabase::OpenChosen(Creation creation, QString* error)
{
  const QString iniPath = ConfigFolder() + QStringLiteral("/Quorvalis.ini");
  QString problem;
  const auto line = ReadIniDatabaseLine(iniPath, &problem);
  if (!problem.isEmpty()) {
    *error = problem + kNoEmptyDatabase;
    return false;
  }
  if (line) {
    if (SplitServerList(*line).isEmpty()) {
      *error = QStringLiteral("%1 names no database: the line after [SQLDB] is empty.").arg(iniPath);
      return false;
    }
    return OpenNamed(*line, iniPath, error);
  }
  if (DataSourceDefined(g_strDataSource))
    return OpenNamed(g_strDataSource, QStringLiteral("the data sources of unixODBC's odbc.ini"), error);
  return OpenPrivate(creation, error);
}

bool CStartupDatabase::OpenPrivate(Creation creation, QString* error)
{
  const QString folder = DefaultDataFolder() + QStringLiteral("/mariadb");
  m_pServer = std::make_unique<CPrivateServer>(folder);
  if (creation == Creation::Refused && !m_pServer->HoldsDatabase()) {
    m_pServer.reset();
    *error = NoDatabaseSetUp(folder);
    return false;
  }
  if (!m_pServer->Start(error)) {
    m_pServer->Stop(); // stops a server that came up but could not be prepared
    m_pServer.reset();
    return false;
  }
  if (!theDatabase.Open(m_pServer->ConnectionString(QString()), error))
    return false;
  if (const QString unfit = CheckServer(theDatabase); !unfit.isEmpty()) {
    *error = unfit;
    return false;
  }
  DbError failure;
  if ((creation == Creation::Refused
       || theDatabase.Execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS quorvalis"), &failure))
      && theDatabase.Execute(QStringLiteral("USE quorvalis"), &failure))
    return true;
  // A server folder whose first start ended before the database was made.
  *error = creation == Creation::Refused && failure.nativeCode == kUnknownDatabase
               ? NoDatabaseSetUp(folder)
               : QStringLiteral("The private database could not be prepared: %1").arg(failure.message);
  return false;
}
