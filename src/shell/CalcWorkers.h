#pragma once
// A recalculation of many persons spread over worker processes: the program
// itself started with "/CALCWORKER", each with a connection of its own.
// The calling process hands out the persons one by one over the worker's
// standard input and reads one result line per person back, so the window
// shows every person done, a cancel stops before the next person, and a run
// that could not be stored, or a worker that ended early, is a failure (that
// a queue run notes and goes on past). Each person is still one engine run:
// one transaction under the person's lock.
//
// The worker's input: the connection string; the run as "today from to
// noBalance lockMode lockValue mode" separated by tabs (today fixed by the
// caller, so every worker ends on the same day even across midnight; mode
// says what is done with each person: 0 calculated, 1 its balances rebuilt,
// 2 its vacation card rebuilt, from and to then years); then one person
// number per line, or "person<TAB>from<TAB>to" for a person with a period of
// its own. Its output: "person<TAB>result" per person, with "<TAB>message"
// after a run that could not be stored when the worker can say why.

#include "common/data/PersonSelector.h"
#include "personnel/VacationCard.h"
#include "terminals/CalcEngine.h"

#include <QString>
#include <vector>

class ICalcProgress;

// The program started as a worker; empty (the default) keeps every
// recalculation in this process. The program sets its own path at start-up.
void SetCalcWorkerProgram(const QString& program);
const QString& CalcWorkerProgram();

// How many workers a run of the persons uses: at most one per core and per
// person, and at most half the connections the server has left.
int CalcWorkerCount(int persons);
// The same for a run the user waits for: 1 (this process) without a worker
// program or for a single person.
int CalcWorkersFor(int persons);

// Each person over the period, in worker processes of the worker program.
// The progress counts persons; a cancel ends the run before the next
// person. False, told to the user, when a person's run could not be stored
// or a worker could not finish its persons.
bool RecalculateInWorkers(const std::vector<PersonEntry>& persons, const QString& from, const QString& to,
                          bool noBalance, int workers, ICalcProgress* progress);

// Each person over its own period, in worker processes: what became of each
// run in order, told to no one. A run that could not be stored stops none of
// the others; a worker that ended early leaves the persons it was sent not
// made, and the persons not handed out yet go to the workers still running.
// A cancel ends the run before the next person.
std::vector<CCalcOutcome> RecalculateRunsInWorkers(const std::vector<CCalcRun>& runs, int workers,
                                                   ICalcProgress* progress);

// RebuildBalances with each person in a worker process: the progress counts
// persons, a cancel ends the run before the next person, and a person whose
// balances could not be stored is told as there.
bool RebuildBalancesInWorkers(const std::vector<PersonEntry>& persons, const QString& from, const QString& to,
                              int workers, ICalcProgress* progress);

// RebuildVacationCard with each person in a worker process, the same result;
// the progress counts persons.
VacationRebuildResult RebuildVacationCardInWorkers(const std::vector<VacationRebuildPerson>& persons,
                                                   const QString& fromYear, const QString& toYear, int workers,
                                                   ICalcProgress* progress);

// The worker's side, on this process's standard input and output: exits
// with 0 when every run it was given was stored.
int RunCalcWorker();
