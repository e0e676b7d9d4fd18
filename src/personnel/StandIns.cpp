/*
 * Reads the deputy rules into a hash and applies batches of changes to them. StoreStandIns makes
 * the table first, then in one transaction collects the file numbers that persstam still holds and
 * writes or refuses each change by that set. A refused change goes back to the caller, while a
 * database error gives up the whole batch.
 */
#include "personnel/StandIns.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <QSet>

namespace {
const QString kTable = QStringLiteral("StandIn");

// The file numbers among the given ones that PersStam holds, read under a
// shared lock so that none of them is deleted before the transaction ends.
bool ExistingPersons(const std::vector<StandInChange>& changes, QSet<QString>& existing, DbError* error)
{
  QStringList marks;
  SqlParams numbers;
  // One mark per number: a change with a deputy and one without give three, so IN (?,?,?).
  // Repeated numbers do no harm, as the result is a set.
  for (const StandInChange& change : changes)
    for (const QString& number : {change.fileNr, change.deputyFileNr})
      if (!number.isEmpty()) {
        marks << QStringLiteral("?");
        numbers << number;
      }
  // IN () is not valid SQL, so without numbers nothing is asked.
  if (numbers.isEmpty())
    return true;
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT filenr FROM persstam WHERE filenr IN (%1) LOCK IN SHARE MODE")
                             .arg(marks.join(QLatin1Char(','))),
                         numbers, rows, error))
    return false;
  for (const auto& row : rows.rows)
    existing.insert(row[0].value_or(QString()).trimmed());
  return true;
}

// Chooses between delete, update and insert by whether the person has a row already. Removing a
// rule that does not exist succeeds without a statement, and the update covers every row of the
// person should there be several.
bool WriteChange(const StandInChange& change, DbError* error)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT rec_num FROM standin WHERE persid=?"), {change.fileNr}, rows, error))
    return false;
  if (change.deputyFileNr.isEmpty())
    return rows.rows.empty()
           || theDatabase.Execute(QStringLiteral("DELETE FROM standin WHERE persid=?"), {change.fileNr}, error);
  if (!rows.rows.empty())
    return theDatabase.Execute(QStringLiteral("UPDATE standin SET person=? WHERE persid=?"),
                               {change.deputyFileNr, change.fileNr}, error);
  return theDatabase.Execute(QStringLiteral("INSERT INTO standin (`persid`, `person`) VALUES (?, ?)"),
                             {change.fileNr, change.deputyFileNr}, error);
}
} // namespace

QHash<QString, StandInRule> ReadStandIns()
{
  QHash<QString, StandInRule> rules;
  Snapshot rows;
  // The first person of a number by rec_num names the deputy.
  if (!theDatabase.DescribeTable(kTable)
      || !theDatabase.Query(QStringLiteral("SELECT s.persid, s.person, (SELECT p.name FROM persstam p WHERE "
                                           "p.filenr=s.person ORDER BY p.rec_num LIMIT 1) FROM standin s "
                                           "ORDER BY s.rec_num"),
                            rows))
    return rules;
  // Rows come in rec_num order and insert replaces an existing key, so the highest rec_num counts
  // when a person has several rows.
  for (const auto& row : rows.rows)
    rules.insert(row[0].value_or(QString()).trimmed(),
                 {row[1].value_or(QString()).trimmed(), row[2].value_or(QString())});
  return rules;
}

bool StoreStandIns(const std::vector<StandInChange>& changes, std::vector<StandInChange>& refused, DbError* error)
{
  CDbTable table;
  if (!OpenOrCreateTable(table, kTable)) {
    if (error)
      *error = table.LastError();
    return false;
  }
  return RunInTransaction([&] {
    refused.clear();
    QSet<QString> existing;
    if (!ExistingPersons(changes, existing, error))
      return false;
    for (const StandInChange& change : changes) {
      // The set holds trimmed numbers and the change's are compared as they stand, so they must
      // come without blanks. An empty deputy needs no check.
      if (!existing.contains(change.fileNr)
          || (!change.deputyFileNr.isEmpty() && !existing.contains(change.deputyFileNr))) {
        refused.push_back(change);
        // The other changes still go through: with one refused out of three, two are committed.
        continue;
      }
      if (!WriteChange(change, error))
        return false;
    }
    return true;
  });
}
