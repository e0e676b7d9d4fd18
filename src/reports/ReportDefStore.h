#pragma once
// The definition rows of table Report of one kind (reptype "r" lists, "w"
// web lists), or of a table of definitions of its own (Statistic), or the
// export masks of ExpMaskN, without a window: the names,
// one row by its key, a save in one statement within a transaction, and a
// delete. A name is the identity of a definition within its kind; a mask's
// identity is its Code.

#include "common/data/Database.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

class CReportDefStore {
public:
  // Column name to value; the columns a save writes.
  using Values = std::map<QString, QString>;
  // NameTaken: another row has the key (the name, or a mask's code).
  enum class SaveResult { Saved, NameTaken, RowGone, Failed };

  explicit CReportDefStore(QString reptype);
  // The rows of a table that holds one kind only (no reptype column).
  static CReportDefStore OfTable(const QString& table);
  // The export masks, keyed by "Code".
  static CReportDefStore ExportMasks();

  // The names in name order; empty when the table is missing.
  QStringList Names() const;
  // The number after the highest key, for keys that are numbers (1 on an
  // empty or missing table).
  int NextNumber() const;
  // Every column of the row of the key (names in lower case).
  std::optional<Values> Read(const QString& key) const;
  // The same, the first row whose column holds the value.
  std::optional<Values> ReadBy(const QString& column, const QString& value) const;
  // Writes the values (with the key column) into the row of oldKey, or into
  // a new row when oldKey is empty; the other columns keep what they hold.
  // A key that another definition of the kind has is refused, and so is a
  // row that is no longer there: no other row is written.
  SaveResult Save(const QString& oldKey, const Values& values) const;
  // Deletes the row Read shows; false when it could not be deleted (a
  // missing row is no failure).
  bool Remove(const QString& key) const;

private:
  CReportDefStore(QString table, QString keyColumn, QString reptype);
  // " AND reptype=?" with its value for the kinds of Report, else nothing.
  QString KindCondition(SqlParams& params) const;
  qlonglong LockedRow(const QString& key) const;

  QString m_strTable; // lower case, as statements name it
  QString m_strKey;
  QString m_strType;
};
