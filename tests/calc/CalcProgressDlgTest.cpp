// The progress window during a real recalculation: the person, the period,
// a full bar after the last day, the wait cursor only while it runs.
#include "SyntheticCompany.h"
#include "calc/TimeCalc.h"
#include "calc/gui/CalcProgressDlg.h"
#include "common/format/DateUtil.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace {
// Notes what the window shows at each day.
class WatchedProgressDlg : public CCalcProgressDlg {
public:
  void SetDaysDone(int daysDone) override
  {
    CCalcProgressDlg::SetDaysDone(daysDone);
    const auto* bar = qobject_cast<QProgressBar*>(GetDlgItem(IDC_CALC_PROGRESS));
    steps.push_back(bar->value());
    visibleWithWaitCursor = visibleWithWaitCursor && isVisible() && QApplication::overrideCursor()
                            && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  }
  std::vector<int> steps;
  bool visibleWithWaitCursor = true;
};
} // namespace

class CalcProgressDlgTest : public DbTest {};

TEST_F(CalcProgressDlgTest, ShowsPersonPeriodAndOneStepPerDay)
{
  DropAllTables();
  WriteSyntheticCompany(1, "20240101", "20240105");
  SetClockOverride([] { return QDateTime(QDate(2024, 1, 3), QTime(12, 0)); });
  // The first run of a new company makes its optional month tables and runs
  // again from the start; the window is watched on a run that goes through once.
  ASSERT_EQ(CTimeCalc().Calc("20240101", "20240103", "1"), 1);
  WatchedProgressDlg window;
  EXPECT_EQ(window.windowTitle(), "Neuberechnung");
  CTimeCalc calc;
  calc.SetProgress(&window);
  ASSERT_EQ(calc.Calc("20240101", "20240103", "1"), 1);
  SetClockOverride({});

  EXPECT_EQ(window.GetDlgItemText(IDC_CALC_NAME), "Person 1");
  EXPECT_EQ(window.GetDlgItemText(IDC_CALC_PERIOD), "vom: 01.01.24 bis: 03.01.24");
  EXPECT_EQ(window.steps, std::vector<int>({1, 2, 3}));
  EXPECT_EQ(qobject_cast<QProgressBar*>(window.GetDlgItem(IDC_CALC_PROGRESS))->maximum(), 3);
  EXPECT_TRUE(window.visibleWithWaitCursor);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  for (int id : {IDC_CALC_ICON, IDC_CALC_FRAME, IDC_CALC_LABEL})
    EXPECT_NE(window.GetDlgItem(id), nullptr) << id;
}
