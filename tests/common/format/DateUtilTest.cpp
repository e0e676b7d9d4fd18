#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/WeekDate.h"

#include <QDate>
#include <QTime>
#include <utility>

namespace {
struct TextCase {
  const char* input;
  const char* expected;
};

// A stepping function applied to a stored date: the new date and the result.
struct StepCase {
  int (*step)(QString&);
  const char* date;
  const char* expected;
  int result;
};
} // namespace

TEST(DateUtil, DisplayFormOfStoredDates)
{
  const TextCase cases[] = {
    {"20091224", "24.12.09"},
    {"", "__.__.__"},
    {" 2091224", "__.__.__"},
    {"00000301", "01.03."}, // no year: the second dot stays
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateToDisplay(c.input), c.expected) << c.input;
}

TEST(DateUtil, DisplayTextToStoredDate)
{
  const TextCase cases[] = {
    {"24.12.09", "20091224"},
    {"24.12.90", "19901224"},
    {"24.12.89", "20891224"},
    {"24.12.2009", "20091224"}, // the last two digits of the year count
    {"24.12", "00001224"},
    {"29.02", "00000229"},      // the year 0000 is a leap year
    {"29.02.08", "20080229"},
    {"01.01.00", "20000101"},
    {"31.12.99", "19991231"},
    {"24.1_.09", ""},
    {"24.13.09", ""},
    {"31.04.09", ""},
    {"29.02.09", ""},
    {"00.12.09", ""},
    {"24.1", ""},
    // Fields that are not digits would make a stored date of other characters.
    {"24.1x.09", ""},
    {"4.12.09", ""},
    {"24.12.", ""},
    {"24.12.a9", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DisplayToDate(c.input), c.expected) << c.input;
}

TEST(DateUtil, DateEditTextToDate)
{
  struct Case {
    const char* text;
    bool longForm;
    const char* expected;
  };
  const Case cases[] = {
    {"24.12.09", true, "20091224"}, {"24.12.90", true, "19901224"}, {"29.02.08", true, "20080229"},
    {"31.04.09", true, ""},         {"29.02.09", true, ""},         {"00.01.09", true, ""},
    {"24.12.8_", true, ""},         {"24.12.", false, "20001224"},  {"29.02.", false, "20000229"},
    {"__.__.", false, ""},
    // What a clerk types into a long date field: a four-digit year is that
    // year, or no date when the field's two digits would show another.
    {"30.11.2026", true, "20261130"}, {"30.11.20", true, "20201130"},    {"29.02.2028", true, "20280229"},
    {"30.11.1985", true, ""},         {"30.11.2090", true, ""},          {"30.11.202", true, ""},
    {"30.11.20261", true, ""},        {"ab.cd.ef", true, ""},            {"30-11-2026", true, ""},
    {"02.12.2601.12.2615", true, ""}, {"01.12.2615.12.26", true, ""},    {"", true, ""},
    {"__.__.__", true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateEditTextToDate(c.text, c.longForm), c.expected) << c.text;
}

// A field filled with a date gives it back whole while it shows it, also a
// year its two digits read as another; a text typed over it is read anew.
TEST(DateUtil, DateFieldDate)
{
  struct Case {
    const char* text;
    bool longForm;
    const char* shown;
    const char* expected;
  };
  const Case cases[] = {
    {"01.01.85", true, "19850101", "19850101"},  {"01.01.85", true, "", "20850101"},
    {"02.01.85", true, "19850101", "20850102"},  {"01.01.2026", true, "19850101", "20260101"},
    {"01.01.1985", true, "19850101", ""},        {"01.01.8_", true, "19850101", ""},
    {"31.02.24", true, "20240231", ""},          {"01.01.", false, "19850101", "19850101"},
    {"02.01.", false, "19850101", "20000102"},   {"15.12.26", true, "20261215", "20261215"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateFieldDate(c.text, c.longForm, c.shown), c.expected) << c.text << " " << c.shown;
}

TEST(DateUtil, TypedYearOfATwoDigitField)
{
  const std::pair<const char*, int> cases[] = {
    {"26", 2026},   {"89", 2089},   {"90", 1990},   {"00", 2000}, {"2026", 2026}, {"1990", 1990},
    {"2089", 2089}, {"1985", -1},   {"2090", -1},   {"202", -1},  {"6", -1},      {"20261", -1},
    {"", -1},       {"2a", -1},     {"+026", -1},
  };
  for (const auto& [digits, year] : cases)
    EXPECT_EQ(TypedYear(QString::fromLatin1(digits)), year) << digits;
}

// The days a calendar shows and a store writes: real days of the years a
// date field takes.
TEST(DateUtil, StoresTakeRealDaysOfTheFieldYears)
{
  EXPECT_EQ(FirstFieldDay(), QDate(1990, 1, 1));
  EXPECT_EQ(LastFieldDay(), QDate(2089, 12, 31));
  const std::pair<const char*, bool> cases[] = {
    {"19900101", true},  {"20891231", true},  {"20261216", true}, {"19891231", false}, {"20900101", false},
    {"00011216", false}, {"20260230", false}, {"2026121", false}, {"", false},
  };
  for (const auto& [date, taken] : cases)
    EXPECT_EQ(IsFieldYearDate(QString::fromLatin1(date)), taken) << date;
}

TEST(DateUtil, DateEditDaySteps)
{
  EXPECT_EQ(IncrementDisplayDay("31.12.99", true), "01.01.00");
  EXPECT_EQ(IncrementDisplayDay("28.02.08", true), "29.02.08");
  EXPECT_EQ(IncrementDisplayDay("28.02.09", true), "01.03.09");
  EXPECT_EQ(DecrementDisplayDay("01.01.00", true), "31.12.99");
  EXPECT_EQ(DecrementDisplayDay("01.03.08", true), "29.02.08");
  EXPECT_EQ(DecrementDisplayDay("24.12.09", true), "23.12.09");
  // The short form takes the month's last digit as the year: February has 28 days.
  EXPECT_EQ(IncrementDisplayDay("28.02.", false), "01.03.");
  EXPECT_EQ(DecrementDisplayDay("01.03.", false), "28.02.");
  EXPECT_EQ(IncrementDisplayDay("31.12.", false), "01.01.");
}

TEST(DateUtil, DaysInMonthHasNoCenturyRule)
{
  EXPECT_EQ(DaysInMonth(2, 1900), 29);
  EXPECT_EQ(DaysInMonth(2, 2008), 29);
  EXPECT_EQ(DaysInMonth(2, 2009), 28);
  EXPECT_EQ(DaysInMonth(4, 2009), 30);
  EXPECT_EQ(DaysInMonth(12, 2009), 31);
  EXPECT_EQ(DaysInMonth(0, 2009), 31);
  EXPECT_EQ(DaysInMonth(13, 2009), 0);
  EXPECT_EQ(DaysInMonth(-1, 2009), 0);
  EXPECT_EQ(DaysInMonthOfDate("20080215"), 29);
}

TEST(DateUtil, StepsByOneDay)
{
  const StepCase cases[] = {
    {NextDay, "20081231", "20090101", 1}, {NextDay, "20080228", "20080229", 0},
    {NextDay, "20090228", "20090301", 1}, {NextDay, "20090430", "20090501", 1},
    {NextDay, "20090115", "20090116", 0}, {PrevDay, "20090101", "20081231", 1},
    {PrevDay, "20080301", "20080229", 1}, {PrevDay, "20090301", "20090228", 1},
    {PrevDay, "20090316", "20090315", 0},
    // A date without a year stays eight digits.
    {NextDay, "00001231", "00010101", 1},
    {NextDay, "19870709", "19870710", 0},
    // Beyond four digits of year the date grows, as a printed number does.
    {NextDay, "99991231", "100000101", 1}, {PrevDay, "00000101", "-0011231", 1},
  };
  for (const auto& c : cases) {
    QString date = c.date;
    EXPECT_EQ(c.step(date), c.result) << c.date;
    EXPECT_EQ(date, c.expected) << c.date;
  }
}

TEST(DateUtil, StepsByCounts)
{
  QString date = "20091224";
  EXPECT_EQ(AddDays(date, 0), 0);
  EXPECT_EQ(date, "20091224");
  EXPECT_EQ(AddDays(date, 10), 0);
  EXPECT_EQ(date, "20100103");
  AddDays(date, -10);
  EXPECT_EQ(date, "20091224");
  SubtractDays(date, 3);
  EXPECT_EQ(date, "20091221");
  SubtractDays(date, -3); // the sign does not matter
  EXPECT_EQ(date, "20091218");
  AddDaysForward(date, -5); // nothing to do
  EXPECT_EQ(date, "20091218");
  AddDaysForward(date, 365 + 365 + 366); // over 29 February 2012
  EXPECT_EQ(date, "20121218");
}

TEST(DateUtil, FormatDateMask)
{
  const TextCase cases[] = {
    {"YYYY-MM-DD", "2009-12-24"},
    {"DD.MM.YYYY", "24.12.2009"},
    {"dd.mm.yy  ", "24.12.09"},
    {"D.M.Y", "241209"}, // each letter is a field of two mask places
    {"Yyyy", "0909"},    // four digits only for the same letter in the same case
    {"Tag DD", "Tag 24"},
    {"    ", "24.12.09"},
    {"", "24.12.09"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateMask("20091224", c.input), c.expected) << c.input;
}

TEST(DateUtil, MonthNamesFromLanguageTextsOrGerman)
{
  EXPECT_EQ(GetMonthName("20090315"), QStringLiteral("März"));
  EXPECT_EQ(GetMonthName("20091224"), "Dezember");
  EXPECT_EQ(GetMonthName("20091324"), "");

  QStringList asked;
  const TextLookup english = [&asked](QString& text) {
    asked << text;
    if (text != "ID000028")
      return false;
    text = "December";
    return true;
  };
  EXPECT_EQ(GetMonthName("20091224", english), "December");
  EXPECT_EQ(GetMonthName("20090115", english), "Januar");
  EXPECT_EQ(GetMonthName("20090015", english), "");
  EXPECT_EQ(asked, QStringList({"ID000028", "ID000017"}));
}

TEST(DateUtil, WeekdayNumbersAndNames)
{
  struct Case {
    const char* date;
    int weekday;
    const char* name;
  };
  const Case cases[] = {
    {"20091224", 5, "Donnerstag"}, {"20100103", 1, "Sonntag"}, {"20100102", 7, "Samstag"},
    {"20100104", 2, "Montag"},     {"19600101", 6, "Freitag"}, {"", -1, "-"},
    {"00001224", -1, "-"},         {"20090231", 0, "-"},
  };
  for (const auto& c : cases) {
    QString name = "-";
    EXPECT_EQ(GetWeekdayName(c.date, &name), c.weekday) << c.date;
    EXPECT_EQ(name, c.name) << c.date;
  }
  EXPECT_EQ(GetWeekdayText("20091224"), 5);
}

TEST(DateUtil, SimpleWeekOfYear)
{
  struct Case {
    const char* date;
    int week;
  };
  const Case cases[] = {
    {"20091229", 1}, {"20091231", 1}, {"20091228", 53}, // 2009 begins on a Thursday
    {"20090101", 1}, {"20090104", 1}, {"20090105", 2},
    {"20100101", 1}, {"20100104", 1}, {"20100110", 1}, {"20100111", 2}, // on a Friday
    {"20081228", 52}, // leap year, 1 January a Tuesday
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetWeekOfYear(c.date), c.week) << c.date;
}

TEST(WeekDate, IsoWeeks)
{
  EXPECT_EQ(CWeekDate().GetIsoWeek(), -1);
  struct Case {
    const char* year;
    const char* month;
    const char* day;
    int week;
  };
  const Case cases[] = {
    {"2010", "01", "03", 53}, {"2008", "12", "29", 1}, {"2009", "12", "31", 53},
    {"2010", "01", "04", 1},  {"2021", "01", "03", 53}, {"2020", "12", "31", 53},
    {"2008", "02", "29", 9},  {"2009", "02", "30", -1},
  };
  for (const auto& c : cases) {
    CWeekDate date;
    EXPECT_EQ(date.GetIsoWeekOf(c.year, c.month, c.day), c.week) << c.year << c.month << c.day;
    EXPECT_EQ(date.GetIsoWeek(), c.week);
  }
}

TEST(DateUtil, ClockCanBeFixed)
{
  SetClockOverride([] { return QDateTime(QDate(2009, 12, 24), QTime(13, 5, 9)); });
  QString buffer;
  EXPECT_EQ(&GetTodayStr(buffer), &buffer);
  EXPECT_EQ(buffer, "20091224");
  EXPECT_EQ(GetToday(), "20091224");
  EXPECT_EQ(NowMinutes(), 13 * 60 + 5);
  EXPECT_EQ(NowHms(), "13:05:09");

  SetClockOverride({});
  EXPECT_EQ(GetToday(), QDate::currentDate().toString(u"yyyyMMdd"));
}
