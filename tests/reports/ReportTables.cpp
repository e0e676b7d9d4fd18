/*
 * Turns test rows into value tuples and writes them as multi-row INSERTs. Day and booking rows are
 * first grouped by target table, whose name ends in the year and month of the row's date; person
 * rows share one table. Each group then goes through one routine that opens or creates the table
 * and sends the tuples in batches.
 */
#include "ReportTables.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <QStringList>
#include <map>

namespace {
constexpr int kRowsPerInsert = 2000;

// Each entry of rows must be a finished tuple in the order of columns. An empty list still opens
// or creates the table but runs no INSERT.
void InsertRows(const QString& table, const QString& columns, const QStringList& rows)
{
  if (CDbTable existing; !OpenOrCreateTable(existing, table))
    return;
  // mid() stops at the end of the list: 4500 rows go out as 2000, 2000 and 500.
  for (qsizetype start = 0; start < rows.size(); start += kRowsPerInsert)
    theDatabase.Execute(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns
                        + QStringLiteral(") values ") + rows.mid(start, kRowsPerInsert).join(QLatin1Char(',')));
}
} // namespace

void WriteDayRows(const QString& prefix, const std::vector<DayRow>& rows)
{
  // With prefix "ct", the date 20240305 lands in ct202403.
  std::map<QString, QStringList> byTable;
  for (const DayRow& row : rows)
    byTable[prefix + row.date.left(6)] << QStringLiteral("('%1','%2',%3,%4,%5,%6,%7,'%8','%9')")
                                              .arg(row.cardNr)
                                              .arg(row.date)
                                              .arg(row.ist)
                                              .arg(row.soll)
                                              .arg(row.dsaldo)
                                              .arg(row.saldo)
                                              .arg(SqlLiteral(row.project))
                                              .arg(row.time3)
                                              .arg(row.count2);
  for (const auto& [table, values] : byTable)
    InsertRows(table, QStringLiteral("cardnr,datum,ist,soll,dsaldo,saldo,project,time3,count2"), values);
}

void WriteBookings(const std::vector<BookingRow>& rows)
{
  std::map<QString, QStringList> byTable;
  // The repeated %3 puts one time into time, orgtime and rndtime: 480 gives 480,480,480.
  for (const BookingRow& row : rows)
    byTable[QStringLiteral("bk") + row.date.left(6)]
      << QStringLiteral("('%1','%2',%3,%3,%3,%4,%5)")
           .arg(row.cardNr)
           .arg(row.date)
           .arg(row.time)
           .arg(row.clockState)
           .arg(row.functionCode);
  for (const auto& [table, values] : byTable)
    InsertRows(table, QStringLiteral("persid,date,time,orgtime,rndtime,clockstate,mc"), values);
}

void WritePersons(int first, int last, const QString& startCyc)
{
  QStringList rows;
  // Both ends are included; first above last adds no rows.
  for (int person = first; person <= last; ++person)
    rows << QStringLiteral("(%1,'Person %1','%2',1,1)").arg(person).arg(startCyc);
  InsertRows(QStringLiteral("PersStam"), QStringLiteral("filenr,name,startcyc,time1,dptmt"), rows);
}
