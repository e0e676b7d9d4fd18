/*
 * Shows two date fields filled from the caller's strings and, on OK, reads them back into the same
 * public strings. The constructor only builds the layout; OnInitDialog sets up the fields and puts
 * the dates in. OnOK hands over to the base class only when both fields give a date.
 */
#include "common/gui/PeriodDlg.h"

#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CPeriodDlg::CPeriodDlg(const QString& from, const QString& to, QWidget* parent)
    : CAppDialog(1074, parent)
    , m_strFrom(from)
    , m_strTo(to)
{
  setWindowTitle(QStringLiteral("Zeitspanne"));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QStringLiteral("Zeitraum"));
  auto* dates = new QGridLayout(frame);
  dates->addWidget(new QLabel(QStringLiteral("vom :")), 0, 0);
  // The controls are members of the dialog: they are destroyed before its base class deletes its
  // children, so Qt does not delete them twice.
  dates->addWidget(AddControl(IDC_PERIOD_FROM, &m_editFrom), 0, 1);
  dates->addWidget(new QLabel(QStringLiteral("bis :")), 1, 0);
  dates->addWidget(AddControl(IDC_PERIOD_TO, &m_editTo), 1, 1);
  layout->addWidget(frame);
  auto* buttons = new QHBoxLayout;
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("Abbrechen"));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons);
}

void CPeriodDlg::OnInitDialog()
{
  m_btnOk.m_bSizeToContent = true;
  m_btnCancel.m_bSizeToContent = true;
  m_editFrom.m_nLength = 8;
  m_editTo.m_nLength = 8;
  m_editFrom.SetDate(m_strFrom);
  m_editTo.SetDate(m_strTo);
}

void CPeriodDlg::OnOK()
{
  m_strFrom = m_editFrom.GetDate();
  m_strTo = m_editTo.GetDate();
  // A date that cannot be read keeps the dialog open on its field.
  for (CDateEdit* edit : {&m_editFrom, &m_editTo}) {
    // Only the first unreadable field is reported; the user meets the second at the next OK.
    if (edit->GetDate().isEmpty()) {
      ShowMessage(QStringLiteral("Datumsfehler !!!"));
      edit->setFocus();
      return;
    }
  }
  CAppDialog::OnOK();
}
