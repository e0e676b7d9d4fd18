#pragma once
// The window that shows a recalculation: the person, the period and one
// step of the bar per day, with the wait cursor while a period runs. The
// engine knows it only as an ICalcProgress; one window serves any number
// of periods in a row and is shown only while one runs. It keeps itself
// painted and answers its Cancel button while the engine works; other
// windows take no input meanwhile.

#include "calc/CalcProgress.h"
#include "common/gui/AppDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

// Control ids of the window.
enum : int {
  IDC_CALC_ICON = 1340,
  IDC_CALC_NAME = 1341,
  IDC_CALC_PERIOD = 1342,
  IDC_CALC_FRAME = 1343,
  IDC_CALC_LABEL = 1345,
  IDC_CALC_PROGRESS = 1013,
};

class CCalcProgressDlg : public CAppDialog, public ICalcProgress {
  Q_OBJECT
public:
  explicit CCalcProgressDlg(QWidget* parent = nullptr);
  ~CCalcProgressDlg() override;

  void Begin(const QString& person, const QString& period, int daysTotal) override;
  void SetDaysDone(int daysDone) override;
  void End() override;
  bool IsCancelled() const override { return m_bCancelled; }

protected:
  void OnInitDialog() override;
  void OnCancel() override;

private:
  void BuildControls();

  QLabel m_label;
  QLabel m_name;
  QLabel m_period;
  QGroupBox m_frame;
  QProgressBar m_progress;
  QLabel m_icon;
  QPushButton m_cancel;
  bool m_bWaitCursor = false;
  bool m_bCancelled = false;
};
