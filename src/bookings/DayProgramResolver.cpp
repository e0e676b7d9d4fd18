/*
 * Finds the day plan code of a person's date by asking several sources in turn and stopping at the
 * first answer. Load has to run first: it sets the person, the standard group's plans and the
 * holidays that Resolve relies on. Resolve reads the values stored for the single day and, failing
 * those, settles the time group of the date, loads its plans and passes them to the shared plan
 * calculation. The plans last loaded stay in the members, so a call starts from what the call
 * before left.
 */
#include "bookings/DayProgramResolver.h"

#include "calc/CalcHelper.h"
#include "calc/RowValues.h"
#include "common/data/DbTable.h"
#include "common/data/TableCatalog.h"

namespace {
// The first row of a select; false without one (or without the table).
bool QueryRow(CDbTable& row, const QString& table, const QString& where)
{
  return theDatabase.DescribeTable(table)
         && row.Query(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + where, true)
         && !row.NotFound();
}

QString PersonAndDate(const QString& personColumn, const QString& person, const QString& dateColumn,
                      const QString& date)
{
  return PersonKeyEquals(personColumn, person) + QStringLiteral(" and ") + dateColumn + QLatin1Char('=')
         + SqlLiteral(date);
}
} // namespace

bool IsSchoolHolidayDate(const QString& date)
{
  CDbTable rows;
  if (!theDatabase.DescribeTable(QStringLiteral("Schoolho"))
      || !rows.Query(QStringLiteral("select * from Schoolho order by fromdate, rec_num"), true))
    return false;
  for (bool more = !rows.NotFound(); more; more = rows.Next()) {
    const QString from = rows.GetField(QStringLiteral("from")).trimmed();
    // The loop relies on the rows coming in order of their start: the first one starting after the
    // date ends the search. Dates compare as YYYYMMDD text, so 20240715 lies in 20240708 to
    // 20240820.
    if (from > date)
      return false;
    if (rows.GetField(QStringLiteral("to")).trimmed() >= date)
      return true;
  }
  return false;
}

void CDayProgramResolver::Load(const QString& person, const QString& standardGroup, const QString& date)
{
  m_person = person;
  m_standardGroup = m_groupInUse = standardGroup;
  m_loadedGroup.clear();
  LoadGroup(standardGroup);
  CDbTable group;
  const QString holidayGroup = QueryRow(group, QStringLiteral("Departm"), QStringLiteral("Code=") + SqlNumber(standardGroup))
                                   ? group.GetField(QStringLiteral("HolGroup")).trimmed()
                                   : QString();
  m_holidays = CCalcHelper::BuildHolidays(date.left(4).toInt(), holidayGroup);
}

void CDayProgramResolver::LoadGroup(const QString& code)
{
  // Noted before the row is looked up, so a code without a row counts as loaded too.
  m_loadedGroup = code;
  CDbTable group;
  if (!QueryRow(group, QStringLiteral("Departm"), QStringLiteral("Code=") + SqlNumber(code)))
    return;
  m_plans = ReadTimeGroupPlans(group);
  m_schoolGroup = FieldInt(group, QStringLiteral("SchoolHol"));
  CDbTable cyclus;
  if (QueryRow(cyclus, QStringLiteral("Cyclus"), QStringLiteral("Code=") + SqlNumber(m_plans.periodPlan)))
    m_period = ReadPeriodPlan(cyclus);
}

// The first TGChange row in stored order that covers the date.
QString CDayProgramResolver::GroupOfDate(const QString& date, bool& changeFound) const
{
  changeFound = false;
  CDbTable rows;
  if (!theDatabase.DescribeTable(QStringLiteral("TGChange"))
      || !rows.Query(QStringLiteral("select * from TGChange where ") + PersonKeyEquals(QStringLiteral("persid"), m_person)
                         + QStringLiteral(" order by rec_num"),
                     true))
    return m_standardGroup;
  for (bool more = !rows.NotFound(); more; more = rows.Next()) {
    const QString from = rows.GetField(QStringLiteral("from")).trimmed();
    const QString to = rows.GetField(QStringLiteral("to")).trimmed();
    if (from > date && !to.isEmpty() && to < date)
      break;
    // Both end days count, and an empty end leaves the change open from its start on.
    if (from <= date && (to.isEmpty() || to >= date)) {
      changeFound = true;
      return rows.GetField(QStringLiteral("TimeGroup")).trimmed();
    }
  }
  return m_standardGroup;
}

int CDayProgramResolver::Resolve(const QString& date)
{
  CDbTable row;
  if (QueryRow(row, QStringLiteral("DpChange"), PersonAndDate(QStringLiteral("persid"), m_person, QStringLiteral("date"), date))
      && FieldInt(row, QStringLiteral("DP")) > 0)
    return FieldInt(row, QStringLiteral("DP"));
  if (QueryRow(row, MonthTableName(QStringLiteral("ct"), date),
               PersonAndDate(QStringLiteral("cardnr"), m_person, QStringLiteral("datum"), date))
      && FieldInt(row, QStringLiteral("Hard9")) >= 1)
    return FieldInt(row, QStringLiteral("Hard9"));

  bool changeFound = false;
  // The early returns above leave m_groupInUse as it was, so GroupInUse tells the group of the
  // last date that got this far.
  m_groupInUse = GroupOfDate(date, changeFound);
  const bool schoolHoliday = IsSchoolHolidayDate(date);
  // A school holiday reads the base group again because m_schoolGroup has to come from it. With
  // group 3 naming school group 8, such a day loads 3 and then 8; the next ordinary day finds 8
  // loaded and goes back to 3.
  if (m_groupInUse != m_loadedGroup || changeFound || schoolHoliday)
    LoadGroup(m_groupInUse);
  if (schoolHoliday && m_schoolGroup > 0) {
    m_groupInUse = QString::number(m_schoolGroup);
    LoadGroup(m_groupInUse);
  }

  return PlannedDayPlan(m_period, date, nullptr, m_plans, m_holidays.get());
}
