/*
 * Asks on which side of midnight a typed time lies. The answer travels in m_nChoice: OnInitDialog
 * shows it in the radio buttons and OnOK writes it back, so a caller can preset it before the
 * dialog runs.
 */
#include "app/DayAssignDlg.h"

#include "platform/MessageBox.h"

#include <QLabel>
#include <QVBoxLayout>

CDayAssignDlg::CDayAssignDlg(QWidget* parent)
    : CAppDialog(IDD_DAY_ASSIGN, parent)
{
  BuildControls();
}

void CDayAssignDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Tageszuordnung"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("Die Buchung kann sowohl nach als auch vor Mitternacht zugeordnet werden.\n\n"
                                         "Bitte selektieren sie die exakte Uhrzeit!"));
  text->setWordWrap(true);
  layout->addWidget(text);
  m_radioBefore.setText(QStringLiteral("< 24 Uhr"));
  m_radioAfter.setText(QStringLiteral("> 24 Uhr"));
  layout->addWidget(AddControl(IDC_DAY_ASSIGN_BEFORE, &m_radioBefore));
  layout->addWidget(AddControl(IDC_DAY_ASSIGN_AFTER, &m_radioAfter));
  m_btnOk.setText(QStringLiteral("OK"));
  layout->addWidget(AddControl(IDOK, &m_btnOk), 0, Qt::AlignRight);
}

void CDayAssignDlg::OnInitDialog()
{
  m_radioBefore.setChecked(m_nChoice == 0);
  m_radioAfter.setChecked(m_nChoice == 1);
}

void CDayAssignDlg::OnOK()
{
  // Only "> 24 Uhr" gives 1; with neither button checked the result is 0, the current day.
  m_nChoice = m_radioAfter.isChecked() ? 1 : 0;
  CAppDialog::OnOK();
}
