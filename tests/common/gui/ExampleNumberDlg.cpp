/*
 * Lets the user enter one number: m_nNumber fills the field when the dialog opens and is
 * overwritten only when OK is accepted, so after Cancel it still holds the caller's value.
 */
#include "ExampleNumberDlg.h"

#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>

CExampleNumberDlg::CExampleNumberDlg(QWidget* parent)
    : CAppDialog(2000, parent)
{
  setWindowTitle(QStringLiteral("Nummer"));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Nr.:")));
  layout->addWidget(AddControl(IDC_NUMBER_VALUE, &m_editNumber));
  layout->addWidget(AddControl(IDOK, &m_btnOk));
  layout->addWidget(AddControl(IDCANCEL, &m_btnCancel));
}

void CExampleNumberDlg::OnInitDialog()
{
  m_editNumber.m_nMaximum = 999;
  m_editNumber.SetNumberText(QString::number(m_nNumber));
}

void CExampleNumberDlg::OnOK()
{
  // Checked before toInt, which would turn an empty field into 0 without notice.
  if (m_editNumber.text().isEmpty()) {
    ShowMessage(QStringLiteral("Bitte eine Nummer eingeben!"), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_nNumber = m_editNumber.text().toInt();
  CAppDialog::OnOK();
}
