#pragma once
// The day plan of a person's date as the bookings window works it out: a
// day-plan change, else the plan the last calculation recorded, else the
// period plan of the time group valid on the date (with its school-holiday
// group, shift plan and holiday plans). It keeps the time group, period plan
// and holiday list between calls, as the window does.

#include "calc/HolidayList.h"
#include "calc/PlanData.h"

#include <QString>

class CDayProgramResolver {
public:
  // The person's standard time group (PersStam Time1) with its period plan,
  // and the holidays of the date's year for the group's holiday group.
  void Load(const QString& person, const QString& standardGroup, const QString& date);
  // The day plan code of the date; -4 before the period plan's start, -3
  // without a period plan.
  int Resolve(const QString& date);

  const QString& GroupInUse() const { return m_groupInUse; }

private:
  // Reads the time group and its period plan; a missing row keeps what was read.
  void LoadGroup(const QString& code);
  QString GroupOfDate(const QString& date, bool& changeFound) const;

  QString m_person;
  QString m_standardGroup;
  QString m_groupInUse;
  QString m_loadedGroup;
  int m_schoolGroup = 0;
  CTimeGroupPlans m_plans;
  CPeriodPlanData m_period;
  HolidayList m_holidays;
};

// The date lies in a school-holiday period (Schoolho).
bool IsSchoolHolidayDate(const QString& date);
