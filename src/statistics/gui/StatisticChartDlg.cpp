/*
 * Reads a chart file once, in the constructor, and draws it with Qt Charts in a window of its own.
 * BuildChart takes colours and switches from fixed positions in the options text, arranges the
 * values as categories and series through a Layout, and then adds series for each chart column
 * according to its type. Bars are gathered over all columns and attached at the end, while lines,
 * areas and pies are added as they are built. The drawing runs even when the file was not read;
 * without periods or columns it stops after title and colours.
 */
#include "statistics/gui/StatisticChartDlg.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QScatterSeries>
#include <QSplineSeries>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <functional>

namespace {
constexpr int kWindowId = 0;  // a window of its own, without a dialog template
constexpr int kChartView = 100;

// The numbers are those stored in the chart file's types, and StackedArea is used as the upper
// limit of the known ones, so neither the order nor the last entry may change freely.
enum ChartType : int {
  Column = 0, Bar, Area, Line, StepLine, Spline, Point, Stock, Pie, Doughnut, StackedColumn, StackedBar, StackedArea
};

bool IsPie(int type) { return type == Pie || type == Doughnut; }

// Period-oriented charts run the periods along the x axis, the others the groups.
struct Layout {
  QStringList categories;
  QStringList seriesNames;  // per series of one chart column
  // The value of a series at a category of a chart column.
  std::function<double(int series, int category, int column)> value;
};

// A colour is three decimal fields of three characters each, red, green and blue from position at.
// "255128  0" gives 255, 128, 0; blanks are cut, and a field that is no number counts as 0.
QColor ColorAt(const QString& options, int at)
{
  const auto part = [&](int n) { return options.mid(at + 3 * n, 3).trimmed().toInt(); };
  return QColor(part(0), part(1), part(2));
}
} // namespace

CStatisticChartDlg::CStatisticChartDlg(const QString& chartFile, QWidget* parent)
    : CAppDialog(kWindowId, parent)
{
  setWindowTitle(QStringLiteral("Statistik"));
  setSizeGripEnabled(true);
  // Must come before BuildChart, which draws from m_data.
  m_bRead = ReadStatisticChartFile(chartFile, m_data);
  m_pView = AddControl(kChartView, new QChartView);
  m_pView->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pView);
  BuildChart();
  resize(900, 560);
}

QChart* CStatisticChartDlg::Chart() const { return m_pView->chart(); }

void CStatisticChartDlg::BuildChart()
{
  auto* chart = new QChart;
  m_pView->setChart(chart);
  chart->setTitle(m_data.title);
  const QString& options = m_data.options;
  // The second colour starts at 35 and takes 9 characters, up to position 43, so a text shorter
  // than 44 keeps the default colours.
  if (options.size() >= 44) {
    chart->setBackgroundBrush(ColorAt(options, 26));
    chart->setPlotAreaBackgroundBrush(ColorAt(options, 35));
    chart->setPlotAreaBackgroundVisible(true);
  }
  // A text too short for these switches yields an empty string, which means no value labels and
  // periods along the x axis.
  const bool valueLabels = options.mid(2, 1) == QStringLiteral("1");
  const bool byPeriod = options.mid(3, 1) != QStringLiteral("0");
  const int columns = static_cast<int>(m_data.types.size());
  const int periods = static_cast<int>(m_data.periods.size());
  Layout layout;
  QStringList groups;
  for (const StatisticChartData::Line& line : m_data.lines)
    groups << line.group;
  // A group's values lie period by period, with all chart columns of a period together. With 2
  // columns, period 3 and column 1 are at index 3 * 2 + 1 = 7. Values missing at the end of a line
  // count as 0.
  const auto at = [this, columns](int group, int period, int column) {
    const auto& values = m_data.lines[group].values;
    const std::size_t index = static_cast<std::size_t>(period * columns + column);
    return index < values.size() ? values[index] : 0.0;
  };
  // Both branches read the same values and only swap the roles. For 2 groups and 12 periods the
  // first gives 12 categories with 2 series per chart column, the second 2 categories with 12
  // series.
  if (byPeriod) {
    layout = {m_data.periods, groups, [at](int s, int c, int col) { return at(s, c, col); }};
  } else {
    layout = {groups, m_data.periods, [at](int s, int c, int col) { return at(c, s, col); }};
  }
  // Leaves before the axes are created, as they would have no owner yet.
  if (periods == 0 || columns == 0)
    return;

  auto* xAxis = new QBarCategoryAxis;
  xAxis->append(layout.categories);
  auto* yAxis = new QValueAxis;
  yAxis->setTitleText(m_data.axis);
  // One type that needs axes decides for the whole chart: with Line and Pie the axes are shown and
  // the pie is left out, with Pie alone there are none. Types above StackedArea are neither
  // counted nor drawn.
  bool onAxes = false;
  for (const int type : m_data.types)
    onAxes = onAxes || (type <= StackedArea && !IsPie(type));
  if (onAxes) {
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
  }
  const auto attach = [&](QAbstractSeries* series) {
    chart->addSeries(series);
    if (onAxes) {
      series->attachAxis(xAxis);
      series->attachAxis(yAxis);
    }
  };
  QBarSeries* bars = nullptr;
  QStackedBarSeries* stacked = nullptr;
  // Makes each of the two bar series on first use. All sets of a kind must share one series,
  // because Qt places bars side by side, or stacks them, only within a series.
  const auto barSeries = [&](bool stacking) -> QAbstractBarSeries* {
    if (stacking && !stacked)
      stacked = new QStackedBarSeries;
    if (!stacking && !bars)
      bars = new QBarSeries;
    QAbstractBarSeries* series = stacking ? static_cast<QAbstractBarSeries*>(stacked) : bars;
    series->setLabelsVisible(valueLabels);
    return series;
  };
  // The height reached so far in each category, kept across series and chart columns so that all
  // stacked areas build on each other. Values 3 and then 4 in a category give one area from 0 to 3
  // and the next from 3 to 7.
  std::vector<double> areaBase(layout.categories.size(), 0.0);
  for (int column = 0; column < columns; ++column) {
    const int type = m_data.types[column];
    // A column without a header yields an empty text, so the series name is then just the group or
    // period and a blank.
    const QString header = m_data.headers.value(column);
    for (int s = 0; s < layout.seriesNames.size(); ++s) {
      const QString name = layout.seriesNames[s] + QStringLiteral(" ") + header;
      if (type == Column || type == Bar || type == StackedColumn || type == StackedBar) {
        // Horizontal bars share the vertical axes as columns.
        auto* set = new QBarSet(name);
        for (int c = 0; c < layout.categories.size(); ++c)
          set->append(layout.value(s, c, column));
        barSeries(type == StackedColumn || type == StackedBar)->append(set);
      } else if (IsPie(type)) {
        if (onAxes || s > 0)
          continue;  // a pie has no axes: drawn alone, of the first series
        auto* pie = new QPieSeries;
        pie->setName(name);
        if (type == Doughnut)
          pie->setHoleSize(0.35);
        for (int c = 0; c < layout.categories.size(); ++c)
          pie->append(layout.categories[c], layout.value(s, c, column));
        pie->setLabelsVisible(valueLabels);
        chart->addSeries(pie);
      } else if (type == Area || type == StackedArea) {
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        // The category index serves as the x value, since a category axis has its first category
        // at 0, the next at 1 and so on; the lines and points below rely on this too.
        for (int c = 0; c < layout.categories.size(); ++c) {
          const double base = type == StackedArea ? areaBase[c] : 0.0;
          const double value = base + layout.value(s, c, column);
          lower->append(c, base);
          upper->append(c, value);
          if (type == StackedArea)
            areaBase[c] = value;
        }
        auto* area = new QAreaSeries(upper, lower);
        area->setName(name);
        area->setPointLabelsVisible(valueLabels);
        attach(area);
      } else if (type <= StackedArea) {
        // Step lines and stock charts are drawn as the nearest: lines and points.
        QXYSeries* series = type == Spline ? static_cast<QXYSeries*>(new QSplineSeries)
                            : type == Point || type == Stock ? static_cast<QXYSeries*>(new QScatterSeries)
                                                             : static_cast<QXYSeries*>(new QLineSeries);
        series->setName(name);
        for (int c = 0; c < layout.categories.size(); ++c)
          series->append(c, layout.value(s, c, column));
        series->setPointLabelsVisible(valueLabels);
        attach(series);
      }
    }
  }
  // Attached only now that all columns have added their sets. A pointer is null when no column
  // used that kind of bar.
  for (QAbstractBarSeries* series : {static_cast<QAbstractBarSeries*>(bars), static_cast<QAbstractBarSeries*>(stacked)})
    if (series)
      attach(series);
  // Only addAxis hands an axis over to the chart; without it both still belong to this method and
  // have to be deleted here.
  if (!onAxes) {
    delete xAxis;
    delete yAxis;
  }
}
