/*
 * Checks the helpers that write numbers through a mask, cut decimals, round, and read a leading
 * integer from text. The cases stand in tables next to the loops that run them. The last test
 * switches the Qt and C locales of the whole process to German and must restore both, or later
 * tests would run under them.
 */
#include "common/format/MinutesFormat.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <QLocale>
#include <clocale>
#include <limits>
#include <string>

TEST(NumberFormat, FormatNumberMask)
{
  struct Case {
    double value;
    const char* mask;
    const char* expected;
  };
  // The places before the point are a least width filled with zeros, and a longer number is not
  // cut: 1234 under "##" stays whole. A minus uses up one place, so -3 under "###" is -03. A mask
  // that is just a number gives the length of the text: 4 cuts 2.500000 to 2.50, 12 fills up with
  // blanks, and 0 or less gives an empty text.
  const Case cases[] = {
    {12.5, "###.##", "012.50"},
    {3.75, "#.#", "3.7"}, // cut, not rounded
    {3.05, "#.#", "3.0"}, // 3.05 - 3 is 0.0499999...
    {3.08, "#.#", "3.0"},
    {3.5, "#.#", "3.5"},
    {1.15, "#.##", "1.14"},
    {4.35, "#.##", "4.34"},
    {0.1 + 0.2, "#.##", "0.30"},
    {0.25, "##.##", "00.25"},
    {1.5, "#.###", "1.500"},
    {1234, "##", "1234"},
    {-3.75, "#.##", "-3.75"},
    {5, "+#", " 5"},
    {-5, "+#", " -5"},
    {5, "x#", "x5"},
    {7, "## Std.", "07 Std."},
    {1.5, "#.#%  ", "1.5%"},
    {2.5, "8", "2.500000"},
    {2.5, "4", "2.50"},
    {2.5, "12", "2.500000    "},
    {2.5, "0", ""},
    {2.5, "-3", ""},
    {2.5, "", ""},
    // Values between -1 and 0 keep their sign; zeros go after it.
    {-0.5, "#.#", "-0.5"},
    {-0.25, "##.##", "-0.25"},
    {-0.001, "#.#", "0.0"},
    {-3, "###", "-03"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatNumberMask(c.value, c.mask), c.expected) << c.value << " [" << c.mask << "]";
}

TEST(NumberFormat, CutToTwoDecimals)
{
  struct Case {
    const char* text;
    const char* expected;
  };
  // A text that begins with the point is left as it is.
  const Case cases[] = {
    {"12.3456", "12.34"}, {"7.999", "7.99"}, {"12.34", "12.34"}, {"12.3", "12.3"},
    {"12", "12"},         {".5678", ".5678"}, {"", ""},
  };
  for (const auto& c : cases) {
    // The function changes its argument, so each case works on a copy.
    QString text = c.text;
    CutToTwoDecimals(text);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(NumberFormat, RoundHalfDown)
{
  // Only an exact half goes down; 2.51 is already 3.
  EXPECT_EQ(RoundHalfDown(2.5), 2);
  EXPECT_EQ(RoundHalfDown(2.51), 3);
  EXPECT_EQ(RoundHalfDown(2.49), 2);
  EXPECT_EQ(RoundHalfDown(-2.4), -2);
}

TEST(NumberFormat, LeadingIntReadsLikeAtoi)
{
  struct Case {
    const char* text;
    int expected;
  };
  // Too large a number stops at the largest int, and a blank between sign and digits ends the
  // reading with 0.
  const Case cases[] = {
    {"  42abc", 42}, {"-7", -7},        {"+5", 5}, {"1x", 1}, {"abc", 0}, {"", 0},
    {" - 5", 0},     {"\t\n12", 12},    {"٣", 0},  {"99999999999", std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LeadingInt(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Stored and exported numbers keep a decimal point whatever the user's locale.
TEST(NumberFormat, NoLocaleInTheTexts)
{
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Copied into a string because the next setlocale call may overwrite the buffer returned here.
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  // If the locale is missing, the call changes nothing and only the Qt default is German.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // when installed

  EXPECT_EQ(FormatNumberMask(2.5, "8"), "2.500000");
  EXPECT_EQ(FormatNumberMask(1234.5, "####.#"), "1234.5");
  EXPECT_EQ(FormatSignedMinutes(60000), "+1000:00");

  std::setlocale(LC_NUMERIC, numeric.c_str());
  QLocale::setDefault(previous);
}
