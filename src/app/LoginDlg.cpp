/*
 * Asks for user name and password and accepts OK only when the check yields no message. The
 * constructor lays out the German form, OnInitDialog fills it and may swap in language texts, and
 * OnOK runs the check and copies its result into the public members for the caller.
 */
#include "app/LoginDlg.h"

#include "common/data/Globals.h"
#include "common/data/LangText.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "app/DialogPicture.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>

CLoginDlg::CLoginDlg(QWidget* parent)
    : CAppDialog(153, parent)
    , m_strUserName(g_strCurrentUser)
{
  BuildControls();
}

void CLoginDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Zugangscode Quorvalis"));
  auto* layout = new QGridLayout(this);
  auto* frame = new QFrame;
  frame->setMinimumSize(120, 90);
  QSizePolicy policy = frame->sizePolicy();
  // PaintPicture hides this frame and still reads its geometry at every later paint, so the layout
  // must keep its cell at full size.
  policy.setRetainSizeWhenHidden(true);
  frame->setSizePolicy(policy);
  layout->addWidget(AddControl(IDC_PICTURE_FRAME, frame), 0, 0, 3, 1);
  m_labelUser.setText(QStringLiteral("Benutzername :"));
  layout->addWidget(AddControl(IDC_LOGIN_USER_LABEL, &m_labelUser), 0, 1);
  layout->addWidget(AddControl(IDC_LOGIN_USER, &m_editUser), 0, 2);
  m_labelAccess.setText(QStringLiteral("Zugangscode :"));
  layout->addWidget(AddControl(IDC_LOGIN_ACCESS_LABEL, &m_labelAccess), 1, 1);
  m_editPassword.setEchoMode(QLineEdit::Password);
  layout->addWidget(AddControl(IDC_LOGIN_PASSWORD, &m_editPassword), 1, 2);
  auto* buttons = new QHBoxLayout;
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons, 3, 1, 1, 2);
}

void CLoginDlg::OnInitDialog()
{
  m_picture = ReadPicture();
  m_editUser.setText(m_strUserName);
  m_editPassword.setText(m_strPassword);
  CentreOnDesktop(this);
  // The id goes in and the text comes back in the same string; when the lookup fails, the German
  // captions from BuildControls stay.
  QString text = QStringLiteral("ID000001");
  if (CLangText().Lookup(text)) {
    m_labelAccess.setText(text + QLatin1Char(':'));
    setWindowTitle(text + QStringLiteral(" Quorvalis"));
  }
  EnableVisualStyle(false);
}

void CLoginDlg::OnOK()
{
  m_strUserName = m_editUser.text();
  m_strPassword = m_editPassword.text();
  const LoginResult result = CheckLogin(m_strUserName, m_strPassword, CServiceAccount::Load());
  m_strPassword.clear();  // the clear text is kept no longer than the check
  const QString message = LoginMessage(result.outcome);
  if (!message.isEmpty()) {
    ShowMessage(message, MB_OK);
    // After NoRights the password field keeps its text; after any other refusal it is emptied and
    // focused for another try.
    if (result.outcome != LoginOutcome::NoRights) {
      m_editPassword.clear();
      m_editPassword.setFocus();
    }
    return;
  }
  m_bServiceAccount = result.outcome == LoginOutcome::ServiceAccount;
  m_nLanguage = result.language;
  m_nGroup = result.group;
  m_strPersId = result.persId;
  m_strRecNum = result.recNum;
  // The service account becomes the current user but is not remembered as the last user; for
  // ordinary users it is the other way round.
  if (m_bServiceAccount)
    g_strCurrentUser = m_strUserName;
  else
    ApplicationProfile()->setValue(QStringLiteral("Settings/LastUser"), m_strUserName);
  CAppDialog::OnOK();
}

void CLoginDlg::paintEvent(QPaintEvent* event)
{
  CAppDialog::paintEvent(event);
  PaintPicture(this, m_picture);
}
