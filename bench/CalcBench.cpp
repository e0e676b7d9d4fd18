// Times the recalculation of a synthetic company against set-based floors
// on the private server: the result floor stores what the engine stores
// (a person-month's bookings read with one SELECT; its whole day rows, its
// project rows and its rounded booking times written with one statement
// each, in one transaction), the old floor the day rows only. It prints
// the ratios, the SQL statements per person-day, the month in 1, 2, 4 and
// all worker processes of the program with the speed-up against one, a
// person-month after an edit, the first person-month after the start and
// the peak memory. The year runs in worker processes, as many as the
// program would take (WORKERS 1: in this process).
//
//   qv_calc_bench SOCKET [PERSONS [YEAR_PERSONS [WORKERS]]]
#include "BenchDatabase.h"
#include "SyntheticCompany.h"
#include "calc/TimeCalc.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/format/DateUtil.h"
#include "shell/CalcWorkers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace {
struct Timing {
  double seconds = 0;
  quint64 statements = 0;
  double cpuSeconds = 0; // of this process: the engine's own work, not the server's
};

double ProcessCpuSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <class Work>
Timing Measure(Work work)
{
  QElapsedTimer timer;
  const quint64 before = theDatabase.StatementCount();
  const double cpuBefore = ProcessCpuSeconds();
  timer.start();
  work();
  return {timer.nsecsElapsed() / 1e9, theDatabase.StatementCount() - before, ProcessCpuSeconds() - cpuBefore};
}

void SetToday(const QString& date)
{
  SetClockOverride([=] { return QDateTime(StoredToQDate(date), QTime(18, 0)); });
}

int DaysOf(const QString& first, const QString& last) { return CTimeCalc::DaysBetween(first, last) + 1; }

// The persons' run with one engine object; firstPerson, when given, gets
// the time of its first person apart.
Timing CalcPersons(int persons, const QString& first, const QString& last, Timing* firstPerson = nullptr)
{
  return Measure([&] {
    CTimeCalc calc;
    for (int person = 1; person <= persons; ++person) {
      const Timing one = Measure([&] { calc.Calc(first, last, QString::number(person)); });
      if (person == 1 && firstPerson)
        *firstPerson = one;
    }
  });
}

// A copy of the month's bookings as the engine finds them, for the result
// floor to read and write.
const char* const kFloorBookings = "bkfloor";

void CopyBookings(const QString& first)
{
  theDatabase.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + kFloorBookings);
  theDatabase.Execute(QStringLiteral("CREATE TABLE %1 LIKE bk%2").arg(kFloorBookings, first.left(6)));
  theDatabase.Execute(QStringLiteral("INSERT INTO %1 SELECT * FROM bk%2").arg(kFloorBookings, first.left(6)));
}

// What the engine stored for a person beyond the day rows: the day of each
// project row, and the bookings whose rounded time it changed.
struct PersonResults {
  QStringList projectDays;
  std::vector<std::pair<QString, QString>> roundedTimes; // rec_num, rndtime
};

std::map<int, PersonResults> EngineResults(const QString& first)
{
  std::map<int, PersonResults> results;
  CDbTable rows;
  rows.Query("select cardnr, datum from cj" + first.left(6), false);
  for (bool row = !rows.NotFound(); row; row = rows.Next())
    results[rows.GetFieldValue(0).toInt()].projectDays << rows.GetFieldValue(1);
  rows.Query(QStringLiteral("select b.persid, b.rec_num, b.rndtime from bk%1 b join %2 f on f.rec_num=b.rec_num "
                            "where b.rndtime<>f.rndtime")
                 .arg(first.left(6), kFloorBookings),
             false);
  for (bool row = !rows.NotFound(); row; row = rows.Next())
    results[rows.GetFieldValue(0).toInt()].roundedTimes.emplace_back(rows.GetFieldValue(1), rows.GetFieldValue(2));
  return results;
}

// A table like the month's one, empty, and its columns but the record number.
QStringList FloorTable(const QString& name, const QString& like)
{
  theDatabase.Execute("DROP TABLE IF EXISTS " + name);
  theDatabase.Execute("CREATE TABLE " + name + " LIKE " + like);
  QStringList columns;
  theDatabase.DescribeTable(name, &columns);
  columns.removeAll("rec_num");
  return columns;
}

// The person and the day in their columns, zeros in the others.
QString ZeroRow(const QString& person, const QString& day, const QStringList& columns)
{
  QStringList values;
  for (const QString& column : columns)
    values << (column.compare("cardnr", Qt::CaseInsensitive) == 0  ? person
               : column.compare("datum", Qt::CaseInsensitive) == 0 ? "'" + day + "'"
                                                                   : QStringLiteral("'0'"));
  return "(" + values.join(',') + ")";
}

QString InsertRows(const QString& table, const QStringList& columns, const QStringList& rows)
{
  return "insert into " + table + " (" + columns.join(',') + ") values " + rows.join(',');
}

// One UPDATE setting each listed booking's rounded time.
QString RoundedTimesUpdate(const std::vector<std::pair<QString, QString>>& times)
{
  QString cases, keys;
  for (const auto& [recNum, rndtime] : times) {
    cases += " when " + recNum + " then " + rndtime;
    keys += (keys.isEmpty() ? "" : ",") + recNum;
  }
  return QStringLiteral("update %1 set rndtime=case rec_num%2 end where rec_num in (%3)")
      .arg(kFloorBookings, cases, keys);
}

// What any engine has to do at least: read the bookings, write the month's
// day rows in one statement. Whole rows carry every column of the day
// table, as the engine's rows do; the stub rows only the balances. Given
// the engine's results, it also writes what the engine wrote beside the day
// rows: the project rows in one statement and the changed rounded times in
// another.
Timing Floor(int persons, const QString& first, const QString& last, bool wholeRows,
             const std::map<int, PersonResults>* results = nullptr)
{
  QStringList columns = FloorTable("ctfloor", "ct" + first.left(6));
  if (!wholeRows)
    columns = QStringList{"cardnr", "datum", "ist", "soll", "dsaldo", "saldo"};
  const QStringList projectColumns = FloorTable("cjfloor", "cj" + first.left(6));
  const QString bookingsTable = results ? kFloorBookings : "bk" + first.left(6);
  const PersonResults none;
  return Measure([&] {
    for (int person = 1; person <= persons; ++person) {
      const QString number = QString::number(person);
      CDbTable bookings;
      bookings.Query("select * from " + bookingsTable + " where persid='" + number + "' order by date,time", false);
      QStringList rows;
      for (QString day = first; day <= last; NextDay(day))
        rows << ZeroRow(number, day, columns);
      CDbTransaction transaction;
      theDatabase.Execute(InsertRows("ctfloor", columns, rows));
      const auto found = results ? results->find(person) : std::map<int, PersonResults>::const_iterator();
      const PersonResults& own = results && found != results->end() ? found->second : none;
      QStringList projectRows;
      for (const QString& day : own.projectDays)
        projectRows << ZeroRow(number, day, projectColumns);
      if (!projectRows.isEmpty())
        theDatabase.Execute(InsertRows("cjfloor", projectColumns, projectRows));
      if (!own.roundedTimes.empty())
        theDatabase.Execute(RoundedTimesUpdate(own.roundedTimes));
      transaction.Commit();
    }
  });
}

// The persons' run in worker processes, as the recalculation window starts them.
Timing CalcInWorkers(int persons, const QString& first, const QString& last, int workers)
{
  std::vector<PersonEntry> entries;
  for (int person = 1; person <= persons; ++person)
    entries.push_back({QString::number(person), QString()});
  return Measure([&] {
    if (!RecalculateInWorkers(entries, first, last, false, workers, nullptr))
      std::fprintf(stderr, "the run in workers failed\n");
  });
}

void Print(const char* what, const Timing& engine, int personDays)
{
  std::printf("%-40s %9.2f s  %7.2f ms/person-day  %7.1f statements/person-day\n", what, engine.seconds,
              engine.seconds * 1000 / personDays, double(engine.statements) / personDays);
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv_calc_bench SOCKET [PERSONS [YEAR_PERSONS [WORKERS]]]\n");
    return 2;
  }
  const int persons = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int yearPersons = argc > 3 ? std::atoi(argv[3]) : 50;
  SetCalcWorkerProgram(QStringLiteral(QUORVALIS_PROGRAM));

  // Persons x one month, then one booking edit recalculated.
  const QString first = "20240301", last = "20240331";
  if (!OpenFreshDatabase(argv[1], "qv_calc_bench"))
    return 1;
  WriteSyntheticCompany(persons, first, last);
  SetToday(last);
  CopyBookings(first);
  Timing cold;
  const Timing month = CalcPersons(persons, first, last, &cold);
  const std::map<int, PersonResults> engineResults = EngineResults(first);
  const Timing resultFloor = Floor(persons, first, last, true, &engineResults);
  const Timing floor = Floor(persons, first, last, true);
  const Timing stubFloor = Floor(persons, first, last, false);
  theDatabase.Execute("update bk202403 set time=time+20 where persid='1' and date='20240315' and clockstate=51");
  const Timing edit = CalcPersons(1, first, last);

  // The same month in worker processes, each run on the company as written.
  std::vector<std::pair<int, Timing>> inWorkers;
  for (int count : {1, 2, 4, CalcWorkerCount(persons)}) {
    if (count > persons || std::any_of(inWorkers.begin(), inWorkers.end(), [&](auto& run) { return run.first == count; }))
      continue;
    FreshDatabase("qv_calc_bench");
    WriteSyntheticCompany(persons, first, last);
    inWorkers.emplace_back(count, CalcInWorkers(persons, first, last, count));
  }

  // Fewer persons x one year.
  FreshDatabase("qv_calc_bench");
  WriteSyntheticCompany(yearPersons, "20230101", "20231231");
  SetToday("20231231");
  const int workers = argc > 4 ? std::atoi(argv[4]) : CalcWorkerCount(yearPersons);
  const Timing year = workers > 1 ? CalcInWorkers(yearPersons, "20230101", "20231231", workers)
                                  : CalcPersons(yearPersons, "20230101", "20231231");
  theDatabase.Execute("DROP DATABASE qv_calc_bench");

  const int monthDays = persons * DaysOf(first, last);
  Print(qPrintable(QStringLiteral("%1 persons x 1 month").arg(persons)), month, monthDays);
  Print("  result floor (what the engine writes)", resultFloor, monthDays);
  std::printf("  engine / result floor: %.1f\n", month.seconds / resultFloor.seconds);
  Print("  floor (one SELECT, one INSERT)", floor, monthDays);
  std::printf("  engine / floor: %.1f\n", month.seconds / floor.seconds);
  std::printf("  engine CPU: %.2f s (floor: %.2f s)\n", month.cpuSeconds, floor.cpuSeconds);
  Print("  floor of stub rows (balances only)", stubFloor, monthDays);
  std::printf("  engine / stub floor: %.1f\n", month.seconds / stubFloor.seconds);
  // In workers the statements are theirs, not counted here.
  for (const auto& [count, run] : inWorkers) {
    Print(qPrintable(QStringLiteral("%1 persons x 1 month, %2 worker(s)").arg(persons).arg(count)), run, monthDays);
    if (count > 1)
      std::printf("  speed-up with %d workers: %.1f\n", count, inWorkers.front().second.seconds / run.seconds);
  }
  Print(qPrintable(QStringLiteral("%1 persons x 1 year, %2 worker(s)").arg(yearPersons).arg(std::max(workers, 1))), year,
        yearPersons * DaysOf("20230101", "20231231"));
  std::printf("1 person-month after a booking edit: %.1f ms (%llu statements)\n", edit.seconds * 1000,
              static_cast<unsigned long long>(edit.statements));
  std::printf("the first person-month after the start (cold): %.1f ms (%llu statements)\n", cold.seconds * 1000,
              static_cast<unsigned long long>(cold.statements));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
  return 0;
}
