#pragma once
// The vacation account of one person and vacation year as the account
// computation gives it (CCalcHelper::CalcVacation), and the vacation year a
// date belongs to.

#include "common/data/VacationRuleHolder.h"

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

struct CVacationYear {
  int year = 0;               // the calendar year in which the vacation year starts
  double ageExtra = 0.0;      // the age steps reached
  double serviceExtra = 0.0;  // the service steps reached
  double entitlement = 0.0;   // base days, probation months times their days, or the row's Holidays
  double takeover = 0.0;      // carried in from the year before
  double Taken = 0.0;
  double TakenBef = 0.0;      // taken before the deadline of the carry-over
  double Planed = 0.0;
  double PlanedBef = 0.0;
  double Add = 0.0;
  double total = 0.0;
  double left = 0.0;
  double Correction = 0.0;
  double fromLeft = 0.0;      // taken and planned before the deadline, at most the takeover
  double lapsed = 0.0;        // the capped carry-over not used before the next year's deadline
  unsigned char overridden = 0; // the row's Holidays replaced the rule
};

// The company's settings of the vacation account: the rule and the first day
// counted ("vacstart"), as CCalcHelper::CalcVacation reads them.
struct CVacationSettings {
  CVacationRuleHolder rule;
  QString start;

  static CVacationSettings Read();
};

// The vacation-year mode in force: 1 from the birthday, 2 from the entry
// date, 0 the calendar year. A birthday (mode 1) or entry date (mode 2) in
// January gives the calendar year.
int VacationYearMode(int mode, const QString& birthday, const QString& entry);
// The calendar year in which the vacation year of the date starts: in mode
// 1 (2) a date before the birthday's (entry date's) month and day belongs
// to the year before.
int VacationYearOf(const QString& date, int mode, const QString& birthday, const QString& entry);

class CDbTable;

// The department's deadline for the remainder of the year before (Deps
// HolidayTo, its last four characters MMDD; empty when blank) and the
// days of HolidayMin.
struct CVacationDeadline {
  QString monthDay;
  int minimum = 0;
};
CVacationDeadline ReadVacationDeadline(int department);
// Vacation of the date counts against the "Bef" columns: on or before the
// deadline's month and day ("Urlaub nehmen bis:"), the deadline day itself
// included; never without a deadline.
bool BeforeDeadline(const CVacationDeadline& deadline, const QString& date);
// Opens Vacation (created when missing) and seeks the person's row of the
// year; false when the table or the row is missing.
bool SeekVacationRow(CDbTable& table, const QString& person, int year);
// The computed figures of the year as the person's Vacation row stores
// them: r_takeover .. r_left, each "%f" cut after the second decimal, and
// date_time the clock's time. The one source of those columns.
std::vector<std::pair<QString, QVariant>> VacationResultValues(const CVacationYear& year);
// Stores them into the current row of the table; only the columns the row
// has, as the result columns come with a schema upgrade.
bool WriteVacationResults(CDbTable& row, const CVacationYear& year);
