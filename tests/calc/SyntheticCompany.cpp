/*
 * Builds a repeatable company in the test database, dumps the calculated tables as text and can
 * empty the database again. Plans, persons, bookings and absences are written in turn. Bookings
 * and absences consult the same two predicates, which keeps booked days and absent days apart.
 * Dates are YYYYMMDD strings, so comparing them as text orders them by time, and the month loops
 * step from one first of the month to the next.
 */
#include "SyntheticCompany.h"

#include "PlanWriter.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableCatalog.h"
#include "common/format/DateUtil.h"

#include <QStringList>

namespace {
constexpr int kVacationCode = 20;
constexpr int kSickCode = 21;
constexpr int kRowsPerInsert = 2000;

// Three vacation days in the middle of each month for every fourth person,
// a sick day on the 20th for every seventh; no bookings on those days.
bool OnVacation(int person, int dayNumber) { return person % 4 == 0 && dayNumber >= 10 && dayNumber <= 12; }
// Person 28 meets both rules, but day 20 lies outside the vacation days 10 to 12, so the two
// absences do not overlap.
bool Sick(int person, int dayNumber) { return person % 7 == 0 && dayNumber == 20; }

bool Run(const QString& sql) { return theDatabase.Execute(sql); }

// One INSERT per kRowsPerInsert rows of values "(...)".
void InsertRows(const QString& table, const QString& columns, const QStringList& rows)
{
  if (CDbTable existing; !existing.Open(table))
    CreateCatalogTable(table);
  // 4500 rows become three statements of 2000, 2000 and 500 rows; mid() stops at the end of the
  // list.
  for (qsizetype start = 0; start < rows.size(); start += kRowsPerInsert)
    Run(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns + QStringLiteral(") values ")
        + rows.mid(start, kRowsPerInsert).join(QLatin1Char(',')));
}

void WritePlans(const QString& first)
{
  WriteBreakPlan({1, 0, 30, 720, 780, 0});
  WriteRoundingPlan(7, "Runden", {{0, 1, 450, 480, 451, 0}, {3, 0, 900, 1200, 8, 15}});
  DayPlanRow work = OfficeDayPlan();
  work.saveTime = 5;
  // The cycle starts on the Monday on or before the first day.
  QString monday = first;
  // GetWeekdayName yields a number, 2 for Monday, and PrevDay moves its argument in place. From
  // Wednesday 20240410 the loop steps back twice to 20240408; a Monday stays as it is.
  while (GetWeekdayName(monday) != 2)
    PrevDay(monday);
  WriteOfficeWeek(monday, work);
  TimeGroupRow flex;
  flex.code = 2;
  flex.cyclus = 10;
  flex.holGroup = 1;
  flex.saldoMax = 600;
  flex.saldoMin = -600;
  flex.calcType = 0;
  flex.endCalc = 1;
  WriteTimeGroup(flex);
  const auto code = [](int number, const char* name, const char* vacation, const char* sick) {
    AppendRow("McDef", {{"Code", QString::number(number)}, {"Name", name},     {"Function", "0"},
                        {"AbsCode", "0"},                   {"AbsCalc", "2"},   {"AbsHours", "480"},
                        {"Priority", "1"},                  {"C_Count", "1"},   {"T_Count", "2"},
                        {"HolStat", vacation},              {"IllStat", sick},  {"AbsValid3", "F"}});
  };
  code(kVacationCode, "Urlaub", "T", "F");
  code(kSickCode, "Krank", "F", "T");
  AppendRow("Deps", {{"Code", "1"}, {"HolidayTo", "20000331"}, {"HolidayMin", "0"}});
}

void WritePersons(int persons, const QString& first)
{
  QStringList rows;
  // Each arg() fills the lowest marker left, wherever it stands, so the chain must follow the
  // marker order. Person 35 gets time1 2 and free10 50, person 36 gets 1 and 100.
  for (int person = 1; person <= persons; ++person)
    rows << QStringLiteral("(%1,'Person %1','%2',%3,1,'0','%4','20000101')")
                .arg(person)
                .arg(first)
                .arg(1 + person % 2)
                .arg(person % 5 == 0 ? QStringLiteral("50") : QStringLiteral("100"));
  InsertRows("PersStam", "filenr,name,startcyc,time1,dptmt,hct,free10,entry", rows);
}

// Four bookings on each working day, their times varied per person and day.
void WriteBookings(int persons, const QString& first, const QString& last)
{
  for (QString month = first.left(6) + "01"; month <= last;) {
    QStringList rows;
    // A range that starts on 20240115 has month 20240101, so max() leaves out the days before the
    // range. The loop ends with the month because each month has its own bk table.
    for (QString day = std::max(month, first); day <= last && day.left(6) == month.left(6); NextDay(day)) {
      const int weekday = GetWeekdayName(day);
      if (weekday == 1 || weekday == 7)
        continue;
      const int dayNumber = day.right(2).toInt();
      for (int person = 1; person <= persons; ++person) {
        if (OnVacation(person, dayNumber) || Sick(person, dayNumber))
          continue;
        // The first time falls in 470 to 486 and the last in 975 to 997, so the fixed 720 and 750
        // stay between them and the four times ascend. Person 3 on the 10th gets 483 and 982.
        const int come = 470 + (person + dayNumber) % 17;
        const int go = 975 + (person * dayNumber) % 23;
        for (const auto& [time, state] : {std::pair{come, 50}, {720, 51}, {750, 50}, {go, 51}})
          rows << QStringLiteral("('%1','%2',%3,0,%4,%3,%3,0,'0')").arg(person).arg(day).arg(time).arg(state);
      }
    }
    InsertRows(MonthTableName("bk", month), "persid,date,time,sec,clockstate,orgtime,rndtime,mc,sft", rows);
    // Taken before the step, since AddDaysForward changes month in place.
    const int days = DaysInMonthOfDate(month);
    AddDaysForward(month, days);
  }
}

void WriteAbsences(int persons, const QString& first, const QString& last)
{
  QStringList rows;
  for (QString month = first.left(6) + "01"; month <= last; AddDaysForward(month, DaysInMonthOfDate(month)))
    for (int person = 1; person <= persons; ++person) {
      if (OnVacation(person, 10))
        rows << QStringLiteral("('%1',%2,'%3','%4',0)").arg(person).arg(kVacationCode).arg(month.left(6) + "10",
                                                                                              month.left(6) + "12");
      if (Sick(person, 20))
        rows << QStringLiteral("('%1',%2,'%3','%3',0)").arg(person).arg(kSickCode).arg(month.left(6) + "20");
    }
  InsertRows("Absent", "persid,abscode,fromdate,todate,time", rows);
}

void DumpQuery(QByteArray& dump, const QString& title, const QString& sql)
{
  CDbTable rows;
  // A failed query, such as one on a month table that does not exist, adds nothing, while an empty
  // result still leaves its title line.
  if (!rows.Query(sql, false))
    return;
  dump += "## " + title.toUtf8() + '\n';
  // Query already stands on the first row, so NotFound() decides on entry and Next() only moves on
  // from there.
  for (bool row = !rows.NotFound(); row; row = rows.Next()) {
    QStringList values;
    for (int column = 0; column < rows.FieldCount(); ++column)
      if (rows.GetFieldName(column).compare("rec_num", Qt::CaseInsensitive) != 0)
        values << rows.GetFieldName(column).toLower() + '=' + rows.GetFieldValue(column);
    dump += values.join(QLatin1Char(' ')).toUtf8() + '\n';
  }
}
} // namespace

void WriteSyntheticCompany(int persons, const QString& first, const QString& last)
{
  WritePlans(first);
  WritePersons(persons, first);
  WriteBookings(persons, first, last);
  WriteAbsences(persons, first, last);
}

QByteArray DumpCalculatedRows(const QString& first, const QString& last)
{
  QByteArray dump;
  for (QString month = first.left(6) + "01"; month <= last; AddDaysForward(month, DaysInMonthOfDate(month))) {
    const QString yyyymm = month.left(6);
    // cardnr+0 sorts as a number and puts 9 before 10, where text order would put 10 first.
    DumpQuery(dump, "ct" + yyyymm, "select * from ct" + yyyymm + " order by cardnr+0,datum");
    DumpQuery(dump, "cj" + yyyymm, "select * from cj" + yyyymm + " order by cardnr+0,datum,cost,project");
    DumpQuery(dump, "fc" + yyyymm, "select * from fc" + yyyymm + " order by cardnr+0,datum");
    // rec_num settles the order of bookings with equal person, date and time without appearing in
    // the output.
    DumpQuery(dump, "bk" + yyyymm, "select persid,date,time,rndtime,sft from bk" + yyyymm + " order by persid+0,date,time,rec_num");
  }
  DumpQuery(dump, "chexcnt", "select * from chexcnt order by cardnr+0,datum");
  DumpQuery(dump, "vacation", "select * from vacation order by persid+0,year");
  return dump;
}

void DropAllTables()
{
  CDbTable tables;
  QStringList names;
  if (tables.Query("select table_name from information_schema.tables where table_schema=DATABASE()", false))
    for (bool row = !tables.NotFound(); row; row = tables.Next())
      names << tables.GetFieldValue(0);
  // The names are collected in full first, so no table is dropped while the list is still being
  // read.
  for (const QString& name : names)
    Run("DROP TABLE IF EXISTS `" + name + '`');
}
