/*
 * Supplies the small helpers of the calculation object: its one-day option read at construction,
 * progress steps, date arithmetic and part-time scaling.
 */
#include "calc/TimeCalc.h"

#include "calc/CalcProgress.h"
#include "common/data/GeneralOptions.h"
#include "common/format/DateUtil.h"

#include <QDate>
#include <QTime>

CTimeCalc::CTimeCalc()
    : m_nOnlyOneDay(ReadGeneralOptionInt(QStringLiteral("C_ONLY1DAY")))
{
}

void CTimeCalc::StepProgress()
{
  if (m_pProgress && m_nDaysTotal > 0)
    m_pProgress->SetDaysDone(m_nDaysDone);
}

// Any reversed order gives the same -1, so the result doesn't tell how far apart such dates lie;
// equal dates give 0.
int CTimeCalc::DaysBetween(const QString& first, const QString& second)
{
  // Calendar days: a change of daylight saving time in between shifts neither date.
  const qint64 days = StrToTime(first, false).date().daysTo(StrToTime(second, false).date());
  return days < 0 ? -1 : static_cast<int>(days);
}

QDateTime CTimeCalc::StrToTime(const QString& date, bool noon)
{
  return QDateTime(StoredToQDate(date), QTime(noon ? 12 : 0, 0), Qt::LocalTime);
}

// The cast cuts toward zero: 455 minutes at 50 percent are 227.5 and become 227.
int CTimeCalc::PartTime(int minutes) const { return static_cast<int>(minutes * m_person.PTF * 0.01); }
