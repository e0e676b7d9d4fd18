/*
 * Looks up names of numbered codes, one query for a whole list and one for a single number. The
 * table name becomes part of the statement text, so both lookups check it against the permitted
 * tables first and then make sure the table exists.
 */
#include "bookings/CodeNames.h"

#include "common/data/Database.h"

namespace {
// A NULL name becomes empty text, so its code still takes a place in the list.
QString Text(const std::optional<QString>& value) { return value ? value->trimmed() : QString(); }

// Only the tables of codes: the name reaches the statement's text.
bool IsCodeTable(const QString& table)
{
  return table.compare(QLatin1String("McDef"), Qt::CaseInsensitive) == 0
         || table.compare(QLatin1String("Cntnames"), Qt::CaseInsensitive) == 0;
}
} // namespace

QStringList CodeNames(const QString& table)
{
  QStringList names;
  Snapshot rows;
  if (IsCodeTable(table) && theDatabase.DescribeTable(table)
      && theDatabase.Query(QStringLiteral("SELECT Name FROM %1 ORDER BY Name, rec_num").arg(table), rows))
    for (const auto& row : rows.rows)
      names << Text(row.front());
  return names;
}

QString NameOfCode(const QString& table, int code)
{
  Snapshot name;
  if (!IsCodeTable(table) || !theDatabase.DescribeTable(table)
      || !theDatabase.Query(QStringLiteral("SELECT Name FROM %1 WHERE Code = ? ORDER BY rec_num LIMIT 1").arg(table),
                            {code}, name)
      || name.rows.empty())
    return QString();
  return Text(name.rows.front().front());
}
