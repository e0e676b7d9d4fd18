#pragma once
// A date that knows its ISO 8601 week, for the report engine's week
// columns. A new object holds no date.

#include <QDate>
#include <QString>

class CWeekDate {
public:
  CWeekDate() = default;

  // Sets the date from year, month and day texts and gives its ISO week.
  int GetIsoWeekOf(const QString& year, const QString& month, const QString& day);
  // The ISO week, or -1 without a date (an impossible date is none).
  int GetIsoWeek() const;

private:
  QDate m_date;
};
