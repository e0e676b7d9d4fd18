// The month end of a time group: the five sum tiers of the month's actual
// time and the time-group formulas, applied to the month's sums and written
// as changes into the row of the month's last day; checked minutes come
// out of that day's balance and are kept in its Hard10.
#include "calc/TimeCalc.h"

#include "calc/RowValues.h"
#include "common/format/DateUtil.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <algorithm>
#include <array>

namespace {
constexpr int kCounts = 40;
constexpr int kTimes = 50;
constexpr int kTiers = 5;
constexpr int kNoLimit = 99999;

// This month's thresholds: a first threshold of 0 stands for the month's
// target when the second is set; when both are 0 the second does.
std::array<int, kTiers> MonthThresholds(const std::array<CSumRule, 5>& sums, int target)
{
  std::array<int, kTiers> thresholds{};
  for (int i = 0; i < kTiers; ++i)
    thresholds[i] = sums[i].threshold;
  if (thresholds[0] == 0) {
    if (thresholds[1] != 0)
      thresholds[0] = target;
    else
      thresholds[1] = target;
  }
  return thresholds;
}
} // namespace

int CTimeCalc::PostSumTiers(CDayResult* record, int actual, const std::array<int, 5>& thresholds,
                            const std::array<CSumRule, 5>& sums, SumTierKind kind)
{
  static const QString noCounts(40, QLatin1Char(' '));
  int checkedMinutes = 0;
  for (int i = 0; i < kTiers; ++i) {
    if (actual <= thresholds[i])
      continue;
    const int limit = i < kTiers - 1 && thresholds[i + 1] > thresholds[i] ? thresholds[i + 1] - thresholds[i] : kNoLimit;
    const int minutes = std::min(actual - thresholds[i], limit);
    const bool week = kind == SumTierKind::Week;
    PostAccounts(record, minutes, noCounts, sums[i].text, QString(), week);
    const QChar flag = sums[i].flag.isEmpty() ? QChar() : sums[i].flag[0];
    const bool checked = week ? flag >= QLatin1Char('1') && flag <= QLatin1Char('9') : flag == QLatin1Char('1');
    if (checked)
      checkedMinutes += minutes;
  }
  return checkedMinutes;
}

void CTimeCalc::WriteMonthEnd(const CDayResult& month, const QString& yearMonth)
{
  if (month.Ist <= 0 || yearMonth.size() != 6 || !IsAllDigits(yearMonth) || !IsPlainInteger(month.cardNr))
    return;
  const QString lastDay = yearMonth + QString::asprintf("%02d", DaysInMonthOfDate(yearMonth + QStringLiteral("01")));
  CDbTable table;
  std::optional<CDayRowStore> own;
  CDayRowStore::Table* rows =
      table.Open(QStringLiteral("ct") + yearMonth) ? DayResultRows(own, table.TableName(), month.cardNr) : nullptr;
  CDayRowStore::Row* row = rows ? rows->First(lastDay) : nullptr;
  if (!row)
    return;

  CDayResult local;
  local.cardNr = month.cardNr;
  local.Hard[5] = month.Hard[5];
  local.Ist = month.Ist;
  local.Soll = month.Soll;
  local.DSaldo = local.Saldo = month.Saldo;
  local.Count = month.Count;
  local.Time = month.Time;

  const std::array<int, kTiers> thresholds = MonthThresholds(m_timeGroup.sums, month.Soll);
  const int checkedMinutes = PostSumTiers(&local, month.Ist, thresholds, m_timeGroup.sums, SumTierKind::Month);

  const int savedBefore = m_carried.savedTimeSum;
  const int balanceBefore = local.DSaldo;
  RunFormulaSet(m_timeGroup.formulas, lastDay, &local, 2);
  m_dayRecord.Hard[5] = local.Hard[5];
  m_nSavedTimeCorrection += m_carried.savedTimeSum - savedBefore;
  local.Hard[7] = m_dayRecord.Hard[7] = m_carried.savedTimeSum;
  m_dayRecord.Saldo += local.DSaldo - balanceBefore;

  FieldValues values;
  for (int n = 0; n < kTimes; ++n)
    if (local.Time[n] != month.Time[n]) {
      const QString& column = TimeColumn(n + 1);
      values.emplace_back(column, QString::number(rows->FieldInt(*row, column) + local.Time[n] - month.Time[n]));
    }
  for (int n = 0; n < kCounts; ++n)
    if (local.Count[n] != month.Count[n]) {
      const QString& column = CountColumn(n + 1);
      values.emplace_back(column, CountText(rows->FieldDouble(*row, column) + local.Count[n] - month.Count[n]));
    }
  int balance = local.Saldo;
  const int difference = rows->FieldInt(*row, QStringLiteral("Hard10")) - checkedMinutes;
  if (difference != 0) {
    balance = rows->FieldInt(*row, QStringLiteral("Saldo")) + difference;
    values.emplace_back(QStringLiteral("Hard10"), QString::number(difference < 0 ? -difference : 0));
    m_dayRecord.Saldo += difference;
  }
  values.emplace_back(QStringLiteral("Saldo"), QString::number(balance));
  values.emplace_back(QStringLiteral("Hard6"), OneDecimalText(local.Hard[5]));
  values.emplace_back(QStringLiteral("Hard8"), OneDecimalText(local.Hard[7]));
  // One statement: the row never holds half of the month end.
  rows->Update(*row, values);
}
