/*
 * Keeps the date read from three texts; a text without a leading number reads as 0, making it
 * invalid.
 */
#include "common/format/WeekDate.h"

#include "common/format/TextUtil.h"

int CWeekDate::GetIsoWeekOf(const QString& year, const QString& month, const QString& day)
{
  m_date = QDate(LeadingInt(year), LeadingInt(month), LeadingInt(day));
  return GetIsoWeek();
}

int CWeekDate::GetIsoWeek() const
{
  return m_date.isValid() ? m_date.weekNumber() : -1;
}
