#pragma once
// The chart of a statistic, drawn with Qt Charts from the chart file when
// no chart program is set: the title, the y-axis title, the periods along
// the x axis and a series per group and chart column, each of its column's
// chart type (or the nearest one Qt Charts has).

#include "common/gui/AppDialog.h"
#include "statistics/StatisticOutput.h"

class QChart;
class QChartView;

class CStatisticChartDlg : public CAppDialog {
  Q_OBJECT
public:
  CStatisticChartDlg(const QString& chartFile, QWidget* parent = nullptr);

  QChart* Chart() const;
  // False when the file could not be read; the window then shows an empty chart.
  bool HasData() const { return m_bRead; }

private:
  void BuildChart();

  StatisticChartData m_data;
  bool m_bRead = false;
  QChartView* m_pView = nullptr;
};
