/*
 * Lets the logged-in user replace the own password. The constructor builds the controls,
 * OnInitDialog fills in the user name, and OnOK passes all four fields to ChangeOwnPassword, whose
 * outcome decides whether the dialog closes.
 */
#include "app/ChangePasswordDlg.h"

#include "platform/MessageBox.h"
#include "shell/UserAccounts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CChangePasswordDlg::CChangePasswordDlg(const QString& userName, QWidget* parent)
    : CAppDialog(1092, parent)
    , m_strUserName(userName)
{
  BuildControls();
}

void CChangePasswordDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Passwort ändern"));
  auto* layout = new QVBoxLayout(this);
  m_group.setTitle(QStringLiteral("Passwort"));
  layout->addWidget(AddControl(IDC_CHANGEPW_GROUP, &m_group));
  // The layout makes the edits children of m_group. They are members declared after it and so are
  // destroyed first; declared before it, they would still be its children when it goes, and it
  // would delete members.
  auto* fields = new QGridLayout(&m_group);
  const struct {
    int id;
    const char* label;
    QLineEdit* edit;
  } rows[] = {
    {IDC_CHANGEPW_USER, "Benutzername :", &m_editUser},
    {IDC_CHANGEPW_CURRENT, "Aktuelles Passwort :", &m_editCurrent},
    {IDC_CHANGEPW_NEW, "Neues Passwort :", &m_editNew},
    {IDC_CHANGEPW_CONFIRMATION, "Passwortbestätigung :", &m_editConfirmation},
  };
  int row = 0;
  for (const auto& field : rows) {
    fields->addWidget(new QLabel(QString::fromUtf8(field.label)), row, 0);
    fields->addWidget(AddControl(field.id, field.edit), row++, 1);
    if (field.edit != &m_editUser)
      field.edit->setEchoMode(QLineEdit::Password);
  }
  m_editUser.setReadOnly(true);
  auto* buttons = new QHBoxLayout;
  m_btnOk.setText(QStringLiteral("Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons);
}

void CChangePasswordDlg::OnInitDialog()
{
  m_editUser.setText(m_strUserName);
  EnableVisualStyle(false);
}

void CChangePasswordDlg::OnOK()
{
  const PasswordChangeOutcome outcome =
      ChangeOwnPassword(m_editUser.text(), m_editCurrent.text(), m_editNew.text(), m_editConfirmation.text());
  // Every outcome but Changed is reported and leaves the dialog open with the entries in place, so
  // the user can correct them and try again.
  if (outcome != PasswordChangeOutcome::Changed) {
    ShowMessage(PasswordChangeMessage(outcome), MB_OK);
    return;
  }
  CAppDialog::OnOK();
}
