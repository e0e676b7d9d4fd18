// The log-in against the real Password table, and the menus by the rights
// and language of the logged-in user.
#include "shell/Login.h"

#include "common/data/DatabasePreparation.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/PasswordDigest.h"
#include "common/data/TableColumns.h"
#include "platform/Profile.h"
#include "app/LoginDlg.h"
#include "app/MainFrame.h"
#include "shell/ShellRegistry.h"
#include "statistics/gui/ImportDlg.h"
#include "support/ModalScript.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <cstdlib>

// Checks the log-in at three levels: CheckLogin alone, the dialog around it, and the frame's menus
// and commands for the user it lets in. The four users, their groups and the menu texts are
// written once for the suite, so a test that moves a table has to put it back. The logged-in user
// lives in globals, which the menu tests set directly instead of logging in and which TearDown
// resets. The service account and the last user are kept apart from the user table, the latter in
// the profile.
class LoginTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"Password", "Passgrp", "access", "StaticID"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    const QString digest = HashPassword("geheim");
    // Each %1 takes the same digest, so all four users have one password and differ in group,
    // language and the enabled flag. The blanks after anna's digest check that the comparison
    // ignores padding.
    Exec(QStringLiteral("INSERT INTO password (User, Password, sgroup, persid, Lang, Enabled) VALUES "
                        "('anna', '%1   ', 10, '7', 2, 'T'), ('otto', '%1', 12, '8', 0, 'T'), "
                        "('gast', '%1', 10, '9', 0, 'F'), ('neu', '%1', 44, '', 0, 'T')")
             .arg(digest));
    // MPK002 (Buchungen) at 1, MPG000 (the Programm menu) at 2, MPK004 (Fehlzeiten) at 3.
    Exec("INSERT INTO access (id, pos) VALUES ('MPK002', '1'), ('MPG000', '2'), ('MPK004', '3')");
    // A menu point's pos counts from 0 into Field1: in '0521' position 1 is 5, position 2 is 2 and
    // position 3 is 1. Modulo 3 that makes Buchungen and Programm forbidden and Fehlzeiten read
    // only.
    Exec("INSERT INTO passgrp (sgroup, Name, slimit, Field1) VALUES (10, 'Büro', 0, '0521'), (12, 'selbst', 2, '')");
    Exec("INSERT INTO staticid (ID, Text, Lang2) VALUES ('MPK004', 'Fehlzeiten', 'Absences'), "
         "('MPK003', 'Konten', '')");
  }

  void SetUp() override { setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1); }

  void TearDown() override
  {
    ShellRegistry().Clear();
    g_nUserGroup = 0;
    g_nLanguage = 0;
    g_bServiceAccount = false;
    g_strCurrentUser.clear();
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  QTemporaryDir m_config;
};

TEST_F(LoginTest, OutcomesOfTheCheck)
{
  // Create returns the password in plain text, which the cases below need; Load comes after it to
  // read the account just made.
  const QString servicePassword = CServiceAccount::Create("Service");
  const CServiceAccount service = CServiceAccount::Load();
  // ANNA gets WrongPassword and not UnknownUser: the name is found whatever its case, while the
  // password must match in case too.
  const struct {
    const char* user;
    QString password;
    LoginOutcome outcome;
  } cases[] = {
    {"anna", "geheim", LoginOutcome::User},            // the stored digest ends in blanks
    {"ANNA", "Geheim", LoginOutcome::WrongPassword},
    {"niemand", "geheim", LoginOutcome::UnknownUser},
    {"gast", "geheim", LoginOutcome::UnknownUser},     // disabled
    {"otto", "geheim", LoginOutcome::NoRights},        // Limit 2
    {"neu", "geheim", LoginOutcome::User},             // group without a Passgrp row
    {"Service", servicePassword, LoginOutcome::ServiceAccount},
    {"Service", "geheim", LoginOutcome::UnknownUser},  // goes through Password like anyone
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckLogin(c.user, c.password, service).outcome, c.outcome) << c.user;
  const LoginResult anna = CheckLogin("anna", "geheim", service);
  EXPECT_EQ(anna.language, 2);
  EXPECT_EQ(anna.group, 10);
  EXPECT_EQ(anna.persId, "7");
  EXPECT_FALSE(anna.recNum.isEmpty());
  EXPECT_EQ(CheckLogin("Service", servicePassword, service).group, 1);
}

TEST_F(LoginTest, DialogShowsThePartsMessagesAndRemembersTheLastUser)
{
  CLoginDlg dialog;
  dialog.show();
  auto* user = static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_LOGIN_USER));
  auto* password = static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_LOGIN_PASSWORD));
  const struct {
    const char* user;
    const char* password;
    const char* message;
  } refusals[] = {
    {"niemand", "x", "Die Person ist dem System nicht bekannt."},
    {"anna", "falsch", "Das eingegebene Paßwort ist falsch."},
    {"otto", "geheim", "Dieser Account verfügt nicht über die erforderlichen Rechte!"},
  };
  // A fresh script per refusal ties each message to its own attempt. The order matters, as the
  // check after the loop looks at what the last one, otto, leaves in the fields.
  for (const auto& refusal : refusals) {
    MessageScript script;
    script.Expect(IDOK, refusal.message);
    user->setText(refusal.user);
    password->setText(refusal.password);
    static_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->click();
    EXPECT_TRUE(dialog.isVisible()) << refusal.user;
  }
  EXPECT_EQ(password->text(), "geheim");  // the rights refusal keeps the fields
  // A refused name is not remembered; the entry appears with the first successful log-in below.
  EXPECT_FALSE(ApplicationProfile()->contains("Settings/LastUser"));

  user->setText("anna");
  static_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.m_nGroup, 10);
  EXPECT_EQ(dialog.m_strPersId, "7");
  EXPECT_EQ(ApplicationProfile()->value("Settings/LastUser").toString(), "anna");
}

// The start reads the workstation's last user; the log-in offers the name
// when that user still exists, and the password is what remains to type.
TEST_F(LoginTest, TheLastUserIsOfferedWhileTheUserExists)
{
  for (const auto& [last, offered] : {std::pair{"anna", "anna"}, {"niemand", ""}}) {
    ApplicationProfile()->setValue("Settings/LastUser", last);
    // Cleared so that "anna" from the first round cannot pass for the answer to "niemand" in the
    // second.
    g_strCurrentUser.clear();
    GetLastUser(&g_nLanguage, &g_nUserGroup, &g_strCurrentUser);
    CLoginDlg dialog;
    ModalScript modal;
    // The handler runs inside DoModal and has to end the dialog, or the call would not return.
    modal.Expect<CLoginDlg>([offered](CLoginDlg& login) {
      EXPECT_EQ(static_cast<QLineEdit*>(login.GetDlgItem(IDC_LOGIN_USER))->text(), offered);
      login.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
  }
}

TEST_F(LoginTest, TheServiceAccountIsCreatedOnlyOnTheFirstStart)
{
  const QString password = CreateServiceAccountOnFirstStart();
  EXPECT_TRUE(password.isEmpty());  // users exist
  // With the user table out of the way the start looks like the first one on an empty database.
  Exec("RENAME TABLE password TO password_saved");
  const QString created = CreateServiceAccountOnFirstStart();
  EXPECT_FALSE(created.isEmpty());
  EXPECT_TRUE(CServiceAccount::Load().Matches("Service", created));
  // The table is still away at this point, so it is the account already stored that stops a second
  // one.
  EXPECT_TRUE(CreateServiceAccountOnFirstStart().isEmpty());  // only once
  // The other tests of the suite log in against this table.
  Exec("RENAME TABLE password_saved TO password");
}

TEST_F(LoginTest, MenusLoseForbiddenItemsAndTakeTheUsersLanguage)
{
  g_nUserGroup = 10;
  g_nLanguage = 2;
  CMainFrame frame;
  ASSERT_TRUE(frame.OnCreate());
  frame.ApplyMenuRights();
  const QList<QAction*> menus = frame.menuBar()->actions();
  EXPECT_FALSE(menus[5]->isEnabled());  // Programm: a gap
  EXPECT_TRUE(menus[2]->isEnabled());

  QMenu* edit = menus[2]->menu();
  // Items are updated when their menu is about to open, so the test calls the handler itself in
  // place of a real opening.
  frame.OnShowPopupMenu(edit);
  EXPECT_FALSE(frame.Action(32798)->isVisible());         // Buchungen: digit 5
  EXPECT_EQ(frame.Action(32830)->text(), "Absences");     // Fehlzeiten: digit 1, read only
  EXPECT_TRUE(frame.Action(32830)->isVisible());
  EXPECT_EQ(frame.Action(32836)->text(), "Konten");       // an empty Lang2 keeps the German text

  QMenu* personnel = menus[4]->menu();
  frame.OnShowPopupMenu(personnel);
  EXPECT_FALSE(frame.Action(32858)->isVisible());
  // Same frame, same menu: the flag is looked at again at each opening, not once when the menu is
  // built.
  g_bServiceAccount = true;
  frame.OnShowPopupMenu(personnel);
  EXPECT_TRUE(frame.Action(32858)->isVisible());
}

TEST_F(LoginTest, ThePersonImportOpensForTheServiceAccountAlone)
{
  RegisterImportDlg();
  g_nUserGroup = 10;
  CMainFrame frame;
  ASSERT_TRUE(frame.OnCreate());
  ModalScript modal; // a dialog that opens here fails the test
  frame.RunCommand(32858);
  // The first call ran with no dialog expected; from here the same command must open one, and the
  // handler cancels it so that RunCommand returns.
  g_bServiceAccount = true;
  modal.Expect<CImportDlg>([](CImportDlg& dlg) { dlg.EndDialog(IDCANCEL); });
  frame.RunCommand(32858);
}
