/*
 * Checks the way back from typed or formatted text to minutes, for times of day, durations,
 * extended edits, account times and signed hours. Tables of text and expected minutes run through
 * ExpectParseCases with the parser as a callable; parsers with a further argument have loops of
 * their own. Much of it is about bad text giving an error value instead of 0: -1 in most parsers,
 * -99999 or -99 in the extended ones. The account times also depend on the global g_nDecimalHours,
 * which a scope object sets and returns to 0.
 */
#include "common/format/MinutesFormat.h"
#include "common/format/MinutesParse.h"

namespace {
struct ParseCase {
  const char* text;
  int expected;
};

template <class Parse>
void ExpectParseCases(const std::vector<ParseCase>& cases, Parse parse)
{
  for (const auto& c : cases)
    EXPECT_EQ(parse(QString::fromUtf8(c.text)), c.expected) << "[" << c.text << "]";
}

class DecimalHoursScope {
public:
  explicit DecimalHoursScope(int value) { g_nDecimalHours = value; }
  ~DecimalHoursScope() { g_nDecimalHours = 0; }
};
} // namespace

TEST(MinutesParse, TimeOfDayEdit)
{
  struct Case {
    const char* text;
    bool decimal;
    int fromEdit;  // what the edit holds
    int fromText;  // a given text, no placeholder test
  };
  // With a place still open, "08:3_" is refused as the content of an edit but read as 8:03, 483
  // minutes, as a given text. In decimal mode the last two digits are hundredths: 75 is 45
  // minutes, and 99 is 59.4, taken as 59.
  const Case cases[] = {
    {"08:30", false, 510, 510}, {" 8:30", false, 510, 510}, {"23:59", false, 1439, 1439},
    {"24:00", false, -1, -1},   {"08:60", false, -1, -1},   {"08:3_", false, -1, 483},
    {"08,50", true, 510, 510},  {"08,99", true, 539, 539},  {"08:75", true, 525, 525},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeTextToMinutes(c.text, c.decimal), c.fromEdit) << c.text;
    EXPECT_EQ(ParseTimeText(c.text, c.decimal), c.fromText) << c.text;
  }
}

TEST(MinutesParse, TextsThatAreNoTimeAreNotZero)
{
  // An empty text is 0 for both parsers, so a caller can tell an empty field from a bad one.
  const std::vector<ParseCase> cases = {{"x1", -1}, {"ab:cd", -1}, {"8h:30", -1}, {"0830", -1}, {"08:3x", -1},
                                        {"", 0},    {"08:30", 510}};
  ExpectParseCases(cases, DurationTextToMinutes);
  ExpectParseCases(cases, [](const QString& text) { return TimeTextToMinutes(text); });
}

TEST(MinutesParse, ClockTimeOfTheDay)
{
  // Here an empty text is an error too. A lone hour counts as a full one, so "8" is 480, and
  // minutes need two digits.
  ExpectParseCases({{"7:45", 465},
                    {" 07:45 ", 465},
                    {"8", 480},
                    {"0:00", 0},
                    {"23:59", 1439},
                    {"0745", -1},
                    {"745", -1},
                    {"x1", -1},
                    {"24:00", -1},
                    {"7:60", -1},
                    {"7:5", -1},
                    {"-0:30", -1},
                    {"", -1}},
                   ParseClockMinutes);
}

TEST(MinutesParse, DurationEdit)
{
  // The two parsers differ at the edges: ParseDuration refuses 99:59 and an hour of one digit,
  // which DurationTextToMinutes accepts.
  ExpectParseCases({{"99:59", 5999}, {"98:59", 5939}, {"05:3_", -1}, {"05:60", -1}, {"5:30", 330}},
                   DurationTextToMinutes);
  ExpectParseCases({{"99:59", -1}, {"98:59", 5939}, {"05:3_", -1}, {"05:60", -1}, {"5:30", -1}},
                   ParseDuration);
}

TEST(MinutesParse, ExtendedEdit)
{
  // Results are in the stored form, where a negative time has 9999 added. 48 hours are out of
  // range in both directions, and minutes above 59 have the error value -99 of their own.
  ExpectParseCases(
    {
      {"-01:30", -90 + 9999},
      {" 47:59", 2879},
      {" 00:00", 0},
      {"-48:00", -99999},
      {" 48:00", -99999},
      {"_1:30", -99999},
      {" 01:75", -99},
    },
    ExtendedTextToMinutes);
  // Negative durations come back as they are, without the 9999.
  ExpectParseCases(
    {
      {"-01:30", -90},
      {" 01:30", 90},
      {"12:00", 720},
      {"-0:30", -30},
      {"0130", -99999},
      {"-1:75", -99999},
    },
    ParseExtendedDuration);
}

TEST(MinutesParse, FreeMinutesWithErrorFlag)
{
  struct Case {
    const char* text;
    int minutes;
    int error;
  };
  // A bare number means hours, so "7" is 420. The minus counts even when the hours are 0.
  const Case cases[] = {
    {"7", 420, 0},    {"-7", -420, 0},  {"2:05", 125, 0}, {"-1:30", -90, 0},
    {"-0:30", -30, 0}, {"1:5_", -1, -1}, {"1:60", -1, -1}, {"1:-5", -1, -1},
    // An empty field is 0:00; text that is no time is an error, not 0:00.
    {"", 0, 0},        {"   ", 0, 0},     {"-  0:45", -45, 0}, {"+  2:05", 125, 0}, {" 8:30 ", 510, 0},
    {"x1", -1, -1},    {"abc", -1, -1},   {"-", -1, -1},       {":", -1, -1},       {"1:30h", -1, -1},
    {"1,5", -1, -1},   {"1-", -1, -1},
  };
  for (const auto& c : cases) {
    // 99 is neither result of the parser, so the check below shows that the flag is written on
    // success as well.
    int error = 99;
    EXPECT_EQ(ParseMinutes(c.text, &error), c.minutes) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    // The flag may be left out; the minutes must not depend on it.
    EXPECT_EQ(ParseMinutes(c.text), c.minutes) << c.text;
  }
}

TEST(MinutesParse, AccountTime)
{
  ExpectParseCases(
    {
      {"123:45", 7425},
      {"-5:30", -330},
      {" 0:05", 5},
      {" 5:60", -1},
      {"1:25", -1}, // four characters are too few
      {" 1:3_", -1},
    },
    ParseAccountTime);
  // Set after the first table, which needs hours and minutes, and in force until the test ends.
  DecimalHoursScope decimal(1);
  // Hundredths become minutes by * 60 / 100, rounded: 01,25 is 60 + 15.
  ExpectParseCases(
    {
      {"01,25", 75},
      {"00,99", 59}, // 59.4 minutes round down
      {"00,92", 55}, // 55.2
      {"00,58", 35}, // 34.8 rounds up
      {"-1,50", -90},
      {"1,25", -1},
    },
    ParseAccountTime);
}

TEST(MinutesParse, SignedHoursEdit)
{
  ExpectParseCases({{"+  2:05", 125}, {"-  0:30", -30}, {"+ 12:00", 720}, {"+  1:75", -1}},
                   ParseSignedMinutes);
}
