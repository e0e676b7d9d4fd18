#pragma once
// Which calendar date a typed clock time belongs to in the bookings window:
// the displayed date, the day before or the day after, by the window's day
// start S and day end E (minutes of the displayed date; S negative when the
// booking day begins the evening before, E above 1440 when it ends the
// morning after, 0 when it has no end).

#include <QString>
#include <optional>

// The radio group under the booking time.
enum class DayChoice : int {
  Auto = 0,
  DayBefore = 1,  // "< 0:00"
  SameDay = 2,    // "< 24:00"
  DayAfter = 3,   // "> 24:00"
};

// -1 the day before, 0 the displayed date, 1 the day after; none when the
// time cannot belong to the booking day.
std::optional<int> AssignBookingDay(DayChoice choice, int time, int dayStart, int dayEnd);

// The calendar date of a typed time, or empty when it is refused.
QString BookingDate(DayChoice choice, int time, int dayStart, int dayEnd, const QString& displayedDate);
