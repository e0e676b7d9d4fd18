/*
 * Checks the computed dates of movable holidays and the holiday list that the engine builds from a
 * group's rows. Easter is compared with a second algorithm over a long run of years, and
 * Repentance Day with its calendar rule; neither check stores any rows. The list tests store a
 * group with WriteHolidayGroup where they need one, then call BuildHolidays for a year and compare
 * the dates in list order. That order matters, because FindHoliday answers from the first node
 * that matches.
 */
#include "PlanWriter.h"
#include "calc/CalcHelper.h"
#include "support/TestDatabase.h"

#include <QDate>

namespace {
// Meeus/Jones/Butcher: an Easter computation independent of the engine's.
QDate ReferenceEaster(int year)
{
  const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
  // For 2024, h is 4, l is 5 and m is 0, so the sum is 123: 123 / 31 gives month 3 and 123 % 31 +
  // 1 gives day 31, Easter on 31 March.
  return QDate(year, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
}

QStringList Dates(const HolidayList& list)
{
  QStringList dates;
  for (const HolidayNode* node = list.get(); node; node = node->next.get())
    dates << node->date;
  return dates;
}

// Month and day of the 18 standard holidays in row order.
QStringList WithYear(int year, const QString& monthDays)
{
  QStringList dates;
  for (const QString& monthDay : monthDays.split(QLatin1Char(' ')))
    dates << QString::number(year) + monthDay;
  return dates;
}
} // namespace

TEST(EasterTest, KnownYearsAndEveryYearAgainstAnIndependentRule)
{
  const std::pair<int, const char*> known[] = {
    {1818, "18180322"}, {1943, "19430425"}, {1999, "19990404"}, {2019, "20190421"},
    {2024, "20240331"}, {2025, "20250420"}, {2038, "20380425"}, {2285, "22850322"}};
  for (const auto& [year, easter] : known)
    EXPECT_EQ(CCalcHelper::GetEasterSunday(year), easter) << year;
  // 1583 is the first full year of the Gregorian calendar, for which the reference formula holds.
  // ASSERT ends the loop at the first wrong year instead of reporting each one.
  for (int year = 1583; year <= 4099; ++year)
    ASSERT_EQ(CCalcHelper::GetEasterSunday(year), ReferenceEaster(year).toString("yyyyMMdd")) << year;
}

TEST(EasterTest, RepentanceDayIsTheWednesdayBetween16And22November)
{
  // The day lies 32 days before the fourth Sunday in Advent. That Sunday falls on 24 December at
  // the latest, which gives 22 November, the upper end of the range.
  EXPECT_EQ(CCalcHelper::GetRepentanceDay(2023), "20231122"); // 24 December 2023 is a Sunday
  EXPECT_EQ(CCalcHelper::GetRepentanceDay(2024), "20241120");
  for (int year = 1900; year <= 2400; ++year) {
    // A text that is no date gives an invalid QDate, whose dayOfWeek is 0, so it fails at the
    // Wednesday check.
    const QDate day = QDate::fromString(CCalcHelper::GetRepentanceDay(year), "yyyyMMdd");
    ASSERT_EQ(day.dayOfWeek(), Qt::Wednesday) << year;
    ASSERT_EQ(day.month(), 11) << year;
    ASSERT_TRUE(day.day() >= 16 && day.day() <= 22) << year;
  }
}

class HolidayListTest : public DbTest {};

TEST_F(HolidayListTest, StandardHolidaysOfAGroupAcrossYears)
{
  WriteHolidayGroup(5, StandardHolidayRows());
  // 2008: Ascension falls on 1 May. 2285: Easter on 22 March puts Ascension
  // on 30 April, behind 1 May. 2038: the latest Easter.
  const std::pair<int, const char*> years[] = {
    {2008, "0101 0106 0204 0321 0323 0324 0501 0501 0511 0512 0522 0815 1003 1031 1101 1119 1225 1226"},
    {2019, "0101 0106 0304 0419 0421 0422 0501 0530 0609 0610 0620 0815 1003 1031 1101 1120 1225 1226"},
    {2024, "0101 0106 0212 0329 0331 0401 0501 0509 0519 0520 0530 0815 1003 1031 1101 1120 1225 1226"},
    {2038, "0101 0106 0308 0423 0425 0426 0501 0603 0613 0614 0624 0815 1003 1031 1101 1117 1225 1226"},
    {2285, "0101 0106 0202 0320 0322 0323 0501 0430 0510 0511 0521 0815 1003 1031 1101 1118 1225 1226"},
  };
  for (const auto& [year, monthDays] : years)
    EXPECT_EQ(Dates(CCalcHelper::BuildHolidays(year, "5")), WithYear(year, monthDays)) << year;
}

TEST_F(HolidayListTest, RowsSwitchHolidaysOnAndOwnHolidaysGoInByDate)
{
  std::vector<HolidayRow> rows = StandardHolidayRows();
  rows[6].enable = "1"; // only "T" switches a standard holiday on
  rows[3] = {"T", 3, "0", ""};
  rows.push_back({"1", 2, "1", "0501"}); // an own holiday is in force with "1" as well
  rows.push_back({"T", 4, "0", "0101"}); // on a standard holiday: the new first node
  rows.push_back({"F", 1, "0", "0704"});
  rows.push_back({"T", 1, "", "1224"});
  WriteHolidayGroup(7, rows);

  const HolidayList list = CCalcHelper::BuildHolidays(2024, " 7");
  // 18 standard days less 1 May, plus three own holidays in force, make 20 dates; 0501 comes from
  // the own row alone.
  EXPECT_EQ(Dates(list), WithYear(2024, "0101 0101 0106 0212 0329 0331 0401 0501 0509 0519 0520 0530 0815 1003 "
                                        "1031 1101 1120 1224 1225 1226"));
  EXPECT_EQ(list->type, 4); // the own holiday goes in front of the standard one
  EXPECT_EQ(list->next->type, 1);
  const HolidayNode* mayDay = list.get();
  while (mayDay->date != "20240501")
    mayDay = mayDay->next.get();
  EXPECT_EQ(mayDay->type, 2);
  EXPECT_EQ(mayDay->halfDay, 1);
  int type = 0;
  // 1 means the day is a holiday and 2 that the next day is one: 30 April answers 2 because of 1
  // May, while 2 May answers 0.
  EXPECT_EQ(CCalcHelper::FindHoliday(list.get(), "20240329", &type), 1);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(CCalcHelper::FindHoliday(list.get(), "20240430", &type), 2);
  EXPECT_EQ(CCalcHelper::FindHoliday(list.get(), "20240502", &type), 0);
  EXPECT_EQ(CCalcHelper::FindHoliday(nullptr, "20240501", &type), 0);
}

TEST_F(HolidayListTest, ShortAndLongGroupsAndMissingOnes)
{
  std::vector<HolidayRow> shortGroup(5);
  // With row 1 off, four of the five rows remain. Unlike in the dialog's list, no blank nodes
  // stand in for the rows up to 18.
  shortGroup[0].enable = "F";
  WriteHolidayGroup(1, shortGroup);
  std::vector<HolidayRow> rows = StandardHolidayRows();
  // Thirteen own holidays, 0701 to 0713, follow the 18 standard ones. Reading ends after 30 rows,
  // so the twelfth is the last to appear.
  for (int n = 19; n <= 31; ++n)
    rows.push_back({"T", 1, "0", QString::asprintf("07%02d", n - 18)});
  WriteHolidayGroup(2, rows);

  EXPECT_EQ(Dates(CCalcHelper::BuildHolidays(2024, "1")), WithYear(2024, "0106 0212 0329 0331"));
  const QStringList dates = Dates(CCalcHelper::BuildHolidays(2024, "2"));
  EXPECT_EQ(dates.size(), 30);
  EXPECT_TRUE(dates.contains("20240712"));
  EXPECT_FALSE(dates.contains("20240713")); // the 31st row is not read
  EXPECT_EQ(CCalcHelper::BuildHolidays(2024, "3"), nullptr);
}

TEST_F(HolidayListTest, NoHolidayTableMeansNoHolidays)
{
  EXPECT_EQ(CCalcHelper::BuildHolidays(2024, "1"), nullptr);
}

TEST_F(HolidayListTest, FindHolidayIsDecidedByTheFirstNodeThatMatches)
{
  WriteHolidayGroup(5, StandardHolidayRows());
  const HolidayList list = CCalcHelper::BuildHolidays(2285, "5");
  // 1 May stands before Ascension Day on 30 April: the day before answers first.
  EXPECT_EQ(CCalcHelper::FindHoliday(list.get(), "22850430"), 2);
  EXPECT_EQ(CCalcHelper::FindHoliday(list.get(), "22850501"), 1);
}
