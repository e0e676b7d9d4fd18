#pragma once
// The recalculation queue CalcTA, shared by every process on the database:
// a terminal function enters a (person, date) pair in the transaction that
// stores the booking, so a queued day survives a crash; a worker recalculates
// from the table and deletes a row only once its person was recalculated or
// the engine refused the row's input. Every booking enters a row of its own,
// even when its day is queued already: a worker deletes only the rows it read
// before it read the bookings, so a booking stored while it runs leaves its
// row for the next run.

#include <QString>
#include <utility>
#include <vector>

// The queued rows of one person and period.
struct CQueuedCalc {
  std::vector<int> recNos;
  QString person; // FileNr
  QString date;   // YYYYMMDD
  QString to;     // YYYYMMDD, empty: the one day date
};

// Creates CalcTA when missing; call it before a transaction that enters pairs.
bool EnsureCalcQueue();
// Enters the pair; part of the caller's transaction. A last day (to) makes
// the row a period from date to it.
bool EnterCalcQueue(const QString& person, const QString& date, const QString& to = QString());
// Enters the one-day pairs (person, date), each once, in a few statements;
// part of the caller's transaction.
using CalcDays = std::vector<std::pair<QString, QString>>;
bool EnterCalcQueue(const CalcDays& days);
// The same for CalcBDE, the days whose job bookings wait for evaluation
// (one row per person and day).
bool EnterJobDays(const CalcDays& days);
// The rows queued now, those of one person and period together, in the
// order they were first queued; empty when there is no queue.
std::vector<CQueuedCalc> ReadCalcQueue();
// Deletes the rows worked off; rows another worker deleted meanwhile are no error.
bool DropFromCalcQueue(const std::vector<int>& recNos);
// Whether a result of Calc ends a queue row: done, or input the engine
// refuses for good (period after the last day, no such person, nothing left
// to evaluate). Any other failure keeps the row for a later run.
bool CalcEndsQueueRow(int result);
