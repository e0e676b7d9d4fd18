#pragma once
// The ODBC connection of the process. Every statement runs under the
// connection lock, so worker threads can share it; a query fetches its
// whole result into memory (a snapshot) before the lock is released.

#include <QHash>
#include <QString>
#include <mutex>
#include <optional>
#include <vector>

struct DbError {
  QString sqlState;
  int nativeCode = 0;
  QString message;
};

struct SnapshotColumn {
  QString name;
  short sqlType = 0;
};

// All rows of one query, fetched as text as the driver delivers them.
struct Snapshot {
  std::vector<SnapshotColumn> columns;
  std::vector<std::vector<std::optional<QString>>> rows;

  void AddColumn(const QString& name, short sqlType);
  int ColumnIndex(const QString& name) const; // -1 when absent, case-insensitive

private:
  QHash<QString, int> m_byLowerName; // readers ask by name thousands of times
};

class CDatabase {
public:
  CDatabase();
  ~CDatabase();
  CDatabase(const CDatabase&) = delete;
  CDatabase& operator=(const CDatabase&) = delete;

  // A data-source name, or a whole connection string (it contains '=').
  // Sets the session up as the system needs it; false with a message.
  bool Open(const QString& dataSource, QString* error = nullptr);
  void Close();
  bool IsOpen() const;

  bool Execute(const QString& sql, DbError* error = nullptr);
  bool Query(const QString& sql, Snapshot& result, DbError* error = nullptr);
  // Runs a query with one text parameter bound (never pasted into the text).
  bool QueryBound(const QString& sql, const QString& parameter, Snapshot& result, DbError* error = nullptr);

  // Held across statements that belong together (INSERT and LAST_INSERT_ID).
  std::recursive_mutex& Lock() { return m_lock; }

private:
  struct Handles;
  bool Run(const QString& sql, const QString* parameter, Snapshot* result, DbError* error);
  bool PrepareSession(QString* error);

  Handles* m_pHandles;
  std::recursive_mutex m_lock;
};

extern CDatabase theDatabase;
// While on, a failing statement of a table object is shown to the user.
extern bool g_bShowSqlErrors;

// The one way a value becomes an SQL string literal: quoted with the given
// quote character, quotes and backslashes escaped.
QString SqlLiteral(const QString& value, QChar quote = QLatin1Char('\''));
// An optional sign and digits: safe to paste without quotes.
bool IsPlainInteger(const QString& value);
