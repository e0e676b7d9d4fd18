#pragma once
// The definition rows of table Report of one kind (reptype "r" lists, "w"
// web lists), or of a table of definitions of its own (Statistic), without
// a window: the names, one row by name, a save in one statement within a
// transaction, and a delete. A name is the identity of a definition within
// its kind.

#include "common/data/Database.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

class CReportDefStore {
public:
  // Column name to value; the columns a save writes.
  using Values = std::map<QString, QString>;
  enum class SaveResult { Saved, NameTaken, RowGone, Failed };

  explicit CReportDefStore(QString reptype);
  // The rows of a table that holds one kind only (no reptype column).
  static CReportDefStore OfTable(const QString& table);

  // The names in name order; empty when the table is missing.
  QStringList Names() const;
  // Every column of the row of the name (names in lower case).
  std::optional<Values> Read(const QString& name) const;
  // Writes the values (with "Name") into the row of oldName, or into a new
  // row when oldName is empty; the other columns keep what they hold. A
  // name that another definition of the kind has is refused, and so is a
  // row that is no longer there: no other row is written.
  SaveResult Save(const QString& oldName, const Values& values) const;
  // Deletes the row Read shows; false when it could not be deleted (a
  // missing row is no failure).
  bool Remove(const QString& name) const;

private:
  CReportDefStore(QString table, QString reptype);
  // The row of the name (of the kind), and its parameters.
  QString NameCondition() const;
  SqlParams NameParams(const QString& name) const;
  qlonglong LockedRow(const QString& name) const;

  QString m_strTable;  // lower case, as statements name it
  QString m_strType;   // empty: the table has no kinds
};
