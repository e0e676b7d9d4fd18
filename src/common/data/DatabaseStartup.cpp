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
    if (S_ISLNK(info.st_mode) && ::stat(path.constData(), &info) != 0) {
      const QString why = QString::fromLocal8Bit(std::strerror(errno));
      return QStringLiteral("%1 cannot be read: it links to %2, which cannot be reached: %3.")
          .arg(iniPath, QFileInfo(iniPath).symLinkTarget(), why);
    }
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

bool CStartupDatabase::Open(QString* error)
{
  MakeOwnerOnlyFolder(DefaultDataFolder());
  QString message;
  if (OpenChosen(&message))
    return true;
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  WriteJournalLine(message);
  if (error)
    *error = message;
  return false;
}

bool CStartupDatabase::OpenChosen(QString* error)
{
  const QString iniPath = ConfigFolder() + QStringLiteral("/Quorvalis.ini");
  QString problem;
  const auto line = ReadIniDatabaseLine(iniPath, &problem);
  if (!problem.isEmpty()) {
    *error = problem + QStringLiteral(" The program stops instead of using an empty database of its own.");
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
  return OpenPrivate(error);
}

bool CStartupDatabase::OpenPrivate(QString* error)
{
  m_pServer = std::make_unique<CPrivateServer>(DefaultDataFolder() + QStringLiteral("/mariadb"));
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
  if (theDatabase.Execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS quorvalis"), &failure)
      && theDatabase.Execute(QStringLiteral("USE quorvalis"), &failure))
    return true;
  *error = QStringLiteral("The private database could not be prepared: %1").arg(failure.message);
  return false;
}
