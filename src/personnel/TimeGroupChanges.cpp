/*
 * Reads, replaces and deletes a person's dated time-group periods, and holds two helpers that work
 * on a single change without the database. TimeGroupChangeRefusal is not called by
 * SaveTimeGroupChanges, so checking the input is the caller's part. AffectedPeriod turns a change
 * with open ends into a closed span of days.
 */
#include "personnel/TimeGroupChanges.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"

#include <algorithm>

namespace {
const QString kTable = QStringLiteral("TGChange");

// A stored date of blanks only is no date.
QString StoredDate(const QString& date) { return date.trimmed(); }
} // namespace

std::vector<TimeGroupChange> ReadTimeGroupChanges(const QString& fileNr)
{
  std::vector<TimeGroupChange> changes;
  Snapshot rows;
  if (!theDatabase.DescribeTable(kTable)
      || !theDatabase.QueryBound(QStringLiteral("SELECT rec_num, timegroup, fromdate, todate FROM tgchange "
                                                "WHERE persid=? ORDER BY rec_num"),
                                 fileNr, rows))
    return changes;
  for (const auto& row : rows.rows)
    changes.push_back({LeadingInt(row[0].value_or(QString())), LeadingInt(row[1].value_or(QString())),
                       StoredDate(row[2].value_or(QString())), StoredDate(row[3].value_or(QString()))});
  return changes;
}

bool SaveTimeGroupChanges(const QString& fileNr, const std::vector<TimeGroupChange>& changes, DbError* error)
{
  CDbTable table;
  if (!OpenOrCreateTable(table, kTable)) {
    if (error)
      *error = table.LastError();
    return false;
  }
  return RunInTransaction([&] {
    // The old rows go first, so every save gives new record numbers. They are not handed back, and
    // the caller has to read the rows again before deleting a single one by its number.
    if (!theDatabase.Execute(QStringLiteral("DELETE FROM tgchange WHERE persid=?"), {fileNr}, error))
      return false;
    for (const TimeGroupChange& change : changes)
      if (!theDatabase.Execute(QStringLiteral("INSERT INTO tgchange (`timegroup`, `fromdate`, `todate`, `persid`) "
                                              "VALUES (?, ?, ?, ?)"),
                               {change.timeGroup, change.fromDate, change.toDate, fileNr}, error))
        return false;
    return true;
  });
}

bool DeleteTimeGroupChange(const QString& fileNr, int recNo, DbError* error)
{
  // Without a readable table there is nothing to delete, which counts as success.
  return !theDatabase.DescribeTable(kTable)
         || theDatabase.Execute(QStringLiteral("DELETE FROM tgchange WHERE rec_num=? AND persid=?"), {recNo, fileNr},
                                error);
}

QString TimeGroupChangeRefusal(const TimeGroupChange& change)
{
  // Reports the first problem only, the time group before the start date. The end date plays no
  // part, since an empty one means an open end.
  if (change.timeGroup <= 0)
    return QString::fromUtf8("Bitte in jeder Zeile eine Zeitgruppe wählen.");
  if (change.fromDate.isEmpty())
    return QString::fromUtf8("Bitte in jeder Zeile das Datum „von“ eingeben.");
  return QString();
}

std::pair<QString, QString> AffectedPeriod(const TimeGroupChange& change, const QString& calcStart,
                                           const QString& today)
{
  const QString from = change.fromDate.isEmpty() ? calcStart : change.fromDate;
  const QString to = change.toDate.isEmpty() ? today : change.toDate;
  // YYYYMMDD texts sort like the dates they stand for. A change from "20250310" with an open end,
  // deleted on "20250305", gives "20250305" to "20250310" instead of a reversed span.
  return {std::min(from, to), std::max(from, to)};
}
