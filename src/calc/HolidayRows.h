#pragma once
// The one reader of a holiday group's rows (table Holiday). A group's rows
// are read by position in storage order: the k-th row (k = 1..18) belongs
// to standard holiday k, rows 19 to 30 are the group's own holidays. The
// holiday dialog and the engine read alike and differ only in the options.

#include "calc/HolidayList.h"

#include <QDateTime>
#include <QString>

// Standard holidays and the group's own holidays per group.
constexpr int kStandardHolidays = 18;
constexpr int kOwnHolidays = 12;
constexpr int kHolidayRows = kStandardHolidays + kOwnHolidays;

struct HolidayListOptions {
  // Holidays not in force are listed too (their node's enabled flag is 0).
  bool listAll = false;
  // Names are read into the nodes' text.
  bool names = false;
  // Own holidays are appended in row order with their date as stored;
  // otherwise they are dated in the year asked and sorted in by date, and
  // count as in force with "T" or "1".
  bool ownDatesAsStored = false;
  // A group without rows lists the standard holidays, all in force, type
  // 1, whole days; otherwise it gives an empty list.
  bool defaultsWithoutGroup = false;
};

// The holiday dialog: everything, named, as stored.
constexpr HolidayListOptions kDialogHolidayList{true, true, true, true};
// The calculation engine: the holidays in force, dated and sorted.
constexpr HolidayListOptions kEngineHolidayList{};

// The year list of a holiday group; the group is the number in its leading
// digits (none or no digits: group 0, which does not exist).
HolidayList BuildHolidayList(int year, const QString& group, const HolidayListOptions& options);

// Appends a node behind last (or as the first node when last is null) when
// the in-force text is "T" or listAll is set; returns the node appended,
// else last.
HolidayNode* AddHolidayNode(HolidayList& list, HolidayNode* last, const QString& name, const QString& date,
                            const QString& enable, const QString& type, const QString& halfDay, bool listAll);

// The date (YYYYMMDD) of standard holiday row (0..17) in the year.
QString StandardHolidayDate(int row, int year);
// Gregorian Easter Sunday as YYYYMMDD.
QString EasterSunday(int year);
// The Wednesday before the last Sunday before Advent, as YYYYMMDD.
QString RepentanceDay(int year);
// The local date of a time as YYYYMMDD.
QString DateFromTime(const QDateTime& time);

// The date moved into today's year: 1 when the list holds it (its type into
// *type), 2 when it holds the day after, else 0.
int FindHolidayThisYear(const HolidayNode* list, const QString& date, int* type = nullptr);
