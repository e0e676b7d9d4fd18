// Times the recalculation of a synthetic company against a set-based floor
// (a person-month's bookings read with one SELECT, its day rows written
// with one INSERT in one transaction) on the private server, and prints
// the ratio, the SQL statements per person-day, a person-month after an
// edit, the first person-month after the start and the peak memory. The
// year runs in worker processes of the program, as many as the program
// would take (WORKERS 1: in this process).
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
#include <cstdio>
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

// What any engine has to do at least: read the bookings, write the month's
// day rows in one statement. Whole rows carry every column of the day
// table, as the engine's rows do; the stub rows only the balances.
Timing Floor(int persons, const QString& first, const QString& last, bool wholeRows)
{
  theDatabase.Execute("DROP TABLE IF EXISTS ctfloor");
  theDatabase.Execute("CREATE TABLE ctfloor LIKE ct" + first.left(6));
  QStringList columns{"cardnr", "datum", "ist", "soll", "dsaldo", "saldo"};
  if (wholeRows) {
    theDatabase.DescribeTable("ctfloor", &columns);
    columns.removeAll("rec_num");
  }
  return Measure([&] {
    for (int person = 1; person <= persons; ++person) {
      CDbTable bookings;
      bookings.Query("select * from bk" + first.left(6) + " where persid='" + QString::number(person)
                         + "' order by date,time",
                     false);
      QStringList rows;
      for (QString day = first; day <= last; NextDay(day)) {
        QStringList values{QString::number(person), "'" + day + "'"};
        while (values.size() < columns.size())
          values << "'0'";
        rows << "(" + values.join(',') + ")";
      }
      CDbTransaction transaction;
      theDatabase.Execute("insert into ctfloor (" + columns.join(',') + ") values " + rows.join(','));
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
  Timing cold;
  const Timing month = CalcPersons(persons, first, last, &cold);
  const Timing floor = Floor(persons, first, last, true);
  const Timing stubFloor = Floor(persons, first, last, false);
  theDatabase.Execute("update bk202403 set time=time+20 where persid='1' and date='20240315' and clockstate=51");
  const Timing edit = CalcPersons(1, first, last);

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
  Print("  floor (one SELECT, one INSERT)", floor, monthDays);
  std::printf("  engine / floor: %.1f\n", month.seconds / floor.seconds);
  std::printf("  engine CPU: %.2f s (floor: %.2f s)\n", month.cpuSeconds, floor.cpuSeconds);
  Print("  floor of stub rows (balances only)", stubFloor, monthDays);
  std::printf("  engine / stub floor: %.1f\n", month.seconds / stubFloor.seconds);
  // In workers the statements are theirs, not counted here.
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
