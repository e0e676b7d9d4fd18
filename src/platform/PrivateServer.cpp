#include "platform/PrivateServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace {
QString ScriptPath()
{
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/dbserver.sh");
  return QFileInfo::exists(beside) ? beside : QStringLiteral(QV_SCRIPT_DIR "/dbserver.sh");
}
} // namespace

QString PrivateServerConnectionString(const QString& socket, const QString& database)
{
  // "MariaDB Unicode" is the name MariaDB Connector/ODBC registers.
  return QStringLiteral("DRIVER={MariaDB Unicode};SOCKET=%1;UID=root;PWD=;DATABASE=%2;CHARSET=utf8mb4")
      .arg(socket, database);
}

CPrivateServer::CPrivateServer(QString folder) : m_strFolder(std::move(folder)) {}

bool CPrivateServer::RunScript(const QString& command, QString* output)
{
  QProcess process;
  process.start(QStringLiteral("bash"), {ScriptPath(), command, m_strFolder});
  const bool finished = process.waitForFinished(60000);
  if (output)
    *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed()
              + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool CPrivateServer::Start(QString* error)
{
  QString output;
  if (!RunScript(QStringLiteral("start"), &output)) {
    if (error)
      *error = QStringLiteral("The private database server in %1 could not be started: %2").arg(m_strFolder, output);
    return false;
  }
  RunScript(QStringLiteral("socket"), &m_strSocket);
  return true;
}

void CPrivateServer::Stop() { RunScript(QStringLiteral("stop"), nullptr); }

QString CPrivateServer::ConnectionString(const QString& database) const
{
  return PrivateServerConnectionString(m_strSocket, database);
}
