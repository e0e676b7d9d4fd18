#pragma once
// A record-oriented view of one table, in the manner of an Xbase table with
// named index tags. Every operation becomes one SQL statement at once; reads
// work on a snapshot that stays until the next query.

#include "common/data/Database.h"
#include "common/data/TableCatalog.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

// Column name and value of a whole-row write; names go through MapColumnName and are backquoted.
using FieldValues = std::vector<std::pair<QString, QVariant>>;

class CDbTable {
public:
  explicit CDbTable(CDatabase* database = nullptr);
  virtual ~CDbTable();
  CDbTable(const CDbTable&) = delete;
  CDbTable& operator=(const CDbTable&) = delete;

  bool Open(const QString& tableName);
  void Close();
  bool Query(const QString& sql, bool lower);
  bool ExecuteSql(const QString& sql);
  bool ExecuteSql(const QString& sql, const SqlParams& params); // the values bound to its "?"
  bool Describe(const QString& name);
  bool Exists();
  bool CreateTable(const QString& name, const FieldDef* columns, const IndexDef* tags = nullptr);
  void AppendColumnDef(QString& columnText, const QString& name, int typeCode, const QString& width,
                       const QString& extra) const;
  bool ReadLastInsertId();
  bool IsDatabaseOpen() const;
  QString BrowseFile(QString& fileBuffer, const QString& filter, const QString& title,
                     const QString& defaultExtension);

  // Whole-row writes: one statement each, the values bound, so a row is never
  // left half-written.
  bool AppendRow(const FieldValues& values); // one INSERT with bound values; record number as Append; false and -1 on failure
  // Rows of the same columns in one INSERT per few hundred rows, the values
  // bound; no record number is read (-1). False when a statement fails.
  bool AppendRows(const std::vector<FieldValues>& rows);
  bool UpdateRow(const FieldValues& values); // one UPDATE of the current record (GetRecNo); false when none or it fails
  DbError LastError() const;                 // of the last failed statement of this object

  virtual bool Append();
  virtual QString GetFieldValue(int column);
  virtual QString GetField(const QString& name, int* error = nullptr);
  virtual void SetField(const QString& value, const QString& name);
  virtual void SetFieldDouble(double value, const QString& name);
  virtual void SetFieldInt(int value, const QString& name);
  virtual bool Delete(bool really);
  virtual bool SeekKey(const QString& k1, const QString& k2 = QString(), const QString& k3 = QString(),
                       const QString& k4 = QString(), const QString& k5 = QString());
  virtual bool Seek(const QString& value);
  virtual bool SeekInt(int value);
  virtual bool SeekNextSame(const QString& first, const QString& second);
  virtual bool GoToRecNo(int recNo);
  virtual int ReadRecNo();
  virtual int GetRecNo() const;
  virtual int Count();
  virtual QString GetFieldName(int column) const;
  virtual bool Last();
  virtual bool Prior();
  virtual bool Next();
  virtual bool First();
  virtual bool SetIndex(const QString& tag);
  virtual bool DropTable(const QString& name);
  virtual short GetFieldType(int column) const;
  virtual void RefreshFieldCount();

  QString TableName() const { return m_strTable; }
  QString IndexExpression() const { return m_strIndexExpr; }
  QString LastStatement() const { return m_strLastSql; }
  QString LastCreateStatement() const { return m_strCreateSql; }
  bool NotFound() const { return m_bNotFound; }
  bool QueryRan() const { return m_bQueryRan; }
  int FieldCount() const { return m_nFieldCount; }
  QString LastSeekValue() const { return m_strLastSeek; }

  // Lower-cases a column name and replaces the SQL words among them.
  static QString MapColumnName(const QString& name);

private:
  // Runs a statement and shows its failure while that is switched on, except
  // one of the native code the caller expects and handles.
  bool Run(const QString& sql, const SqlParams& params, int expectedNative = 0);
  bool HasCurrentRow() const;
  int ColumnOfName(const QString& name); // of the current result
  const std::optional<QString>* CurrentValue(int column) const;

  CDatabase* m_pDatabase;
  std::unique_ptr<Snapshot> m_pResult;
  QHash<QString, int> m_columnOfName; // names asked for in the current result
  QString m_strCreateSql;
  const IndexDef* m_pIndexes = nullptr;
  QString m_strIndexExpr;
  bool m_bResultOpen = false;
  QString m_strKeyColumn;
  QString m_strTable;
  bool m_bNotFound = false;
  int m_nFieldCount = 0;
  int m_nRecNo = -1;
  QString m_strLastSql;
  bool m_bQueryRan = false;
  QString m_strKeyParts[5];
  QString m_strLastSeek;
  DbError m_lastError;
  // Position in the snapshot: -1 before the first row, size() past the last.
  long m_nPos = -1;
};
