/*
 * Runs the program inside a test: window registration happens once per suite, while the
 * configuration directory, listener port and user globals are set or reset around each test. A
 * test then logs in through the real login dialog.
 */
#include "ProgramStart.h"

#include "common/data/Globals.h"
#include "common/data/TACommunicator.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "app/LoginDlg.h"
#include "app/QuorvalisApp.h"
#include "shell/ServiceAccount.h"
#include "shell/ShellRegistry.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <cstdlib>

void ProgramTest::SetUpTestSuite()
{
  DbTest::SetUpTestSuite();
  RegisterProgramWindows();
  // "Beenden" closes the main window; the test goes on.
  QApplication::setQuitOnLastWindowClosed(false);
}

void ProgramTest::TearDownTestSuite()
{
  ShellRegistry().Clear();
  DbTest::TearDownTestSuite();
}

void ProgramTest::SetUp()
{
  setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
  // The start-up's listener takes a free port, never the computer's 1001.
  QTcpServer probe;
  // Port 0 lets the system pick a free port; the probe gives it up when SetUp returns, before the
  // program starts listening.
  probe.listen(QHostAddress::LocalHost, 0);
  ApplicationProfile()->setValue(LocalPortKey(LocalPort::Listener), probe.serverPort());
}

void ProgramTest::TearDown()
{
  // These globals outlive the application object, so a login or group change would otherwise carry
  // over into the next test.
  g_nUserGroup = 0;
  g_strCurrentUser.clear();
  g_bServiceAccount = false;
  unsetenv("QUORVALIS_CONFIG_DIR");
}

void ProgramTest::StartAsServiceAccount(CQuorvalisApp& app)
{
  const QString password = CServiceAccount::Create(QStringLiteral("Service"));
  ModalScript modal;
  // Queued before the start, because the modal login dialog appears inside StartWithDatabase.
  modal.Expect<CLoginDlg>([password](CLoginDlg& login) {
    static_cast<QLineEdit*>(login.GetDlgItem(IDC_LOGIN_USER))->setText(QStringLiteral("Service"));
    static_cast<QLineEdit*>(login.GetDlgItem(IDC_LOGIN_PASSWORD))->setText(password);
    static_cast<QPushButton*>(login.GetDlgItem(IDOK))->click();
  });
  ASSERT_TRUE(app.StartWithDatabase({QStringLiteral("quorvalis")}));
  // A failed assertion leaves only this function, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(g_bServiceAccount);
}
