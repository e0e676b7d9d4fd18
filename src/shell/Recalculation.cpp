#include "shell/Recalculation.h"

#include "calc/CalcProgress.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "platform/Journal.h"
#include "platform/Signals.h"
#include "common/data/CalcQueue.h"

namespace {
// The person's row of the day in its month table.
bool SeekDayRow(CDbTable& table, const QString& person, const QString& day)
{
  return table.Open(QStringLiteral("ct") + day.left(6)) && table.SetIndex(QStringLiteral("TCardDateD"))
         && table.SeekKey(person, day);
}
} // namespace

void ProcessCalcQueue()
{
  CTimeCalc calc;
  // The rows read now are worked off; rows added meanwhile wait for the next tick.
  for (const CQueuedCalc& row : ReadCalcQueue()) {
    if (StopRequested())
      return;
    QString from = row.date;
    const QString to = row.to.isEmpty() ? from : row.to;
    if (from == to && g_bBackgroundMode)
      PrevDay(from);
    const int result = calc.Calc(from, to, row.person);
    if (CalcEndsQueueRow(result))
      DropFromCalcQueue({row.recNo});
    else
      WriteJournalLine(QStringLiteral("Recalculation of person %1 from the queue failed (%2); the row stays queued.")
                           .arg(row.person)
                           .arg(result));
  }
}

void RecalculatePersons(CTimeCalc& calc, const std::vector<PersonEntry>& persons, const QString& from,
                        const QString& to)
{
  for (const PersonEntry& person : persons) {
    if (StopRequested() || (calc.Progress() && calc.Progress()->IsCancelled()))
      return;
    calc.Calc(from, to, person.fileNr);
  }
}

void RebuildBalances(const std::vector<PersonEntry>& persons, const QString& from, const QString& to)
{
  for (const PersonEntry& person : persons) {
    CDbTable day;
    int balance = SeekDayRow(day, person.fileNr, from) ? LeadingInt(day.GetField(QStringLiteral("Saldo"))) : 0;
    QString date = from;
    for (NextDay(date); date <= to; NextDay(date)) {
      if (!SeekDayRow(day, person.fileNr, date))
        continue;
      balance += LeadingInt(day.GetField(QStringLiteral("DSaldo")));
      day.SetFieldDouble(balance, QStringLiteral("Saldo"));
    }
  }
}
