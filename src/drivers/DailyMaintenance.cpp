#include "drivers/DailyMaintenance.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "platform/Journal.h"

namespace {
// Correction requests keep their rec_num in the archive, which is its key.
const QString kRequestArchive = QStringLiteral(
  "CREATE TABLE IF NOT EXISTS `ar_bookcorr` ("
  "`rec_num` int(11) NOT NULL default '0',"
  "`timestamp` timestamp NOT NULL default '0000-00-00 00:00:00',"
  "`datefrom` varchar(8) default NULL, `dateto` varchar(8) default NULL,"
  "`persid` varchar(9) default NULL,"
  "`timefrom` varchar(5) default NULL, `timeto` varchar(5) default NULL,"
  "`fct` char(3) default NULL,"
  "`clevel` varchar(5) default NULL, `level1` varchar(5) default NULL, `level2` varchar(5) default NULL,"
  "`level3` varchar(5) default NULL, `level4` varchar(5) default NULL, `level5` varchar(5) default NULL,"
  "`info` text NOT NULL,"
  "`type` int(11) default NULL,"
  "`standin` varchar(20) NOT NULL default '',"
  "`finished` char(2) NOT NULL default '',"
  "`assigned` char(1) NOT NULL default '',"
  "`antragsid` bigint(9) NOT NULL default '0',"
  "`rec_save` int(5) default NULL, `storno` int(5) default NULL,"
  "`flevel` int(1) default '0',"
  "`project` varchar(10) NOT NULL default '',"
  "`cost` varchar(11) NOT NULL default '',"
  "`file` varchar(150) default NULL,"
  "PRIMARY KEY (`rec_num`)"
  ") ENGINE=InnoDB DEFAULT CHARSET=latin1");

QString PreviousMonth(const QString& month)
{
  const QDate first = QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd")).addMonths(-1);
  return first.toString(QStringLiteral("yyyyMM"));
}

void Journal(const QString& text, const DbError& error)
{
  AppendJournalText(text + QStringLiteral(": ") + error.message + QStringLiteral("\r\n"));
}

// From the month before the boundary's back, month by month, while a booking
// table is there to rename; the day results of a month go first. The month
// just before the boundary stays: its last day carries the running balance
// into the first day a recalculation may change.
void ArchiveMonthTables(const QString& boundary)
{
  for (QString month = PreviousMonth(PreviousMonth(boundary.left(6))); !month.isEmpty(); month = PreviousMonth(month)) {
    const QString results = QStringLiteral("ct") + month;
    const QString bookings = QStringLiteral("bk") + month;
    if (theDatabase.DescribeTable(results))
      theDatabase.Execute(QStringLiteral("RENAME TABLE %1 TO ar_%1").arg(results));
    DbError error;
    if (!theDatabase.DescribeTable(bookings))
      return;
    if (!theDatabase.Execute(QStringLiteral("RENAME TABLE %1 TO ar_%1").arg(bookings), &error)) {
      Journal(QStringLiteral("Archivierung von %1").arg(bookings), error);
      return;
    }
  }
}

// Rows whose date column holds a date before the boundary move to the
// archive table; an empty or other text is no date and stays.
void MoveRows(const QString& table, const QString& archive, const QString& dateColumn, const QString& boundary)
{
  const QString where = QStringLiteral(" WHERE `%1` REGEXP '^[0-9]{8}$' AND `%1` < ?").arg(dateColumn);
  DbError error;
  const bool moved = RunInTransaction([&] {
    return theDatabase.Execute(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(archive, table) + where,
                               {boundary}, &error)
           && theDatabase.Execute(QStringLiteral("DELETE FROM %1").arg(table) + where, {boundary}, &error);
  });
  if (!moved)
    Journal(QStringLiteral("Archivierung von %1").arg(table), error);
}
} // namespace

QString ArchiveBoundary(int lockMode, const QString& lockValue, const QDate& today)
{
  QDate first;
  if (lockMode == 0)
    first = QDate::fromString(lockValue.trimmed(), QStringLiteral("yyyyMMdd"));
  else if (lockMode == 1 && lockValue.trimmed().toInt() > 0)
    first = QDate(today.year(), today.month(), 1).addMonths(-lockValue.trimmed().toInt());
  // A lock date typed ahead would archive the tables in use.
  if (!first.isValid() || first > today)
    return {};
  return first.toString(QStringLiteral("yyyyMM")) + QStringLiteral("01");
}

void ArchiveBefore(const QString& boundary)
{
  ArchiveMonthTables(boundary);
  CDbTable absences;
  if (absences.Open(QStringLiteral("ar_Absent"))
      || absences.CreateTable(QStringLiteral("ar_Absent"), GetTableFields(QStringLiteral("Absent"))))
    MoveRows(QStringLiteral("absent"), QStringLiteral("ar_absent"), QStringLiteral("todate"), boundary);
  DbError error;
  if (theDatabase.Execute(kRequestArchive, &error))
    MoveRows(QStringLiteral("bookcorr"), QStringLiteral("ar_bookcorr"), QStringLiteral("datefrom"), boundary);
  else
    Journal(QStringLiteral("Archivierung der Korrekturanträge"), error);
}
