/*
 * Finds the base tables of the current database that are not InnoDB or lack a primary key, and
 * either names them or alters them. Both public functions start from the same fresh read of
 * information_schema, so nothing is remembered between calls. Altering must happen outside a
 * transaction, because the database class gives up an open one when it meets an ALTER.
 */
#include "common/data/ClusterSchema.h"

#include "common/data/Database.h"
#include "platform/Journal.h"

#include <vector>

namespace {
struct UnfitTable {
  QString name;
  QString engine;
  bool hasKey = false;
  QString autoColumn; // the auto-increment column, when there is one
};

// A failed query gives the same empty list as a database without unfit tables. The inner SELECT is
// wrapped so that WHERE can use the alias has_key; IFNULL keeps a table whose engine is NULL in
// the result.
std::vector<UnfitTable> ReadUnfitTables()
{
  Snapshot rows;
  if (!theDatabase.Query(
        QStringLiteral(
          "SELECT * FROM (SELECT t.TABLE_NAME, t.ENGINE, EXISTS(SELECT 1 FROM information_schema.TABLE_CONSTRAINTS c WHERE "
          "c.TABLE_SCHEMA = t.TABLE_SCHEMA AND c.TABLE_NAME = t.TABLE_NAME AND c.CONSTRAINT_TYPE = 'PRIMARY KEY') AS has_key, "
          "(SELECT MIN(k.COLUMN_NAME) FROM information_schema.COLUMNS k WHERE k.TABLE_SCHEMA = t.TABLE_SCHEMA AND "
          "k.TABLE_NAME = t.TABLE_NAME AND k.EXTRA LIKE '%auto_increment%') "
          "FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE' "
          ") AS tables WHERE IFNULL(ENGINE, '') <> 'InnoDB' OR has_key = 0 ORDER BY 1"),
        rows))
    return {};
  std::vector<UnfitTable> tables;
  for (const auto& row : rows.rows)
    tables.push_back({row[0].value_or(QString()), row[1].value_or(QString()), row[2] == QStringLiteral("1"),
                      row[3].value_or(QString())});
  return tables;
}
} // namespace

QStringList UnfitTables()
{
  QStringList names;
  for (const UnfitTable& table : ReadUnfitTables())
    names << QStringLiteral("%1 (%2%3)").arg(table.name, table.engine,
                                             table.hasKey ? QString() : QStringLiteral(", ohne Primärschlüssel"));
  return names;
}

void FitTablesForCluster()
{
  for (const UnfitTable& table : ReadUnfitTables()) {
    QStringList changes;
    if (!table.hasKey)
      changes << (table.autoColumn.isEmpty()
                    ? QStringLiteral("ADD COLUMN `row_key` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT INVISIBLE, "
                                     "ADD PRIMARY KEY (`row_key`)")
                    : QStringLiteral("ADD PRIMARY KEY (`%1`)").arg(table.autoColumn));
    // Joined with the key change into one ALTER, e.g. "ADD PRIMARY KEY (`id`),ENGINE=InnoDB", so a
    // table gets both or neither. A failure is journalled and the loop goes on.
    changes << QStringLiteral("ENGINE=InnoDB");
    DbError error;
    if (!theDatabase.Execute(QStringLiteral("ALTER TABLE `%1` %2").arg(table.name, changes.join(u',')), &error))
      AppendJournalText(QStringLiteral("Tabelle %1 bleibt ohne Primärschlüssel oder InnoDB: %2\r\n")
                          .arg(table.name, error.message));
  }
}
