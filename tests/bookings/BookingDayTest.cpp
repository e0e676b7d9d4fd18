// Which calendar date a typed time goes to, by the radio choice and the
// booking day's start S and end E.
#include "bookings/BookingDay.h"

#include <gtest/gtest.h>

namespace {
struct DayCase {
  const char* what;
  DayChoice choice;
  int time;
  int start;
  int end;
  std::optional<int> day;  // -1 before, 0 the day, 1 after; none refused
};

const DayCase kCases[] = {
  // A day that begins 22:00 the evening before and ends at midnight.
  {"auto evening goes to the day before", DayChoice::Auto, 1380, -120, 1440, -1},
  {"auto at the day start itself stays", DayChoice::Auto, 1320, -120, 1440, 0},
  {"< 24:00 keeps the evening time", DayChoice::SameDay, 1380, -120, 1440, 0},
  {"< 0:00 before the day start refused", DayChoice::DayBefore, 1260, -120, 1440, std::nullopt},
  {"< 0:00 inside the evening", DayChoice::DayBefore, 1350, -120, 1440, -1},
  // A plain day: no start, end at midnight.
  {"auto morning", DayChoice::Auto, 480, 0, 1440, 0},
  {"< 0:00 on a day starting at 0 refused", DayChoice::DayBefore, 1380, 0, 1440, std::nullopt},
  {"> 24:00 refused when the day ends at midnight", DayChoice::DayAfter, 60, 0, 1440, std::nullopt},
  {"> 24:00 refused for a day without end", DayChoice::DayAfter, 60, 0, 0, std::nullopt},
  // E 0: no end; every time of the day belongs to it.
  {"auto late time without end", DayChoice::Auto, 1430, 0, 0, 0},
  {"< 24:00 without end refused", DayChoice::SameDay, 1430, 0, 0, std::nullopt},
  // A night shift ending 06:00 the morning after (E 1800).
  {"auto early morning below E stays", DayChoice::Auto, 300, 360, 1800, 0},
  {"> 24:00 compares the time itself with E", DayChoice::DayAfter, 1700, 360, 1800, 1},
  {"auto evening of a night shift stays", DayChoice::Auto, 1320, 360, 1800, 0},
  // The day before ended 06:00 today (S 1800): earlier times are not today's.
  {"auto before the previous day's end goes to the day after", DayChoice::Auto, 300, 1800, 1800, 1},
  {"auto before the previous day's end, day ends at midnight", DayChoice::Auto, 300, 1800, 1440, std::nullopt},
  // A day that ends before its time (E 600) and starts late (S 480).
  {"auto after the end but not below S", DayChoice::Auto, 700, 480, 600, 0},
  {"auto below S and after E refused", DayChoice::Auto, 300, 480, 200, std::nullopt},
};
} // namespace

TEST(BookingDayTest, AssignsTheCalendarDateByChoiceStartAndEnd)
{
  for (const DayCase& c : kCases)
    EXPECT_EQ(AssignBookingDay(c.choice, c.time, c.start, c.end), c.day) << c.what;
}

TEST(BookingDayTest, BookingDateCrossesMonthAndYearEnds)
{
  EXPECT_EQ(BookingDate(DayChoice::Auto, 1380, -120, 1440, "20240101"), "20231231");
  EXPECT_EQ(BookingDate(DayChoice::Auto, 300, 1800, 1800, "20240229"), "20240301");
  EXPECT_EQ(BookingDate(DayChoice::DayBefore, 1260, -120, 1440, "20240110"), "");
}
