#include "platform/PrivateServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <pwd.h>
#include <unistd.h>

namespace {
QString ScriptPath()
{
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/dbserver.sh");
  return QFileInfo::exists(beside) ? beside : QStringLiteral(QV_SCRIPT_DIR "/dbserver.sh");
}

// Socket authentication admits the account named like the OS user.
QString OsUserName()
{
  const passwd* entry = getpwuid(geteuid());
  return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("root");
}

// Initialising a new folder and starting a server take seconds, and much
// longer on a loaded machine; another process's start may hold the folder.
constexpr int kScriptTimeoutMs = 300000;
} // namespace

QString PrivateServerConnectionString(const QString& socket, const QString& database)
{
  // "MariaDB Unicode" is the name MariaDB Connector/ODBC registers.
  return QStringLiteral("DRIVER={MariaDB Unicode};SOCKET=%1;UID=%2;DATABASE=%3;CHARSET=utf8mb4")
      .arg(socket, OsUserName(), database);
}

CPrivateServer::CPrivateServer(QString folder) : CPrivateServer(std::move(folder), QCoreApplication::applicationPid())
{
}

CPrivateServer::CPrivateServer(QString folder, qint64 userPid) : m_strFolder(std::move(folder)), m_nUserPid(userPid) {}

CPrivateServer::ScriptRun CPrivateServer::RunScript(const QString& command)
{
  QProcess process;
  process.start(QStringLiteral("bash"), {ScriptPath(), command, m_strFolder, QString::number(m_nUserPid)});
  const bool finished = process.waitForFinished(kScriptTimeoutMs);
  return {finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
          QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(),
          QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
}

bool CPrivateServer::Start(QString* error)
{
  const ScriptRun start = RunScript(QStringLiteral("start"));
  if (!start.succeeded) {
    if (error)
      *error = QStringLiteral("The private database server in %1 could not be started: %2").arg(m_strFolder, start.errors);
    return false;
  }
  m_strSocket = RunScript(QStringLiteral("socket")).output;
  return true;
}

void CPrivateServer::Stop() { RunScript(QStringLiteral("stop")); }

// Where dbserver.sh keeps the data: "data/", initialised once "mysql/" is in it.
bool CPrivateServer::HoldsDatabase() const { return QFileInfo(m_strFolder + QStringLiteral("/data/mysql")).isDir(); }

QString CPrivateServer::ConnectionString(const QString& database) const
{
  return PrivateServerConnectionString(m_strSocket, database);
}
