// The time-task scheduler on a fixed clock in Berlin, ticks fired by the
// test: the entries of a day (the spring-forward day included), due tasks
// reaching their terminals once at their minutes, the communication
// client's share, the calculation queue on every tick, midnight and the
// service's end of day; and one read through the real type-0 driver
// against the simulated terminal.

#include "terminals/NativeTermFixture.h"

#include "common/format/DateUtil.h"
#include "drivers/TermDispatch.h"
#include "drivers/TimeTaskRunner.h"
#include "drivers/TimeTaskStore.h"
#include "terminals/TermShell.h"
#include "terminals/Watchdog.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The result is in local time, so the instant it names depends on the time zone the process runs
// in.
QDateTime At(int year, int month, int day, int hour, int minute, int second = 0)
{
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Three task functions are replaced by recorders, so most tests need no terminal. The test moves
// the clock, calls OnTimer itself and then reads what was noted in events.
class TimeTaskRunnerTest : public NativeTermTest {
protected:
  void SetUp() override
  {
    NativeTermTest::SetUp();
    // The shell is global. Resetting it also clears commClient and serviceMode, which some tests
    // switch on.
    TermShell() = {};
    TermShell().processCalcQueue = [this] { ++queueRuns; };
    Exec(QStringLiteral("DROP TABLE IF EXISTS TimeTask"));
    ASSERT_TRUE(EnsureTimeTaskTable());
    AddTerminal(5, 0);
    AddTerminal(6, 0);
    for (int fct : {TT_READ_BOOKINGS, TT_SEND_RESULTS, TT_SEND_TIME})
      SetTaskOperation(fct, 0, [this, fct](const CTermRun& run) {
        events.append(QStringLiteral("%1 %2:%3").arg(Now()).arg(fct).arg(run.code));
        if (during)
          during();
        return 1;
      });
  }
  void TearDown() override
  {
    // The recorders and the queue hook capture this fixture, so they must be gone before it is
    // destroyed.
    ResetTermOperations();
    TermShell() = {};
    NativeTermTest::TearDown();
  }

  static void AddTerminal(int code, int type)
  {
    Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Interface, gueltig) VALUES (%1, '1', "
                        "'T%1', %2, 'COM2', 'T')")
           .arg(code)
           .arg(type));
  }
  // A task every day, on terminals 5 and 6 unless told otherwise.
  static void AddTask(int code, int fct, int time, int timeTo, int interval, const QString& dest = "0",
                      const QString& dow = "1111111", std::vector<int> terminals = {5, 6})
  {
    // time, timeTo and interval are in minutes, counted from midnight for the first two: 480 is
    // 8:00. dow has one digit for each day from Monday to Sunday, so "1011111" leaves out Tuesday.
    CTimeTask task;
    task.code = code;
    task.fct = fct;
    task.time = time;
    task.timeTo = timeTo;
    task.interval = interval;
    task.dest = dest;
    task.dow = dow;
    task.SetTerminalCodes(terminals);
    QString error;
    // A failed ASSERT in a helper leaves only the helper. The test goes on without its task, but
    // is marked as failed.
    ASSERT_NE(SaveTimeTask(task, &error), TASK_REFUSED) << error.toStdString();
  }
  QString Now() const { return CurrentLocalDateTime().toString("HH:mm:ss"); }
  // Ticks every 30 seconds from..to (both included).
  void TickFrom(CTimeTaskRunner& runner, const QDateTime& from, const QDateTime& to)
  {
    // Two ticks fall into every minute, so a task that ran at each tick of its minute would show
    // up twice in events.
    for (QDateTime at = from; at <= to; at = at.addSecs(30)) {
      clock.Set(at);
      runner.OnTimer();
    }
  }
  static QStringList Entries(const CTimeTaskRunner& runner)
  {
    QStringList entries;
    for (const ScheduleEntry& entry : runner.Schedule())
      entries.append(QStringLiteral("%1:%2/%3").arg(entry.hour).arg(entry.minute, 2, 10, QLatin1Char('0')).arg(entry.code));
    return entries;
  }

  QStringList events;
  std::function<void()> during;
  int queueRuns = 0;
};
} // namespace

TEST_F(TimeTaskRunnerTest, TheDayHoldsEachTaskFromItsTimeByItsIntervalBelowItsEnd)
{
  // The end is exclusive: 480 to 1020 by 60 stops at 16:00. On 31 March 2024 the clock jumps from
  // 2:00 to 3:00. Minutes 90, 120, 150, 180 and 210 are all below 211, but 120 and 150 do not
  // exist that day and move to 3:00 and 3:30, where 180 and 210 fall as well. "11" covers Monday
  // and Tuesday only, and 8 March 2024 is a Friday.
  struct Case {
    const char* what;
    QDate day;
    int time, timeTo, interval;
    const char* dow;
    QStringList entries;
  } cases[] = {
    {"hourly from 8 below 17", QDate(2024, 3, 5), 480, 1020, 60, "1111111",
     {"8:00/1", "9:00/1", "10:00/1", "11:00/1", "12:00/1", "13:00/1", "14:00/1", "15:00/1", "16:00/1"}},
    {"equal times once, whatever the interval", QDate(2024, 3, 5), 600, 600, 5, "1111111", {"10:00/1"}},
    {"end before start once", QDate(2024, 3, 5), 600, 300, 5, "1111111", {"10:00/1"}},
    {"a step below 1 once", QDate(2024, 3, 5), 600, 700, 0, "1111111", {"10:00/1"}},
    {"Sunday only, on a Sunday", QDate(2024, 3, 10), 60, 60, 0, "0000001", {"1:00/1"}},
    {"Sunday only, on a Monday", QDate(2024, 3, 11), 60, 60, 0, "0000001", {}},
    {"Tuesday to Saturday, on a Tuesday", QDate(2024, 3, 5), 60, 60, 0, "0111110", {"1:00/1"}},
    {"Tuesday to Saturday, on a Monday", QDate(2024, 3, 4), 60, 60, 0, "0111110", {}},
    {"a short Dow leaves the later days out", QDate(2024, 3, 8), 60, 60, 0, "11", {}},
    {"the skipped hour of summer time runs an hour later", QDate(2024, 3, 31), 90, 211, 30, "1111111",
     {"1:30/1", "3:00/1", "3:30/1", "3:00/1", "3:30/1"}},
    {"the repeated hour of winter time once by the clock", QDate(2024, 10, 27), 150, 150, 0, "1111111",
     {"2:30/1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case stores its task under code 1 again, so the one before has to go first.
    Exec(QStringLiteral("DELETE FROM TimeTask"));
    AddTask(1, TT_READ_BOOKINGS, c.time, c.timeTo, c.interval, "0", QString::fromLatin1(c.dow));
    clock.Set(QDateTime(c.day, QTime(0, 0, 10)));
    CTimeTaskRunner runner;
    // Builds the day's entries from the clock's date. No tick is fired, so the entries can be
    // checked without running a task.
    runner.RunDailyMaintenance();
    EXPECT_EQ(Entries(runner), c.entries);
  }
}

TEST_F(TimeTaskRunnerTest, DueTasksReachTheirTerminalsOnceAtTheirMinutesAndEveryTickWorksOffTheQueue)
{
  // Runs at 8:00 and 8:30. 9:00 equals the end and is left out, which the ticks up to 9:01
  // confirm.
  AddTask(1, TT_READ_BOOKINGS, 480, 540, 30);
  // The combined function has no recorder of its own. It appears as function 0 followed by
  // function 1 on the same terminal.
  AddTask(2, TT_READ_AND_SEND, 481, 481, 0, "0", "1111111", {6});
  AddTask(3, TT_SEND_TIME, 482, 482, 0, "0", "1111111", {7, 5}); // 7 is no terminal
  AddTask(4, TT_SEND_TIME, 480, 480, 0, "0", "1011111");         // not on Tuesdays
  clock.Set(At(2024, 3, 5, 7, 58));
  CTimeTaskRunner runner;
  runner.Start();
  TickFrom(runner, At(2024, 3, 5, 7, 58), At(2024, 3, 5, 9, 1));

  EXPECT_EQ(events, (QStringList{"08:00:00 0:5", "08:00:00 0:6", "08:01:00 0:6", "08:01:00 1:6", "08:02:00 3:5",
                                 "08:30:00 0:5", "08:30:00 0:6"}));
  // 63 minutes at two ticks each, plus the tick at the start: 127.
  EXPECT_EQ(queueRuns, 127); // every tick from 7:58 to 9:01
}

TEST_F(TimeTaskRunnerTest, TheCommunicationClientRunsOnlyTheTasksWithoutCalculationAndNeverRecalculatesEveryone)
{
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr) VALUES ('Anna', 7), ('Bernd', 8)"));
  // dest decides who runs a read: "0" is left to the normal program, "1" to the communication
  // client. The two tasks use different terminals, so events shows which one ran.
  AddTask(1, TT_READ_BOOKINGS, 600, 600, 0, "0", "1111111", {5});
  AddTask(2, TT_READ_BOOKINGS, 600, 600, 0, "1", "1111111", {6});
  AddTask(3, TT_RECALC_ALL, 600, 600, 0, "0");
  struct Case {
    bool commClient;
    QStringList events;
    size_t calcs;
  } cases[] = {{false, {"10:00:10 0:5"}, 2}, {true, {"10:00:10 0:6"}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commClient);
    TermShell().commClient = c.commClient;
    events.clear();
    engine.calls.clear();
    clock.Set(At(2024, 3, 5, 9, 59, 40));
    CTimeTaskRunner runner;
    runner.Start();
    TickFrom(runner, At(2024, 3, 5, 9, 59, 40), At(2024, 3, 5, 10, 0, 40));
    EXPECT_EQ(events, c.events);
    ASSERT_EQ(engine.calls.size(), c.calcs);
    if (c.calcs) {
      EXPECT_EQ(engine.calls.front(), (CalcCall{"20240305", "20240305", "7"}));
    }
  }
}

TEST_F(TimeTaskRunnerTest, EachDayIsBuiltOnceAtItsFirstTickAndTheServiceEndsAt2359)
{
  AddTask(1, TT_SEND_TIME, 1439, 1439, 0, "0", "1111111", {5});
  clock.Set(At(2024, 3, 5, 23, 58));
  CTimeTaskRunner runner;
  // Start builds the entries for 5 March, so the task saved after it is missing from that day.
  runner.Start();
  // A task stored during the day counts from the next day on.
  AddTask(2, TT_SEND_TIME, 0, 0, 0, "0", "1111111", {6});
  TickFrom(runner, At(2024, 3, 5, 23, 58), At(2024, 3, 6, 0, 1));
  // Minute 1439 is 23:59. The second task appears at midnight because the new day is read from the
  // table again.
  EXPECT_EQ(events, (QStringList{"23:59:00 3:5", "00:00:00 3:6"}));

  // A day whose minute 0 passed without a tick (a long task ran over
  // midnight) is still built at its first tick.
  events.clear();
  AddTask(3, TT_SEND_TIME, 3, 3, 0, "0", "1111111", {5});
  // The clock skips to 0:02:40 on 7 March. The task due at 0:00 is not made up for, while the one
  // at 0:03 still runs on time.
  clock.Set(At(2024, 3, 7, 0, 2, 40));
  runner.OnTimer();
  clock.Set(At(2024, 3, 7, 0, 3));
  runner.OnTimer();
  EXPECT_EQ(events, QStringList{"00:03:00 3:5"});

  TermShell().serviceMode = true;
  events.clear();
  clock.Set(At(2024, 3, 6, 23, 58, 30));
  EXPECT_EQ(runner.OnTimer(), CTimeTaskRunner::TICK_DONE);
  clock.Set(At(2024, 3, 6, 23, 59));
  const int queueBefore = queueRuns;
  // In service mode the end of the day comes before everything else in the tick: neither the task
  // due at 23:59 nor the calculation queue runs.
  EXPECT_EQ(runner.OnTimer(), CTimeTaskRunner::TICK_END_OF_DAY);
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(queueRuns, queueBefore);
}

TEST_F(TimeTaskRunnerTest, ATickDuringALongTaskReturnsAtOnceButRenewsTheWatchdog)
{
  AddTask(1, TT_READ_BOOKINGS, 600, 600, 0, "0", "1111111", {5});
  clock.Set(At(2024, 3, 5, 9, 59, 50));
  CTimeTaskRunner runner;
  runner.Start();
  // Starts with a value other than the expected one, so the check below also fails if the hook
  // never ran.
  CTimeTaskRunner::TickResult nested = CTimeTaskRunner::TICK_DONE;
  during = [&] {
    clock.Set(At(2024, 3, 5, 10, 4));
    nested = runner.OnTimer();
  };
  clock.Set(At(2024, 3, 5, 10, 0));
  EXPECT_EQ(runner.OnTimer(), CTimeTaskRunner::TICK_DONE);
  EXPECT_EQ(nested, CTimeTaskRunner::TICK_NESTED);
  // The stamp carries the nested tick's time, not 10:00 from the outer one. A long task therefore
  // does not look like a program that hangs.
  EXPECT_EQ(WatchdogStamp(), At(2024, 3, 5, 10, 4));
  EXPECT_EQ(events.size(), 1);
  // Only the outer tick reached the queue. The nested one returned before the tasks and the queue.
  EXPECT_EQ(queueRuns, 1);
}

TEST_F(TimeTaskRunnerTest, ADueReadGoesThroughTheNativeDriverToTheTerminal)
{
  // Removes the recorders, so the due task reaches the real driver.
  ResetTermOperations();
  // The terminals from SetUp go as well. The task's terminal 5 is then the one that Serve sets up
  // for the simulator.
  Exec(QStringLiteral("DELETE FROM TermDef"));
  Exec(QStringLiteral("INSERT INTO Departm (Name, Code, Flex) VALUES ('Gleitzeit', 1, 1)"));
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1, InJob) VALUES ('Anna', 7, '12345', 1, 'F')"));
  Serve(Line::Tcp, 2, 0);
  // The card number is Anna's, so the record becomes a booking in bk202403 and causes one
  // calculation.
  sim->AddRecord(CNativeTermSim::TypeRecord(0, "01", "20240305081500", "12345", "03", ""));
  AddTask(1, TT_READ_BOOKINGS, 600, 600, 0, "0", "1111111", {5});
  clock.Set(At(2024, 3, 5, 9, 59, 40));
  CTimeTaskRunner runner;
  runner.Start();
  TickFrom(runner, At(2024, 3, 5, 9, 59, 40), At(2024, 3, 5, 10, 0, 40));
  sim->Settle();
  EXPECT_TRUE(sim->PendingRecords().empty());
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 1) << Journal().toStdString();
  EXPECT_EQ(engine.calls.size(), 1u);
}

// Function 12 imports the file the task names, at its minute, and renames it.
TEST_F(TimeTaskRunnerTest, AnImportTaskStoresItsBookingFileAndRenamesIt)
{
  Exec(QStringLiteral("DROP TABLE IF EXISTS bk202403"));
  Exec(QStringLiteral("DROP TABLE IF EXISTS importedfile"));
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, PersNr) VALUES ('Anna', 7, 'A7')"));
  // A folder of its own lets the last check list its whole content, and it is deleted when the
  // test ends.
  QTemporaryDir dir;
  QFile file(dir.filePath("buchung.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("0;A7;05.03.24;7:45;1;;\n");
  // Closing writes the buffered line to disk before the import reads the file and renames it.
  file.close();
  // For an import, dest holds the path of the file instead of "0" or "1".
  AddTask(1, TT_IMPORT, 480, 480, 0, file.fileName());
  clock.Set(At(2024, 3, 5, 7, 59));
  CTimeTaskRunner runner;
  runner.Start();
  TickFrom(runner, At(2024, 3, 5, 7, 59), At(2024, 3, 5, 8, 1));

  // A7 is found through PersNr and stored as FileNr 7, and 7:45 becomes minute 7 * 60 + 45 = 465.
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('/', TRIM(persid), `time`, mc) FROM bk202403"), "7/465/1");
  // The new name adds the date as 240305 and a 1 before the extension. As the only file left, it
  // also shows that the old name is gone, so a later run cannot import the same bookings again.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"buchung2403051.txt"});
}
