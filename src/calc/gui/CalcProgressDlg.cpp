#include "calc/gui/CalcProgressDlg.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

CCalcProgressDlg::CCalcProgressDlg(QWidget* parent)
    : CAppDialog(192, parent)
{
  BuildControls();
}

CCalcProgressDlg::~CCalcProgressDlg()
{
  // A window destroyed while a period runs gives the cursor back.
  if (m_bWaitCursor)
    QApplication::restoreOverrideCursor();
}

void CCalcProgressDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Neuberechnung"));
  setModal(false);
  m_label.setText(QStringLiteral("Neuberechnug für"));
  m_name.setText(QStringLiteral("Name"));
  m_period.setText(QStringLiteral("vom 01.01.98 bis 03.01.98"));
  m_frame.setTitle(QStringLiteral("Fortschritt"));
  m_icon.setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
  m_progress.setTextVisible(false);
  m_cancel.setText(QStringLiteral("Abbrechen"));

  auto* layout = new QGridLayout(this);
  layout->addWidget(AddControl(IDC_CALC_ICON, &m_icon), 0, 0, 2, 1);
  layout->addWidget(AddControl(IDC_CALC_LABEL, &m_label), 0, 1);
  layout->addWidget(AddControl(IDC_CALC_NAME, &m_name), 0, 2);
  layout->addWidget(new QLabel(QStringLiteral("Zeitraum"), this), 1, 1);
  layout->addWidget(AddControl(IDC_CALC_PERIOD, &m_period), 1, 2);
  auto* frameLayout = new QVBoxLayout(&m_frame);
  frameLayout->addWidget(AddControl(IDC_CALC_PROGRESS, &m_progress));
  layout->addWidget(AddControl(IDC_CALC_FRAME, &m_frame), 2, 0, 1, 3);
  layout->addWidget(AddControl(IDCANCEL, &m_cancel), 3, 2, Qt::AlignRight);
}

void CCalcProgressDlg::OnInitDialog()
{
  EnableVisualStyle(false);
  if (const QScreen* screen = QApplication::primaryScreen()) {
    adjustSize();
    move(screen->availableGeometry().center() - rect().center());
  }
}

void CCalcProgressDlg::Begin(const QString& person, const QString& period, int daysTotal)
{
  if (!m_bWaitCursor)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  m_bWaitCursor = true;
  m_name.setText(person);
  m_period.setText(period);
  m_progress.setRange(0, std::max(daysTotal, 0));
  m_progress.setValue(0);
  // Shown, not run: the engine's loop drives it, and while it answers its
  // Cancel no other window may start work.
  setWindowModality(Qt::ApplicationModal);
  show();
}

void CCalcProgressDlg::SetDaysDone(int daysDone)
{
  m_progress.setValue(std::min(daysDone, m_progress.maximum()));
  // The calculation keeps the event loop waiting: paint and take the Cancel
  // click now. Sockets wait, so no neighbour's line starts other work.
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

// Stops the run before its next person; the person being calculated ends first.
void CCalcProgressDlg::OnCancel()
{
  m_bCancelled = true;
  m_cancel.setEnabled(false);
}

void CCalcProgressDlg::End()
{
  EndDialog(IDOK);
  hide();
  if (m_bWaitCursor)
    QApplication::restoreOverrideCursor();
  m_bWaitCursor = false;
}
