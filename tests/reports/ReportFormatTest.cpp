// The cell texts that need no tables: the column formula, the "#" mask,
// the point cut, the slices and literals a column format names.
#include "common/format/MinutesFormat.h"
#include "reports/ReportFormat.h"
#include "reports/TestDoc.h"

#include <gtest/gtest.h>

#include <array>

TEST(ColumnFormula, OperatorsRunLeftToRightWithoutPrecedence)
{
  const std::array<double, 20> values{2, 3, 4, 0, 10};
  struct Case {
    const char* formula;
    std::optional<double> value;
  } cases[] = {
    {"F1+F2*F3", 20.0},    // (2 + 3) * 4
    {"100-F1", 98.0},
    {"F1/F4", 0.0},        // a division by 0 as the first step: 0
    {"F4/F4", 0.0},
    {"F1+F2/F4", 5.0},     // later: the previous result stays
    {"F1/F4+F3", 4.0},
    {" F5 * 1.5 - -2 ", 17.0},
    {"F1+F21", 2.0},       // beyond F20: 0
    {"F1+F", 2.0},         // F without a number: 0
    {"F1 x F2", 2.0},      // no operator: the value so far
    {"F1+", 2.0},
    {"   ", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EvaluateFormulaValue(QString::fromLatin1(c.formula), values), c.value) << c.formula;
}

TEST(ColumnFormula, HashMaskLaysOutIntegerAndFraction)
{
  g_nDecimalHours = 0;
  struct Case {
    double value;
    const char* mask;
    const char* text;
  } cases[] = {
    {12.5, "###.##", " 12.50"},
    {2.3, "#.#", "2.3"},         // not 2.2 from the binary fraction
    {12345, "##", "45"},         // cut to its last places
    {-1.5, "##.#", "-1.5"},
    {-0.5, "##.#", "-0.5"},
    {7, "Std ## h  ", "Std  7 h"},
    {125, "", "+  2:05"},         // no "#": the minutes mask
  };
  for (const Case& c : cases) {
    QString text;
    CTestDoc::FormatHashMask(text, c.value, QString::fromLatin1(c.mask));
    EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.value << " " << c.mask;
  }
}

TEST(ColumnFormula, TrimToTwoDecimalsCutsBehindThePoint)
{
  for (const auto& [in, out] : {std::pair{"12.3456", "12.34"}, std::pair{"12", "12"}, std::pair{"12.", "12."},
                                std::pair{".5", ".5"}, std::pair{"1.5", "1.5"}}) {
    QString text = QString::fromLatin1(in);
    CTestDoc::TrimToTwoDecimals(text);
    EXPECT_EQ(text, QString::fromLatin1(out)) << in;
  }
}

TEST(ColumnFormat, SlicesLiteralsAndThresholds)
{
  const FormatSlice plain = ReadFormatSlice(QStringLiteral("6"), 9);
  EXPECT_EQ(std::tuple(plain.start, plain.length, plain.withComma), std::tuple(0, 6, false));
  const FormatSlice width = ReadFormatSlice(QString(), 9);
  EXPECT_EQ(width.length, 9);
  const FormatSlice part = ReadFormatSlice(QStringLiteral("2,3"), 9);
  EXPECT_EQ(std::tuple(part.start, part.length, part.withComma), std::tuple(2, 3, true));

  EXPECT_EQ(LiteralColumnText(QStringLiteral("3")), QStringLiteral("   "));
  EXPECT_EQ(LiteralColumnText(QStringLiteral("x\"Text\"y\"")), QStringLiteral("Text"));
  EXPECT_EQ(LiteralColumnText(QStringLiteral("abc")), QString());
  EXPECT_EQ(LiteralColumnText(QStringLiteral("\"open")), QString());

  EXPECT_EQ(ThresholdPart(QStringLiteral("\">60\"HH:MM")), QStringLiteral("\">60\""));
  EXPECT_EQ(ThresholdPart(QStringLiteral("HH:MM")), QString());
}
