// The user administration and the change of the own password against the
// real Password table: what each save writes, what it refuses, and the rights.
#include "app/UserAdminDlg.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/PasswordDigest.h"
#include "common/data/TableColumns.h"
#include "app/ChangePasswordDlg.h"
#include "shell/Login.h"
#include "app/MainFrame.h"
#include "app/PasswordGroupDlg.h"
#include "shell/ShellRegistry.h"
#include "shell/UserAccounts.h"
#include "app/UserWindows.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Must be the number of the 'Rechte' row that SetUpTestSuite inserts, because SetRights updates
// that row and makes it the current group. Neither test user belongs to it.
constexpr int kRightsGroup = 50;
const QString kShots = QStringLiteral("/work/shots/");

// The cast is unchecked, so the caller has to pair the id with the class the dialog really created
// for it. A wrong pair compiles and is undefined behaviour at run time.
template <class T>
T* Item(const CAppDialog& dialog, int id)
{
  return static_cast<T*>(dialog.GetDlgItem(id));
}
QLineEdit* Edit(const CAppDialog& dialog, int id) { return Item<QLineEdit>(dialog, id); }
QComboBox* Combo(const CAppDialog& dialog, int id) { return Item<QComboBox>(dialog, id); }
QCheckBox* Check(const CAppDialog& dialog, int id) { return Item<QCheckBox>(dialog, id); }
QPushButton* Button(const CAppDialog& dialog, int id) { return Item<QPushButton>(dialog, id); }
CGridBase* UserList(const CAppDialog& dialog) { return Item<CGridBase>(dialog, IDC_USER_LIST); }

// Keeps the order of the rows, so comparing the result with a list of names also checks the
// sorting. GetCellText takes the column first and the row second.
QStringList ListedUsers(const CUserAdminDlg& dialog)
{
  QStringList names;
  for (int row = 0; row < UserList(dialog)->rowCount(); ++row)
    names << UserList(dialog)->GetCellText(0, row);
  return names;
}

// The name has to be listed, since indexOf gives -1 otherwise. setCurrentCell takes the row first,
// the opposite of GetCellText.
void SelectUser(CUserAdminDlg& dialog, const QString& name)
{
  UserList(dialog)->setCurrentCell(ListedUsers(dialog).indexOf(name), 0);
}

void Shoot(QWidget& widget, const char* name) { widget.grab().save(kShots + QString::fromLatin1(name)); }
} // namespace

// The tables and the rows of groups, persons and languages are made once for the whole suite,
// while SetUp writes the two users anew before each test. A test that changes a group or a column
// therefore has to put it back itself.
class UserAdminTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"Password", "Passgrp", "PersStam", "StaticID", "access"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    // Added by upgrades of the schema.
    Exec("ALTER TABLE persstam ADD `offline` INT(1) default '1'");
    // SetUp writes this column for both users, so it has to exist before the first test runs. The
    // column `reception` is not added here: one test adds it for its own run and drops it again.
    Exec("ALTER TABLE password ADD `access` VARCHAR(1)");
    // The dialog lists groups by name, so "Büro" with number 2 comes first and "Verwaltung" with
    // number 1 comes last. There is no group 99, the one SetUp gives to otto.
    Exec("INSERT INTO passgrp (sgroup, Name, slimit) VALUES (1, 'Verwaltung', 0), (2, 'Büro', 0), (50, 'Rechte', 0)");
    // Two persons share the name "Adler", so a test has to tell them apart by the number held as
    // the combo's data, not by the text.
    Exec("INSERT INTO persstam (FileNr, Name, offline) VALUES (7, 'Berg', 1), (8, 'Adler', 0), (9, 'Adler', 1)");
    // "English" stands in both Lang1 and Lang3, so the number stored for it shows which of two
    // equal names wins.
    Exec("INSERT INTO staticid (ID, Text, Lang1, Lang2, Lang3) VALUES "
         "('LANGUAGE', 'Deutsch', 'English', 'Français', 'English')");
    // The positions 0 and 1 match the order in which SetRights writes its two digits into Field1.
    Exec("INSERT INTO access (id, pos) VALUES ('MPO00B', '0'), ('MPO002', '1')");
  }

  void SetUp() override
  {
    Exec("DELETE FROM password");
    // The users differ on purpose: anna is enabled and points to a group and a person that exist,
    // while otto is disabled, has language 0 and names a group that does not exist. The passwords
    // go in as digests, as the log-in and the dialogs expect them.
    Exec(QStringLiteral("INSERT INTO password (User, Password, sgroup, persid, Lang, level, leveltype, directStore, "
                        "access, Enabled) VALUES "
                        "('anna', '%1', 2, '8', 2, '3', '1', '1', '1', 'T'), "
                        "('otto', '%2', 99, '7', 0, '1', '0', '0', '0', 'F')")
             .arg(HashPassword("geheim"), HashPassword("otto1")));
    // Saving a user can change this flag and the persons are not inserted again, so it is reset
    // here: persons 7, 8 and 9 get 1, 0 and 1.
    Exec("UPDATE persstam SET offline = IF(FileNr = 8, 0, 1)");
    // Lets the dialogs be edited without any group rights. Tests about rights switch it off
    // through SetRights.
    g_bServiceAccount = true;
  }

  // These globals outlive the fixture, so they are put back for whatever test runs next in the
  // process. Clearing the registry also drops the windows that the dispatch test registers.
  void TearDown() override
  {
    g_bServiceAccount = false;
    g_nUserGroup = 0;
    ShellRegistry().Clear();
  }

  // The user administration's digit and the password menu point's digit.
  static void SetRights(int userAdmin, int password)
  {
    // SetRights(1, 0) stores '10', the user administration's digit first. The digits count only
    // together with the two globals below: the group has to be the current one, and the service
    // account that SetUp switched on has to be off.
    Exec(QStringLiteral("UPDATE passgrp SET Field1 = '%1%2' WHERE sgroup = %3").arg(userAdmin).arg(password).arg(kRightsGroup));
    g_nUserGroup = kRightsGroup;
    g_bServiceAccount = false;
  }

  // CONCAT_WS leaves out a NULL together with its separator, so a column that was never written
  // shortens the result instead of showing as an empty part. Both arguments go into the SQL as
  // they are, so a user name with a quote cannot be looked up this way.
  static QString Row(const QString& user, const QString& columns)
  {
    return Scalar(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM password WHERE User = '%2'").arg(columns, user));
  }
};

TEST_F(UserAdminTest, LoadsTheListAndTheSelectedUserWithoutShowingTheDigest)
{
  CUserAdminDlg dialog;
  dialog.show();
  EXPECT_EQ(ListedUsers(dialog), (QStringList{"anna", "otto"}));
  EXPECT_EQ(Edit(dialog, IDC_USER_NAME)->text(), "anna");
  const QString digest = HashPassword("geheim");
  // The row already holds the digest of "geheim", and the field shows the digest of that digest.
  // Neither the password nor the stored text can be read from the dialog.
  EXPECT_EQ(Edit(dialog, IDC_USER_PASSWORD)->text(), HashPassword(digest));
  EXPECT_EQ(Edit(dialog, IDC_USER_CONFIRMATION)->text(), HashPassword(digest));
  EXPECT_EQ(Edit(dialog, IDC_USER_PASSWORD)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Combo(dialog, IDC_USER_LANGUAGE)->count(), 4);  // empty names are left out
  EXPECT_EQ(Combo(dialog, IDC_USER_LANGUAGE)->currentText(), "Français");
  EXPECT_EQ(Combo(dialog, IDC_USER_GROUP)->currentText(), "Büro");
  EXPECT_EQ(Combo(dialog, IDC_USER_PERSON)->currentData().toString(), "8");
  EXPECT_EQ(Combo(dialog, IDC_USER_LEVEL)->currentText(), "3");
  EXPECT_EQ(Combo(dialog, IDC_USER_LEVELTYPE)->currentIndex(), 1);
  EXPECT_TRUE(Check(dialog, IDC_USER_DIRECTSTORE)->isChecked());
  EXPECT_TRUE(Check(dialog, IDC_USER_ACCESS)->isChecked());
  EXPECT_FALSE(Check(dialog, IDC_USER_RECEPTION)->isChecked());
  EXPECT_TRUE(Check(dialog, IDC_USER_WEBTERMINAL)->isChecked());  // offline 0
  // Filling the fields must not count as a change, neither at opening nor after another user is
  // selected below.
  EXPECT_FALSE(Button(dialog, IDOK)->isEnabled());
  Shoot(dialog, "user-admin.png");

  // otto's group is gone: the first group; language 0: the first language.
  SelectUser(dialog, "otto");
  EXPECT_EQ(Edit(dialog, IDC_USER_NAME)->text(), "otto");
  EXPECT_EQ(Combo(dialog, IDC_USER_GROUP)->currentText(), "Büro");
  EXPECT_EQ(Combo(dialog, IDC_USER_LANGUAGE)->currentText(), "Deutsch");
  EXPECT_EQ(Combo(dialog, IDC_USER_PERSON)->currentText(), "Berg");
  EXPECT_FALSE(Check(dialog, IDC_USER_WEBTERMINAL)->isChecked());
  EXPECT_FALSE(Button(dialog, IDOK)->isEnabled());
}

TEST_F(UserAdminTest, SavingWithoutTypingKeepsTheDigestAndTheDisabledState)
{
  // Read before the dialog opens. The password fields hold only a placeholder, and a save that
  // took it for typed input would replace this digest and lock otto out of his old password.
  const QString digest = Row("otto", "Password");
  CUserAdminDlg dialog;
  dialog.show();
  SelectUser(dialog, "otto");
  Check(dialog, IDC_USER_DIRECTSTORE)->click();
  // The entries start at level 1, so index 4 is stored as level 5.
  Combo(dialog, IDC_USER_LEVEL)->setCurrentIndex(4);
  // A disabled button ignores click(), so without this check the row would be compared without a
  // save having taken place.
  ASSERT_TRUE(Button(dialog, IDOK)->isEnabled());
  Button(dialog, IDOK)->click();
  EXPECT_EQ(Row("otto", "Password, Enabled, sgroup, level, directStore, Lang, persid"),
            digest + "|F|2|5|1|0|7");  // the shown group is saved; still disabled
  EXPECT_FALSE(Button(dialog, IDOK)->isEnabled());
  // The web terminal box was not touched, so person 7 keeps the flag.
  EXPECT_EQ(Scalar("SELECT offline FROM persstam WHERE FileNr = 7"), "1");
}

TEST_F(UserAdminTest, ReceptionIsReadAndWrittenWhereTheTableHasTheColumn)
{
  // The column has to be there before the dialog is built and the row read.
  Exec("ALTER TABLE password ADD `reception` VARCHAR(1)");
  Exec("UPDATE password SET reception = '1' WHERE User = 'anna'");
  {
    CUserAdminDlg dialog;
    dialog.show();
    EXPECT_TRUE(Check(dialog, IDC_USER_RECEPTION)->isChecked());
    Check(dialog, IDC_USER_RECEPTION)->click();
    Check(dialog, IDC_USER_ACCESS)->click();
    Button(dialog, IDOK)->click();
  }
  // Both boxes were on and are clicked off. "0|0" also shows that a cleared box is stored as '0',
  // since a NULL would leave a single "0".
  EXPECT_EQ(Row("anna", "reception, access"), "0|0");
  // The table is shared by the suite, and other tests expect it without this column.
  Exec("ALTER TABLE password DROP COLUMN `reception`");
}

TEST_F(UserAdminTest, AddingAUserStoresTheDigestTheLogInAccepts)
{
  CUserAdminDlg dialog;
  dialog.show();
  Button(dialog, IDC_USER_ADD)->click();
  EXPECT_TRUE(Edit(dialog, IDC_USER_NAME)->text().isEmpty());
  EXPECT_TRUE(Edit(dialog, IDC_USER_PASSWORD)->text().isEmpty());
  EXPECT_FALSE(Check(dialog, IDC_USER_WEBTERMINAL)->isChecked());
  QTest::keyClicks(Edit(dialog, IDC_USER_NAME), "neu");
  QTest::keyClicks(Edit(dialog, IDC_USER_PASSWORD), "Pw 1  ");  // trailing blanks are cut
  QTest::keyClicks(Edit(dialog, IDC_USER_CONFIRMATION), "Pw 1  ");
  // The combo selects by text, which cannot tell the two equal entries apart, so the stored 3
  // comes from the rule for equal names and not from the selected position.
  Combo(dialog, IDC_USER_LANGUAGE)->setCurrentText("English");       // Lang1 and Lang3: the higher
  Combo(dialog, IDC_USER_PERSON)->setCurrentIndex(1);                // the second Adler
  ASSERT_EQ(Combo(dialog, IDC_USER_PERSON)->currentData().toString(), "9");
  Combo(dialog, IDC_USER_GROUP)->setCurrentText("Verwaltung");
  Check(dialog, IDC_USER_WEBTERMINAL)->click();
  Button(dialog, IDOK)->click();

  // The digest is that of "Pw 1": the blanks at the end are gone and the one inside stays.
  EXPECT_EQ(Row("neu", "Password, Enabled, Lang, persid, sgroup"), HashPassword("Pw 1") + "|T|3|9|1");
  // In the order 7, 8, 9 only the last flag changed, from 1 to 0. The other Adler, person 8, is
  // left alone.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(offline ORDER BY FileNr) FROM persstam"), "1,0,0");
  EXPECT_EQ(ListedUsers(dialog), (QStringList{"anna", "neu", "otto"}));
  EXPECT_EQ(Edit(dialog, IDC_USER_NAME)->text(), "neu");
  EXPECT_EQ(CheckLogin("neu", "Pw 1", CServiceAccount()).outcome, LoginOutcome::User);
}

TEST_F(UserAdminTest, RenamingAndChangingThePasswordOfAnExistingUser)
{
  // The name is about to change, so the record number is the only way to find the row again
  // afterwards.
  const QString recNum = Row("anna", "rec_num");
  CUserAdminDlg dialog;
  dialog.show();
  // The apostrophe, backslash and double quotes have to come back from the table unchanged, so the
  // save must escape them for SQL.
  Edit(dialog, IDC_USER_NAME)->setText("Anna O'Neil \\ \"x\"");
  Edit(dialog, IDC_USER_PASSWORD)->setText("neu");
  Edit(dialog, IDC_USER_CONFIRMATION)->setText("neu");
  Button(dialog, IDOK)->click();
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', User, Password, Enabled) FROM password WHERE rec_num = " + recNum),
            "Anna O'Neil \\ \"x\"|" + HashPassword("neu") + "|T");
  // Still two rows: the rename updated anna's record and did not add another.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM password"), "2");
  EXPECT_EQ(ListedUsers(dialog).first(), "Anna O'Neil \\ \"x\"");
}

TEST_F(UserAdminTest, BadInputIsRefusedWithAMessageAndWritesNothing)
{
  // The confirmation is compared before blanks are cut, so "eins" and "eins " differ, while three
  // blanks match each other and then count as an empty password. A name is taken even if it
  // differs only in case or in blanks at the end, as "ANNA " does from "anna".
  const struct {
    const char* user;          // the list's user; empty: a new one
    const char* name;
    const char* password;      // nullptr: not typed
    const char* confirmation;
    const char* message;
  } cases[] = {
    {"anna", "anna", "eins", "zwei", "Bestätigung des Paßworts ist inkorrekt!"},
    {"", "neu", "eins", "eins ", "Bestätigung des Paßworts ist inkorrekt!"},
    {"", "neu", nullptr, nullptr, "leeres Paßwort"},
    {"", "neu", "   ", "   ", "leeres Paßwort"},
    {"anna", "anna", "", "", "leeres Paßwort"},
    {"", "  ", "eins", "eins", "Benutzernamen"},
    {"anna", "", nullptr, nullptr, "Benutzernamen"},
    {"", "ANNA ", "eins", "eins", "bereits vergeben"},
    {"otto", "Anna", nullptr, nullptr, "bereits vergeben"},
  };
  // Covers all users, so a row added by a refused save shows up as well as a changed one.
  const QString before = Scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', User, Password, Enabled, sgroup)) FROM password");
  for (const auto& c : cases) {
    CUserAdminDlg dialog;
    dialog.show();
    if (*c.user)
      SelectUser(dialog, c.user);
    else
      Button(dialog, IDC_USER_ADD)->click();
    Edit(dialog, IDC_USER_NAME)->setText(c.name);
    // nullptr leaves what the dialog put there, the placeholder for a listed user or nothing for a
    // new one. An empty string clears the placeholder, which counts as typing an empty password.
    if (c.password) {
      Edit(dialog, IDC_USER_PASSWORD)->setText(c.password);
      Edit(dialog, IDC_USER_CONFIRMATION)->setText(c.confirmation);
    }
    MessageScript script;
    script.Expect(IDOK, QString::fromUtf8(c.message));
    Button(dialog, IDOK)->click();
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', User, Password, Enabled, sgroup)) FROM password"), before)
        << c.name;
    EXPECT_TRUE(Button(dialog, IDOK)->isEnabled()) << c.name;  // the input stays for a correction
  }
}

TEST_F(UserAdminTest, NoUserIsSavedWhileNoPasswordGroupExists)
{
  // SetUp does not insert the groups again, so they are kept here with all their columns. A
  // temporary table belongs to one connection, so the copy back has to run on the same one.
  Exec("CREATE TEMPORARY TABLE kept_groups SELECT * FROM passgrp");
  Exec("DELETE FROM passgrp");
  {
    CUserAdminDlg dialog;
    dialog.show();
    Button(dialog, IDC_USER_ADD)->click();
    Edit(dialog, IDC_USER_NAME)->setText("neu");
    Edit(dialog, IDC_USER_PASSWORD)->setText("eins");
    Edit(dialog, IDC_USER_CONFIRMATION)->setText("eins");
    MessageScript script;
    script.Expect(IDOK, QStringLiteral("\"Paßwortgruppen\""));
    Button(dialog, IDOK)->click();
  }
  // Restored before the last check, so the following tests find their groups whatever that check
  // yields.
  Exec("INSERT INTO passgrp SELECT * FROM kept_groups");
  Exec("DROP TEMPORARY TABLE kept_groups");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM password WHERE User = 'neu'"), "0");
}

TEST_F(UserAdminTest, AUserRemovedMeanwhileIsNotFound)
{
  CUserAdminDlg dialog;
  dialog.show();
  // Deleted behind the dialog's back, which still lists anna and holds her values.
  Exec("DELETE FROM password WHERE User = 'anna'");
  // Any change will do here. It only turns OK on, as the click below would otherwise have no
  // effect.
  Check(dialog, IDC_USER_RECEPTION)->click();
  MessageScript script;
  script.Expect(IDOK, "Benutzer wurde nicht gefunden !");
  Button(dialog, IDOK)->click();
  // Only otto is left, so the save did not insert anna again.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM password"), "1");
}

TEST_F(UserAdminTest, DeletingAsksFirstAndRemovesTheListsUser)
{
  CUserAdminDlg dialog;
  dialog.show();
  {
    MessageScript script;
    script.Expect(IDNO, "Soll der Eintrag wirklich gelöscht werden?");
    Button(dialog, IDC_USER_DELETE)->click();
    EXPECT_EQ(script.Shown().at(0).title, "Löschen");
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM password"), "2");
  // A name typed over the list's user does not choose whom the delete hits.
  Edit(dialog, IDC_USER_NAME)->setText("otto");
  MessageScript script;
  script.Expect(IDYES, "gelöscht");
  Button(dialog, IDC_USER_DELETE)->click();
  // anna was the selected row, so she is the one deleted although the field said "otto".
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(User) FROM password"), "otto");
  EXPECT_EQ(ListedUsers(dialog), QStringList{"otto"});
  EXPECT_EQ(Edit(dialog, IDC_USER_NAME)->text(), "otto");
  // The field would read "otto" from the typing alone. That OK is off shows the remaining user was
  // loaded afresh and the typed text dropped.
  EXPECT_FALSE(Button(dialog, IDOK)->isEnabled());
}

TEST_F(UserAdminTest, TheGroupButtonRefillsTheGroupsAfterTheGroupDialogSaved)
{
  CUserAdminDlg dialog;
  dialog.show();
  ModalScript modal;
  // The expectation has to stand before the click, because the click does not return until the
  // group dialog has ended. That dialog ends with IDCANCEL, so the refill must depend on m_bSaved
  // and not on the result.
  modal.Expect<CPasswordGroupDlg>([](CPasswordGroupDlg& groups) {
    Exec("INSERT INTO passgrp (sgroup, Name, slimit) VALUES (3, 'Aushilfe', 0)");
    groups.m_bSaved = true;
    groups.EndDialog(IDCANCEL);
  });
  Button(dialog, IDC_USER_EDIT_GROUPS)->click();
  // "Aushilfe" sorts before "Büro" and moves it from index 0 to 1. A choice kept by position would
  // now show the new group.
  EXPECT_EQ(Combo(dialog, IDC_USER_GROUP)->itemText(0), "Aushilfe");
  EXPECT_EQ(Combo(dialog, IDC_USER_GROUP)->currentText(), "Büro");  // the choice stays
  // The groups are not reset between tests, and the others count on "Büro" being the first.
  Exec("DELETE FROM passgrp WHERE sgroup = 3");
}

TEST_F(UserAdminTest, ReadOnlyRightsLeaveTheWholeDialogReadOnly)
{
  // Either digit above 0 is enough to lock the dialog, even while the other is 0. The pair 0 and 2
  // still gets a dialog because the test builds it directly, without the check made when a command
  // is dispatched.
  for (const auto& [userAdmin, password] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{0, 2}}) {
    SetRights(userAdmin, password);
    CUserAdminDlg dialog;
    dialog.show();
    for (const int id : std::initializer_list<int>{IDC_USER_NAME, IDC_USER_PASSWORD, IDC_USER_CONFIRMATION, IDC_USER_LANGUAGE, IDC_USER_GROUP,
                         IDC_USER_PERSON, IDC_USER_LEVEL, IDC_USER_LEVELTYPE, IDC_USER_DIRECTSTORE,
                         IDC_USER_RECEPTION, IDC_USER_WEBTERMINAL, IDC_USER_ACCESS, IDC_USER_ADD, IDC_USER_DELETE,
                         IDOK})
      EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id << " at " << userAdmin << password;
    EXPECT_TRUE(Button(dialog, IDCANCEL)->isEnabled());
    // Selecting another user fills the fields again, which must not turn anything back on.
    SelectUser(dialog, "otto");
    EXPECT_FALSE(Button(dialog, IDOK)->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Return);  // the default button is off: nothing is saved
    if (userAdmin == 1)
      Shoot(dialog, "user-admin-read-only.png");
  }
  EXPECT_EQ(Row("otto", "Password"), HashPassword("otto1"));
}

TEST_F(UserAdminTest, TheCommandsCheckTheirRightsWhereTheyAreDispatched)
{
  QTemporaryDir config;
  setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
  // Makes the two commands known to the frame, so it has to come before the first RunCommand.
  RegisterUserWindows();
  SetRights(2, 2);
  CMainFrame frame;
  ASSERT_TRUE(frame.OnCreate());
  // The change of the own password takes its user from here, as the expectation below checks.
  frame.SetUser(FrameUser{kRightsGroup, 0, QStringLiteral("anna"), QStringLiteral("8")});
  SetTheMainFrame(&frame);
  ModalScript modal;  // a dialog it does not expect fails the test
  frame.RunCommand(32827);  // no access: no dialog
  frame.RunCommand(32848);
  // The frame already exists with digits of 2, so the dialogs open only if the rights are read
  // again at each command and not kept from its creation.
  SetRights(1, 1);
  modal.Expect<CUserAdminDlg>([](CUserAdminDlg& dialog) {
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
    dialog.EndDialog(IDCANCEL);
  });
  modal.Expect<CChangePasswordDlg>([](CChangePasswordDlg& dialog) {
    EXPECT_EQ(Edit(dialog, IDC_CHANGEPW_USER)->text(), "anna");  // the logged-in user
    dialog.EndDialog(IDCANCEL);
  });
  frame.RunCommand(32827);
  frame.RunCommand(32848);
  // The frame is a local variable, so the global pointer has to be cleared before it is destroyed.
  SetTheMainFrame(nullptr);
  unsetenv("QUORVALIS_CONFIG_DIR");
}

TEST_F(UserAdminTest, StoreRules)
{
  // The index is the language number. "English" stands at 1 and 4 and gives 4, "Deutsch" at 0 and
  // 2 gives 2. An unknown name falls back to 0, and so does an empty one although 3 and 5 are
  // empty.
  const std::array<QString, 6> names{"Deutsch", "English", "Deutsch", "", "English", ""};
  EXPECT_EQ(LanguageNumber(names, "English"), 4);
  EXPECT_EQ(LanguageNumber(names, "Deutsch"), 2);  // Text and Lang2 alike: the number
  EXPECT_EQ(LanguageNumber(names, "Klingonisch"), 0);
  EXPECT_EQ(LanguageNumber(names, ""), 0);
  EXPECT_EQ(PasswordGroupNumber("Verwaltung"), 1);
  EXPECT_EQ(PasswordGroupNumber("fehlt"), 0);
  EXPECT_EQ(PasswordPlaceholder("abc  "), HashPassword("abc"));  // longer than the stored text: not cut
  // The text is hashed without its trailing blanks and the result is filled up to the length of
  // the stored text, here by four blanks. In the line above the digest is already longer than the
  // five characters given, so nothing is added.
  EXPECT_EQ(PasswordPlaceholder(HashPassword("x") + "    "), HashPassword(HashPassword("x")) + "    ");
  // A text that is not a plain number gives no value at all, which differs from a person whose web
  // terminal is off.
  EXPECT_FALSE(PersonWebTerminal("8 OR 1=1").has_value());
  EXPECT_EQ(PersonWebTerminal("8"), true);
}

// Takes over the tables and the two users. GoogleTest runs the inherited SetUpTestSuite once more
// for this suite, so that setup has to work twice in one process.
class ChangePasswordTest : public UserAdminTest {};

TEST_F(ChangePasswordTest, RefusalsLeaveEverythingAsItWas)
{
  // The confirmation is compared with case, so "Neu" does not match "neu". The name with quotes
  // would match every row if it went into the query unescaped; it has to be treated as one unknown
  // user.
  const struct {
    const char* user;
    const char* current;
    const char* password;
    const char* confirmation;
    const char* message;
  } cases[] = {
    {"anna", "falsch", "neu", "neu", "Das eingegebene Paßwort ist falsch."},
    {"anna", "geheim", "neu", "Neu", "Bestätigung des Paßworts ist inkorrekt!"},
    {"anna", "geheim", "", "", "leeres Paßwort"},
    {"niemand", "geheim", "neu", "neu", "Ihr Account ist nicht vorhanden"},
    {"", "", "neu", "neu", "Ihr Account ist nicht vorhanden"},
    {"anna' OR '1'='1", "geheim", "neu", "neu", "Ihr Account ist nicht vorhanden"},
  };
  const QString before = Scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', User, Password, Enabled)) FROM password");
  for (const auto& c : cases) {
    CChangePasswordDlg dialog(QString::fromUtf8(c.user));
    dialog.show();
    EXPECT_TRUE(Edit(dialog, IDC_CHANGEPW_USER)->isReadOnly());
    Edit(dialog, IDC_CHANGEPW_CURRENT)->setText(c.current);
    Edit(dialog, IDC_CHANGEPW_NEW)->setText(c.password);
    Edit(dialog, IDC_CHANGEPW_CONFIRMATION)->setText(c.confirmation);
    MessageScript script;
    script.Expect(IDOK, QString::fromUtf8(c.message));
    Button(dialog, IDOK)->click();
    // A refusal keeps the dialog open, so the user can correct the input.
    EXPECT_TRUE(dialog.isVisible()) << c.user << c.message;
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', User, Password, Enabled)) FROM password"), before);
  }
}

TEST_F(ChangePasswordTest, AChangeStoresTheDigestAsTypedAndLeavesEnabledAlone)
{
  // otto is disabled and may still change his password here, since this dialog does not look at
  // Enabled.
  for (const char* user : {"anna", "otto"}) {
    CChangePasswordDlg dialog(QString::fromLatin1(user));
    dialog.show();
    if (QByteArray(user) == "anna")
      Shoot(dialog, "change-password.png");
    Edit(dialog, IDC_CHANGEPW_CURRENT)->setText(QByteArray(user) == "anna" ? "geheim" : "otto1");
    // The blank at the end belongs to the new password here, whereas the user administration cuts
    // it before hashing.
    Edit(dialog, IDC_CHANGEPW_NEW)->setText("Neu 2 ");
    Edit(dialog, IDC_CHANGEPW_CONFIRMATION)->setText("Neu 2 ");
    Button(dialog, IDOK)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDOK);
  }
  EXPECT_EQ(Row("anna", "Password, Enabled"), HashPassword("Neu 2 ") + "|T");
  EXPECT_EQ(Row("otto", "Password, Enabled"), HashPassword("Neu 2 ") + "|F");  // disabled stays disabled
  EXPECT_EQ(CheckLogin("anna", "Neu 2 ", CServiceAccount()).outcome, LoginOutcome::User);
  // The password is right, but a disabled user gets the same outcome as an unknown one.
  EXPECT_EQ(CheckLogin("otto", "Neu 2 ", CServiceAccount()).outcome, LoginOutcome::UnknownUser);
}
