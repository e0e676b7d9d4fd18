#pragma once
// Watches the recalculation's window while this lives: the largest bar it
// showed, and, when asked, a click on its Cancel as soon as it shows.

#include "calc/gui/CalcProgressDlg.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

class ShownBar {
public:
  explicit ShownBar(bool cancel = false)
  {
    m_watch.setInterval(0);
    QObject::connect(&m_watch, &QTimer::timeout, [this, cancel] {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<CCalcProgressDlg*>(window); progress && progress->isVisible()) {
          maximum = std::max(maximum, static_cast<QProgressBar*>(progress->GetDlgItem(IDC_CALC_PROGRESS))->maximum());
          if (cancel)
            static_cast<QAbstractButton*>(progress->GetDlgItem(IDCANCEL))->click();
        }
    });
    m_watch.start();
  }
  int maximum = 0;

private:
  QTimer m_watch;
};
