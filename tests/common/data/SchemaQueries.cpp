/*
 * Asks the server's INFORMATION_SCHEMA about the current database. The lookups build a SELECT and
 * get the first field of each row back through QueryColumn.
 */
#include "SchemaQueries.h"

#include "common/data/Database.h"

namespace {
QString InThisSchema(const QString& condition)
{
  return QStringLiteral(" FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND ") + condition;
}
} // namespace

QStringList QueryColumn(const QString& sql)
{
  Snapshot result;
  theDatabase.Query(sql, result);
  QStringList values;
  // A NULL field becomes an empty string, so the list keeps one entry per row.
  for (const auto& row : result.rows)
    values << row[0].value_or(QString());
  return values;
}

QString ColumnType(const QString& table, const QString& column)
{
  // For an empty list value(0) gives an empty string, which is how a missing column is reported.
  return QueryColumn(QStringLiteral("SELECT COLUMN_TYPE")
                     + InThisSchema(QStringLiteral("TABLE_NAME = %1 AND COLUMN_NAME = %2")
                                        .arg(SqlLiteral(table.toLower()), SqlLiteral(column))))
      .value(0);
}

QStringList ColumnNames(const QString& table)
{
  return QueryColumn(QStringLiteral("SELECT COLUMN_NAME")
                     + InThisSchema(QStringLiteral("TABLE_NAME = %1 ORDER BY ORDINAL_POSITION").arg(SqlLiteral(table.toLower()))));
}

QStringList TableNames()
{
  return QueryColumn(
      QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME"));
}
