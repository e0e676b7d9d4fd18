#pragma once
// The ODBC connection of the process. Every statement runs under the
// connection lock, so worker threads can share it; a query fetches its
// whole result into memory (a snapshot) before the lock is released.
// A lost connection is opened again once; only reads are repeated on it.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct DbError {
  QString sqlState;
  int nativeCode = 0;
  QString message;
  bool lostConnection = false; // the session ended: server restart, idle time-out, killed
  bool notSent = false;        // refused unsent: the open transaction was given up before

  bool IsMissingTable() const; // the table does not exist, or cannot by its name
  // The server gave the statement's transaction up to let another go on
  // (deadlock, lock wait, a cluster's certification); the whole unit may run again.
  bool IsConflict() const;
  // The server refused the statement itself (a right the account lacks, a
  // trigger, a key): not a lost session, a conflict, or a statement left unsent.
  bool IsRefusal() const;
};

// Values bound to the "?" of a statement, in order: a null QVariant is NULL; bool, int, qlonglong bind
// as integers, double as a double, anything else as text.
using SqlParams = QVariantList;

struct SnapshotColumn {
  QString name;
  short sqlType = 0;
  qulonglong size = 0; // characters of a text column, digits of a number
};

// All rows of one query, fetched as text as the driver delivers them.
struct Snapshot {
  std::vector<SnapshotColumn> columns;
  std::vector<std::vector<std::optional<QString>>> rows;

  void AddColumn(const QString& name, short sqlType, qulonglong size = 0);
  int ColumnIndex(const QString& name) const; // -1 when absent, case-insensitive

private:
  QHash<QString, int> m_byLowerName; // readers ask by name thousands of times
};

// Writes that a cache of rows holds back and sends together. The connection
// has them sent before any statement that names one of their tables, ends
// or marks a transaction, or changes the catalog, so no statement ever sees
// the tables without them.
class CHeldWrites {
public:
  virtual ~CHeldWrites() = default;
  virtual bool NamesTable(const QString& sql) const = 0; // the statement names one of the tables
  virtual void SendHeldWrites() = 0;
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
  // A database of another system: its data source's session as it comes,
  // without this system's settings and checks. The text of the driver's
  // error when it fails.
  bool OpenOutside(const QString& dataSource, QString* error = nullptr);
  void Close();
  bool IsOpen() const; // asks the driver whether the session still lives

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

  // Whether a table exists, with its column names (lower-case) in the
  // table's order. Kept per connection; statements that may change the catalog
  // and a new session forget it. A missing table is kept only until the
  // transaction ends, so another connection's new table is seen after it.
  bool DescribeTable(const QString& name, QStringList* columns = nullptr, DbError* error = nullptr);
  // The same with each column's name, type and size as a read of the table gives them.
  bool DescribeColumns(const QString& name, std::vector<SnapshotColumn>& columns, DbError* error = nullptr);
  // Grows with every change of the table's rows written on this connection,
  // and with every change of the catalog or session (for caches of rows).
  quint64 ChangeCount(const QString& table) const;

  // Held across statements that belong together (INSERT and LAST_INSERT_ID).
  std::recursive_mutex& Lock() { return m_lock; }
  bool InTransaction() const;
  // The last unit of work begun ended at a statement the server refused, and
  // the journal names why (a unit of Refusal::Journalled).
  bool RefusalJournalled() const;
  // CREATE TABLE statements asked for inside the last transaction, which the
  // next transaction runs first.
  QStringList TablesForNextTransaction() const;

  // The holder keeps the connection lock while it holds writes back.
  void AddHeldWrites(CHeldWrites* writes);
  void RemoveHeldWrites(CHeldWrites* writes);

private:
  friend class CDbTransaction;
  struct Handles;
  struct KnownTable {
    QStringList names; // lower-case
    std::vector<SnapshotColumn> columns;
  };
  const KnownTable* Describe(const QString& name, DbError* error);
  bool Run(const QString& sql, const SqlParams& params, Snapshot* result, DbError* error);
  bool RunOnce(const QString& sql, const SqlParams& params, Snapshot* result, DbError& failure);
  bool Recover(const QString& sql, const SqlParams& params, Snapshot* result, DbError& failure);
  void NoteSuccess(const QString& sql);
  bool OpenSession(const QString& connection, bool outside, QString& failure);
  bool Connect(QString* error);
  void Disconnect();
  bool PrepareSession(QString* error);
  void NoteDatabase(); // keeps the database in use in the stored connection string
  void ForgetCatalog();
  void ForgetTable(const QString& table); // lower-case
  void SendHeldWritesFor(const QString& sql);
  void LoseTransaction(const DbError& cause);
  void NoteRefusal(const DbError& failure);
  void JournalRefusal();
  bool BeginGuarded();
  bool StillHolds();
  void EndGuarded(const QString& end);
  void CreateDeferredTables();

  Handles* m_pHandles;
  mutable std::recursive_mutex m_lock;
  QString m_strConnection;
  quint64 m_nStatements = 0;
  int m_nTransactionDepth = 0;      // nested transactions are savepoints
  bool m_bTransactionLost = false;  // the open transaction ended early: its later statements fail
  DbError m_transactionLoss;        // why it ended
  QStringList m_deferredTables;     // CREATE TABLE asked for inside a transaction, run before the next one
  QHash<QString, KnownTable> m_tables;          // existing tables and their columns
  QHash<QString, DbError> m_missingTables;      // found missing in the open transaction
  quint64 m_nCatalogChanges = 0;
  QHash<QString, quint64> m_tableChanges;
  std::vector<CHeldWrites*> m_heldWrites;
  bool m_bSendingHeldWrites = false;
  bool m_bOutside = false; // opened by OpenOutside
  std::optional<DbError> m_unitRefusal; // the last statement of the open unit the server refused, not yet journalled
  bool m_bRefusalJournalled = false;    // by the last unit begun
};

extern CDatabase theDatabase;
// While on, a failing statement of a table object is shown to the user.
extern bool g_bShowSqlErrors;

// Whether a unit that ends uncommitted after the server refused one of its
// statements writes the server's message to the journal: the stores a window
// asks for do, since the window's message names no reason.
enum class Refusal { Untold, Journalled };

// Holds the connection lock and an open transaction; rolls back unless committed.
// A read-only transaction (outermost only) lets the server refuse every write.
// The transaction is lost, its later statements fail and Commit() is false,
// when the session ends, on a deadlock or lock-wait time-out, and on a
// statement that the server would commit it with (a change of the catalog,
// LOCK TABLES, FLUSH, BEGIN, SET autocommit and the like); such a statement
// is not sent. A write transaction whose session was found lost at its start
// begins on the session opened again. The tables a unit of work needs are
// created before it starts; one found missing inside it is created before
// the next transaction begins, so the unit's next attempt finds it.
class CDbTransaction {
public:
  explicit CDbTransaction(CDatabase& database = theDatabase, bool readOnly = false);
  explicit CDbTransaction(Refusal refusal, CDatabase& database = theDatabase);
  ~CDbTransaction();
  CDbTransaction(const CDbTransaction&) = delete;
  CDbTransaction& operator=(const CDbTransaction&) = delete;

  bool IsOpen() const; // the transaction began
  bool Commit();
  // After a failure: the transaction was lost to a conflict with another
  // writer or for a table it lacked, so the whole unit may run again from its
  // start. Not after a lost connection, whose writes may or may not be stored.
  bool MayRetry() const;

private:
  CDatabase& m_database;
  std::unique_lock<std::recursive_mutex> m_lock;
  bool m_bOpen = false;
  bool m_bGuarded = false; // the outermost write transaction of our own server
  Refusal m_refusal = Refusal::Untold;
};

// Runs a unit of work in a transaction and commits it. A unit lost to another
// writer, or for a table it lacked, runs again from its start, at most
// attempts times in all. False when the unit failed or was not committed.
bool RunInTransaction(const std::function<bool()>& unit, CDatabase& database = theDatabase, int attempts = 3);
// The same for a store a window asks for (Refusal::Journalled).
bool RunInTransaction(Refusal refusal, const std::function<bool()>& unit, CDatabase& database = theDatabase);

// Writes the server's message of a refused store to the journal, for an
// administrator to look the reason up.
void JournalRefusedStore(const DbError& refusal);
// What a window says of a store the server refused, after what it could not store.
extern const char* const kRefusedStoreText;
// The sentence a window's message on a store that failed ends with: for the
// last unit of work the server refused, where the reason is (trying again
// would not help); otherwise (a lost session, another writer) to try again.
QString NotStoredAdvice(const CDatabase& database = theDatabase);

// The one way a value becomes an SQL string literal: quoted with the given
// quote character, quotes and backslashes escaped.
QString SqlLiteral(const QString& value, QChar quote = QLatin1Char('\''));
// The same, added to the end of a statement being built.
void AppendSqlLiteral(QString& out, QStringView value, QChar quote = QLatin1Char('\''));
// The same, written at out, which has room for SqlLiteralSize(value)
// characters; returns the place after it.
qsizetype SqlLiteralSize(QStringView value);
QChar* WriteSqlLiteral(QChar* out, QStringView value, QChar quote = QLatin1Char('\''));
// An optional sign and digits: safe to paste without quotes.
bool IsPlainInteger(const QString& value);
