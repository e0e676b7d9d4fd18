#pragma once
// The program's own MariaDB server, used when no shared server is configured:
// its files under the data folder, reachable only on a unix socket. Started
// and stopped by the same script that the tests use.

#include <QString>

class CPrivateServer {
public:
  explicit CPrivateServer(QString folder);

  // Initialises the folder when new and starts the server; false with a
  // message when it does not come up.
  bool Start(QString* error);
  void Stop();

  QString Socket() const { return m_strSocket; }
  // An ODBC connection string for one database of this server.
  QString ConnectionString(const QString& database) const;

private:
  bool RunScript(const QString& command, QString* output);

  QString m_strFolder;
  QString m_strSocket;
};

// An ODBC connection string for one database of a private server listening
// on the given socket.
QString PrivateServerConnectionString(const QString& socket, const QString& database);
