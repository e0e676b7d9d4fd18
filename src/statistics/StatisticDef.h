#pragma once
// A statistic as table Statistic stores it, without a window: the settings,
// the chart settings packed into Location, and ten column slots. Reading a
// row and writing one back are each other's inverse for every value the
// dialog can hold.

#include <QString>
#include <QStringList>
#include <array>
#include <map>

// The chart types by their two-place code; code 13 (and any other) has no name.
const QStringList& ChartTypeNames();
constexpr int kNoChartType = 13;
// The name of a stored chart type code; empty for 13 and above.
QString ChartTypeName(int code);
// The code of a name; 13 for an empty or unknown one.
int ChartTypeCode(const QString& name);

// The chart settings, Location's fixed layout.
struct StatisticLocation {
  int value1 = 0;  // X of "Top X", or the lower bound of a range
  int value2 = 0;  // the upper bound of a range
  bool threeD = false;
  bool clustered = false;
  bool valueLabels = false;
  int orientation = 0;  // 0 group-, 1 period-, 2 value-oriented
  int frameStyle = 0;
  int palette = 0;
  // Red, green, blue; white stands for automatic.
  std::array<int, 3> frameColor{255, 255, 255};
  std::array<int, 3> outerColor{255, 255, 255};
  std::array<int, 3> innerColor{255, 255, 255};
  QString axisTitle;
};

// Value 1 and value 2 take five places: wider values would shift the rest.
constexpr int kLocationValueMin = -9999;
constexpr int kLocationValueMax = 99999;
constexpr int kAxisTitleLength = 20;

QString FormatLocation(const StatisticLocation& location);
StatisticLocation ParseLocation(const QString& text);

// One column slot.
struct StatisticColumn {
  int code = 0;          // ListFlds code; 0 or less: an empty slot
  QString formula;       // of code 154
  QString format;        // output mask, at most 15 characters
  bool chart = false;    // drawn in the chart, takes part in "Top X"
  QString header;
  QString chartType;     // the two stored characters of the type code
};

constexpr int kStatisticSlots = 10;
constexpr int kStatisticFormatLength = 15;
constexpr int kStatisticFormulaLength = 35;

struct StatisticDefinition {
  QString storedName;  // " <orientation digit><name>"
  QString header;
  int markMode = 0;       // 0 none, 1 "Top X", 2 a range
  int markLowest = 0;     // 0 highest values, 1 lowest
  bool groupTotal = false;     // the group "Gesamt"
  bool intervalTotal = false;  // the interval "Gesamt"
  int pageFormat = 0;
  int groupKind = 0;      // 0 person, 1 department, 2 filter group, 3 all chosen persons
  int intervalKind = 2;   // 0 day, 1 week, 2 month, 3 quarter, 4 year, 5 whole period
  int internal = 0;       // SepLines: kept out of the list and the toolbox
  QString filter1, filter2, row1, row2;
  QString locationText;   // Location as stored
  StatisticLocation location;
  std::array<StatisticColumn, kStatisticSlots> columns;

  // One more than the last slot with a code of 1 or more.
  int ColumnCount() const;
};

// Column name (lower case when read from the table) to value.
using StatisticRow = std::map<QString, QString>;

// "%2d%s" of orientation and name.
QString StoredStatisticName(int orientation, const QString& name);
// The name without its two-character prefix.
QString StatisticDisplayName(const QString& storedName);

StatisticDefinition ReadStatisticDefinition(const StatisticRow& row);
// The columns a save writes (names as the table spells them); Field i is
// the code as text, empty for a slot without a code.
StatisticRow StatisticRowValues(const StatisticDefinition& definition);
