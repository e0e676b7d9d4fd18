#pragma once
// The program's own MariaDB server, used when no shared server is configured:
// its files under the data folder, reachable only on a unix socket in a folder
// of its owner, open only to the owning OS user (socket authentication).
// Several processes may share it; it stops when the last of them leaves.
// Started and stopped by the same script that the tests use.

#include <QString>

class CPrivateServer {
public:
  // Records this process as a user of the server.
  explicit CPrivateServer(QString folder);
  // Records the given process instead (a process that shares the server).
  CPrivateServer(QString folder, qint64 userPid);

  // Initialises the folder when new and starts the server unless it runs;
  // false with a message when it does not answer. An existing folder that
  // holds no database is left as it is and refused.
  bool Start(QString* error);
  // Leaves the server; it stops when no other recorded user lives.
  void Stop();
  // Whether the folder holds an initialised database, which Start uses
  // as it is.
  bool HoldsDatabase() const;

  QString Socket() const { return m_strSocket; }
  // An ODBC connection string for one database of this server.
  QString ConnectionString(const QString& database) const;

private:
  struct ScriptRun {
    bool succeeded = false;
    QString output; // the answer on stdout
    QString errors; // what went wrong, on stderr
  };
  ScriptRun RunScript(const QString& command);

  QString m_strFolder;
  qint64 m_nUserPid;
  QString m_strSocket;
};

// An ODBC connection string for one database of a private server listening
// on the given socket, logging in as the owning OS user.
QString PrivateServerConnectionString(const QString& socket, const QString& database);
