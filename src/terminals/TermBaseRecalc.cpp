// The recalculation queue of a terminal function: the CalcTA rows entered
// with the bookings, worked off once per person at the end of a read.

#include "terminals/TermBase.h"

#include "common/data/CalcQueue.h"
#include "common/format/DateUtil.h"
#include "platform/Signals.h"
#include "terminals/CalcEngine.h"
#include "terminals/TermCommLink.h"
#include "terminals/TermClock.h"

#include <QHash>

namespace {
// A queued person: the period its rows cover and the rows that queued it.
struct CQueuedPerson {
  QString person;
  QString from;
  QString to;
  std::vector<int> recNos;
};

// The queue by person, in the order the persons were first queued. A row's
// period reaches from its date to its last day (the date itself when it has
// none) or today, whichever is later; a person's period covers its rows'.
std::vector<CQueuedPerson> QueuedPersons(const QString& today)
{
  std::vector<CQueuedPerson> persons;
  QHash<QString, size_t> indexOfPerson;
  for (const CQueuedCalc& row : ReadCalcQueue()) {
    if (!indexOfPerson.contains(row.person)) {
      indexOfPerson.insert(row.person, persons.size());
      persons.push_back({row.person, row.date, today, {}});
    }
    CQueuedPerson* person = &persons[indexOfPerson.value(row.person)];
    person->from = std::min(person->from, row.date);
    person->to = std::max(person->to, row.to.isEmpty() ? row.date : row.to);
    person->recNos.insert(person->recNos.end(), row.recNos.begin(), row.recNos.end());
  }
  return persons;
}

// The line of a person not calculated, and why.
QString StaysQueued(const QString& person, const QString& reason)
{
  return StaysQueuedLine(person, reason) + QLatin1Char('\n');
}

// A run made in this process, with the engine's words when it was not stored.
CCalcOutcome InProcess(ITermCalcEngine& engine, const CCalcRun& run)
{
  const int result = engine.Calc(run.from, run.to, run.person);
  return {result, {}, engine.NotStoredReason()};
}

QString CancelledWithQueued(size_t persons)
{
  return persons == 1 ? QStringLiteral("Berechnung abgebrochen, 1 Person bleibt vorgemerkt.\n")
                      : QStringLiteral("Berechnung abgebrochen, %1 Personen bleiben vorgemerkt.\n").arg(persons);
}
} // namespace

bool CTermBase::QueueRecalc(const QString& person, const QString& date)
{
  QueuedRecalc = true;
  return EnterCalcQueue(person, date);
}

void CTermBase::RunQueuedRecalc(QString& lastPerson, int flag)
{
  lastPerson.clear();
  const std::unique_ptr<ITermCalcEngine> engine = MakeCalcEngine();
  if (!engine)
    return;
  const std::vector<CQueuedPerson> queue = QueuedPersons(m_pClock->Today());
  std::vector<CCalcRun> runs;
  for (const CQueuedPerson& queued : queue) {
    runs.push_back({queued.person, queued.from, queued.to});
    if (flag == 0)
      PrevDay(runs.back().from);
  }
  // A user waiting in the dialog has many persons spread over the workers;
  // the time tasks and background modes work the queue off here.
  const std::vector<CCalcOutcome> outcomes = CommDlg ? engine->CalcInWorkers(runs, *CommDlg)
                                                     : std::vector<CCalcOutcome>();
  size_t cancelled = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (outcomes.empty() && StopRequested()) {
      cancelled = runs.size() - i;
      break;
    }
    const CCalcOutcome outcome =
        outcomes.empty() ? InProcess(*engine, runs[i]) : outcomes[i];
    // A run not made keeps its rows for the next one.
    if (!outcome.result) {
      if (outcome.notMade.isEmpty())
        ++cancelled;
      else
        WriteLog(JournalStamp() + StaysQueued(runs[i].person, outcome.notMade));
      continue;
    }
    lastPerson = runs[i].person;
    if (CalcEndsQueueRow(*outcome.result))
      DropFromCalcQueue(queue[i].recNos);
    else
      WriteLog(JournalStamp() + StaysQueued(runs[i].person, CalcFailureReason(outcome)));
  }
  // The persons a cancel left need no line each.
  if (cancelled > 0)
    WriteLog(JournalStamp() + CancelledWithQueued(cancelled));
}
