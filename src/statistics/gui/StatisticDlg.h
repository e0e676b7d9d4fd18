#pragma once
// "Statistik": a computed statistic as a table with two heading rows (the
// intervals over their columns, then the column titles), a row per group,
// the totals shaded and the marked values red; it prints through the
// printer choice. It shows the generator's result and does not copy it.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "statistics/StatisticOutput.h"

#include <QLabel>

enum : int {
  IDC_ST_TITLE = 1071,
  IDC_ST_GRID = 101,
  IDC_ST_PRINT = 1135,
};

class CStatisticDlg : public CAppDialog {
  Q_OBJECT
public:
  CStatisticDlg(const StatisticDefinition& definition, StatisticResult& result, QWidget* parent = nullptr);

  void FillTable();
  const std::vector<StatisticMarks::Mark>& Marked() const { return m_marked; }

protected:
  void OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

private:
  int DefaultColumnWidth() const;
  void Colour(int columns);
  void PlaceControls();
  void OnPrint();

  const StatisticDefinition& m_definition;
  StatisticResult& m_result;
  std::vector<StatisticMarks::Mark> m_marked;
  bool m_bReady = false;  // set once the controls may be placed
  QLabel m_title;
  CGridBase m_grid;
  CButtonPrint m_print;
};
