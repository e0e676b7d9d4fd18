#pragma once
// The rows of one person in the month tables that a calculation run reads
// and writes day by day (day results, project rows, flex accounts). Each
// table is read once, with one statement; the writes are held back and sent
// together, one statement per kind of write and table. The connection sends
// them before any statement that could see the rows, so no reader ever finds
// them missing, and the values kept are those the table gives back.

#include "common/data/Database.h"
#include "common/data/DbTable.h"

#include <QHash>
#include <QString>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class CDayRowStore : public CHeldWrites {
public:
  // What Rows() asks for: where selects the rows, order is the ORDER BY of
  // the table's reads, dateColumn holds the day.
  struct Request {
    QString table;
    QString where;
    QString order;
    QString dateColumn = QStringLiteral("datum");
  };
  struct Row {
    int recNo = 0;                              // 0 while its INSERT is held back
    std::vector<std::optional<QString>> values; // by the table's columns
    std::vector<int> held;                      // columns of its held INSERT or UPDATE, first written first
    bool removed = false;                       // its DELETE is held back, or it never reached the table
  };

  class Table {
  public:
    // The rows, or the date's rows, in the order of the table's reads.
    std::vector<Row*> All();
    std::vector<Row*> OfDate(const QString& date);
    Row* First(const QString& date); // null when the date has none
    Row* WithRecNo(int recNo);       // null when none is kept
    QString Field(const Row& row, const QString& column) const; // as a read of the row gives it
    int Column(const QString& name) const;                      // -1 when the table has none
    QString Field(const Row& row, int column) const;            // by Column's number
    int FieldInt(const Row& row, const QString& column) const;  // as C's atoi reads it
    double FieldDouble(const Row& row, const QString& column) const;
    // As one UPDATE of the row, one INSERT, one DELETE would.
    void Update(Row& row, const FieldValues& values);
    // The row (a new one when null) as an Update or Append with the values
    // would leave it, nothing held or written; none when that cannot be told.
    std::optional<Row> AsWritten(const Row* row, const FieldValues& values) const;
    void Append(const FieldValues& values);
    void Remove(Row& row);

  private:
    friend class CDayRowStore;
    bool IsKept(const Request& request, const CDatabase& database) const;
    void Ask(CDayRowStore* store, const Request& request);
    bool Load(CDatabase& database);
    void Take(Snapshot& result, CDatabase& database);
    bool HasHeldWrites() const;
    bool Keep(Row& row, const FieldValues& values) const;
    int ColumnOfValue(size_t position, const QString& name) const;
    // Writes that cannot be kept as the table would keep them go at once.
    void UpdateNow(Row& row, const FieldValues& values);
    void AppendNow(const FieldValues& values);
    void ReadBack(Row& row);

    CDayRowStore* m_pStore = nullptr;
    QString m_strName;
    QString m_strWhere;
    QString m_strOrder;
    QString m_strDateColumn;
    Snapshot m_columns; // the columns only
    mutable QHash<QString, int> m_columnOfName; // names asked for
    // The names of the last write's values by position, with their columns:
    // the writes of a day name the same columns in the same order.
    mutable std::vector<std::pair<QString, int>> m_valueColumns;
    int m_nDateColumn = -1;
    std::deque<Row> m_rows;
    quint64 m_nChanges = 0; // of the table when read or last written here
    bool m_bStale = true;   // to be read again at the next request
  };

  explicit CDayRowStore(CDatabase& database = theDatabase);
  ~CDayRowStore() override;
  CDayRowStore(const CDayRowStore&) = delete;
  CDayRowStore& operator=(const CDayRowStore&) = delete;

  // The person's rows of the table: where selects them, order is the ORDER BY
  // of the table's reads, dateColumn holds the day. Read when first asked
  // for and again once another writer changed the table. Null when the table
  // cannot be read.
  Table* Rows(const Request& request);
  Table* Rows(const QString& table, const QString& where, const QString& order,
              const QString& dateColumn = QStringLiteral("datum"));
  // The table's rows as kept, while no other writer changed them; else null.
  Table* Kept(const QString& table);

  // Reads the requested tables that are not kept as asked for with one
  // statement when their columns are alike (a month's day and project rows):
  // one round trip where Rows() would take one per table. Leaves those it
  // cannot read so to Rows().
  void ReadTogether(const std::vector<Request>& requests);

  // A write of the store did not reach its table: the run must not commit.
  bool Failed() const { return m_bFailed; }
  // Why the first write that failed did not reach its table, as the server
  // said it; empty when no statement said why.
  const DbError& Failure() const { return m_failure; }

  bool NamesTable(const QString& sql) const override;
  void SendHeldWrites() override;

private:
  // A statement of held writes; an INSERT numbers its rows.
  struct Statement {
    QString sql;
    std::vector<Row*> inserted;
  };
  void Send(Table& table);
  bool Run(Table& table, const std::vector<Statement>& statements, DbError& failure);
  void Fail(const DbError& failure);
  std::vector<Statement> UpdateStatements(const Table& table, std::vector<Row*>& rows);
  std::vector<Statement> InsertStatements(const Table& table, std::vector<Row*>& rows);

  CDatabase& m_database;
  std::unique_lock<std::recursive_mutex> m_lock;
  std::map<QString, Table> m_tables; // by lower-case name
  bool m_bSending = false;
  bool m_bFailed = false;
  DbError m_failure;
};
