// The recalculation queue of a terminal function: one entry per person with
// the earliest date of its bookings, worked off once at the end.

#include "terminals/TermBase.h"

#include "common/data/Database.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "terminals/CalcEngine.h"
#include "terminals/TermClock.h"
#include "terminals/TermShell.h"

namespace {
// Enters the pair for the calculation-queue worker unless it is there already.
void EnterCalcQueue(const QString& person, const QString& date)
{
  theDatabase.Execute(QStringLiteral("INSERT INTO calcta (persid, `date`) SELECT ?, ? FROM DUAL WHERE NOT EXISTS "
                                     "(SELECT 1 FROM calcta WHERE persid = ? AND `date` = ?)"),
                      {person, date, person, date});
}
} // namespace

void CTermBase::QueueRecalc(const QString& person, const QString& date)
{
  if (!UpdateQueuedRecalc(person, date))
    RecalcQueue.push_back({person, date});
}

int CTermBase::UpdateQueuedRecalc(const QString& person, const QString& date)
{
  for (CRecalcNode& node : RecalcQueue) {
    if (node.person == person) {
      if (date < node.date)
        node.date = date;
      return 1;
    }
  }
  return 0;
}

void CTermBase::RunQueuedRecalc(QString& lastPerson, int flag)
{
  const std::unique_ptr<ITermCalcEngine> engine = MakeCalcEngine();
  const QString today = m_pClock->Today();
  CDbTable calcQueue;
  const bool enterQueue = TermShell().commClient && OpenOrCreateTable(calcQueue, QStringLiteral("CalcTA"));
  lastPerson.clear();
  for (const CRecalcNode& node : RecalcQueue) {
    if (enterQueue)
      EnterCalcQueue(node.person, node.date);
    QString from = node.date;
    if (flag == 0)
      PrevDay(from);
    if (engine)
      engine->Calc(from, today, node.person);
    lastPerson = node.person;
  }
  RecalcQueue.clear();
}

void CTermBase::ClearRecalcQueue() { RecalcQueue.clear(); }
