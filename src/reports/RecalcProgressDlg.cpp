/*
 * Drives the progress window of a report calculation. SetRange fixes the length of the bar and the
 * period, Open builds the window from them, and SetPersonText and Step update it until Close.
 * SetRange has to come before Open, because the bar takes its range there. Counting works without
 * a window too.
 */
#include "reports/RecalcProgressDlg.h"

#include "calc/TimeCalc.h"
#include "calc/gui/CalcProgressDlg.h"
#include "common/format/DateUtil.h"
#include "platform/MessageBox.h"

#include <QProgressBar>

namespace {
QProgressBar* Bar(const CCalcProgressDlg& window)
{
  return static_cast<QProgressBar*>(window.GetDlgItem(IDC_CALC_PROGRESS));
}
} // namespace

CRecalcProgressDlg::CRecalcProgressDlg() = default;

CRecalcProgressDlg::~CRecalcProgressDlg() { Close(); }

void CRecalcProgressDlg::SetRange(int entries, const QString& firstDate, const QString& lastDate)
{
  // Both ends count: from the 1st to the 31st makes 31 days, and with 4 entries 124 steps.
  m_nDaysPerEntry = CTimeCalc::DaysBetween(firstDate, lastDate) + 1;
  m_nRange = m_nDaysPerEntry * entries;
  m_strFirstDate = firstDate;
  m_strLastDate = lastDate;
  m_nStep = 0;
  m_nPosition = 0;
}

void CRecalcProgressDlg::Open()
{
  m_pWindow = std::make_unique<CCalcProgressDlg>();
  Bar(*m_pWindow)->setRange(0, std::max(m_nRange, 0));
  m_pWindow->show();
}

void CRecalcProgressDlg::SetPersonText(const QString& name)
{
  if (!m_pWindow)
    return;
  m_pWindow->SetDlgItemText(IDC_CALC_LABEL, QStringLiteral("Reportgenerierung für"));
  m_pWindow->SetDlgItemText(IDC_CALC_NAME, name);
  m_pWindow->SetDlgItemText(IDC_CALC_PERIOD, QStringLiteral("vom: ") + DateToDisplay(m_strFirstDate)
                                                 + QStringLiteral(" bis: ") + DateToDisplay(m_strLastDate));
  // The calculation keeps the event loop waiting: paint now.
  m_pWindow->repaint();
}

void CRecalcProgressDlg::Step(int position)
{
  // Without a given position the first call shows 0 and the next 1; a given position leaves the
  // counter alone.
  m_nPosition = position < 0 ? m_nStep++ : position;
  if (!m_pWindow)
    return;
  // Paints the bar and takes a click on "Abbrechen".
  m_pWindow->SetDaysDone(m_nPosition);
}

// False again once Close has dropped the window, so ask before closing.
bool CRecalcProgressDlg::IsCancelled() const { return m_pWindow && m_pWindow->IsCancelled(); }

void CRecalcProgressDlg::Close()
{
  if (!m_pWindow)
    return;
  m_pWindow->EndDialog(IDOK);
  m_pWindow.reset();
}
