#include "shell/DatabaseCheck.h"

#include "common/data/DatabasePreparation.h"
#include "common/data/DbTable.h"
#include "common/format/DateUtil.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <initializer_list>

namespace {
// Phases 1 and 3 go back no further than this.
const QString kFloor = QStringLiteral("20071001");

QString Month(const QString& date) { return date.left(6); }

QDate FirstOfMonth(const QString& date) { return QDate(date.left(4).toInt(), date.mid(4, 2).toInt(), 1); }
QString LastDayOfPreviousMonth(const QString& date) { return FirstOfMonth(date).addDays(-1).toString(u"yyyyMMdd"); }

struct ColumnWidth {
  const char* name;
  int width;
};

// "CHANGE `name` `name` CHAR( width )" for each fixed column, except where
// the column is wider already.
QStringList FixedChanges(std::initializer_list<ColumnWidth> columns, const QHash<QString, int>& widths)
{
  QStringList changes;
  for (const ColumnWidth& column : columns)
    if (widths.value(QLatin1String(column.name)) <= column.width)
      changes << QStringLiteral("CHANGE `%1` `%1` CHAR( %2 )").arg(QLatin1String(column.name)).arg(column.width);
  return changes;
}

// "CHANGE `stem n` `stem n` CHAR(width)" for n = 1 .. count, likewise.
QStringList NumberedChanges(const char* stem, int count, int width, const QHash<QString, int>& widths)
{
  QStringList changes;
  for (int n = 1; n <= count; ++n) {
    const QString name = QLatin1String(stem) + QString::number(n);
    if (widths.value(name) <= width)
      changes << QStringLiteral("CHANGE `%1` `%1` CHAR(%2)").arg(name).arg(width);
  }
  return changes;
}

// The first statement of phases 1 and 2: the fixed columns, then counts,
// times and hard values.
QString ColumnStatement(const QString& month, std::initializer_list<ColumnWidth> fixed, int countWidth)
{
  const QHash<QString, int> widths = ColumnWidths(QStringLiteral("ct") + month);
  const QStringList changes = FixedChanges(fixed, widths) + NumberedChanges("count", 40, countWidth, widths)
                              + NumberedChanges("time", 40, 6, widths) + NumberedChanges("hard", 20, 6, widths);
  return QStringLiteral("ALTER TABLE `ct%1` ").arg(month) + changes.join(QLatin1Char(','));
}

// Drops and adds the month table's search index and rebuilds the table;
// the result of the ADD INDEX. The rebuild is what the server does for
// "optimize table" on its tables, asked for as a table change: after an
// OPTIMIZE the ODBC driver fails the connection's next statement.
bool RebuildIndex(CDbTable& sql, const QString& table, const QString& columns)
{
  sql.ExecuteSql(QStringLiteral("ALTER TABLE `%1` DROP INDEX `searchstring`").arg(table));
  const bool added = sql.ExecuteSql(QStringLiteral("ALTER TABLE `%1` ADD INDEX `searchstring` (%2)").arg(table, columns));
  sql.ExecuteSql(QStringLiteral("ALTER TABLE `%1` FORCE").arg(table));
  return added;
}

void DayTablesBackwards(CDbTable& sql, QString date)
{
  bool more = true;
  while (more) {
    const QString month = Month(date);
    sql.ExecuteSql(ColumnStatement(month, {{"cardnr", 9}, {"datum", 8}, {"cost", 7}, {"project", 10}, {"mcex", 15}}, 6));
    const bool added = RebuildIndex(sql, QStringLiteral("ct") + month, QStringLiteral("`cardnr`,`datum`"));
    date = LastDayOfPreviousMonth(date);
    more = added && date > kFloor;
  }
}

void DayTablesForwards(CDbTable& sql, QString date)
{
  for (;;) {
    const QString month = Month(date);
    if (!sql.ExecuteSql(ColumnStatement(month, {{"cardnr", 9}, {"datum", 8}}, 4)))
      return;
    const bool added = RebuildIndex(sql, QStringLiteral("ct") + month, QStringLiteral("`cardnr`,`datum`"));
    QString columns;
    for (int n = 41; n <= 50; ++n)
      columns += QStringLiteral("%1ADD `time%2` CHAR( 5 )").arg(n == 41 ? QString() : QStringLiteral(",")).arg(n);
    sql.ExecuteSql(QStringLiteral("ALTER TABLE `ct%1` ").arg(month) + columns);
    date = FirstDayOfNextMonth(date);
    if (!added)
      return;
  }
}

void BookingTablesBackwards(CDbTable& sql, QString date)
{
  bool more = true;
  while (more) {
    const QString month = Month(date);
    const QString bk = QStringLiteral("ALTER TABLE `bk%1` ").arg(month);
    const QString ct = QStringLiteral("ALTER TABLE `ct%1` ").arg(month);
    sql.ExecuteSql(bk + QStringLiteral("ADD `sec` INT( 11 )"));
    sql.ExecuteSql(bk + QStringLiteral("ADD `project` char( 10 )"));
    sql.ExecuteSql(bk + QStringLiteral("ADD `cost` char( 7 )"));
    sql.ExecuteSql(ct + QStringLiteral("ADD `project` char( 10 )"));
    sql.ExecuteSql(ct + QStringLiteral("ADD `cost` char( 7 )"));
    const QStringList changes = FixedChanges({{"date", 8}, {"persid", 9}}, ColumnWidths(QStringLiteral("bk") + month));
    if (!changes.isEmpty())
      sql.ExecuteSql(bk + changes.join(QLatin1Char(',')));
    const bool added = RebuildIndex(sql, QStringLiteral("bk") + month, QStringLiteral("`persid`,`date`"));
    date = LastDayOfPreviousMonth(date);
    more = added && date > kFloor;
  }
}

void MasterTables(CDbTable& sql)
{
  static const char* const statements[] = {
    "ALTER TABLE `dayprog` ADD INDEX `searchstring` (`code`)",
    "ALTER TABLE `cyclus` ADD INDEX `searchstring` (`code`)",
    "ALTER TABLE `departm` ADD INDEX `searchstring` (`code`)",
    "ALTER TABLE `dbchange` ADD INDEX `searchstring` (`persid`,`date`)",
    "ALTER TABLE `countcorr` ADD INDEX `searchstring` (`cardnr`,`datum`,`correction`)",
  };
  for (const char* statement : statements)
    sql.ExecuteSql(QString::fromLatin1(statement));
}
} // namespace

void RunDatabaseCheck(const QString& today)
{
  CDbTable sql;
  const QString twoYearsAhead = QString::number(today.left(4).toInt() + 2) + today.mid(4);
  DayTablesBackwards(sql, twoYearsAhead);
  DayTablesForwards(sql, today);
  BookingTablesBackwards(sql, today);
  MasterTables(sql);
}
