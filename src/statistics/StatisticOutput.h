#pragma once
// What a computed statistic puts out, without a window: the formula
// columns, the cell texts of the table and of the chart file, the marking
// of cells, and the chart data file QVChart.txt.

#include "statistics/StatisticCalc.h"

#include <QString>
#include <array>
#include <vector>

// The values of one row of cells put out so far, read as F1..F10.
using FormulaValues = std::array<double, kStatisticSlots>;

// Reads the formula strictly from left to right: operands F<n>, SUM(F<n>)
// (the interval's total of column n) and numbers (a leading minus allowed),
// operators + - * /; any other operator ends it. A division by 0 is left
// out, but gives 0 as the formula's first operation. Stores the value
// through value (not for an empty formula) and returns its text: by the
// format, or in chart mode by the fixed masks "####,##" (a format with "#")
// and "MIN".
QString EvaluateFormula(const QString& formula, const QString& format, double* value,
                        const StatisticInterval& interval, const FormulaValues& values, bool chartMode);

// The text of a cell by its column's code; a formula column's value becomes
// the cell's value.
QString StatisticCellText(const StatisticColumn& column, StatisticCell& cell, const StatisticInterval& interval,
                          const FormulaValues& values, bool chartMode);

// The cells a statistic marks red, by its mark mode: "Top X" keeps the X
// best values of each chart column over all intervals; a range marks every
// value within value 1 and value 2. Cells are offered in the order they are
// put out.
class StatisticMarks {
public:
  struct Mark {
    int col;
    int row;
    double value;
  };

  explicit StatisticMarks(const StatisticDefinition& definition, int groupRows, int intervals);

  // Offers the cell of a column (0..n-1) in an interval at a group row.
  void Offer(int column, int interval, int row, int gridCol, double value);
  // Every marked cell.
  std::vector<Mark> Marked() const;

private:
  bool Better(double a, double b) const { return m_bLowest ? a < b : a > b; }

  const StatisticDefinition& m_definition;
  int m_nTotalRow;       // the row "Gesamt", -1 without it
  int m_nTotalInterval;  // the interval "Gesamt", -1 without it
  bool m_bLowest;
  std::array<std::vector<Mark>, kStatisticSlots> m_lists;
};

// Writes QVChart.txt (Windows-1252, CR LF) from the result, the cells put
// out in chart mode. False when the file cannot be written.
bool WriteStatisticChartFile(const QString& path, const StatisticDefinition& definition, StatisticResult& result,
                             QString* error = nullptr);

// What the chart file holds, read back for the chart window.
struct StatisticChartData {
  QString title;
  QString axis;
  QStringList headers;
  std::vector<int> types;  // chart type code per column
  QString options;         // CHARTOPTIONS
  QStringList periods;
  struct Line {
    QString group;
    std::vector<double> values;  // periods x columns
  };
  std::vector<Line> lines;
};
// False when the file cannot be read.
bool ReadStatisticChartFile(const QString& path, StatisticChartData& data);

// The chart file's folder: the shared data folder and g_strCommonDataSubfolder.
QString StatisticChartFolder();
QString StatisticChartPath();
