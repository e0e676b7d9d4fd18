/*
 * Asks for a period and a direction and passes them to AdjustDaylightSaving when OK is pressed.
 * The constructor builds the controls, and OnInitDialog then proposes the whole of today with
 * summer time chosen.
 */
#include "personnel/gui/DstAdjustDlg.h"

#include "common/format/DateUtil.h"
#include "common/gui/WaitCursor.h"
#include "personnel/DstAdjust.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1097;
// 23 * 60 + 59 = 1439 minutes after midnight, the last minute of the day.
constexpr int kDayEnd = 23 * 60 + 59;
} // namespace

CDstAdjustDlg::CDstAdjustDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  BuildControls();
}

// The controls are members, not heap objects. They are destroyed before the dialog's base part and
// leave their parent by themselves, so Qt does not delete them a second time.
void CDstAdjustDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Sommer-/Winterzeitanpassung"));
  m_fromDate.m_nLength = 8;
  m_toDate.m_nLength = 8;
  auto* period = new QGridLayout;
  period->addWidget(new QLabel(QStringLiteral("Von:")), 0, 0);
  period->addWidget(AddControl(IDC_DST_FROM_DATE, &m_fromDate), 0, 1);
  period->addWidget(new QLabel(QStringLiteral("Zeit:")), 0, 2);
  period->addWidget(AddControl(IDC_DST_FROM_TIME, &m_fromTime), 0, 3);
  period->addWidget(new QLabel(QStringLiteral("Bis:")), 1, 0);
  period->addWidget(AddControl(IDC_DST_TO_DATE, &m_toDate), 1, 1);
  period->addWidget(new QLabel(QStringLiteral("Zeit:")), 1, 2);
  period->addWidget(AddControl(IDC_DST_TO_TIME, &m_toTime), 1, 3);
  m_summer.setText(QStringLiteral("+ 1h (Sommerzeit)"));
  m_winter.setText(QStringLiteral("- 1h (Winterzeit)"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(period);
  // Radio buttons under one parent exclude each other, which is why OnOK asks m_summer alone:
  // unchecked means winter.
  layout->addWidget(AddControl(IDC_DST_SUMMER, &m_summer));
  layout->addWidget(AddControl(IDC_DST_WINTER, &m_winter));
  layout->addLayout(ClosingButtonRow(&m_btnOk, QStringLiteral("OK"), &m_btnCancel, QStringLiteral("Abbrechen")));
}

void CDstAdjustDlg::OnInitDialog()
{
  const QString today = GetToday();
  m_fromDate.SetDate(today);
  m_toDate.SetDate(today);
  m_fromTime.SetMinutes(0);
  m_toTime.SetMinutes(kDayEnd);
  m_summer.setChecked(true);
}

void CDstAdjustDlg::OnOK()
{
  int shifted = 0;
  {
    // The inner block ends the wait cursor before a message box can open.
    WaitCursor wait;
    shifted = AdjustDaylightSaving(
        {m_fromDate.GetDate(), m_fromTime.GetMinutes(), m_toDate.GetDate(), m_toTime.GetMinutes(), m_summer.isChecked()});
  }
  // A negative number means failure. Zero, a period without bookings to move, closes the dialog
  // without a message.
  if (shifted < 0)
    ShowMessage(QStringLiteral("Die Buchungszeiten konnten nicht geändert werden."), MB_OK | MB_ICONSTOP,
                QStringLiteral("Fehler"));
  CAppDialog::OnOK();
}
