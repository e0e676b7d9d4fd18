#pragma once
// The stored time tasks (table TimeTask): one row per task, found by its
// two-digit number (Code). A task runs one function at fixed minutes of the
// weekdays it marks; the editor and the scheduler both read and write the
// rows through here. Widget-free.

#include "common/data/Database.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The functions of a task (Fct), in the order of the editor's combo.
enum TimeTaskFunction : int {
  TT_READ_BOOKINGS = 0,
  TT_SEND_RESULTS = 1,
  TT_READ_AND_SEND = 2,
  TT_SEND_TIME = 3,
  TT_ONLINE = 4,
  TT_SEND_SCREENS = 5,
  TT_MASTER_CARDS = 6,
  TT_NAMES = 7,
  TT_RECALC_ALL = 8,
  TT_STATISTIC = 9,
  TT_SEND_JOB_TASKS = 10,
  TT_READ_AND_JOB_TASKS = 11,
  TT_IMPORT = 12,
};

// The functions that take a path (Dest) and file fields instead of terminals.
bool IsFileTask(int fct);

struct CTimeTask {
  int recNo = -1; // rec_num; -1 for a task not stored yet
  int code = 0;
  QString name;
  int fct = 0;
  QString terminals;  // codes as "%3d" groups
  QString terminals2; // codes as "%d#" entries
  int time = 0;       // minutes of the day
  int timeTo = 0;
  int interval = 0;
  QString dest; // a path with '/' for file tasks, else "0" or "1" (run only in the communication client)
  QString dow;  // '1' or '0' per weekday, Monday first
  QString filename;
  QString fromdate;
  QString todate;
  QString statistic;
  QString sgroup;

  bool RunsOn(const QDate& day) const; // a position beyond Dow counts as '0'
  // The terminal codes in stored order: from terminals2 when useList2,
  // else from the three-character groups. Codes that read as 0 are left out.
  std::vector<int> TerminalCodes(bool useList2) const;
  // Sets both terminal texts from the codes; Terminals keeps the first 20
  // (its width), terminals2 all of them.
  void SetTerminalCodes(const std::vector<int>& codes);
};

// Opens TimeTask, creating it with all its columns when it is missing.
bool EnsureTimeTaskTable(CDatabase& database = theDatabase);
// Every task in Code order, read with one statement; empty without a table.
std::vector<CTimeTask> LoadTimeTasks(CDatabase& database = theDatabase);
std::optional<CTimeTask> LoadTimeTask(int code, CDatabase& database = theDatabase);

enum TaskSaveResult : int { TASK_REFUSED = -1, TASK_APPENDED = 0, TASK_UPDATED = 1 };
// Writes the task whole in one statement, in a transaction that first locks
// the rows of its number: a stored task (recNo > 0) is updated in its own
// row, a new one appended. A number that another row holds is refused. On
// refusal or failure error says why.
int SaveTimeTask(CTimeTask& task, QString* error, CDatabase& database = theDatabase);
bool DeleteTimeTask(int code, CDatabase& database = theDatabase);
