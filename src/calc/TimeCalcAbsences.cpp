// The absences of the period (Absent rows) in the calculation: listed per
// day for the day evaluation to credit, with a day-plan change taking the
// day's plan; or credited into a record at once (the vacation planning).
#include "calc/TimeCalc.h"

#include "calc/RowValues.h"

#include <algorithm>

int CTimeCalc::LoadAbsences(const QString& person, const QString& first, const QString& last)
{
  m_absences.clear();
  CDbTable rows;
  if (!IsPlainInteger(first) || !IsPlainInteger(last)
      || !rows.Query(QStringLiteral("select * from Absent where ") + PersonKeyEquals(QStringLiteral("persid"), person)
                         + QStringLiteral(" AND fromdate <=") + last + QStringLiteral(" AND todate >=") + first
                         + QStringLiteral(" order by rec_num"),
                     true))
    return 0;
  for (bool row = !rows.NotFound(); row; row = rows.Next())
    m_absences.push_back({rows.GetField(QStringLiteral("From")), rows.GetField(QStringLiteral("To")),
                          FieldInt(rows, QStringLiteral("AbsCode")), FieldInt(rows, QStringLiteral("Time"))});
  return m_absences.empty() ? 0 : 1;
}

int CTimeCalc::EvalAbsences(CDayResult& record, const QString& date, int mode)
{
  m_nAbsenceMinutes = -1;
  m_absenceCodes.clear();
  m_absenceMinutes.clear();
  m_nAbsencePriority = -1;
  int result = -1;
  for (const CAbsenceEntry& entry : m_absences) {
    if (!entry.Covers(date))
      continue;
    m_nAbsenceMinutes = entry.Time;
    m_absenceCodes.push_back(static_cast<int16_t>(entry.AbsCode));
    m_absenceMinutes.push_back(static_cast<int16_t>(entry.Time));
    const CFunctionCodeData* code = m_cache.FunctionCode(entry.AbsCode);
    if (!code)
      continue;
    m_nAbsenceHours = code->AbsHours;
    if (mode == 0 && code->Function == 1)
      m_day.code = code->AbsCode;
    if (mode != 0 && (code->AbsValid4 || !m_day.freeDay))
      CreditAbsence(record, entry, *code, result);
    // A day-plan change decides the day; later absences do not count.
    if (code->Function == 1)
      break;
  }
  return result;
}

// One covering absence credited into the record; result takes its code
// when its priority is not below the highest seen.
void CTimeCalc::CreditAbsence(CDayResult& record, const CAbsenceEntry& entry, const CFunctionCodeData& code,
                              int& result)
{
  if (code.Priority >= m_nAbsencePriority) {
    result = entry.AbsCode;
    m_nAbsencePriority = code.Priority;
  }
  const int target = m_day.targetTime;
  const int given = entry.Time > 0 ? entry.Time : 0;
  double days = 0.0;
  int amount = 0;
  bool posted = true;
  switch (code.AbsCalc) {
  case 0:
    amount = target - record.Ist;
    break;
  case 2:
    days = 1.0;
    amount = target;
    record.Ist += amount;
    break;
  case 3:
  case 4:
  case 5:
    days = code.AbsCalc == 4 ? 0.5 : 1.0;
    if (given > 0)
      amount = given;
    else if (code.AbsCalc == 3)
      amount = record.Ist < target ? target - record.Ist : 0;
    else
      amount = code.AbsCalc == 4 ? target / 2 : m_nAbsenceHours;
    amount = TakeFromPools(amount, code);
    record.Ist += amount;
    record.Absent += amount;
    break;
  case 6:
    amount = -m_nAbsenceHours;
    record.Ist -= m_nAbsenceHours;
    break;
  default:
    posted = false;
    break;
  }
  if (posted)
    PostAccounts(&record, amount, code.C_Count, code.T_Count, code.f_count, true);
  if (code.IllStat)
    record.Hard[3] += days;
  if (code.HolStat)
    record.Hard[4] += days;
  record.MC = entry.AbsCode;
}

// A credit drawn from the saved-time sum, then from the capping sum, as
// the code asks; never more than they hold.
int CTimeCalc::TakeFromPools(int amount, const CFunctionCodeData& code)
{
  if (code.FromSave) {
    amount = std::min(amount, m_carried.savedTimeSum);
    m_carried.savedTimeSum -= amount;
  }
  if (code.FromPKapp) {
    amount = std::min(amount, m_carried.cappingSum);
    m_carried.cappingSum -= amount;
  }
  return amount;
}
