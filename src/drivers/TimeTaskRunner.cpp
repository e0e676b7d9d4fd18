/*
 * Runs the timed tasks of the day from a periodic timer. Daily maintenance turns the stored tasks
 * into a schedule of clock minutes; each tick renews the watchdog stamp, rebuilds the schedule
 * when the date has changed, runs the entries due in the current minute and then works off the
 * calculation queue. Start has to come first, as it builds the first schedule and hands the online
 * terminals to the registered starter. A stop request is checked between the steps, so a running
 * step is finished first.
 */
#include "drivers/TimeTaskRunner.h"

#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/GeneralOptionsHolder.h"
#include "common/data/Globals.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "drivers/DailyMaintenance.h"
#include "drivers/TermDispatch.h"
#include "drivers/TimeTaskStore.h"
#include "platform/Journal.h"
#include "platform/Signals.h"
#include "terminals/CalcEngine.h"
#include "terminals/TermBase.h"
#include "terminals/TermShell.h"
#include "terminals/Watchdog.h"

namespace {
constexpr int kMinutesOfDay = 24 * 60;
constexpr int kLastMinute = kMinutesOfDay - 1;

OnlineModeStarter& OnlineStarter()
{
  // Created on first use, so it exists whenever a starter is registered. Until then it is empty,
  // and StartOnlineMode does nothing.
  static OnlineModeStarter starter;
  return starter;
}

int MinuteOfDay(const QDateTime& moment) { return moment.time().hour() * 60 + moment.time().minute(); }

struct TermDefRow {
  int type = 0;
  QString code;
};

// An unopened table, a missing index and an unknown code all give no value; callers skip the
// terminal.
std::optional<TermDefRow> FindTerminal(int code)
{
  CDbTable terminals;
  if (!terminals.Open(QStringLiteral("TermDef")) || !terminals.SetIndex(QStringLiteral("TCode"))
      || !terminals.Seek(QString::number(code)))
    return std::nullopt;
  return TermDefRow{terminals.GetField(QStringLiteral("TermType")).toInt(),
                    terminals.GetField(QStringLiteral("Code")).trimmed()};
}
} // namespace

// Minutes run from 0 to 1439. If the clock skips 02:30 on the change to summer time, 01:30 plus
// 3600 real seconds gives 03:30, so the task runs an hour later instead of being lost.
QDateTime MakeTaskTime(const QDate& day, int minutes)
{
  const QTime time(minutes / 60, minutes % 60);
  QDateTime moment(day, time);
  if (!moment.isValid() || moment.time() != time) // skipped by the change to summer time
    moment = QDateTime(day, time.addSecs(-3600)).addSecs(3600);
  return moment;
}

void SetOnlineModeStarter(OnlineModeStarter starter) { OnlineStarter() = std::move(starter); }

CTimeTaskRunner::CTimeTaskRunner(IClock& clock) : m_clock(clock) {}

void CTimeTaskRunner::ReadTerminalListSource() { m_bUseList2 = ReadGeneralOptionInt(QStringLiteral("UNTTTerms")) != 0; }

void CTimeTaskRunner::Start()
{
  RenewWatchdogStamp();
  RunDailyMaintenance();
  m_bInTick = false;
  StartOnlineMode();
}

// The stamp is renewed even when the tick turns out to be nested, so the watchdog stays quiet
// while a long task lets timer messages through.
CTimeTaskRunner::TickResult CTimeTaskRunner::OnTimer()
{
  RenewWatchdogStamp();
  return OnTimerTick();
}

CTimeTaskRunner::TickResult CTimeTaskRunner::OnTimerTick()
{
  // A long task lets timer messages through while it waits on a terminal.
  if (m_bInTick)
    return TICK_NESTED;
  if (StopRequested())
    return TICK_STOPPED;
  m_bInTick = true;
  const QDateTime now = m_clock.Now();
  // In service mode the last minute of the day belongs to the caller: no entry is run in it, and
  // the result reports the end of the day.
  if (MinuteOfDay(now) == kLastMinute && TermShell().serviceMode) {
    m_bInTick = false;
    return TICK_END_OF_DAY;
  }
  // The first tick of a day, at minute 0 or, after a task that ran past
  // midnight, later: yesterday's schedule would run nothing today.
  if (now.date() != m_scheduleDay) {
    // BuildSchedule only appends, so yesterday's entries must go first.
    ClearSchedule();
    RunDailyMaintenance();
  }
  RunDueEntries();
  if (!StopRequested())
    TermProcessCalcQueue();
  m_bInTick = false;
  return StopRequested() ? TICK_STOPPED : TICK_DONE;
}

bool CTimeTaskRunner::RunDueEntries()
{
  bool ran = false;
  for (size_t i = 0; i < m_schedule.size() && !StopRequested(); ++i) {
    // The clock is read anew for each entry because a task can take minutes. An entry matches only
    // its own minute: if a task runs from 08:00 to 08:10, one set for 08:05 is passed over.
    const QTime now = m_clock.Now().time();
    if (m_schedule[i].done || m_schedule[i].hour != now.hour() || m_schedule[i].minute != now.minute())
      continue;
    // Marked before the task runs, so that a further tick in the same minute does not start it
    // again.
    m_schedule[i].done = true;
    RunTask(m_schedule[i].code);
    ran = true;
  }
  return ran;
}

void CTimeTaskRunner::RunTask(int code)
{
  // Read afresh by its code: a change made since the schedule was built takes effect, and a
  // deleted task does nothing.
  const std::optional<CTimeTask> task = LoadTimeTask(code);
  if (!task)
    return;
  switch (task->fct) {
  case TT_RECALC_ALL:
    if (!TermShell().commClient)
      RecalculateEveryone();
    return;
  case TT_IMPORT: {
    // Renewed on both sides, so that the import and whatever follows it each start with a full
    // watchdog interval.
    RenewWatchdogStamp();
    CTermBase importer;
    importer.ImportBookingFile(task->dest);
    RenewWatchdogStamp();
    return;
  }
  case TT_ONLINE:
  case TT_SEND_SCREENS:
  case TT_STATISTIC:
    return;
  default:
    for (int terminal : task->TerminalCodes(m_bUseList2)) {
      if (StopRequested())
        return;
      RunTerminalFunction(terminal, task->fct, task->dest.toInt());
    }
  }
}

void CTimeTaskRunner::RunTerminalFunction(int terminalCode, int fct, int dest)
{
  const std::optional<TermDefRow> terminal = FindTerminal(terminalCode);
  // "Ohne Berechnung" tasks run only in the communication client, the
  // others only elsewhere.
  if (!terminal || int(TermShell().commClient) != dest)
    return;
  const CTermRun run{.code = terminal->code, .termType = terminal->type};
  if (fct != TT_READ_AND_SEND) {
    RunTaskOperation(fct, run);
    return;
  }
  RunTaskOperation(TT_READ_BOOKINGS, run);
  // A stop between the two halves leaves the bookings read and the results unsent.
  if (!StopRequested())
    RunTaskOperation(TT_SEND_RESULTS, run);
}

void CTimeTaskRunner::RunDailyMaintenance()
{
  const QDate today = m_clock.Now().date();
  // Archiving depends on maintenance running on the first of the month; on other days only the
  // schedule is built. An empty boundary means nothing is archived.
  if (today.day() == 1 && CGeneralOptionsHolder().m_nArchive != 0) {
    const QString boundary = ArchiveBoundary(g_nCalcLockMode, g_strCalcLockValue, today);
    if (!boundary.isEmpty())
      ArchiveBefore(boundary);
  }
  BuildSchedule(today);
  m_scheduleDay = today;
}

void CTimeTaskRunner::AddScheduleEntry(const QDateTime& moment, int code)
{
  // With -1 for hour and minute an invalid moment never matches the clock. Valid ones take both
  // from the moment itself, so a shift by summer time is included.
  ScheduleEntry entry{moment, -1, -1, code, false};
  if (moment.isValid()) {
    entry.hour = moment.time().hour();
    entry.minute = moment.time().minute();
  }
  m_schedule.push_back(entry);
}

void CTimeTaskRunner::BuildSchedule(const QDate& day)
{
  for (const CTimeTask& task : LoadTimeTasks()) {
    if (!task.RunsOn(day))
      continue;
    AddScheduleEntry(MakeTaskTime(day, task.time), task.code);
    // An interval of 0 would never advance the loop below.
    if (task.interval < 1)
      continue;
    // The end is exclusive: time 480, interval 60 and timeTo 600 give 08:00 and 09:00, but not
    // 10:00. The first run does not depend on timeTo.
    for (int minute = task.time + task.interval; minute < task.timeTo && minute < kMinutesOfDay;
         minute += task.interval)
      AddScheduleEntry(MakeTaskTime(day, minute), task.code);
  }
}

QString CTimeTaskRunner::JournalStamp() const
{
  const QDateTime now = m_clock.Now();
  return DateToDisplay(now.toString(QStringLiteral("yyyyMMdd"))) + QLatin1Char(' ')
         + FormatTimeMinutes(MinuteOfDay(now), false);
}

// Today, for every person; the watchdog hears of each.
void CTimeTaskRunner::RecalculateEveryone()
{
  Snapshot persons;
  if (!theDatabase.Query(QStringLiteral("SELECT filenr FROM persstam ORDER BY rec_num"), persons)
      || persons.rows.empty())
    return;
  const auto engine = MakeCalcEngine();
  if (!engine)
    return;
  AppendJournalText(JournalStamp() + QStringLiteral(" Neuberechnung aller Mitarbeiter.\r\n"));
  const QString today = m_clock.Today();
  for (const auto& row : persons.rows) {
    // A stop ends the loop between two persons; the closing journal line is still written.
    if (StopRequested())
      break;
    RenewWatchdogStamp();
    const QString person = row[0].value_or(QString()).trimmed();
    AppendJournalText(QStringLiteral("Mitarbeiter %1.\r\n").arg(person));
    engine->Calc(today, today, person);
  }
  AppendJournalText(JournalStamp() + QStringLiteral(" Neuberechnung beendet.\r\n"));
}

// The first online-mode task that names terminals goes to the online
// devices' threads with the terminals TermDef still knows.
void CTimeTaskRunner::StartOnlineMode()
{
  if (!OnlineStarter())
    return;
  for (const CTimeTask& task : LoadTimeTasks()) {
    if (task.fct != TT_ONLINE || task.terminals.trimmed().isEmpty())
      continue;
    COnlineModeTask online{task.time, task.timeTo, {}};
    for (int code : task.TerminalCodes(false))
      if (const auto terminal = FindTerminal(code))
        online.terminals.push_back({terminal->type, terminal->code});
    if (!online.terminals.empty())
      OnlineStarter()(online);
    // Only the first such task counts, even when none of its terminals was found.
    return;
  }
}
