#pragma once
// The definition rows of table Report of one kind (reptype "r" lists, "w"
// web lists), without a window: the names, one row by name, a save in one
// statement within a transaction, and a delete. A name is the identity of
// a definition within its kind.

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

  // The names in name order; empty when the table is missing.
  QStringList Names() const;
  // Every column of the row of the name (names in lower case).
  std::optional<Values> Read(const QString& name) const;
  // Writes the values (with "Name") into the row of oldName, or into a new
  // row when oldName is empty; the other columns keep what they hold. A
  // name that another definition of the kind has is refused, and so is a
  // row that is no longer there: no other row is written.
  SaveResult Save(const QString& oldName, const Values& values) const;
  // False when the row could not be deleted (a missing row is no failure).
  bool Remove(const QString& name) const;

private:
  QString m_strType;
};
