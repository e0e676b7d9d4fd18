#pragma once
// Which database the program opens at start-up: the line after "[SQLDB]" of
// Quorvalis.ini in the configuration folder, else the data source
// "quorvalis" when unixODBC defines it, else the program's own private server
// under the data folder. A configured or defined database that does not open
// is an error: falling back to an empty private database would record
// bookings where nobody looks for them. So is a configuration or data folder
// behind a link that cannot be followed (a share that is not mounted).

#include "platform/PrivateServer.h"

#include <QString>
#include <memory>
#include <optional>

extern QString g_strDataSource;

// A data-source name or connection string fit for a message or the journal:
// every password replaced by "***".
QString WithoutPassword(const QString& connect);

// The line after the first line containing "[SQLDB]", or nothing when the
// file or the line is missing. A file that exists but cannot be read, a
// folder that cannot be read or searched, or a file that spells the section
// in another case gives nothing and says so in problem: its database is
// meant and must not be replaced by another.
std::optional<QString> ReadIniDatabaseLine(const QString& iniPath, QString* problem = nullptr);
// Whether unixODBC's odbc.ini files (the user's or the system's) define a
// data source of this name.
bool DataSourceDefined(const QString& name);

class CStartupDatabase {
public:
  // Whether the start may create the private database when nothing else is
  // configured: the first interactive start does; a background run, which
  // nobody watches, may stand before folders whose share is not mounted
  // and must not store bookings in a new, empty database.
  enum class Creation { Allowed, Refused };

  ~CStartupDatabase();
  // Opens theDatabase; false with a message for the user, which also goes to
  // stderr and the journal (a dialog may not be seen).
  bool Open(QString* error, Creation creation = Creation::Allowed);
  bool UsesPrivateServer() const { return m_pServer != nullptr; }

private:
  bool OpenChosen(Creation creation, QString* error);
  bool OpenPrivate(Creation creation, QString* error);
  std::unique_ptr<CPrivateServer> m_pServer;
};
