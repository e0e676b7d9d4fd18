// The running balance lives only in the day rows: finding it at a date,
// settling it against the time group's limits, and the accounts that keep
// their value from day to day until a reset of their level.
#include "calc/TimeCalc.h"

#include "calc/RowValues.h"
#include "common/data/DayBalance.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"

namespace {
constexpr int kCounts = 40;
constexpr int kTimes = 50;

// Without a StartCyc the walk ends before the oldest day-result month that
// exists; without any it ends at once, at the date itself.
QString OldestMonthFloor(const QString& date)
{
  CDbTable tables;
  if (!tables.Query(QStringLiteral("SELECT MIN(table_name) FROM information_schema.tables WHERE "
                                   "table_schema=DATABASE() AND table_name REGEXP '^ct[0-9]{6}$'"),
                    false)
      || tables.NotFound())
    return date;
  const QString oldest = tables.GetFieldValue(0);
  // MIN over no matching table still yields a row, holding NULL, so the empty value needs its own
  // check.
  if (oldest.isEmpty())
    return date;
  // ct202301 gives 20230101 and, one day back, the floor 20221231, so January 2023 itself is still
  // searched.
  QString floor = oldest.mid(2, 6) + QStringLiteral("01");
  PrevDay(floor);
  return floor;
}
} // namespace

void CTimeCalc::LoadCarriedAccounts()
{
  m_carriedAccounts.clear();
  CDbTable& rows =
      m_cache.QueryRows(QStringLiteral("Cntnames"), QStringLiteral("select * from cntnames order by rec_num"));
  if (!rows.QueryRan())
    return;
  for (bool row = !rows.NotFound(); row; row = rows.Next()) {
    CCarriedAccount account;
    account.index = FieldInt(rows, QStringLiteral("code")) - 1;
    account.timeFlag = rows.GetField(QStringLiteral("type")).startsWith(QLatin1Char('T')) ? 1 : 0;
    account.resetLevel = FieldInt(rows, QStringLiteral("cnttype"));
    account.maximum = FieldInt(rows, QStringLiteral("maxvalue"));
    // An account outside the record's arrays cannot be carried.
    const int size = account.timeFlag ? kTimes : kCounts;
    if (account.resetLevel > 0 && account.index >= 0 && account.index < size)
      m_carriedAccounts.push_back(account);
  }
}

// A higher level includes the lower ones: level 2 clears the accounts of levels 1 and 2, level 3
// those of level 3 as well. The values are cleared in m_dayRecord, not in the list.
void CTimeCalc::ResetCarriedAccounts(int level)
{
  for (const CCarriedAccount& account : m_carriedAccounts) {
    if (account.resetLevel > level)
      continue;
    if (account.timeFlag)
      m_dayRecord.Time[account.index] = 0;
    else
      m_dayRecord.Count[account.index] = 0.0;
  }
}

// The newest row of the date's month on or before the date with a valid
// balance: its values become the carried ones.
bool CTimeCalc::ReadLastValidRow(const QString& cardNr, QString& date, int& balance)
{
  // Rows holding kNoBalance, such as those PlanVacationDay writes, are passed over. When no row is
  // found, date and balance stay as they were, which lets GetSaldo go on from the same month.
  CDbTable row;
  if (!IsPlainInteger(cardNr) || !row.Open(MonthTableName(QStringLiteral("ct"), date))
      || !row.Query(QStringLiteral("select * from ") + row.TableName() + QStringLiteral(" where saldo <> ")
                        + QString::number(kNoBalance) + QStringLiteral(" and ")
                        + PersonKeyEquals(QStringLiteral("cardnr"), cardNr) + QStringLiteral(" and datum <=")
                        + SqlLiteral(date) + QStringLiteral(" order by datum DESC"),
                    true)
      || row.NotFound())
    return false;
  balance = FieldInt(row, QStringLiteral("saldo"));
  date = row.GetField(QStringLiteral("datum"));
  m_carried.cappingSum = FieldInt(row, QStringLiteral("hard6"));
  m_carried.raisingSum = FieldInt(row, QStringLiteral("hard7"));
  m_carried.savedTimeSum = FieldInt(row, QStringLiteral("hard8"));
  m_day.previousCode = FieldInt(row, QStringLiteral("hard9"));
  m_carried.previousDayEnd = FieldInt(row, QStringLiteral("hard11"));
  for (const CCarriedAccount& account : m_carriedAccounts) {
    const QString column = (account.timeFlag ? QStringLiteral("time%1") : QStringLiteral("count%1")).arg(account.index + 1);
    if (account.timeFlag)
      m_dayRecord.Time[account.index] = FieldInt(row, column);
    else
      m_dayRecord.Count[account.index] = row.GetField(column).toDouble();
  }
  return true;
}

// Walks back month by month until a row with a valid balance turns up. With flag 0 the balance
// before the date is wanted: for 20240315 the search starts at 20240314, and a row of 20240312
// returns 20240313 in date, the day after the one the balance belongs to. With another flag date
// becomes the row's own day.
int CTimeCalc::GetSaldo(const QString& cardNr, QString& date, int flag)
{
  QString day = date;
  if (day.size() != 8 || !IsAllDigits(day))
    return 0;
  if (flag == 0)
    PrevDay(day);
  // Cleared first so that a search that ends at the floor leaves no account values of an earlier
  // calculation behind.
  ResetDayAccounts(m_dayRecord, Carried::Clear);
  const QString floor = m_person.StartCyc.isEmpty() ? OldestMonthFloor(day) : m_person.StartCyc;
  int balance = 0;
  while (!ReadLastValidRow(cardNr, day, balance)) {
    const QString first = day.left(6) + QStringLiteral("01");
    // Eight-digit dates compare as text in calendar order. At the floor the search ends with a
    // balance of 0.
    if (first <= floor) {
      day = floor;
      balance = 0;
      break;
    }
    day = first;
    PrevDay(day);
  }
  if (flag == 0)
    NextDay(day);
  date = day;
  return balance;
}

int CTimeCalc::GetSaldoToday(const QString& cardNr)
{
  QString today = GetToday();
  // The same day a month back; it may name a day the month lacks.
  QString floor = today.left(6) + QStringLiteral("01");
  PrevDay(floor);
  // This replaces the person's StartCyc beyond the call. The floor lies in the previous month, so
  // at most this month and the last are searched; 20240331 gives 20240231, which still compares
  // correctly as text.
  m_person.StartCyc = floor.left(6) + today.right(2);
  return GetSaldo(cardNr, today, 0);
}

bool CTimeCalc::IsSettlementDay(const QString& date, bool monthStart) const
{
  const int month = LeadingInt(QStringView(date).mid(4, 2));
  const int day = LeadingInt(QStringView(date).mid(6, 2));
  switch (m_timeGroup.CalcType) {
  case 1:
    // Quarters begin in months 1, 4, 7 and 10, which leave 1 when divided by 3.
    return monthStart && month % 3 == 1;
  case 2:
    return monthStart && (month == 1 || month == 7);
  case 3:
    return monthStart && month == 1;
  case 4:
    return false;
  default: {
    const int settlementDay = m_timeGroup.endCalc;
    // A late day may be missing from a month, so the month start counts too: with 30, February is
    // settled on 1 March.
    if (settlementDay == 1 || settlementDay >= 28)
      return monthStart || day == settlementDay;
    return day == settlementDay;
  }
  }
}

int CTimeCalc::Settle(int balance, const QString& date)
{
  const bool monthStart = date.mid(6, 2) == QLatin1String("01");
  // The account resets come before the flex check, so they also happen for groups without flex.
  if (monthStart) {
    ResetCarriedAccounts(2);
    if (date.mid(4, 2) == QLatin1String("01"))
      ResetCarriedAccounts(3);
  }
  if (!m_timeGroup.flex || !IsSettlementDay(date, monthStart))
    return balance;
  // What is lifted to the minimum is recorded as raising: with SaldoMin -600 a balance of -750
  // becomes -600 and raisingSum grows by 150. Capping mirrors this at SaldoMax.
  if (balance < m_timeGroup.SaldoMin) {
    m_carried.raisingSum += static_cast<int>(m_timeGroup.SaldoMin - balance);
    balance = static_cast<int>(m_timeGroup.SaldoMin);
  }
  if (balance > m_timeGroup.SaldoMax) {
    m_carried.cappingSum += static_cast<int>(balance - m_timeGroup.SaldoMax);
    balance = static_cast<int>(m_timeGroup.SaldoMax);
  }
  return balance;
}
