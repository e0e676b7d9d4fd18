// A computed statistic put out without a window: intervals, the formula
// columns, cell texts by code, the marking and the chart file.
#include "Golden.h"
#include "statistics/StatisticOutput.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Builds the intervals for one column and one row and joins first day, last day and label of each,
// so a single list comparison checks all three.
QStringList Intervals(int kind, const QString& from, const QString& to)
{
  QStringList texts;
  for (const StatisticInterval& i : BuildIntervals(kind, from, to, 1, 1))
    texts << i.first + QLatin1Char('-') + i.last + QLatin1Char(' ') + i.label;
  return texts;
}

TEST(StatisticIntervalTest, IntervalsOfEachKind)
{
  // Months end on the day numbered 31.
  EXPECT_EQ(Intervals(2, "20240115", "20240310"),
            (QStringList{"20240115-20240131 Jan 24", "20240201-20240231 Feb 24", "20240301-20240331 Mär 24"}));
  // From a Wednesday to the next Sunday; the last week ends on the last day.
  EXPECT_EQ(Intervals(1, "20240103", "20240116"),
            (QStringList{"20240103-20240107 1.", "20240108-20240114 2.", "20240115-20240116 3."}));
  // Kind 0 gives one interval per day, so both dates are equal, and the label leaves out the year.
  EXPECT_EQ(Intervals(0, "20240305", "20240306"), (QStringList{"20240305-20240305 05.03.", "20240306-20240306 06.03."}));
  // The first quarter starts on the day asked for, 20240215, but the last runs to its full end,
  // 20240630, although the period stops on 20240401. Weeks are cut at the last day instead.
  EXPECT_EQ(Intervals(3, "20240215", "20240401"),
            (QStringList{"20240215-20240331 1. Quartal 2024", "20240401-20240630 2. Quartal 2024"}));
  // Years start and end as quarters do: a period whose last day is 20240101 still gets an interval
  // up to 20241231.
  EXPECT_EQ(Intervals(4, "20231201", "20240101"), (QStringList{"20231201-20231231 2023", "20240101-20241231 2024"}));
  // Kind 5 makes the whole period one interval, labelled with its two dates.
  EXPECT_EQ(Intervals(5, "20240101", "20240331"), (QStringList{"20240101-20240331 01.01.24-31.03.24"}));
}

// A formula and its result for F1 = 6, F2 = 0, F3 = 4 and the column totals 100, 0 and 7, which
// SUM reads.
struct FormulaCase {
  const char* formula;
  double expected;
};

TEST(StatisticFormulaTest, FormulasRunStrictlyLeftToRight)
{
  StatisticInterval interval(QString(), QString(), QString(), 3, 1);
  interval.totals = {100, 0, 7};
  const FormulaValues values{6, 0, 4};
  // No operator binds tighter than another: F1 + F3 * 2 is (6 + 4) * 2 = 20, not 14. F1 / F2
  // divides by zero and gives 0, while F1 + F3 / F2 keeps the 10 already reached. The x is not
  // taken as an operator, so F1 x F3 stays 6.
  const FormulaCase cases[] = {
    {"F1 + F3 * 2", 20},    {"-5", -5},          {"F1 * -5", -30},   {"F1 / F2", 0},
    {"F1 + F3 / F2", 10},   {".5 * F1", 3},      {"F1 * 1.5", 9},    {"SUM(F1) + 10", 110},
    {"SUM(F3) / 7", 1},     {"F1 x F3", 6},      {"  F3-F1", -2},    {"F1/F3*2", 3},
  };
  for (const FormulaCase& c : cases) {
    // No case expects -1, so a formula that leaves the value unset shows up as a failure.
    double value = -1;
    EvaluateFormula(QString::fromUtf8(c.formula), QStringLiteral("####.##"), &value, interval, values, false);
    EXPECT_DOUBLE_EQ(value, c.expected) << c.formula;
  }
  double untouched = 42;
  // A blank formula returns an empty text and must not write to the value, hence the 42 checked
  // afterwards.
  EXPECT_EQ(EvaluateFormula(QStringLiteral("   "), QString(), &untouched, interval, values, false), QString());
  EXPECT_EQ(untouched, 42);
}

TEST(StatisticFormulaTest, FormatsByColumnOrChartMasks)
{
  StatisticInterval interval(QString(), QString(), QString(), 1, 1);
  const FormulaValues values{12.5};
  double value = 0;
  // With the last argument true the text has four digits before a decimal comma, zero-filled,
  // although the mask has only three places there.
  EXPECT_EQ(EvaluateFormula(QStringLiteral("F1"), QStringLiteral("###.##"), &value, interval, values, true),
            QStringLiteral("0012,50"));
  const FormulaValues minutes{480};
  // Under the same flag HH:MM yields the plain minutes, 480 padded to five characters, and not
  // 08:00.
  EXPECT_EQ(EvaluateFormula(QStringLiteral("F1"), QStringLiteral("HH:MM"), &value, interval, minutes, true),
            QStringLiteral("  480"));

  StatisticCell code{3, QStringLiteral("Urlaub")};
  // For code 164 the format is a length, not a mask: "3" cuts "Urlaub" to "Url", and without a
  // format the cell stays empty.
  StatisticColumn shortName{164, QString(), QStringLiteral("3"), false, QString(), QString()};
  EXPECT_EQ(StatisticCellText(shortName, code, interval, values, false), QStringLiteral("Url"));
  shortName.format.clear();
  EXPECT_EQ(StatisticCellText(shortName, code, interval, values, false), QString());
  StatisticCell amount{12.5, QString()};
  const StatisticColumn number{61, QString(), QStringLiteral("###.##"), false, QString(), QString()};
  EXPECT_EQ(StatisticCellText(number, amount, interval, values, true), QStringLiteral("0012,50"));
  StatisticCell time{480, QString()};
  // The mask MIN keeps a time in minutes even with the flag false, padded like the HH:MM text
  // above.
  const StatisticColumn account{21, QString(), QStringLiteral("MIN"), false, QString(), QString()};
  EXPECT_EQ(StatisticCellText(account, time, interval, values, false), QStringLiteral("  480"));
}

// Marks of one column offered over two intervals of two groups.
std::vector<std::pair<int, int>> Marks(int mode, bool lowest, int value1, int value2, const std::vector<double>& cells,
                                       bool chart = true, bool groupTotal = false, bool intervalTotal = false)
{
  // Mode 1 marks the value1 highest cells (lowest with markLowest), mode 2 the cells from value1
  // to value2, and mode 0 none.
  StatisticDefinition d;
  d.markMode = mode;
  d.markLowest = lowest ? 1 : 0;
  d.location.value1 = value1;
  d.location.value2 = value2;
  d.columns[0].chart = chart;
  d.groupTotal = groupTotal;
  d.intervalTotal = intervalTotal;
  StatisticMarks marks(d, 2, 2);
  // Cell n goes to interval n / 2 and group n % 2, so the third value, n = 2, ends up at (1,0).
  for (std::size_t n = 0; n < cells.size(); ++n)
    marks.Offer(0, static_cast<int>(n) / 2, static_cast<int>(n) % 2, static_cast<int>(n) / 2, cells[n]);
  std::vector<std::pair<int, int>> marked;
  for (const auto& mark : marks.Marked())
    marked.emplace_back(mark.col, mark.row);
  // Sorted by position so that the expected lists need not follow the order in which the marks are
  // kept.
  std::sort(marked.begin(), marked.end());
  return marked;
}

using Cells = std::vector<std::pair<int, int>>;

TEST(StatisticMarkTest, TopXAndRanges)
{
  // Cells 5, 9, 7, 9 at (0,0), (0,1), (1,0), (1,1).
  EXPECT_EQ(Marks(1, false, 2, 0, {5, 9, 7, 9}), (Cells{{0, 1}, {1, 1}}));
  // The same four cells with the lowest wanted: 5 and 7 win, at (0,0) and (1,0).
  EXPECT_EQ(Marks(1, true, 2, 0, {5, 9, 7, 9}), (Cells{{0, 0}, {1, 0}}));
  // Among equal values the later cell ranks first.
  EXPECT_EQ(Marks(1, false, 1, 0, {9, 1, 9, 1}), (Cells{{1, 0}}));
  // The top ranking leaves out a column that is not flagged for the chart.
  EXPECT_EQ(Marks(1, false, 2, 0, {5, 9, 7, 9}, false), Cells{});
  // The row "Gesamt" and the interval "Gesamt" take no part.
  EXPECT_EQ(Marks(1, false, 1, 0, {5, 90, 7, 9}, true, true), (Cells{{1, 0}}));
  // The second interval is the total here, so 70 and 9 drop out and 5 beats 4.
  EXPECT_EQ(Marks(1, false, 1, 0, {5, 4, 70, 9}, true, false, true), (Cells{{0, 0}}));
  // Both bounds belong to the range: 10 and 20 are marked, 9 and 21 are not.
  EXPECT_EQ(Marks(2, false, 10, 20, {10, 20, 9, 21}), (Cells{{0, 0}, {0, 1}}));
  // Unlike the ranking, a range also marks a column without the chart flag. The total row is still
  // left out, which drops the 20 at (0,1).
  EXPECT_EQ(Marks(2, false, 10, 20, {10, 20, 9, 21}, false, true), (Cells{{0, 0}}));
  EXPECT_EQ(Marks(0, false, 10, 20, {10, 20, 9, 21}), Cells{});
}

TEST(StatisticChartFileTest, TwoColumnsOneFlaggedOverThreeMonthsWithBothTotals)
{
  StatisticDefinition d;
  d.header = QStringLiteral("Überstunden   ");
  d.groupTotal = true;
  d.intervalTotal = true;
  d.location.axisTitle = QStringLiteral("Stunden");
  d.location.orientation = 1;
  // Must follow the lines that set the axis title and orientation, because the text is made from
  // their values at this moment.
  d.locationText = FormatLocation(d.location);
  d.columns[0] = {21, QString(), QStringLiteral("HH:MM"), false, QStringLiteral("Zeit"), QStringLiteral(" 3")};
  d.columns[1] = {61, QString(), QStringLiteral("##.##"), true, QStringLiteral("Geld"), QStringLiteral("10")};
  StatisticResult result;
  result.groupKeys = {QStringLiteral("7"), QStringLiteral("8")};
  result.groupNames = {QStringLiteral("Adam"), QStringLiteral("Bärbel"), QStringLiteral("Gesamt")};
  result.intervals = BuildIntervals(2, QStringLiteral("20240101"), QStringLiteral("20240331"), 2, 3);
  // The total interval is appended by hand, sized like the months: two columns and three rows, the
  // third row being the group total.
  result.intervals.emplace_back(QString(), QString(), QStringLiteral("Gesamt"), 2, 3);
  // Numbers the cells through intervals, columns and rows, so each value tells its place. Second
  // column, second row is cell 5 of the first interval, 5 * 30 = 150, and each further interval
  // adds 6 * 30 = 180.
  double amount = 1;
  for (StatisticInterval& interval : result.intervals)
    for (auto& column : interval.cells)
      for (StatisticCell& cell : column)
        cell.value = amount++ * 30;

  QTemporaryDir dir;
  // The folders a and b do not exist yet, so the writer has to make them.
  const QString path = dir.filePath(QStringLiteral("a/b/QVChart.txt"));
  ASSERT_TRUE(WriteStatisticChartFile(path, d, result));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  ExpectGolden(QStringLiteral("QVChart-months.txt"), file.readAll());

  StatisticChartData data;
  ASSERT_TRUE(ReadStatisticChartFile(path, data));
  EXPECT_EQ(data.title, QStringLiteral("Überstunden"));
  EXPECT_EQ(data.axis, QStringLiteral("Stunden"));
  // Only the flagged second column reaches the file, so its type 10 is there and the 3 of the
  // first column is not.
  EXPECT_EQ(data.types, std::vector<int>{10});
  EXPECT_EQ(data.periods, (QStringList{"Jan 24", "Feb 24", "Mär 24", "Gesamt"}));
  ASSERT_EQ(data.lines.size(), 3u);
  EXPECT_EQ(data.lines[1].group, QStringLiteral("Bärbel"));
  EXPECT_EQ(data.lines[1].values, (std::vector<double>{150, 330, 510, 690}));
}

// Names with line breaks and tabs stay on their line; a data line another
// program cut short (no tab) is passed over, not read as an empty list.
TEST(StatisticChartFileTest, NamesStayOnTheirLineAndShortLinesArePassedOver)
{
  StatisticDefinition d;
  d.header = QStringLiteral("Zwei\nZeilen");
  d.locationText = FormatLocation(d.location);
  d.columns[0] = {61, QString(), QStringLiteral("##.##"), true, QStringLiteral("Geld\tneu"), QStringLiteral("10")};
  StatisticResult result;
  result.groupKeys = {QStringLiteral("7"), QStringLiteral("8")};
  // Each control character becomes one space, so the pair \r\n leaves two in "Ad  am".
  result.groupNames = {QStringLiteral("Ad\r\nam"), QStringLiteral("B\tx")};
  result.intervals = BuildIntervals(2, QStringLiteral("20240101"), QStringLiteral("20240131"), 1, 2);
  result.intervals[0].cells[0][0].value = 3;
  result.intervals[0].cells[0][1].value = 4;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("QVChart.txt"));
  ASSERT_TRUE(WriteStatisticChartFile(path, d, result));
  StatisticChartData data;
  ASSERT_TRUE(ReadStatisticChartFile(path, data));
  EXPECT_EQ(data.title, QStringLiteral("Zwei Zeilen"));
  EXPECT_EQ(data.headers, QStringList{"Geld neu"});
  ASSERT_EQ(data.lines.size(), 2u);
  EXPECT_EQ(data.lines[0].group, QStringLiteral("Ad  am"));
  EXPECT_EQ(data.lines[0].values, std::vector<double>{3});
  EXPECT_EQ(data.lines[1].group, QStringLiteral("B x"));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // In the line of Adam the comma is the decimal sign, and the closing tab must not add a second,
  // empty value.
  file.write("[FORMAT]\r\n[DATA]\r\nkaputt\r\nAdam\t1,5\t\r\n");
  file.close();
  // Empties what the first reading filled in, so that the single line counted below can only come
  // from the second file.
  data = {};
  ASSERT_TRUE(ReadStatisticChartFile(path, data));
  ASSERT_EQ(data.lines.size(), 1u);
  EXPECT_EQ(data.lines[0].group, QStringLiteral("Adam"));
  EXPECT_EQ(data.lines[0].values, std::vector<double>{1.5});
}

TEST(StatisticChartFileTest, WithoutIntervalsOnlyTheHeadIsWritten)
{
  StatisticDefinition d;
  d.header = QStringLiteral("Leer");
  d.locationText = FormatLocation(d.location);
  StatisticResult result;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("QVChart.txt"));
  ASSERT_TRUE(WriteStatisticChartFile(path, d, result));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Without intervals even the [DATA] heading is missing, while AXIS is still written, filled with
  // blanks.
  EXPECT_EQ(file.readAll(), QByteArray("[FORMAT]\r\nCHARTNAME=Leer\r\nAXIS=                    \r\n"));

  // A folder that cannot be made is reported.
  QFile blocker(dir.filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QString error;
  EXPECT_FALSE(WriteStatisticChartFile(dir.filePath(QStringLiteral("file/QVChart.txt")), d, result, &error));
  EXPECT_FALSE(error.isEmpty());
}
} // namespace
