// The re-chaining of later days: after a recalculated period the new running
// balance and carried sums go forward through the stored day rows, each day
// settled again from its stored day balance, until the stored values agree
// with the carried ones. Only a month's last day is evaluated again, since
// its month close works on what the evaluation writes.
#include "calc/TimeCalc.h"

#include "calc/RowValues.h"
#include "common/data/TableCatalog.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"

namespace {
bool OpenDayRows(CDbTable& rows, const QString& date)
{
  return rows.Open(MonthTableName(QStringLiteral("ct"), date)) && rows.SetIndex(QStringLiteral("TCardDateD"));
}

bool IsLastDayOfMonth(const QString& date)
{
  QString next = date;
  return NextDay(next) != 0;
}

// The balance correction entered for the person's day; 0 without one.
int CorrectedBalance(const QString& card, const QString& date)
{
  CDbTable row;
  if (!row.Query(QStringLiteral("select Saldo from countcorr where ") + PersonKeyEquals(QStringLiteral("cardnr"), card)
                     + QStringLiteral(" and datum=") + SqlLiteral(date),
                 true)
      || row.NotFound())
    return 0;
  return FieldInt(row, QStringLiteral("Saldo"));
}
} // namespace

// What the walk last read from a row that it settled without evaluating it.
struct CTimeCalc::StoredChainValues {
  bool read = false;
  int capping = 0;
  int raising = 0;
  int savedTime = 0;
  int balance = 0;
};

int CTimeCalc::ReevaluateStoredDay(const QString& card, const QString& date, int balance)
{
  ResetDayAccounts(m_dayRecord, Carried::Keep);
  m_dayRecord.Saldo = balance;
  // Cleared before the absences are listed: a day-plan absence decides the day.
  m_day.code = m_day.previousCode = m_day.nextCode = -1;
  // The caller listed the absences of its own period, which ends before this day.
  std::vector<CAbsenceEntry> callers = std::move(m_absences);
  LoadAbsences(card, date, date);
  EvalAbsences(m_dayRecord, date, 0);
  m_absences = std::move(callers);
  EvaluateDay(date, card);
  m_dayRecord.DSaldo = m_dayRecord.Ist - m_dayRecord.deduction - m_dayRecord.Soll;
  // The evaluation added the day's balance correction to the record's balance.
  m_dayRecord.Saldo += m_dayRecord.DSaldo;
  WriteDayResult(&m_dayRecord, date, 1);
  return m_dayRecord.Saldo;
}

int CTimeCalc::SettleStoredDay(CDbTable& row, const QString& card, const QString& date, int balance,
                               StoredChainValues& stored)
{
  m_carried.savedTimeSum = FieldInt(row, QStringLiteral("Hard8")) + m_nSavedTimeCorrection;
  balance = Settle(balance, date) + FieldInt(row, QStringLiteral("DSaldo"));
  stored.read = true;
  stored.balance = FieldInt(row, QStringLiteral("Saldo"));
  stored.raising = FieldInt(row, QStringLiteral("Hard7"));
  stored.capping = FieldInt(row, QStringLiteral("Hard6"));
  stored.savedTime = FieldInt(row, QStringLiteral("Hard8"));
  return balance + CorrectedBalance(card, date);
}

void CTimeCalc::ChainLaterDays(const QString& card, const QString& firstDay, int balance, const QString& lastDay)
{
  const QString last = lastDay.isEmpty() ? GetToday() : lastDay;
  QString day = firstDay;
  CDbTable rows;
  // A run that ended today has no later day to walk: its month's table is
  // not asked for (after a month's last day it would not exist yet).
  if (day > last || !IsPlainInteger(card) || day.size() != 8 || !IsAllDigits(day) || !OpenDayRows(rows, day))
    return;
  StoredChainValues stored;
  bool agreed = false;
  while (day <= last && !agreed) {
    if (rows.SeekKey(card, day)) {
      balance = IsLastDayOfMonth(day) ? ReevaluateStoredDay(card, day, balance)
                                      : SettleStoredDay(rows, card, day, balance, stored);
      rows.UpdateRow({{QStringLiteral("Hard6"), QString::number(m_carried.cappingSum)},
                      {QStringLiteral("Hard7"), QString::number(m_carried.raisingSum)},
                      {QStringLiteral("Hard8"), QString::number(m_carried.savedTimeSum)},
                      {QStringLiteral("Saldo"), QString::number(balance)}});
      // Only values read from a row can agree: the zeros before the first say nothing.
      agreed = stored.read && m_carried.cappingSum == stored.capping && m_carried.raisingSum == stored.raising
               && m_carried.savedTimeSum == stored.savedTime && balance == stored.balance;
    }
    if (NextDay(day)) {
      QString monthEnd = day;
      PrevDay(monthEnd);
      m_dayRecord.Saldo = balance;
      CloseMonth(card, monthEnd);
      // The month rules may take checked minutes out of the balance.
      balance = m_dayRecord.Saldo;
      if (agreed || day > last || !OpenDayRows(rows, day))
        return;
    }
  }
}
