// Loading one day plan into the engine: the DayProg row with its encodings
// resolved, its break plans and its rounding plan. The later steps of the
// day read only the loaded record.
#include "calc/TimeCalc.h"

#include "calc/RowValues.h"
#include "common/data/DbTable.h"
#include "common/format/TextUtil.h"

int CTimeCalc::LoadDayProg(int code)
{
  CDbTable* table = m_cache.PlanRows(QStringLiteral("DayProg"), QString::number(code));
  if (!table)
    return 0;
  int found = 0;
  if (!table->NotFound()) {
    TakeDayPlanRow(m_dayPlan, *m_cache.DayPlan(code));
    LoadBreakWindows();
    LoadRoundingPlan(m_dayPlan.rounding);
    SetTargetTime(table->GetField(QStringLiteral("FreeDay")), FieldInt(*table, QStringLiteral("SollZeit")));
    found = 1;
  }
  TakeDayEndFromNextDay();
  return found;
}

void CTimeCalc::LoadRoundingPlan(const QString& code)
{
  if (const CRoundingPlan* plan = m_cache.RoundingPlan(code))
    m_roundingPlan = *plan;
  else
    m_roundingPlan[0].Code = -1;
}

// Up to four break plans; codes without a row are skipped. Without the
// table the windows of the plan before stay.
void CTimeCalc::LoadBreakWindows()
{
  m_dayPlan.nextAutoBreak = 0;
  if (!m_cache.TableExists(QStringLiteral("Breakgrp")))
    return;
  m_dayPlan.breakCount = 0;
  for (const QString& code : BreakPlanCodes(m_dayPlan.breakPlans)) {
    CDbTable* rows = m_cache.PlanRows(QStringLiteral("Breakgrp"), code);
    if (!rows || rows->NotFound())
      continue;
    CBreakWindow& window = m_dayPlan.breaks[m_dayPlan.breakCount++];
    window = ReadBreakWindow(*rows);
    m_dayPlan.breakMode = window.AutoBreak;
  }
}

// A holiday plan ("H") is a free day whose target time is that of the plan
// it displaced; the holiday credits it, or half of it on a half holiday.
void CTimeCalc::SetTargetTime(const QString& freeDay, int sollZeit)
{
  m_day.freeDay = freeDay.startsWith(QLatin1Char('T')) || LeadingInt(freeDay) != 0 ? 1 : 0;
  m_day.targetTime = PartTime(sollZeit);
  if (!freeDay.startsWith(QLatin1Char('H')))
    return;
  m_day.freeDay = 1;
  CDbTable* replaced = m_cache.PlanRows(QStringLiteral("DayProg"), QString::number(m_day.replacedCode));
  if (replaced && !replaced->NotFound())
    m_day.targetTime = PartTime(FieldInt(*replaced, QStringLiteral("sollzeit")));
  m_day.holidayCredit = m_day.halfDay != 0 ? m_day.targetTime / 2 : m_day.targetTime;
}

// A day that ends at midnight ends where the next day's booking day begins
// (its DayStart on the evening of this date); a negative day end counts
// back from this date's midnight.
void CTimeCalc::TakeDayEndFromNextDay()
{
  if (m_dayPlan.dayEnd != 0 && m_dayPlan.dayEnd != 1440)
    return;
  CDbTable* next = m_cache.PlanRows(QStringLiteral("DayProg"), QString::number(m_day.nextCode));
  if (!next || next->NotFound())
    return;
  const int nextDayStart = FieldInt(*next, QStringLiteral("daystart"));
  if (nextDayStart > 0)
    m_dayPlan.dayEnd = nextDayStart - 1440;
}
