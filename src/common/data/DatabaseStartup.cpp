#include "common/data/DatabaseStartup.h"

#include "common/data/Database.h"
#include "platform/Folders.h"

#include <QFile>
#include <QTextStream>

QString g_strDataSource = QStringLiteral("quorvalis");
QString g_strDataFolder;

std::optional<QString> ReadIniDatabaseLine(const QString& iniPath)
{
  QFile file(iniPath);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return std::nullopt;
  QTextStream in(&file);
  while (!in.atEnd()) {
    if (in.readLine().contains(QLatin1String("[SQLDB]")))
      return in.atEnd() ? QString() : in.readLine();
  }
  return std::nullopt;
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
  if (const auto line = ReadIniDatabaseLine(ConfigFolder() + QStringLiteral("/Quorvalis.ini"))) {
    g_strDataSource = g_strDataFolder = *line;
    return theDatabase.Open(g_strDataSource, error);
  }
  QString ignored;
  if (theDatabase.Open(g_strDataSource, &ignored))
    return true;
  return OpenPrivate(error);
}

bool CStartupDatabase::OpenPrivate(QString* error)
{
  g_strDataFolder = DefaultDataFolder();
  m_pServer = std::make_unique<CPrivateServer>(g_strDataFolder + QStringLiteral("/mariadb"));
  if (!m_pServer->Start(error))
    return false;
  if (!theDatabase.Open(m_pServer->ConnectionString(QString()), error))
    return false;
  return theDatabase.Execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS quorvalis"))
         && theDatabase.Execute(QStringLiteral("USE quorvalis"));
}
