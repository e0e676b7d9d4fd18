// The recalculation queue of a terminal function: the CalcTA rows entered
// with the bookings, worked off once per person at the end of a read.

#include "terminals/TermBase.h"

#include "common/data/CalcQueue.h"
#include "common/format/DateUtil.h"
#include "platform/Signals.h"
#include "terminals/CalcEngine.h"
#include "terminals/TermClock.h"

namespace {
// A queued person: its earliest date and the rows that queued it.
struct CQueuedPerson {
  QString person;
  QString date;
  std::vector<int> recNos;
};

// The queue by person, in the order the persons were first queued.
std::vector<CQueuedPerson> QueuedPersons()
{
  std::vector<CQueuedPerson> persons;
  for (const CQueuedCalc& row : ReadCalcQueue()) {
    auto person = std::find_if(persons.begin(), persons.end(),
                               [&row](const CQueuedPerson& queued) { return queued.person == row.person; });
    if (person == persons.end())
      person = persons.insert(persons.end(), {row.person, row.date, {}});
    person->date = std::min(person->date, row.date);
    person->recNos.push_back(row.recNo);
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
  for (const CQueuedPerson& queued : QueuedPersons()) {
    if (StopRequested())
      return;
    QString from = queued.date;
    if (flag == 0)
      PrevDay(from);
    const int result = engine->Calc(from, today, queued.person);
    lastPerson = queued.person;
    if (CalcEndsQueueRow(result))
      DropFromCalcQueue(queued.recNos);
    else
      WriteLog(JournalStamp() + QStringLiteral("Berechnung Personal-Nr. %1 fehlgeschlagen (%2), bleibt vorgemerkt.\n")
                                    .arg(queued.person)
                                    .arg(result));
  }
}
