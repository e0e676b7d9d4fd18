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

QString MariaDbDriverName() { return QStringLiteral("MariaDB Unicode"); }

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
  return QStringLiteral("DRIVER={%1};SOCKET=%2;UID=root;PWD=;DATABASE=%3;CHARSET=utf8mb4")
      .arg(MariaDbDriverName(), m_strSocket, database);
}
