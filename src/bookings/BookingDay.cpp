/*
 * Turns a typed clock time into a day offset, by the user's choice or by the first automatic rule
 * that fits, and applies it to the displayed date.
 */
#include "bookings/BookingDay.h"

#include "common/format/DateUtil.h"

namespace {
constexpr int kDay = 1440;
}

std::optional<int> AssignBookingDay(DayChoice choice, int time, int dayStart, int dayEnd)
{
  switch (choice) {
  case DayChoice::DayBefore:
    if (time - kDay >= dayStart)
      return -1;
    return std::nullopt;
  case DayChoice::SameDay:
    if (time > dayStart - kDay && time < dayEnd)
      return 0;
    return std::nullopt;
  case DayChoice::DayAfter:
    if (dayEnd > kDay && time < dayEnd)
      return 1;
    return std::nullopt;
  case DayChoice::Auto:
    break;
  }
  // The evening before is tried first. With dayStart -120, 1380 gives -60 and belongs to the day
  // before; 600 gives -840 and falls through to the displayed date when dayEnd is 1440.
  if (dayStart < 0 && time - kDay > dayStart)
    return -1;
  if (time > dayStart - kDay && (time < dayEnd || dayEnd == 0))
    return 0;
  if (dayEnd > kDay && time + kDay < dayEnd)
    return 1;
  if (time >= dayStart)
    return 0;
  return std::nullopt;
}

QString BookingDate(DayChoice choice, int time, int dayStart, int dayEnd, const QString& displayedDate)
{
  const std::optional<int> offset = AssignBookingDay(choice, time, dayStart, dayEnd);
  if (!offset)
    return QString();
  QString date = displayedDate;
  if (*offset < 0)
    PrevDay(date);
  else if (*offset > 0)
    NextDay(date);
  return date;
}
