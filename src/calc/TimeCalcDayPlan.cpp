// Which day plan applies to a person on a date. From strongest to weakest:
// a day-plan change of that date, the time group's holiday plans on a public
// holiday, its pre-holiday plan on the day before one, the shift plan that
// the cycle names, and the cycle of the period plan itself. The month's DP
// row then overrides single values of the chosen plan.
#include "calc/TimeCalc.h"

#include "calc/CalcHelper.h"
#include "calc/RowValues.h"
#include "common/format/DateUtil.h"
#include "common/data/TableCatalog.h"
#include "common/format/TextUtil.h"

void CTimeCalc::LoadTimeGroup()
{
  if (CDbTable& group = TimeGroupRow(m_person.timeGroup); group.QueryRan() && !group.NotFound())
    m_timeGroup = ReadTimeGroup(group);
  LoadPeriodPlan(m_timeGroup.plans.periodPlan);
}

void CTimeCalc::LoadPeriodPlan(const QString& code)
{
  if (m_periodPlans.Query(QStringLiteral("select * from Cyclus where code=") + SqlNumber(code), true)
      && !m_periodPlans.NotFound())
    m_periodPlan = ReadPeriodPlan(m_periodPlans);
}

CHolidayCheck CTimeCalc::CheckHoliday(const QString& date)
{
  // One list per year and holiday group: a person whose time group changes
  // to one of another holiday group has that group's holidays from then on.
  const QString year = date.left(4);
  if (year != m_holidayYear || m_timeGroup.holidayGroup != m_holidayGroup) {
    FreeHolidayList(m_holidays);
    m_holidays = CCalcHelper::BuildHolidays(LeadingInt(year), m_timeGroup.holidayGroup);
    m_holidayYear = year;
    m_holidayGroup = m_timeGroup.holidayGroup;
  }
  QString following = date;
  NextDay(following);
  CHolidayCheck check;
  for (const HolidayNode* node = m_holidays.get(); node; node = node->next.get()) {
    if (node->date == date) {
      check.flags |= 1;
      check.type = node->type;
      check.halfDay = node->halfDay;
    } else if (node->date == following) {
      check.flags |= 2;
      check.nextType = node->type;
    }
  }
  return check;
}

// The holidays of the date and of its following day, before anything
// decides the date's day plan.
CHolidayCheck CTimeCalc::NoteHolidays(const QString& date, int* holiday, int* preHoliday)
{
  m_day.replacedCode = 0;
  m_day.shiftMode = m_periodPlan.shiftFlag;
  const CHolidayCheck holidays = CheckHoliday(date);
  m_day.halfDay = holidays.halfDay;
  m_day.holidayType = holidays.type;
  if (holiday)
    *holiday = holidays.flags & 1 ? 1 : 0;
  if (preHoliday) {
    *preHoliday = holidays.flags & 2 ? 1 : 0;
    m_day.nextHolidayType = holidays.nextType;
  }
  return holidays;
}

int CTimeCalc::GetDayPlanOfDate(const QString& date, int* holiday, int* preHoliday, int* dpChange)
{
  const CHolidayCheck holidays = NoteHolidays(date, holiday, preHoliday);
  // A change entered for the day decides it; no holiday rule applies.
  if (m_bDayPlanChangesOpen && m_dayPlanChanges.SeekKey(m_person.fileNr, date)) {
    m_day.shiftMode = 0;
    if (dpChange)
      *dpChange = 1;
    return FieldInt(m_dayPlanChanges, QStringLiteral("DP"));
  }
  int code = m_periodPlan.CodeAt(date);
  if (code < 0)
    return code;
  CShiftPlan shift;
  if (m_day.shiftMode == 1 && LoadShiftPlan(code, shift)) {
    code = shift.StdTp;
    if (holiday)
      m_day.shiftTimes = shift;
  }
  return holidays.flags ? HolidayDayPlan(code, holidays) : code;
}

// The time group's plan for a holiday or for the working day before one.
int CTimeCalc::HolidayDayPlan(int code, const CHolidayCheck& holidays)
{
  const CTimeGroupPlans plans = ReadTimeGroupPlans(TimeGroupRow(m_person.timeGroup));
  if (holidays.flags == 2) {
    // A free day (no target time) stays free before a holiday.
    CDbTable* dayProg = m_cache.PlanRows(QStringLiteral("DayProg"), QString::number(code));
    const bool target = dayProg && !dayProg->NotFound() && FieldInt(*dayProg, QStringLiteral("SollZeit")) != 0;
    if (target && plans.TpPreHol != 0) {
      m_day.shiftMode = 0;
      return plans.TpPreHol;
    }
    return code;
  }
  if (const int holidayPlan = plans.HolidayPlan(holidays.type)) {
    m_day.replacedCode = code;
    m_day.shiftMode = 0;
    return holidayPlan;
  }
  return code;
}

int CTimeCalc::LoadDayPlanOfDate(const QString& cardNr, const QString& date, int* holiday, int* preHoliday)
{
  if (m_day.previousCode < 0)
    ReadPreviousDayPlan(cardNr, date);
  QString following = date;
  NextDay(following);
  m_day.nextCode = GetDayPlanOfDate(following);
  m_day.dpChange = 0;
  if (m_day.code < 0) {
    m_day.code = GetDayPlanOfDate(date, holiday, preHoliday, &m_day.dpChange);
    if (m_day.code < 0)
      return 0;
  } else {
    // A code decided before (a day-plan absence) stays, but the holidays
    // are those of this date, not of the following day looked at above:
    // no holiday plan displaced anything, no day-plan change decided the
    // day, and a half holiday of the next day does not halve its credit.
    NoteHolidays(date, holiday, preHoliday);
  }
  const int found = LoadDayProg(m_day.code);
  ApplyDayPlanDetails(cardNr, date);
  return found;
}

// The first day of a run takes the previous day's plan from its day row.
void CTimeCalc::ReadPreviousDayPlan(const QString& cardNr, const QString& date)
{
  QString previous = date;
  PrevDay(previous);
  if (!IsPlainInteger(previous))
    return;
  CDbTable row;
  if (row.Query(QStringLiteral("select hard9 from ") + MonthTableName(QStringLiteral("ct"), previous)
                    + QStringLiteral(" where cardnr=") + SqlNumber(cardNr) + QStringLiteral(" AND datum=") + previous,
                true)
      && !row.NotFound())
    m_day.previousCode = FieldInt(row, QStringLiteral("hard9"));
}

// The DP row of the date overrides frame, target time and day window as
// stored, and gives the planned half-hour grid. Without a row the day has
// no grid, so one of an earlier day never moves this day's bookings.
void CTimeCalc::ApplyDayPlanDetails(const QString& cardNr, const QString& date)
{
  if (!m_bDayPlanDetailsOpen || !m_dayPlanDetails.SeekKey(cardNr, date)) {
    m_day.plannedGrid = {};
    return;
  }
  TakeDayPlanDetails(m_dayPlanDetails);
  m_dayPlan.dayStart = 0;
}

void CTimeCalc::TakeDayPlanDetails(CDbTable& row)
{
  m_dayPlan.frameEnd = FieldInt(row, QStringLiteral("FEnd"));
  m_dayPlan.frameStart = FieldInt(row, QStringLiteral("FStart"));
  m_day.targetTime = PartTime(FieldInt(row, QStringLiteral("Soll")));
  m_dayPlan.dayEnd = FieldInt(row, QStringLiteral("DEnd"));
  for (int i = 0; i < 4; ++i)
    m_day.plannedGrid[i] = row.GetField(QStringLiteral("Time%1").arg(i + 1));
}

void CTimeCalc::OpenDayPlanTables(const QString& date)
{
  m_bDayPlanChangesOpen = m_dayPlanChanges.Open(QStringLiteral("DpChange"));
  m_bDayPlanDetailsOpen = m_dayPlanDetails.Open(MonthTableName(QStringLiteral("DP"), date));
}
