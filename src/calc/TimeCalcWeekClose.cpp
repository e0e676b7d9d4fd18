// The week close on a Sunday: the period plan's weekly sum rules move the
// week's actual time above their thresholds into time accounts, checked
// tiers also out of the running balance, and the period-plan formulas run on
// the week's sums. Everything reaches the Sunday's day record; its final
// write stores it.
#include "calc/TimeCalc.h"

#include "calc/RowValues.h"
#include "common/data/TableCatalog.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"

namespace {
constexpr int kTiers = 5;
constexpr int kWeekTarget = -100; // a threshold that stands for the week's target
constexpr int kCounts = 40;
constexpr int kTimes = 50;

// Ist and Soll of the week's stored rows into the week; counts and times of
// Monday to Saturday into the stored part (the Sunday's come with the day
// record). A missing month table counts as rows that are missing.
void SumWeekRows(const QString& sunday, const QString& card, CDayResult& week, CDayResult& stored)
{
  QString day = sunday;
  AddDays(day, -6);
  CDbTable rows;
  bool open = rows.Open(MonthTableName(QStringLiteral("ct"), day));
  for (int i = 0; i < 7; ++i) {
    if (open && rows.SeekKey(card, day)) {
      week.Ist += FieldInt(rows, QStringLiteral("Ist"));
      week.Soll += FieldInt(rows, QStringLiteral("Soll"));
      if (day != sunday)
        AddRowAccounts(rows, stored);
    }
    if (NextDay(day) && i < 6)
      open = rows.Open(MonthTableName(QStringLiteral("ct"), day));
  }
}
} // namespace

int CTimeCalc::CloseWeek(const QString& sunday, const QString& card)
{
  CDayResult week;
  CDayResult stored;
  ResetDayAccounts(week, Carried::Clear);
  ResetDayAccounts(stored, Carried::Clear);
  int checkedMinutes = 0;
  const std::array<CSumRule, 5>& sums = m_periodPlan.sums;
  const bool summed = sums[0].threshold > 0 || sums[0].threshold == kWeekTarget;
  if (summed && sunday.size() == 8 && IsAllDigits(sunday)) {
    SumWeekRows(sunday, card, week, stored);
    std::array<int, kTiers> thresholds{};
    for (int i = 0; i < kTiers; ++i)
      thresholds[i] = sums[i].threshold == kWeekTarget ? week.Soll : sums[i].threshold;
    checkedMinutes = PostSumTiers(&m_dayRecord, week.Ist, thresholds, sums, SumTierKind::Week);
  }

  for (int n = 0; n < kCounts; ++n)
    week.Count[n] = stored.Count[n] + m_dayRecord.Count[n];
  for (int n = 0; n < kTimes; ++n)
    week.Time[n] = stored.Time[n] + m_dayRecord.Time[n];
  // SBL and GBA read the same running balance here as in the day-plan formulas.
  week.Saldo = m_dayRecord.Saldo;
  week.DSaldo = m_dayRecord.Saldo - checkedMinutes;

  RunFormulaSet(m_periodPlan.formulas, sunday, &week, 1);

  for (int n = 0; n < kCounts; ++n)
    m_dayRecord.Count[n] = week.Count[n] - stored.Count[n];
  for (int n = 0; n < kTimes; ++n)
    m_dayRecord.Time[n] = week.Time[n] - stored.Time[n];
  m_dayRecord.Saldo = week.DSaldo;
  return summed ? 1 : 0;
}
