#pragma once
// The widget-free side of the holiday editors: the holiday groups (table
// Holiday, a group's rows replaced whole) and the school-holiday periods
// (table Schoolho, replaced whole). Each replacement is one transaction of
// DELETE and INSERT, so a failure keeps what was stored.

#include "common/data/Database.h"
#include "common/data/MasterDataStore.h"

#include <QString>
#include <vector>

// One row of the holiday grid as the dialog shows it.
struct HolidayEntry {
  QString name;
  QString dayMonth;    // "DD.MM."; empty: the row is not stored
  bool enabled = true;
  int halfDay = 0;
  int typeNumber = 0;  // the type - 1
};

// One row per group in number order, with the name of its first row.
std::vector<MasterListRow> HolidayGroupList();
// The index of the first entry whose day and month make no date (checked
// in the year 2000, so 29 February is one); -1 when all are dates.
int FindBadHolidayDate(const std::vector<HolidayEntry>& entries);
// Replaces the group's rows by the entries that have a date, in their
// order: Hard "1" for the first 18 entries, "2" after them, the date in
// the year 2000. Creates the table when missing.
bool SaveHolidayGroup(int code, const QString& groupName, const std::vector<HolidayEntry>& entries,
                      DbError* error = nullptr);
// The time group (Departm code) that names the holiday group; 0 for none.
int TimeGroupUsingHolidayGroup(int code);
bool DeleteHolidayGroup(int code, DbError* error = nullptr);

struct SchoolHolidayPeriod {
  int recNo = -1;   // -1: not stored yet
  QString name;
  QString fromDate; // YYYYMMDD, empty when not given
  QString toDate;
};

// All periods in the order of their first days.
std::vector<SchoolHolidayPeriod> ReadSchoolHolidays();
// Replaces the stored periods by these, every one of them written, empty
// ones too. Creates the table when missing.
bool SaveSchoolHolidays(const std::vector<SchoolHolidayPeriod>& periods, DbError* error = nullptr);
bool DeleteSchoolHoliday(int recNo, DbError* error = nullptr);
