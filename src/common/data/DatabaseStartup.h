#pragma once
// Which database the program opens at start-up: the line after "[SQLDB]" of
// Quorvalis.ini in the configuration folder, else the data source
// "quorvalis", else the program's own private server under the data folder.

#include "platform/PrivateServer.h"

#include <QString>
#include <memory>
#include <optional>

extern QString g_strDataSource;
extern QString g_strDataFolder;

// The line after the first line containing "[SQLDB]", or nothing when the
// file or the line is missing.
std::optional<QString> ReadIniDatabaseLine(const QString& iniPath);

class CStartupDatabase {
public:
  ~CStartupDatabase();
  // Opens theDatabase; false with a message for the user.
  bool Open(QString* error);
  bool UsesPrivateServer() const { return m_pServer != nullptr; }

private:
  bool OpenPrivate(QString* error);
  std::unique_ptr<CPrivateServer> m_pServer;
};
