#include "reports/ReportCondition.h"

#include <gtest/gtest.h>

#include <array>

namespace {
// Columns 1..4 hold 480, 481, -15 and 7; the rest are 0.
constexpr std::array<double, 20> kValues{480, 481, -15, 7};

struct ConditionCase {
  const char* text;
  bool holds;
  const char* rest; // what remains of the text
};

class ConditionTest : public testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTest, EvaluatesAndCutsTheText)
{
  QString text = QString::fromLatin1(GetParam().text);
  EXPECT_EQ(EvaluateReportCondition(text, kValues), GetParam().holds) << GetParam().text;
  EXPECT_EQ(text, QString::fromLatin1(GetParam().rest)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
  Cases, ConditionTest,
  testing::Values(
    // Without IF everything holds and the text stays (upper-cased).
    ConditionCase{"", true, ""}, ConditionCase{"abc", true, "ABC"},
    // Numbers, each operator in both spellings.
    ConditionCase{"if F2 >480", true, ""}, ConditionCase{"if F1 >480", false, ""},
    ConditionCase{"if F1 >=480", true, ""}, ConditionCase{"if F1 =>480", true, ""},
    ConditionCase{"if F1 <481", true, ""}, ConditionCase{"if F2 <=480", false, ""},
    ConditionCase{"if F1 =<480", true, ""}, ConditionCase{"if F1 =480", true, ""},
    ConditionCase{"IF F3 = -15 and more", true, " AND MORE"}, ConditionCase{"if f3 < -14", true, ""},
    // Another column as right operand.
    ConditionCase{"if F1 <F2", true, ""}, ConditionCase{"if F2 <= F1", false, ""},
    // ODD: an equality with an odd left value; a negative odd value counts.
    ConditionCase{"if F4 =ODD", true, ""}, ConditionCase{"if F1 =ODD", false, ""},
    ConditionCase{"if F3 = odd", true, ""}, ConditionCase{"if F2 >ODD", false, ""},
    // Unreadable conditions fail.
    ConditionCase{"if F0 >1", false, "IF F0 >1"}, ConditionCase{"if x", false, "IF X"},
    ConditionCase{"if F2 480", false, "IF F2 480"},
    // A column beyond the line's values counts as 0.
    ConditionCase{"if F30 =0", true, ""}));
} // namespace
