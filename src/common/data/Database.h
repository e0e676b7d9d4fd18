#pragma once
// The ODBC connection of the process. Every statement runs under the
// connection lock, so worker threads can share it; a query fetches its
// whole result into memory (a snapshot) before the lock is released.

#include <QHash>
#include <QString>
#include <QVariantList>
#include <mutex>
#include <optional>
#include <vector>

struct DbError {
  QString sqlState;
  int nativeCode = 0;
  QString message;
};

// Values bound to the "?" of a statement, in order: a null QVariant is NULL; bool, int, qlonglong bind
// as integers, double as a double, anything else as text.
using SqlParams = QVariantList;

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
  bool Execute(const QString& sql, const SqlParams& params, DbError* error = nullptr);
  bool Query(const QString& sql, Snapshot& result, DbError* error = nullptr);
  bool Query(const QString& sql, const SqlParams& params, Snapshot& result, DbError* error = nullptr);
  // Runs a query with one text parameter bound (never pasted into the text).
  bool QueryBound(const QString& sql, const QString& parameter, Snapshot& result, DbError* error = nullptr);

  quint64 StatementCount() const; // statements sent since the process started (benchmarks)
  // The effective connection string, with the database now in use, so that
  // workers can open connections of their own.
  QString ConnectionString() const;

  // Held across statements that belong together (INSERT and LAST_INSERT_ID).
  std::recursive_mutex& Lock() { return m_lock; }

private:
  friend class CDbTransaction;
  struct Handles;
  bool Run(const QString& sql, const SqlParams& params, Snapshot* result, DbError* error);
  bool PrepareSession(QString* error);
  void NoteDatabase(); // keeps the database in use in the stored connection string

  Handles* m_pHandles;
  std::recursive_mutex m_lock;
  QString m_strConnection;
  quint64 m_nStatements = 0;
  int m_nTransactionDepth = 0; // nested transactions are savepoints
};

extern CDatabase theDatabase;
// While on, a failing statement of a table object is shown to the user.
extern bool g_bShowSqlErrors;

// Holds the connection lock and an open transaction; rolls back unless committed.
class CDbTransaction {
public:
  explicit CDbTransaction(CDatabase& database = theDatabase);
  ~CDbTransaction();
  CDbTransaction(const CDbTransaction&) = delete;
  CDbTransaction& operator=(const CDbTransaction&) = delete;

  bool IsOpen() const; // the transaction began
  bool Commit();

private:
  CDatabase& m_database;
  std::unique_lock<std::recursive_mutex> m_lock;
  bool m_bOpen = false;
};

// The one way a value becomes an SQL string literal: quoted with the given
// quote character, quotes and backslashes escaped.
QString SqlLiteral(const QString& value, QChar quote = QLatin1Char('\''));
// An optional sign and digits: safe to paste without quotes.
bool IsPlainInteger(const QString& value);
