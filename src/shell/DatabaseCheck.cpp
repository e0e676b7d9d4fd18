/*
 * Brings the monthly tables up to date by sending ALTER TABLE statements and reading the run's
 * course from which of them succeed. RunDatabaseCheck passes one connection and one report through
 * the phases in turn: day tables backwards, day tables forwards, booking tables backwards, then
 * the master tables. Each monthly phase derives the table name from a YYYYMMDD date, changes
 * columns, rebuilds the index and steps to the next month. A month whose index cannot be added
 * ends its phase. DatabaseCheckSummary turns the finished report into the closing text.
 */
#include "shell/DatabaseCheck.h"

#include "common/data/ClusterSchema.h"
#include "common/data/DatabasePreparation.h"
#include "common/data/DbTable.h"
#include "common/format/DateUtil.h"
#include "platform/MessageBox.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <initializer_list>

namespace {
// Phases 1 and 3 go back no further than this.
const QString kFloor = QStringLiteral("20071001");

// The YYYYMM part that ends a monthly table's name: 20240315 gives 202403, so ct202403 and
// bk202403.
QString Month(const QString& date) { return date.left(6); }

QDate FirstOfMonth(const QString& date) { return QDate(date.left(4).toInt(), date.mid(4, 2).toInt(), 1); }
// Steps a walk one month back: 20240315 goes to 20240301 and then to 20240229. Only the month of
// the result names a table; its day matters for the comparison with kFloor.
QString LastDayOfPreviousMonth(const QString& date) { return FirstOfMonth(date).addDays(-1).toString(u"yyyyMMdd"); }

struct ColumnWidth {
  const char* name;
  int width;
};

// The column changes of a table, and how many of them widen a column.
struct ColumnChanges {
  QStringList clauses;
  int widened = 0;

  // "CHANGE `name` `name` CHAR( width )" (spaces as given), except where
  // the column is wider already.
  void Add(const QString& name, int width, const char* format, const QHash<QString, int>& widths)
  {
    // A column that was not found reads as width 0, so its clause is still added but not counted
    // as widened. For a wanted width of 6, a column of 8 is left out, one of 6 gets a clause that
    // only settles its type, and one of 4 gets a clause and counts.
    const int current = widths.value(name);
    if (current > width)
      return;
    clauses << QString::fromLatin1(format).arg(name).arg(width);
    widened += widths.contains(name) && current < width;
  }
  void AddFixed(std::initializer_list<ColumnWidth> columns, const QHash<QString, int>& widths)
  {
    for (const ColumnWidth& column : columns)
      Add(QLatin1String(column.name), column.width, "CHANGE `%1` `%1` CHAR( %2 )", widths);
  }
  // stem 1 .. stem count.
  void AddNumbered(const char* stem, int count, int width, const QHash<QString, int>& widths)
  {
    for (int n = 1; n <= count; ++n)
      Add(QLatin1String(stem) + QString::number(n), width, "CHANGE `%1` `%1` CHAR(%2)", widths);
  }
};

// The first statement of phases 1 and 2: the fixed columns, then counts,
// times and hard values; the widened columns count once it succeeded.
bool ChangeDayColumns(CDbTable& sql, const QString& month, std::initializer_list<ColumnWidth> fixed, int countWidth,
                      DatabaseCheckReport& report)
{
  // The widths are read before the change, because they decide which clauses are built and which
  // of them count.
  const QHash<QString, int> widths = ColumnWidths(QStringLiteral("ct") + month);
  ColumnChanges changes;
  changes.AddFixed(fixed, widths);
  changes.AddNumbered("count", 40, countWidth, widths);
  changes.AddNumbered("time", 40, 6, widths);
  changes.AddNumbered("hard", 20, 6, widths);
  // All columns go into one ALTER TABLE, so one missing column or a missing table makes the whole
  // change fail and nothing is counted.
  if (!sql.ExecuteSql(QStringLiteral("ALTER TABLE `ct%1` ").arg(month) + changes.clauses.join(QLatin1Char(','))))
    return false;
  report.columnsWidened += changes.widened;
  return true;
}

// Adds a column an older table lacks (the statement fails where it exists).
void AddColumn(CDbTable& sql, const QString& statement, DatabaseCheckReport& report)
{
  // The success of the statement is the test for the missing column, so a second run over the same
  // table adds nothing to the count.
  report.columnsAdded += sql.ExecuteSql(statement) ? 1 : 0;
}

// Drops and adds the month table's search index and rebuilds the table;
// the result of the ADD INDEX. The rebuild is what the server does for
// "optimize table" on its tables, asked for as a table change: after an
// OPTIMIZE the ODBC driver fails the connection's next statement.
bool RebuildIndex(CDbTable& sql, const QString& table, const QString& columns)
{
  // The result is ignored, as a table that has no such index yet refuses the drop. The drop has to
  // come first, because the name searchstring can exist only once in a table and the ADD INDEX
  // would fail on it.
  sql.ExecuteSql(QStringLiteral("ALTER TABLE `%1` DROP INDEX `searchstring`").arg(table));
  const bool added = sql.ExecuteSql(QStringLiteral("ALTER TABLE `%1` ADD INDEX `searchstring` (%2)").arg(table, columns));
  sql.ExecuteSql(QStringLiteral("ALTER TABLE `%1` FORCE").arg(table));
  return added;
}

// Starts at the given month and goes back one month at a time until an index cannot be added or
// the floor is reached. The result of ChangeDayColumns is not asked here: a table whose columns
// could not be changed still gets its index, and only the index decides whether the walk goes on.
void DayTablesBackwards(CDbTable& sql, QString date, DatabaseCheckReport& report)
{
  bool more = true;
  while (more) {
    const QString month = Month(date);
    ChangeDayColumns(sql, month, {{"cardnr", 9}, {"datum", 8}, {"cost", 7}, {"project", 10}, {"mcex", 15}}, 6, report);
    const bool added = RebuildIndex(sql, QStringLiteral("ct") + month, QStringLiteral("`cardnr`,`datum`"));
    if (added)
      report.dayTables.insert(QStringLiteral("ct") + month);
    date = LastDayOfPreviousMonth(date);
    // Both dates are YYYYMMDD, so comparing the strings compares the days. From November 2007 the
    // date becomes 20071031, which is past the floor, and October is still done; after October it
    // is 20070930 and the walk ends.
    more = added && date > kFloor;
  }
}

// Goes forward from the given month and has no last date: it ends at the first month whose columns
// or index cannot be changed, which is how a month without a table stops it.
void DayTablesForwards(CDbTable& sql, QString date, DatabaseCheckReport& report)
{
  for (;;) {
    const QString month = Month(date);
    // Width 4 does not undo the 6 of the backwards walk. A count column already at 6 is wider than
    // 4, so Add leaves it out.
    if (!ChangeDayColumns(sql, month, {{"cardnr", 9}, {"datum", 8}}, 4, report))
      return;
    const bool added = RebuildIndex(sql, QStringLiteral("ct") + month, QStringLiteral("`cardnr`,`datum`"));
    if (added)
      report.dayTables.insert(QStringLiteral("ct") + month);
    QString columns;
    // Builds one list for time41 to time50, with a comma before each but the first.
    for (int n = 41; n <= 50; ++n)
      columns += QStringLiteral("%1ADD `time%2` CHAR( 5 )").arg(n == 41 ? QString() : QStringLiteral(",")).arg(n);
    // The ten columns are added by one statement, so they come all together or not at all; that is
    // why the count rises by 10. One of them existing already makes the statement fail.
    if (sql.ExecuteSql(QStringLiteral("ALTER TABLE `ct%1` ").arg(month) + columns))
      report.columnsAdded += 10;
    date = FirstDayOfNextMonth(date);
    if (!added)
      return;
  }
}

// Also adds two columns to the day table of the same month. Each column has its own statement
// here, so one that exists does not keep the others from being added.
void BookingTablesBackwards(CDbTable& sql, QString date, DatabaseCheckReport& report)
{
  bool more = true;
  while (more) {
    const QString month = Month(date);
    const QString bk = QStringLiteral("ALTER TABLE `bk%1` ").arg(month);
    const QString ct = QStringLiteral("ALTER TABLE `ct%1` ").arg(month);
    AddColumn(sql, bk + QStringLiteral("ADD `sec` INT( 11 )"), report);
    AddColumn(sql, bk + QStringLiteral("ADD `project` char( 10 )"), report);
    AddColumn(sql, bk + QStringLiteral("ADD `cost` char( 7 )"), report);
    AddColumn(sql, ct + QStringLiteral("ADD `project` char( 10 )"), report);
    AddColumn(sql, ct + QStringLiteral("ADD `cost` char( 7 )"), report);
    ColumnChanges changes;
    changes.AddFixed({{"date", 8}, {"persid", 9}}, ColumnWidths(QStringLiteral("bk") + month));
    // When both columns are wider already there is no clause left, and no statement is sent.
    if (!changes.clauses.isEmpty() && sql.ExecuteSql(bk + changes.clauses.join(QLatin1Char(','))))
      report.columnsWidened += changes.widened;
    const bool added = RebuildIndex(sql, QStringLiteral("bk") + month, QStringLiteral("`persid`,`date`"));
    if (added)
      report.bookingTables.insert(QStringLiteral("bk") + month);
    date = LastDayOfPreviousMonth(date);
    more = added && date > kFloor;
  }
}

void MasterTables(CDbTable& sql, DatabaseCheckReport& report)
{
  static const char* const statements[] = {
    "ALTER TABLE `dayprog` ADD INDEX `searchstring` (`code`)",
    "ALTER TABLE `cyclus` ADD INDEX `searchstring` (`code`)",
    "ALTER TABLE `departm` ADD INDEX `searchstring` (`code`)",
    "ALTER TABLE `dbchange` ADD INDEX `searchstring` (`persid`,`date`)",
    "ALTER TABLE `countcorr` ADD INDEX `searchstring` (`cardnr`,`datum`,`correction`)",
  };
  // An index name that exists already is refused by the server, so only indexes created in this
  // run are counted.
  for (const char* statement : statements)
    report.masterIndexes += sql.ExecuteSql(QString::fromLatin1(statement)) ? 1 : 0;
}
} // namespace

DatabaseCheckReport RunDatabaseCheck(const QString& today)
{
  CDbTable sql;
  DatabaseCheckReport report;
  // Only the year is raised, as text. From 20240229 this makes 20260229, which is no real day, but
  // the walk uses just its year and month and counts from the first.
  const QString twoYearsAhead = QString::number(today.left(4).toInt() + 2) + today.mid(4);
  DayTablesBackwards(sql, twoYearsAhead, report);
  DayTablesForwards(sql, today, report);
  BookingTablesBackwards(sql, today, report);
  MasterTables(sql, report);
  report.unfitTables = UnfitTables();
  return report;
}

QString DatabaseCheckSummary(const DatabaseCheckReport& report)
{
  // The table counts are sizes of sets, so a month that both day-table walks visit counts once.
  // The list of unfit tables is appended only when it has entries.
  return QStringLiteral("Die Überprüfung der Datenbank ist beendet.\n\n"
                        "Geprüfte Tabellen der Tageswerte: %1\n"
                        "Geprüfte Buchungstabellen: %2\n"
                        "Verbreiterte Spalten: %3\n"
                        "Ergänzte Spalten: %4\n"
                        "Neu indizierte Stammtabellen: %5")
    .arg(report.dayTables.size())
    .arg(report.bookingTables.size())
    .arg(report.columnsWidened)
    .arg(report.columnsAdded)
    .arg(report.masterIndexes)
    + (report.unfitTables.isEmpty()
         ? QString()
         : QStringLiteral("\n\nTabellen, die ein Cluster nicht ganz repliziert (nicht InnoDB oder ohne "
                          "Primärschlüssel):\n")
             + report.unfitTables.join(QLatin1Char('\n')));
}

void CheckDatabaseAndReport(const QString& today)
{
  ShowMessage(DatabaseCheckSummary(RunDatabaseCheck(today)), MB_OK | MB_ICONINFORMATION, QStringLiteral("Überprüfung"));
}
