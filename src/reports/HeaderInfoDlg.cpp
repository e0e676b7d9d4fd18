/*
 * Edits a multi-line text held in m_strText: it is copied into the edit field when the dialog
 * opens and back only on OK, so a cancelled dialog leaves the caller's text as it was.
 */
#include "reports/HeaderInfoDlg.h"

#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 220;
} // namespace

CHeaderInfoDlg::CHeaderInfoDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Kopfinformationen"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddControl(IDC_HEADERINFO_TEXT, &m_text));
  m_text.setMinimumSize(420, 160);
  m_ok.setText(QStringLiteral("OK"));
  m_cancel.setText(QStringLiteral("Abbrechen"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddControl(IDOK, &m_ok));
  buttons->addWidget(AddControl(IDCANCEL, &m_cancel));
  layout->addLayout(buttons);
}

void CHeaderInfoDlg::OnInitDialog()
{
  QString shown = m_strText;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_text.setPlainText(shown);
}

void CHeaderInfoDlg::OnOK()
{
  m_strText = m_text.toPlainText();
  // toPlainText parts the lines by a bare LF, so no CR is doubled here.
  m_strText.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  CAppDialog::OnOK();
}
