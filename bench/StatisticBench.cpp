// Times a statistic by month over a year of PERSONS persons (default 1000):
// the day results of every person and day of 2024 written into the twelve
// month tables, then the computation (Ist, Soll, balance of the month's last
// day and a formula per person and month, both totals), the table's cell
// texts and the chart file. Fails (exit code 3) above 10 s.
//
//   qv_statistic_bench SOCKET [PERSONS]
#include "BenchDatabase.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "statistics/StatisticOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Fills the field catalog and the month tables before anything is timed, and gives up at the first
// statement that fails.
bool WriteYear(int persons)
{
  CDbTable table;
  for (const char* name : {"ListFlds", "PersStam"})
    if (!OpenOrCreateTable(table, QString::fromLatin1(name)))
      return false;
  // The codes 6, 7, 9 and 154 are the ones main puts into its column definitions, so both places
  // have to change together.
  if (!theDatabase.Execute(QStringLiteral("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) VALUES"
                                          " ('Ist', 6, 'Counter', 5, 'Ist'), ('Soll', 7, 'Counter', 5, 'Soll'),"
                                          " ('Saldo', 9, 'Counter', 6, 'Saldo'), ('Formel', 154, 'NODB', 5, '')")))
    return false;
  // Days are YYYYMMDD text, so comparing the strings compares the dates; the step after 20241201
  // passes 20241231 and ends the loop.
  for (QString day = QStringLiteral("20240101"); day <= QStringLiteral("20241231"); day = FirstDayOfNextMonth(day)) {
    const QString month = QStringLiteral("ct") + day.left(6);
    if (!OpenOrCreateTable(table, month))
      return false;
    for (int person = 1; person <= persons; ++person) {
      QStringList rows;
      // The values depend on the person alone and repeat daily: person 130 gets Ist 420 + 10 =
      // 430, Soll 480 and Saldo 10. For 1000 persons the written Ist add up to 477940 a day, or
      // 174926040 over the 366 days.
      for (QString d = day; d.left(6) == day.left(6); NextDay(d))
        rows << QStringLiteral("('%1','%2',%3,480,%4)").arg(person).arg(d).arg(420 + person % 120).arg(person % 60);
      // One statement carries a person's whole month, so 1000 persons take 12000 inserts instead
      // of 366000.
      if (!theDatabase.Execute(QStringLiteral("INSERT INTO ") + month.toLower()
                               + QStringLiteral(" (CardNr, Datum, Ist, Soll, Saldo) VALUES ") + rows.join(QLatin1Char(','))))
        return false;
    }
  }
  return true;
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv_statistic_bench SOCKET [PERSONS]\n");
    return 2;
  }
  const int persons = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (!OpenFreshDatabase(argv[1], "qv_statistic_bench") || !WriteYear(persons))
    return 1;

  StatisticDefinition d;
  d.intervalKind = 2;
  d.groupTotal = true;
  d.intervalTotal = true;
  d.columns[0] = {6, QString(), QStringLiteral("MIN"), true, QStringLiteral("Ist"), QStringLiteral(" 0")};
  d.columns[1] = {7, QString(), QStringLiteral("MIN"), true, QStringLiteral("Soll"), QStringLiteral(" 0")};
  d.columns[2] = {9, QString(), QStringLiteral("MIN"), false, QStringLiteral("Saldo"), QStringLiteral("13")};
  d.columns[3] = {154, QStringLiteral("F1 - F2"), QStringLiteral("MIN"), false, QStringLiteral("Diff"), QStringLiteral("13")};
  d.locationText = FormatLocation(d.location);
  StatisticResult result;
  // The keys are the numbers WriteYear stored as CardNr; the names run parallel to them, index by
  // index.
  for (int person = 1; person <= persons; ++person) {
    result.groupKeys << QString::number(person);
    result.groupNames << QStringLiteral("Person %1").arg(person);
  }

  QElapsedTimer timer;
  // Taken after the inserts, so the printed count covers the computation alone.
  const quint64 before = theDatabase.StatementCount();
  timer.start();
  if (!ComputeStatistic(d, QStringLiteral("20240101"), QStringLiteral("20241231"), {}, result))
    return 1;
  // The timer runs on after this reading, so the later total includes the computation as well as
  // the texts and the chart file.
  const double computed = timer.nsecsElapsed() / 1e9;
  const quint64 statements = theDatabase.StatementCount() - before;
  // Each cell's value is stored after its text is made, so the call for the formula column gets
  // Ist, Soll and Saldo of its own row. The texts themselves are dropped; just their cost matters.
  FormulaValues values{};
  for (StatisticInterval& interval : result.intervals)
    for (int row = 0; row < result.GroupRows(); ++row)
      for (int c = 0; c < d.ColumnCount(); ++c) {
        StatisticCellText(d.columns[c], interval.cells[c][row], interval, values, false);
        values[c] = interval.cells[c][row].value;
      }
  QTemporaryDir dir;
  if (!WriteStatisticChartFile(dir.filePath(QStringLiteral("QVChart.txt")), d, result))
    return 1;
  const double seconds = timer.nsecsElapsed() / 1e9;
  std::printf("statistic by month, %d persons, 2024: computed %.2f s (%llu statements), with table texts and chart"
              " file %.2f s\n",
              persons, computed, static_cast<unsigned long long>(statements), seconds);
  // With both totals switched on, the last row of the last interval holds the sum over all persons
  // and months.
  std::printf("grand total of Ist: %.0f\n", result.intervals.back().cells[0].back().value);
  return seconds < 10.0 ? 0 : 3;
}
