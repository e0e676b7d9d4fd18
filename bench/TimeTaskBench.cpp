// Times the time-task scheduler's tick with 100 stored tasks, none of them
// due, and an empty calculation queue (the tick of almost every 30 seconds
// of a day), and the archiving of a year of month tables with absences and
// correction requests for PERSONS persons, at one and at four times the rows.
//
//   qv_timetask_bench SOCKET [PERSONS [TICKS]]
#include "BenchDatabase.h"
#include "common/data/CalcQueue.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "drivers/DailyMaintenance.h"
#include "drivers/TimeTaskRunner.h"
#include "drivers/TimeTaskStore.h"
#include "platform/MessageBox.h"
#include "shell/Recalculation.h"
#include "terminals/TermShell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const QDate kToday(2025, 5, 1);

// Reports a failed statement on stderr and carries on, so a run with such messages has timed
// incomplete data.
void Exec(const QString& sql)
{
  DbError error;
  if (!theDatabase.Execute(sql, &error))
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(error.message));
}

// Task 1 is set for 06:01 and task 100 for 07:40, each with a window of a single minute on all
// seven weekdays.
void StoreTasks(int count)
{
  for (int code = 1; code <= count; ++code) {
    CTimeTask task;
    task.code = code;
    task.fct = TT_READ_BOOKINGS;
    task.time = 6 * 60 + code; // every one due once before noon
    task.timeTo = task.time;
    task.dest = QStringLiteral("0");
    task.dow = QStringLiteral("1111111");
    task.SetTerminalCodes({1});
    QString error;
    SaveTimeTask(task, &error);
  }
}

// Times each tick on its own, because a mean would hide the slow ones. The statement count starts
// after Start(), so what that call sends is left out.
void TimeTicks(int ticks)
{
  CTimeTaskRunner runner;
  runner.Start();
  std::vector<double> ms;
  const quint64 before = theDatabase.StatementCount();
  for (int tick = 0; tick < ticks; ++tick) {
    QElapsedTimer timer;
    timer.start();
    runner.OnTimer();
    ms.push_back(timer.nsecsElapsed() / 1e6);
  }
  // Sorting turns percentiles into plain indexes: of 1000 ticks, p50 is element 500, p95 element
  // 950 and the maximum the last.
  std::sort(ms.begin(), ms.end());
  std::printf("tick, 100 tasks none due, empty queue: p50 %.3f ms  p95 %.3f ms  max %.3f ms  %.2f statements\n",
              ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(),
              double(theDatabase.StatementCount() - before) / ticks);
}

// A year before the boundary of month tables, absences and requests; rows
// per person and month as given.
void WriteYear(int persons, int rowsPerPerson)
{
  // With 1000 persons and 20 rows each this is 20000 rows per table, or 480000 over the 24 month
  // tables.
  const int rows = persons * rowsPerPerson;
  for (int month = 1; month <= 12; ++month) {
    const QString suffix = QStringLiteral("2024%1").arg(month, 2, 10, QLatin1Char('0'));
    for (const QString& prefix : {QStringLiteral("bk"), QStringLiteral("ct")}) {
      // The archive copies go too, so that the second run does not meet the tables the first one
      // archived.
      Exec(QStringLiteral("DROP TABLE IF EXISTS %1%2, ar_%1%2").arg(prefix, suffix));
      Exec(QStringLiteral("CREATE TABLE %1%2 (rec_num INT AUTO_INCREMENT PRIMARY KEY, persid VARCHAR(9), "
                          "`date` VARCHAR(8))")
             .arg(prefix, suffix));
      // The server's sequence table supplies the rows without a loop here. The remainder runs from
      // 0 to persons - 1, which gives each number exactly rowsPerPerson rows.
      Exec(QStringLiteral("INSERT INTO %1%2 (persid, `date`) SELECT seq MOD %3, '%2' FROM seq_1_to_%4")
             .arg(prefix, suffix)
             .arg(persons)
             .arg(rows));
    }
  }
  Exec(QStringLiteral("DROP TABLE IF EXISTS absent, ar_absent, ar_bookcorr"));
  CDbTable absences;
  OpenOrCreateTable(absences, QStringLiteral("Absent"));
  // The offsets 0 to 479 spread the days from 2024-01-01 to 2025-04-24. Those from 366 on lie past
  // the boundary of 20250101, so the archiving has to pick rows out of the table instead of taking
  // it whole.
  Exec(QStringLiteral("INSERT INTO absent (persid, abscode, fromdate, todate) SELECT seq MOD %1, 1, "
                      "DATE_FORMAT(DATE('2024-01-01') + INTERVAL (seq MOD 480) DAY, '%Y%m%d'), "
                      "DATE_FORMAT(DATE('2024-01-01') + INTERVAL (seq MOD 480) DAY, '%Y%m%d') FROM seq_1_to_%2")
         .arg(persons)
         .arg(persons * rowsPerPerson));
  // Emptied, not dropped: main builds this table once, from an archive table that has been dropped
  // by now.
  Exec(QStringLiteral("DELETE FROM bookcorr"));
  Exec(QStringLiteral("INSERT INTO bookcorr (datefrom, persid, info) SELECT DATE_FORMAT(DATE('2024-01-01') + "
                      "INTERVAL (seq MOD 480) DAY, '%Y%m%d'), seq MOD %1, '' FROM seq_1_to_%2")
         .arg(persons)
         .arg(persons * rowsPerPerson));
}

// Writing the rows stays outside the timer; the boundary takes in all twelve months of 2024.
void TimeArchive(int persons, int rowsPerPerson)
{
  WriteYear(persons, rowsPerPerson);
  QElapsedTimer timer;
  timer.start();
  ArchiveBefore(QStringLiteral("20250101"));
  std::printf("archiving a year, %d persons, %d rows per person and table: %.0f ms\n", persons, rowsPerPerson,
              timer.nsecsElapsed() / 1e6);
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv_timetask_bench SOCKET [PERSONS [TICKS]]\n");
    return 2;
  }
  const int persons = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int ticks = argc > 3 ? std::atoi(argv[3]) : 1000;
  QTemporaryDir config;
  qputenv("QUORVALIS_CONFIG_DIR", config.path().toLocal8Bit());
  SetUnattended(true);
  if (!OpenFreshDatabase(argv[1], "qv_timetask_bench"))
    return 1;
  // The clock stands still at 12:00:10 on 2 May 2025, hours after the last task's 07:40, so all
  // ticks see the same moment. It has to be set before the runner starts.
  SetClockOverride([] { return QDateTime(kToday.addDays(1), QTime(12, 0, 10)); });
  StoreTasks(100);
  EnsureCalcQueue();
  TermShell().processCalcQueue = ProcessCalcQueue;
  TimeTicks(ticks);

  ArchiveBefore(QStringLiteral("20000101")); // makes the archive tables, moves nothing
  // Must come before TimeArchive, since WriteYear drops ar_bookcorr and expects bookcorr to exist.
  Exec("CREATE TABLE bookcorr LIKE ar_bookcorr");
  // WriteYear inserts requests without a rec_num, so the server has to number them.
  Exec("ALTER TABLE bookcorr MODIFY rec_num INT NOT NULL AUTO_INCREMENT");
  // Four times the rows in the second run: a time about four times as long means the cost grows
  // linearly.
  TimeArchive(persons, 20);
  TimeArchive(persons, 80);
  Exec("DROP DATABASE qv_timetask_bench");
  return 0;
}
