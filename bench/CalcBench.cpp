// Times the recalculation of a synthetic company against set-based floors
// on the private server: the result floor stores what the engine stored
// (a person-month's bookings read with one SELECT; the engine's day rows,
// project rows, rounded booking times and vacation accounts, with the
// engine's columns and values, written with one statement each, in one
// transaction), the old floor zero day rows only. The engine's month and
// the result floor take turns, fifty persons at a time, so that both meet
// the same load of a shared machine. The company has its previous month's
// day rows and a year of earlier absences, as a company in use has. It
// prints the ratios, the SQL statements per person-day, the month in 1, 2, 4
// and all worker processes of the program with the speed-up against one, a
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
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "shell/CalcWorkers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace {
struct Timing {
  double seconds = 0;
  quint64 statements = 0;
  double cpuSeconds = 0; // of this process: the engine's own work, not the server's

  Timing& operator+=(const Timing& other)
  {
    seconds += other.seconds;
    statements += other.statements;
    cpuSeconds += other.cpuSeconds;
    return *this;
  }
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

void MustQuery(CDbTable& rows, const QString& sql)
{
  if (!rows.Query(sql, false))
    BenchFailed("the read failed: " + sql);
}

void MustCommit(CDbTransaction& transaction)
{
  if (!transaction.Commit())
    BenchFailed(QStringLiteral("a commit failed"));
}

void SetToday(const QString& date)
{
  SetClockOverride([=] { return QDateTime(StoredToQDate(date), QTime(18, 0)); });
}

int DaysOf(const QString& first, const QString& last) { return CTimeCalc::DaysBetween(first, last) + 1; }

// The company over the month, with what a company in use has besides: the
// previous month's day rows, where each person's run reads its last day's
// row, and a year of earlier absences, twelve a person.
void WriteCompany(int persons, const QString& first, const QString& last)
{
  WriteSyntheticCompany(persons, first, last);
  MustExecute(QStringLiteral("insert into absent (persid, abscode, fromdate, todate, time) "
                             "select a.seq, 1, %1 + b.seq * 100 + 1, %1 + b.seq * 100 + 2, 0 "
                             "from seq_1_to_%2 a, seq_1_to_12 b")
                  .arg((first.left(4).toInt() - 1) * 10000)
                  .arg(persons));
  QString previous = first;
  PrevDay(previous);
  CDbTable rows;
  OpenOrCreateTable(rows, "ct" + previous.left(6));
  MustExecute(QStringLiteral("insert into ct%1 (cardnr, datum, hard9, ist, soll, dsaldo, saldo) "
                             "select a.seq, %1 * 100 + b.seq, 1, 0, 0, 0, 0 from seq_1_to_%2 a, seq_1_to_%3 b")
                  .arg(previous.left(6))
                  .arg(persons)
                  .arg(previous.right(2).toInt()));
}

// The person's run, which must store its month.
void MustCalc(CTimeCalc& calc, const QString& first, const QString& last, int person)
{
  const int result = calc.Calc(first, last, QString::number(person));
  if (result != 1)
    BenchFailed(QStringLiteral("the run of person %1 ended with %2").arg(person).arg(result));
}

// The persons' run with one engine object.
Timing CalcPersons(int persons, const QString& first, const QString& last)
{
  return Measure([&] {
    CTimeCalc calc;
    for (int person = 1; person <= persons; ++person)
      MustCalc(calc, first, last, person);
  });
}

// A copy of the month's bookings as the engine finds them, for the result
// floor to read and write.
const char* const kFloorBookings = "bkfloor";

void CopyBookings(const QString& first)
{
  MustExecute(QStringLiteral("DROP TABLE IF EXISTS ") + kFloorBookings);
  MustExecute(QStringLiteral("CREATE TABLE %1 LIKE bk%2").arg(kFloorBookings, first.left(6)));
  MustExecute(QStringLiteral("INSERT INTO %1 SELECT * FROM bk%2").arg(kFloorBookings, first.left(6)));
}

// The bookings whose rounded time the engine changed for the person: rec_num, rndtime.
using RoundedTimes = std::vector<std::pair<QString, QString>>;

RoundedTimes EngineRoundedTimes(const QString& first, const QString& person)
{
  RoundedTimes results;
  CDbTable rows;
  MustQuery(rows, QStringLiteral("select b.rec_num, b.rndtime from bk%1 b join %2 f on f.rec_num=b.rec_num "
                                 "where b.persid='%3' and b.rndtime<>f.rndtime")
                      .arg(first.left(6), kFloorBookings, person));
  for (bool row = !rows.NotFound(); row; row = rows.Next())
    results.emplace_back(rows.GetFieldValue(0), rows.GetFieldValue(1));
  return results;
}

// A table like the month's one, empty, and its columns but the record number.
QStringList FloorTable(const QString& name, const QString& like)
{
  MustExecute("DROP TABLE IF EXISTS " + name);
  MustExecute("CREATE TABLE " + name + " LIKE " + like);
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
QString RoundedTimesUpdate(const RoundedTimes& times)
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
// table; the stub rows only the balances.
Timing Floor(int persons, const QString& first, const QString& last, bool wholeRows)
{
  QStringList columns = FloorTable("ctfloor", "ct" + first.left(6));
  if (!wholeRows)
    columns = QStringList{"cardnr", "datum", "ist", "soll", "dsaldo", "saldo"};
  return Measure([&] {
    for (int person = 1; person <= persons; ++person) {
      const QString number = QString::number(person);
      CDbTable bookings;
      MustQuery(bookings, "select * from bk" + first.left(6) + " where persid='" + number + "' order by date,time");
      QStringList rows;
      for (QString day = first; day <= last; NextDay(day))
        rows << ZeroRow(number, day, columns);
      CDbTransaction transaction;
      MustExecute(InsertRows("ctfloor", columns, rows));
      MustCommit(transaction);
    }
  });
}

// A value as the engine writes it: a plain number without quotes (the
// driver scans the rest of the statement again after each quoted value;
// "-0..." would lose its sign), the rest as a quoted literal.
void AppendValue(QString& sql, const std::optional<QString>& value)
{
  static const QRegularExpression plainNumber(QStringLiteral("^-?(0|[1-9][0-9]{0,8})(\\.[0-9]+)?$"));
  if (!value)
    sql += QLatin1String("NULL");
  else if (!value->startsWith(QLatin1String("-0")) && plainNumber.match(*value).hasMatch())
    sql += *value;
  else
    AppendSqlLiteral(sql, *value);
}

// A person's rows as the engine stored them in a table (keyed by cardnr or
// persid): the columns it wrote (those not NULL in some row) and their values.
Snapshot StoredRows(const QString& table, const QString& person, const QString& key = "cardnr")
{
  Snapshot rows;
  const QString sql = "select * from " + table + " where " + key + "='" + person + "' order by rec_num";
  DbError error;
  if (!theDatabase.Query(sql, rows, &error))
    BenchFailed(sql + ": " + error.message);
  for (size_t column = rows.columns.size(); column-- > 0;) {
    const bool written = rows.columns[column].name.compare("rec_num", Qt::CaseInsensitive) != 0
                         && std::any_of(rows.rows.begin(), rows.rows.end(), [&](auto& row) { return row[column]; });
    if (written)
      continue;
    rows.columns.erase(rows.columns.begin() + column);
    for (auto& row : rows.rows)
      row.erase(row.begin() + column);
  }
  return rows;
}

// One INSERT of the rows into the table; none without rows.
QString InsertStored(const QString& table, const Snapshot& stored)
{
  if (stored.rows.empty())
    return QString();
  QString sql = "insert into " + table + " (";
  for (const SnapshotColumn& column : stored.columns)
    sql += (&column == &stored.columns.front() ? "" : ",") + column.name;
  sql += ") values ";
  for (const auto& row : stored.rows) {
    sql += &row == &stored.rows.front() ? "(" : ",(";
    for (size_t column = 0; column < row.size(); ++column) {
      if (column > 0)
        sql += ',';
      AppendValue(sql, row[column]);
    }
    sql += ')';
  }
  return sql;
}

// The least an engine does to store what this one stored for the person's
// month: read the bookings, then in one transaction write the day rows, the
// project rows, the rounded booking times and the vacation account with one
// statement each. The engine's results are read before, outside the time
// (the company's persons have no vacation rows before the run).
Timing ResultFloorOf(const QString& person, const QString& first)
{
  const Snapshot dayRows = StoredRows("ct" + first.left(6), person);
  const Snapshot projectRows = StoredRows("cj" + first.left(6), person);
  const Snapshot vacationRows = StoredRows("vacation", person, "persid");
  const RoundedTimes rounded = EngineRoundedTimes(first, person);
  return Measure([&] {
    CDbTable bookings;
    MustQuery(bookings,
              QStringLiteral("select * from ") + kFloorBookings + " where persid='" + person + "' order by date,time");
    const QString dayInsert = InsertStored("ctfloor", dayRows);
    const QString projectInsert = InsertStored("cjfloor", projectRows);
    const QString vacationInsert = InsertStored("vacfloor", vacationRows);
    CDbTransaction transaction;
    MustExecute(dayInsert);
    if (!projectInsert.isEmpty())
      MustExecute(projectInsert);
    if (!rounded.empty())
      MustExecute(RoundedTimesUpdate(rounded));
    if (!vacationInsert.isEmpty())
      MustExecute(vacationInsert);
    MustCommit(transaction);
  });
}

// The persons' month with one engine object against the result floor, in
// blocks of persons in turn: each block's floor follows the engine's run of
// the block, so that both meet the same load of a shared machine, and each
// runs a block at a time, as it would run alone. The first person's run is
// also timed apart (cold).
void CalcAgainstResultFloor(int persons, const QString& first, const QString& last, Timing& month,
                            Timing& resultFloor, Timing& cold)
{
  constexpr int kBlock = 50;
  std::optional<CTimeCalc> calc;
  month = Measure([&] { calc.emplace(); });
  for (int block = 1; block <= persons; block += kBlock) {
    const int end = std::min(persons + 1, block + kBlock);
    month += Measure([&] {
      for (int person = block; person < end; ++person) {
        const Timing one = Measure([&] { MustCalc(*calc, first, last, person); });
        if (person == 1)
          cold = one;
      }
    });
    if (block == 1) { // the engine's first run makes the month's tables and the vacation table
      FloorTable("ctfloor", "ct" + first.left(6));
      FloorTable("cjfloor", "cj" + first.left(6));
      FloorTable("vacfloor", "vacation");
    }
    for (int person = block; person < end; ++person)
      resultFloor += ResultFloorOf(QString::number(person), first);
  }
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
  WriteCompany(persons, first, last);
  SetToday(last);
  CopyBookings(first);
  Timing month, resultFloor, cold;
  CalcAgainstResultFloor(persons, first, last, month, resultFloor, cold);
  const Timing floor = Floor(persons, first, last, true);
  const Timing stubFloor = Floor(persons, first, last, false);
  MustExecute("update bk202403 set time=time+20 where persid='1' and date='20240315' and clockstate=51");
  const Timing edit = CalcPersons(1, first, last);

  // The same month in worker processes, each run on the company as written.
  std::vector<std::pair<int, Timing>> inWorkers;
  for (int count : {1, 2, 4, CalcWorkerCount(persons)}) {
    if (count > persons || std::any_of(inWorkers.begin(), inWorkers.end(), [&](auto& run) { return run.first == count; }))
      continue;
    FreshDatabase("qv_calc_bench");
    WriteCompany(persons, first, last);
    inWorkers.emplace_back(count, CalcInWorkers(persons, first, last, count));
  }

  // Fewer persons x one year.
  FreshDatabase("qv_calc_bench");
  WriteSyntheticCompany(yearPersons, "20230101", "20231231");
  SetToday("20231231");
  const int workers = argc > 4 ? std::atoi(argv[4]) : CalcWorkerCount(yearPersons);
  const Timing year = workers > 1 ? CalcInWorkers(yearPersons, "20230101", "20231231", workers)
                                  : CalcPersons(yearPersons, "20230101", "20231231");
  MustExecute("DROP DATABASE qv_calc_bench");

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
