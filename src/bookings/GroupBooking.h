#pragma once
// Group bookings without their window: the lines of days with a begin, an
// optional end and an optional function code, booked for every chosen
// person. All lines of one "&Übernehmen" are one transaction; the month
// tables they need are made before it.

#include <QString>
#include <optional>
#include <vector>

struct GroupBookingLine {
  QString date;            // YYYYMMDD; empty when the cell holds no date
  int begin = -1;          // minutes; -1 when not given
  int end = -1;            // minutes; -1 when not given
  std::optional<int> code; // McDef Code of the end booking
};

struct GroupBookingResult {
  int booked = 0;  // rows appended
  QString first;   // the earliest and latest day of the lines taken
  QString last;
  bool stored = true;     // false: nothing was stored (a table or the commit failed)
};

// A line is taken with a day and a begin: the begin booking of each person,
// and the end booking (with the code) when an end is given. Persons are
// FileNrs; one without a PersStam row gets nothing. A day outside the years
// the date fields take refuses the whole store, with a message.
GroupBookingResult StoreGroupBookings(const std::vector<GroupBookingLine>& lines, const std::vector<QString>& persons);

