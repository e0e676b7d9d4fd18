// The stored form of a statistic: Location's fixed layout, the name with its
// orientation, the column slots, and reading a row back.
#include "statistics/StatisticDef.h"

#include <gtest/gtest.h>

namespace {
TEST(StatisticDefTest, LocationKeepsItsFixedLayout)
{
  StatisticLocation location;
  location.value1 = 5;
  location.threeD = true;
  location.valueLabels = true;
  location.frameStyle = 3;
  location.palette = 1;
  location.frameColor = {10, 20, 30};
  location.axisTitle = QStringLiteral("Stunden");
  const QString text = FormatLocation(location);
  // The widths add up to 74: two numbers of 5, three switches and the orientation of 1 each, a
  // stretch of 9, frame style and palette of 2 each, three colours of 3 x 3, and a title padded to
  // 20. Colours that are not set are written as 255.
  EXPECT_EQ(text, QStringLiteral("    5    01010        0 3 1 10 20 30255255255255255255Stunden             "));
  EXPECT_EQ(text.size(), 74);

  const StatisticLocation back = ParseLocation(text);
  EXPECT_EQ(back.value1, 5);
  EXPECT_EQ(back.value2, 0);
  EXPECT_TRUE(back.threeD && back.valueLabels && !back.clustered);
  EXPECT_EQ(back.frameStyle, 3);
  EXPECT_EQ(back.palette, 1);
  EXPECT_EQ(back.frameColor, (std::array<int, 3>{10, 20, 30}));
  EXPECT_EQ(back.innerColor, (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(back.axisTitle, QStringLiteral("Stunden"));

  // The widest values and a long title leave every position where it is.
  location.value1 = kLocationValueMin;
  // The limits -9999 and 99999 both fill their five characters exactly; one digit more would shift
  // all that follows.
  location.value2 = kLocationValueMax;
  location.orientation = 2;
  location.axisTitle = QString(30, QLatin1Char('y'));
  const QString wide = FormatLocation(location);
  EXPECT_EQ(wide.size(), 74);
  EXPECT_EQ(wide.mid(10, 4), QStringLiteral("1012"));
  EXPECT_EQ(ParseLocation(wide).value1, -9999);
  EXPECT_EQ(ParseLocation(wide).value2, 99999);
  // The title of 30 characters is cut to the 20 its field holds.
  EXPECT_EQ(ParseLocation(wide).axisTitle, QString(20, QLatin1Char('y')));
}

TEST(StatisticDefTest, RowIsWrittenAndReadBack)
{
  StatisticDefinition d;
  d.storedName = StoredStatisticName(1, QStringLiteral("Absence days"));
  d.header = QStringLiteral("Fehltage");
  d.markMode = 1;
  d.groupTotal = true;
  d.groupKind = 3;
  d.intervalKind = 4;
  d.row1 = QStringLiteral("r");
  // Slots 1 and 2 stay unused on purpose, so that the gap has to survive writing and reading.
  d.columns[0] = {21, QString(), QStringLiteral("HH:MM"), true, QStringLiteral("Zeit"), QStringLiteral("10")};
  d.columns[3] = {154, QStringLiteral("F1 + SUM(F1) / 2 + 1234567890123456"), QStringLiteral("###,##"), false,
                  QStringLiteral("Formel"), QStringLiteral("13")};
  const StatisticRow row = StatisticRowValues(d);
  EXPECT_EQ(row.at("Name"), QStringLiteral(" 1Absence days"));
  EXPECT_EQ(row.at("Period"), QStringLiteral("1"));
  EXPECT_EQ(row.at("Sums"), QStringLiteral("0"));
  EXPECT_EQ(row.at("PerPerson"), QStringLiteral("3"));
  EXPECT_EQ(row.at("Field0"), QStringLiteral("21"));
  EXPECT_EQ(row.at("Field1"), QString());
  EXPECT_EQ(row.at("Line0"), QStringLiteral("110"));
  // An unused slot is written with the chart flag off and type 13, a code that has no chart type
  // name.
  EXPECT_EQ(row.at("Line1"), QStringLiteral("013"));
  // Format and formula share one column: the format is padded to 15 characters and the formula
  // follows. Here 6 characters get 9 blanks, and reading back keeps those blanks in the format.
  EXPECT_EQ(row.at("Format3"), QStringLiteral("###,##         F1 + SUM(F1) / 2 + 1234567890123456"));

  StatisticRow stored;
  // The reader is handed lower-case column names, unlike the mixed case the writer produces.
  for (const auto& [column, value] : row)
    stored[column.toLower()] = value;
  const StatisticDefinition back = ReadStatisticDefinition(stored);
  EXPECT_EQ(back.storedName, d.storedName);
  EXPECT_EQ(StatisticDisplayName(back.storedName), QStringLiteral("Absence days"));
  // The count reaches up to the last used slot, index 3, and so includes the two empty ones
  // between.
  EXPECT_EQ(back.ColumnCount(), 4);
  EXPECT_TRUE(back.groupTotal && !back.intervalTotal);
  EXPECT_EQ(back.groupKind, 3);
  EXPECT_EQ(back.intervalKind, 4);
  EXPECT_EQ(back.row1, QStringLiteral("r"));
  // All 35 characters of a formula come back.
  EXPECT_EQ(back.columns[3].formula, d.columns[3].formula);
  EXPECT_EQ(back.columns[3].format, QStringLiteral("###,##         "));
  EXPECT_TRUE(back.columns[0].chart);
  EXPECT_EQ(back.columns[0].chartType, QStringLiteral("10"));
  // The empty Field1 comes back as code 0, the mark of a slot without a field.
  EXPECT_EQ(back.columns[1].code, 0);
}

TEST(StatisticDefTest, ChartTypesByCode)
{
  EXPECT_EQ(ChartTypeName(0), QStringLiteral("Column"));
  EXPECT_EQ(ChartTypeName(12), QStringLiteral("StackedArea"));
  // Codes without a type give an empty name, negative ones included, so a caller has to expect an
  // empty result.
  for (const int none : {13, 14, 19, 99, -1})
    EXPECT_EQ(ChartTypeName(none), QString()) << none;
  EXPECT_EQ(ChartTypeCode(QStringLiteral("Step Line")), 4);
  EXPECT_EQ(ChartTypeCode(QString()), kNoChartType);
}
} // namespace
