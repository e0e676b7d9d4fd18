#include "ProgramStart.h"

#include "common/data/Globals.h"
#include "common/data/TACommunicator.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "shell/LoginDlg.h"
#include "shell/QuorvalisApp.h"
#include "shell/ServiceAccount.h"
#include "support/ModalScript.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <cstdlib>
#include <gtest/gtest.h>

void UseConfigFolder(const QString& folder)
{
  setenv("QUORVALIS_CONFIG_DIR", qPrintable(folder), 1);
  // The start-up's listener takes a free port, never the computer's 1001.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  ApplicationProfile()->setValue(LocalPortKey(LocalPort::Listener), probe.serverPort());
}

void StartAsServiceAccount(CQuorvalisApp& app)
{
  const QString password = CServiceAccount::Create(QStringLiteral("Service"));
  ModalScript modal;
  modal.Expect<CLoginDlg>([password](CLoginDlg& login) {
    static_cast<QLineEdit*>(login.GetDlgItem(IDC_LOGIN_USER))->setText(QStringLiteral("Service"));
    static_cast<QLineEdit*>(login.GetDlgItem(IDC_LOGIN_PASSWORD))->setText(password);
    static_cast<QPushButton*>(login.GetDlgItem(IDOK))->click();
  });
  ASSERT_TRUE(app.StartWithDatabase({QStringLiteral("quorvalis")}));
  ASSERT_TRUE(g_bServiceAccount);
}

void ForgetUserAndConfig()
{
  g_nUserGroup = 0;
  g_strCurrentUser.clear();
  g_bServiceAccount = false;
  unsetenv("QUORVALIS_CONFIG_DIR");
}
