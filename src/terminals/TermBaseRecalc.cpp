// The recalculation queue of a terminal function: the CalcTA rows entered
// with the bookings, worked off once per person at the end of a read.

#include "terminals/TermBase.h"

#include "common/data/CalcQueue.h"
#include "common/format/DateUtil.h"
#include "platform/Signals.h"
#include "terminals/CalcEngine.h"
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
  const QString today = m_pClock->Today();
  for (const CQueuedPerson& queued : QueuedPersons(today)) {
    if (StopRequested())
      return;
    QString from = queued.from;
    if (flag == 0)
      PrevDay(from);
    const int result = engine->Calc(from, queued.to, queued.person);
    lastPerson = queued.person;
    if (CalcEndsQueueRow(result))
      DropFromCalcQueue(queued.recNos);
    else
      WriteLog(JournalStamp() + QStringLiteral("Berechnung Personal-Nr. %1 fehlgeschlagen (%2), bleibt vorgemerkt.\n")
                                    .arg(queued.person)
                                    .arg(result));
  }
}
