#include "shell/Recalculation.h"

#include "common/data/DbTable.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"

namespace {
// The person's row of the day in its month table.
bool SeekDayRow(CDbTable& table, const QString& person, const QString& day)
{
  return table.Open(QStringLiteral("ct") + day.left(6)) && table.SetIndex(QStringLiteral("TCardDateD"))
         && table.SeekKey(person, day);
}
} // namespace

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
