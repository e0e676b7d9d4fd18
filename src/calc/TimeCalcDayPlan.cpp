// Which day plan applies to a person on a date. From strongest to weakest:
// a day-plan change of that date, the time group's holiday plans on a public
// holiday, its pre-holiday plan on the day before one, the shift plan that
// the cycle names, and the cycle of the period plan itself. The month's DP
// row then overrides single values of the chosen plan.
#include "calc/TimeCalc.h"

#include "calc/CalcHelper.h"
#include "calc/RowValues.h"
#include "common/data/Database.h"
#include "common/format/DateUtil.h"
#include "common/data/TableCatalog.h"
#include "common/format/TextUtil.h"

namespace {
int DayPlanOfRow(CDbTable& row) { return FieldInt(row, QStringLiteral("DP")); }

// The person's value of the date in the open table, read again for another
// person and after this connection wrote the table; null without one.
template <class Value, class Read>
const Value* FindByDate(CRowsByDate<Value>& rows, CCalcCache& cache, const QString& person, const QString& date,
                        Read read)
{
  if (rows.table.isEmpty())
    return nullptr;
  if (rows.person != person || rows.changes != theDatabase.ChangeCount(rows.table)) {
    rows.byDate.clear();
    CDbTable table;
    if (cache.TableExists(rows.table)
        && table.Query(QStringLiteral("select * from ") + rows.table + QStringLiteral(" where ")
                           + PersonKeyEquals(QStringLiteral("persid"), person) + QStringLiteral(" order by date,rec_num"),
                       true))
      for (bool row = !table.NotFound(); row; row = table.Next())
        rows.byDate.try_emplace(table.GetField(QStringLiteral("Date")), read(table));
    rows.person = person;
    rows.changes = theDatabase.ChangeCount(rows.table); // after the read, which a missing table moves
  }
  const auto found = rows.byDate.find(date);
  return found == rows.byDate.end() ? nullptr : &found->second;
}
} // namespace

CDayPlanDetails DayPlanDetailsOfRow(CDbTable& row)
{
  CDayPlanDetails details;
  details.frameEnd = FieldInt(row, QStringLiteral("FEnd"));
  details.frameStart = FieldInt(row, QStringLiteral("FStart"));
  details.soll = FieldInt(row, QStringLiteral("Soll"));
  details.dayEnd = FieldInt(row, QStringLiteral("DEnd"));
  for (int i = 0; i < 4; ++i)
    details.grid[i] = row.GetField(QStringLiteral("Time%1").arg(i + 1));
  return details;
}

void CTimeCalc::LoadTimeGroup()
{
  if (CDbTable& group = TimeGroupRow(m_person.timeGroup); group.QueryRan() && !group.NotFound())
    m_timeGroup = ReadTimeGroup(group);
  LoadPeriodPlan(m_timeGroup.plans.periodPlan);
}

void CTimeCalc::LoadPeriodPlan(const QString& code)
{
  CDbTable& plan = m_cache.QueryRows(QStringLiteral("Cyclus"), QStringLiteral("select * from Cyclus where code=") + SqlNumber(code));
  if (plan.QueryRan() && !plan.NotFound())
    m_periodPlan = ReadPeriodPlan(plan);
}

CHolidayCheck CTimeCalc::CheckHoliday(const QString& date)
{
  // One list per year and holiday group: a person whose time group changes
  // to one of another holiday group has that group's holidays from then on.
  const HolidayNode* holidays = m_cache.Holidays(LeadingInt(date.left(4)), m_timeGroup.holidayGroup);
  QString following = date;
  NextDay(following);
  CHolidayCheck check;
  for (const HolidayNode* node = holidays; node; node = node->next.get()) {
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
  if (const int* change = FindByDate(m_dayPlanChanges, m_cache, m_person.fileNr, date, DayPlanOfRow)) {
    m_day.shiftMode = 0;
    if (dpChange)
      *dpChange = 1;
    return *change;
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
// In a run that row comes with the month's day and project rows, which the
// run reads next, in one statement.
void CTimeCalc::ReadPreviousDayPlan(const QString& cardNr, const QString& date)
{
  QString previous = date;
  PrevDay(previous);
  if (!IsPlainInteger(previous))
    return;
  const QString table = MonthTableName(QStringLiteral("ct"), previous);
  // Compared as the columns' text, so that the (person, date) index finds the
  // row: compared with a number, each row of the month would be converted.
  const QString where =
      PersonKeyEquals(QStringLiteral("cardnr"), cardNr) + QStringLiteral(" AND datum=") + SqlLiteral(previous);
  if (m_pDayRows) {
    const CDayRowStore::Request request{table, where, QStringLiteral("rec_num")};
    m_pDayRows->ReadTogether({request, DayResultRequest(MonthTableName(QStringLiteral("ct"), date), cardNr),
                              ProjectRowRequest(MonthTableName(QStringLiteral("cj"), date), cardNr)});
    CDayRowStore::Table* rows =
        theDatabase.DescribeTable(table) ? m_pDayRows->Rows(request) : nullptr;
    if (const CDayRowStore::Row* row = rows ? rows->First(previous) : nullptr)
      m_day.previousCode = rows->FieldInt(*row, QStringLiteral("hard9"));
    return;
  }
  CDbTable row;
  if (row.Query(QStringLiteral("select hard9 from ") + table + QStringLiteral(" where ") + where, true) && !row.NotFound())
    m_day.previousCode = FieldInt(row, QStringLiteral("hard9"));
}

// The DP row of the date overrides frame, target time and day window as
// stored, and gives the planned half-hour grid. Without a row the day has
// no grid, so one of an earlier day never moves this day's bookings.
void CTimeCalc::ApplyDayPlanDetails(const QString& cardNr, const QString& date)
{
  const CDayPlanDetails* details = FindByDate(m_dayPlanDetails, m_cache, cardNr, date, DayPlanDetailsOfRow);
  if (!details) {
    m_day.plannedGrid = {};
    return;
  }
  TakeDayPlanDetails(*details);
  m_dayPlan.dayStart = 0;
}

void CTimeCalc::TakeDayPlanDetails(const CDayPlanDetails& details)
{
  m_dayPlan.frameEnd = details.frameEnd;
  m_dayPlan.frameStart = details.frameStart;
  m_day.targetTime = PartTime(details.soll);
  m_dayPlan.dayEnd = details.dayEnd;
  m_day.plannedGrid = details.grid;
}

void CTimeCalc::OpenDayPlanTables(const QString& date)
{
  m_dayPlanChanges.table = QStringLiteral("DpChange");
  if (const QString details = MonthTableName(QStringLiteral("DP"), date); details != m_dayPlanDetails.table) {
    m_dayPlanDetails = {};
    m_dayPlanDetails.table = details;
  }
}
