#include "shell/Recalculation.h"

#include "calc/CalcProgress.h"
#include "calc/DayRowStore.h"
#include "calc/RowValues.h"
#include "calc/TimeCalc.h"
#include "common/data/DayBalance.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "platform/Signals.h"
#include "terminals/CalcEngine.h"
#include "common/data/CalcQueue.h"

namespace {
// The person's balances of one month's rows, from the running balance on:
// the first row of each day after from up to to. False when the rows could
// not be read; a month without a table adds nothing.
bool RebuildMonth(CDayRowStore& store, const QString& person, const QString& month, const QString& from,
                  const QString& to, int& balance)
{
  const QString table = QStringLiteral("ct") + month;
  if (!theDatabase.DescribeTable(table))
    return true;
  CDayRowStore::Table* rows =
      store.Rows(table, PersonKeyEquals(QStringLiteral("cardnr"), person), QStringLiteral("datum,correction,rec_num"));
  if (!rows)
    return false;
  QString date = month + QStringLiteral("01");
  for (; date.left(6) == month && date <= to; NextDay(date)) {
    CDayRowStore::Row* row = rows->First(date);
    // A day not calculated yet keeps its mark and adds nothing, as a day without a row.
    if (!row || date < from || !HasBalance(rows->FieldInt(*row, QStringLiteral("Saldo"))))
      continue;
    if (date == from)
      balance = rows->FieldInt(*row, QStringLiteral("Saldo"));
    else
      rows->Update(*row, {{QStringLiteral("Saldo"), balance += rows->FieldInt(*row, QStringLiteral("DSaldo"))}});
  }
  return true;
}
} // namespace

bool RebuildPersonBalances(const QString& person, const QString& from, const QString& to, ICalcProgress* progress)
{
  return RunInTransaction([&] {
    CDayRowStore store;
    int balance = 0;
    for (QString month = from.left(6); month <= to.left(6); month = FirstDayOfNextMonth(month).left(6)) {
      if (!RebuildMonth(store, person, month, from, to, balance))
        return false;
      if (progress) {
        const QString last = std::min(month + QString::number(DaysInMonthOfDate(month + QStringLiteral("01"))), to);
        progress->SetDaysDone(CTimeCalc::DaysBetween(from, last) + 1);
      }
    }
    store.SendHeldWrites();
    return !store.Failed();
  });
}

void TellBalancesNotStored(const QString& name, const QString& person)
{
  ShowMessage(QStringLiteral("Die Salden von %1 (%2) konnten nicht gespeichert werden.").arg(name, person),
              MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
}

void ProcessCalcQueue()
{
  // The rows read now are worked off; rows added meanwhile wait for the next tick.
  const std::vector<CQueuedCalc> queue = ReadCalcQueue();
  if (queue.empty()) // the time tasks look every 30 seconds: one statement then
    return;
  CTimeCalc calc;
  for (const CQueuedCalc& row : queue) {
    if (StopRequested())
      return;
    QString from = row.date;
    const QString to = row.to.isEmpty() ? from : row.to;
    if (from == to && g_bBackgroundMode)
      PrevDay(from);
    const int result = calc.Calc(from, to, row.person);
    if (CalcEndsQueueRow(result))
      DropFromCalcQueue(row.recNos);
    else
      WriteJournalLine(StaysQueuedLine(row.person, CalcFailureReason({result, {}, calc.NotStoredReason()})));
  }
}

bool RecalculatePersons(CTimeCalc& calc, const std::vector<PersonEntry>& persons, const QString& from,
                        const QString& to)
{
  // After a run that could not be stored the next ones would fail alike.
  for (const PersonEntry& person : persons) {
    if (StopRequested() || (calc.Progress() && calc.Progress()->IsCancelled()))
      return true;
    if (calc.Calc(from, to, person.fileNr) == CTimeCalc::kNotStored)
      return false;
  }
  return true;
}

bool RebuildBalances(const std::vector<PersonEntry>& persons, const QString& from, const QString& to,
                     ICalcProgress* progress)
{
  for (const PersonEntry& person : persons) {
    if (progress && progress->IsCancelled())
      break;
    if (progress)
      progress->Begin(person.name,
                      QStringLiteral("vom: ") + DateToDisplay(from) + QStringLiteral(" bis: ") + DateToDisplay(to),
                      CTimeCalc::DaysBetween(from, to) + 1);
    const bool stored = RebuildPersonBalances(person.fileNr, from, to, progress);
    if (progress)
      progress->End();
    if (!stored) {
      TellBalancesNotStored(person.name, person.fileNr);
      return false;
    }
  }
  return true;
}
