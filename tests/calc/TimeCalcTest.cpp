/*
 * Checks how CTimeCalc counts the days between two date strings and when it reads its one-day
 * setting; only the second test uses the database fixture.
 */
#include "calc/TimeCalc.h"
#include "common/data/GeneralOptions.h"
#include "support/TestDatabase.h"

#include <cstdlib>
#include <ctime>

TEST(TimeCalcDaysTest, DaysBetweenCountsCalendarDaysAlsoAcrossClockChanges)
{
  // Local time with daylight saving, so that a day of 23 or 25 hours lies between.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  // From midnight on 30 March to midnight on 1 April 2024 only 47 hours pass, and 47 / 24 cuts to
  // 1, yet two calendar days are expected; the October pair spans 49 hours.
  const std::tuple<const char*, const char*, int> cases[] = {
    {"20240115", "20240115", 0},  {"20240115", "20240116", 1},  {"20240116", "20240115", -1},
    {"20240228", "20240301", 2},  {"20231231", "20240101", 1},  {"20240101", "20250101", 366},
    {"20240330", "20240401", 2},  {"20241026", "20241028", 2},  {"20240301", "20241231", 305},
  };
  for (const auto& [first, second, days] : cases)
    EXPECT_EQ(CTimeCalc::DaysBetween(first, second), days) << first << " " << second;
  EXPECT_EQ(CTimeCalc::StrToTime("20240331", true), QDateTime(QDate(2024, 3, 31), QTime(12, 0), Qt::LocalTime));
}

class TimeCalcTest : public DbTest {};

TEST_F(TimeCalcTest, OnlyOneDaySettingIsReadWhenTheObjectIsBuilt)
{
  EXPECT_EQ(CTimeCalc().OnlyOneDaySetting(), 0); // no GeneralOptions table at all
  WriteGeneralOption("C_ONLY1DAY", "1");
  CTimeCalc calc;
  EXPECT_EQ(calc.OnlyOneDaySetting(), 1);
  EXPECT_FALSE(calc.m_bNoBalance);
  EXPECT_FALSE(calc.m_bUntilToday);
  // The object keeps the value it read when it was built, so this change does not reach it.
  WriteGeneralOption("C_ONLY1DAY", "0");
  EXPECT_EQ(calc.OnlyOneDaySetting(), 1);
}
