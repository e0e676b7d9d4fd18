/*
 * Lists the cost units to choose from and reads, replaces and deletes the rows that tie a person
 * to them. Both readers return an empty list when the table cannot be described or the query
 * fails. Saving deletes and inserts, so each save gives the rows new record numbers, and a later
 * single delete needs the numbers handed back by it.
 */
#include "personnel/ProjectAssignments.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

namespace {
const QString kTable = QStringLiteral("ProjectsLimit");

QString Text(const std::optional<QString>& value) { return value.value_or(QString()).trimmed(); }
} // namespace

std::vector<CostUnitChoice> ReadCostUnits()
{
  std::vector<CostUnitChoice> units;
  Snapshot rows;
  if (!theDatabase.DescribeTable(QStringLiteral("Projects"))
      || !theDatabase.Query(QStringLiteral("SELECT code, name FROM projects ORDER BY code, rec_num"), rows))
    return units;
  // The code is passed through a number, so a stored " 0042" is offered as "42"; a text that is no
  // number becomes "0".
  for (const auto& row : rows.rows)
    units.push_back({QString::number(Text(row[0]).toLongLong()), row[1].value_or(QString())});
  return units;
}

std::vector<ProjectAssignment> ReadProjectAssignments(const QString& fileNr)
{
  std::vector<ProjectAssignment> assignments;
  Snapshot rows;
  if (!theDatabase.DescribeTable(kTable)
      || !theDatabase.Query(QStringLiteral("SELECT rec_num, project, sfrom, sto FROM projectslimit WHERE persid=? "
                                           "ORDER BY rec_num"),
                            {fileNr}, rows))
    return assignments;
  for (const auto& row : rows.rows)
    assignments.push_back({Text(row[0]).toInt(), Text(row[1]), Text(row[2]), Text(row[3])});
  return assignments;
}

bool SaveProjectAssignments(const QString& fileNr, std::vector<ProjectAssignment>& rows, DbError* error)
{
  CDbTable table;
  if (!OpenOrCreateTable(table, kTable)) {
    if (error)
      *error = table.LastError();
    return false;
  }
  std::vector<int> recNos;
  const bool saved = RunInTransaction([&] {
    // Starts empty on each run of the body, so that recNos[i] belongs to rows[i].
    recNos.clear();
    if (!theDatabase.Execute(QStringLiteral("DELETE FROM projectslimit WHERE persid=?"), {fileNr}, error))
      return false;
    for (const ProjectAssignment& row : rows) {
      Snapshot id;
      if (!theDatabase.Execute(QStringLiteral("INSERT INTO projectslimit (persid, project, sfrom, sto) "
                                              "VALUES (?, ?, ?, ?)"),
                               {fileNr, row.code, row.fromDate, row.toDate}, error)
          || !theDatabase.Query(QStringLiteral("SELECT LAST_INSERT_ID()"), id, error) || id.rows.empty())
        return false;
      recNos.push_back(Text(id.rows.front()[0]).toInt());
    }
    return true;
  });
  if (!saved)
    return false;
  // The numbers are copied only after the transaction succeeded; on failure the caller's rows keep
  // their old ones.
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i].recNo = recNos[i];
  return true;
}

bool DeleteProjectAssignment(const QString& fileNr, int recNo, DbError* error)
{
  // A table that cannot be described counts as holding no row, so this succeeds without a
  // statement. With the person in the condition, a number belonging to someone else deletes
  // nothing.
  return !theDatabase.DescribeTable(kTable)
         || theDatabase.Execute(QStringLiteral("DELETE FROM projectslimit WHERE rec_num=? AND persid=?"),
                                {recNo, fileNr}, error);
}
