#pragma once
// The running side of the time tasks, free of widgets: the schedule of the
// day built from TimeTask, the 30-second tick that runs each entry due in
// the current minute and works off the calculation queue, the rebuild on
// the first tick of a day with the daily maintenance, and the end of the time-task service
// at 23:59. The dialog owns one and drives it with its timer; tests fire the
// ticks themselves on a fixed clock.

#include "terminals/TermClock.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

struct ScheduleEntry {
  QDateTime moment;
  int hour = -1; // local time; -1 when the moment has none
  int minute = -1;
  int code = 0; // the task's Code
  bool done = false;
};

// The moment of the day at the minutes; a time that the change to summer
// time skips takes the hour after it (2:30 becomes 3:30).
QDateTime MakeTaskTime(const QDate& day, int minutes);

// The online-mode task that the scheduler hands to the online devices'
// threads when it starts: its window and its terminals found in TermDef.
struct COnlineModeTask {
  int windowStart = 0; // minutes of the day
  int windowEnd = 0;
  struct Terminal {
    int type = 0;
    QString code;
  };
  std::vector<Terminal> terminals;
};
using OnlineModeStarter = std::function<void(const COnlineModeTask& task)>;
// Bound by the online mode's threads; without it no device goes online.
void SetOnlineModeStarter(OnlineModeStarter starter);

class CTimeTaskRunner {
public:
  explicit CTimeTaskRunner(IClock& clock = SystemClock());

  // Reads the general option UNTTTerms: which column names the terminals.
  void ReadTerminalListSource();
  bool UsesTerminalList2() const { return m_bUseList2; }

  // Starts the automatic execution: the watchdog stamp, the daily
  // maintenance with today's schedule, and the online-mode task.
  void Start();

  enum TickResult { TICK_DONE, TICK_NESTED, TICK_END_OF_DAY, TICK_STOPPED };
  // The timer's message: renews the watchdog stamp, then the tick.
  TickResult OnTimer();
  TickResult OnTimerTick();

  // Runs each entry of the current minute not run yet; whether any ran.
  bool RunDueEntries();
  void RunTask(int code);
  void RunTerminalFunction(int terminalCode, int fct, int dest);
  // On the first of a month the archiving (when switched on), then the
  // schedule of today.
  void RunDailyMaintenance();
  void ClearSchedule() { m_schedule.clear(); }
  const std::vector<ScheduleEntry>& Schedule() const { return m_schedule; }

private:
  void AddScheduleEntry(const QDateTime& moment, int code);
  void BuildSchedule(const QDate& day);
  void RecalculateEveryone();
  void StartOnlineMode();
  QString JournalStamp() const;

  IClock& m_clock;
  std::vector<ScheduleEntry> m_schedule;
  bool m_bUseList2 = false;
  bool m_bInTick = false;
  QDate m_scheduleDay; // the day the schedule was built for
};
