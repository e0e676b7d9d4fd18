// The network-parameter and message-group dialogs against the test server:
// what they store, input they refuse, the masked and enciphered password,
// and read-only levels that store nothing.

#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/Globals.h"
#include "common/data/SecretCipher.h"
#include "common/data/TableColumns.h"
#include "common/gui/GridBase.h"
#include "rules/MessageGroupDlg.h"
#include "rules/NetworkParamDlg.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdlib>

namespace {
// Drives the two dialogs through their child controls and checks what reaches the option table,
// the parameter file, the ini line and the message tables. The fixtures rebuild their tables and
// set an access level before a dialog is constructed; the tests then type and click by control id
// and read the result back by SQL, from disk or in a second dialog. A message box has to be
// announced to a MessageScript before the step that raises it. User group, working directory and
// environment outlive a test, so TearDown puts them back.
template <class T = QWidget>
T* Item(const CAppDialog& dlg, int id)
{
  // The cast is unchecked: T must be the class the control really has, or a base of it.
  return static_cast<T*>(dlg.GetDlgItem(id));
}
void Type(const CAppDialog& dlg, int id, const QString& text) { Item<QLineEdit>(dlg, id)->setText(text); }
void Click(const CAppDialog& dlg, int id) { Item<QAbstractButton>(dlg, id)->click(); }
void Shoot(QWidget& dlg, const char* name)
{
  // QPixmap::save creates no directories, so the folder has to exist first. The result of the save
  // is ignored; a missing picture fails no test.
  QDir().mkpath("/work/shots");
  dlg.grab().save(QStringLiteral("/work/shots/%1.png").arg(QLatin1String(name)));
}

class NetworkParamDlgTest : public DbTest {
protected:
  // Environment and working directory belong to the whole process, so both are pointed at
  // temporary directories owned by the fixture. A fatal failure here makes gtest skip the test
  // body, yet TearDown still runs.
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    m_oldCurrent = QDir::currentPath();
    QDir::setCurrent(m_work.path());
    Exec("DROP TABLE IF EXISTS generaloptions");
    CDbTable options;
    ASSERT_TRUE(OpenOrCreateTable(options, QStringLiteral("GeneralOptions")));
    GiveRight("MPO008", 0);
  }
  void TearDown() override
  {
    g_nUserGroup = 0;
    // Has to happen before the fixture dies: QTemporaryDir deletes its directory on destruction,
    // and the process would be left standing in a removed one.
    QDir::setCurrent(m_oldCurrent);
    unsetenv("QUORVALIS_CONFIG_DIR");
  }
  // Reads the stored text past the dialog. The tests rely on an empty result where no row was
  // written.
  static QString Option(const char* id)
  {
    return Scalar(QStringLiteral("SELECT buffer FROM generaloptions WHERE id='%1'").arg(QLatin1String(id)));
  }
  // The relative name resolves to m_work, the current directory during a test. "<missing>" tells a
  // file that was not written from one that is empty.
  static QByteArray ParamFile()
  {
    QFile file(QStringLiteral("serverpara.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir m_config;
  QTemporaryDir m_work;
  QString m_oldCurrent;
};

TEST_F(NetworkParamDlgTest, StoresEveryGroupAndShowsItAgain)
{
  {
    // The inner scope destroys this dialog, so the values shown by the second one further down
    // must come from storage.
    CNetworkParamDlg dlg;
    dlg.show();
    EXPECT_FALSE(Item(dlg, IDOK)->isEnabled());
    Type(dlg, IDC_NP_BOOKING_ADDRESS, "10.0.0.5");
    EXPECT_TRUE(Item(dlg, IDOK)->isEnabled());
    Type(dlg, IDC_NP_BOOKING_PORT, "1000");
    Type(dlg, IDC_NP_DB_POSITION, "DRIVER=MariaDB;SERVER=db");
    Type(dlg, IDC_NP_MAIL_SERVER, "smtp.example.org");
    Type(dlg, IDC_NP_MAIL_USER, "clerk");
    Type(dlg, IDC_NP_MAIL_PASSWORD, "s3cret pass");
    Shoot(dlg, "network-params");
    Click(dlg, IDOK);
    EXPECT_TRUE(dlg.isVisible());  // "Übernehmen" keeps the dialog open
    EXPECT_FALSE(Item(dlg, IDOK)->isEnabled());
  }
  // Values are separated by blanks and an empty one is written as "_": address and port were
  // typed, the other four were not. That format is why a blank inside a value has to be refused.
  EXPECT_EQ(ParamFile(), "10.0.0.5 1000 _ _ _ _ ");
  EXPECT_EQ(Option("mailserver"), "smtp.example.org");
  EXPECT_FALSE(Option("mailserver_pass").contains("s3cret"));
  EXPECT_EQ(CNetworkParamHolder::ReadIniLine(), "DRIVER=MariaDB;SERVER=db");

  CNetworkParamDlg again;
  again.show();
  // The "_" written for the empty field comes back as its text.
  EXPECT_EQ(Item<QLineEdit>(again, IDC_NP_BDE_ADDRESS)->text(), "_");
  EXPECT_EQ(Item<QLineEdit>(again, IDC_NP_MAIL_PASSWORD)->text(), "s3cret pass");
  // text() returns the plain password whatever the echo mode, so the masking needs its own check.
  EXPECT_EQ(Item<QLineEdit>(again, IDC_NP_MAIL_PASSWORD)->echoMode(), QLineEdit::Password);
}

TEST_F(NetworkParamDlgTest, RefusesBlanksInsideServerValuesAndWritesNothing)
{
  CNetworkParamDlg dlg;
  dlg.show();
  EXPECT_EQ(Item<QLineEdit>(dlg, IDC_NP_DB_ADDRESS)->maxLength(), 39);
  // A valid value beside the bad one: the file must stay missing, which shows that one refused
  // field stops the whole write.
  Type(dlg, IDC_NP_BOOKING_PORT, "1000");
  Type(dlg, IDC_NP_DB_ADDRESS, "db server");
  MessageScript script;
  script.Expect(IDOK);
  Click(dlg, IDOK);
  ASSERT_EQ(script.Shown().size(), 1u);
  EXPECT_TRUE(script.Shown()[0].text.startsWith("Fehlerhafte Eingabe"));
  EXPECT_EQ(dlg.focusWidget(), Item(dlg, IDC_NP_DB_ADDRESS));
  EXPECT_EQ(ParamFile(), "<missing>");
  EXPECT_EQ(Option("mailserver"), "");
}

TEST_F(NetworkParamDlgTest, UnreadablePasswordIsSaidAndKeptUntilANewOneIsTyped)
{
  // A stored text that cannot be deciphered. The script has to exist before the dialog, because
  // the message already comes while it opens.
  WriteGeneralOption(QStringLiteral("mailserver_pass"), QStringLiteral("QV1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
  MessageScript script;
  script.Expect(IDOK);
  CNetworkParamDlg dlg;
  dlg.show();
  ASSERT_EQ(script.Shown().size(), 1u);
  EXPECT_EQ(Item<QLineEdit>(dlg, IDC_NP_MAIL_PASSWORD)->text(), "");
  Type(dlg, IDC_NP_MAIL_SERVER, "smtp");
  Click(dlg, IDOK);
  // The password field is empty at this save. Writing it back would destroy the stored text, so an
  // untouched field must leave the option as it was.
  EXPECT_EQ(Option("mailserver_pass"), "QV1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
  Type(dlg, IDC_NP_MAIL_PASSWORD, "new");
  Click(dlg, IDOK);
  // value_or turns a failed decipher into "?", which cannot equal the expected password.
  EXPECT_EQ(DecipherSecret(Option("mailserver_pass")).value_or("?"), "new");
}

TEST_F(NetworkParamDlgTest, ReadOnlyLevelStoresNothing)
{
  // Replaces the level 0 given in SetUp and has to precede the dialog.
  GiveRight("MPO008", 1);
  CNetworkParamDlg dlg;
  dlg.show();
  Type(dlg, IDC_NP_MAIL_SERVER, "smtp");
  EXPECT_FALSE(Item(dlg, IDOK)->isEnabled());
  // QAbstractButton::click() does nothing on a disabled button, also when the slot is called by
  // name.
  QMetaObject::invokeMethod(Item(dlg, IDOK), "click");
  EXPECT_EQ(Option("mailserver"), "");
  EXPECT_EQ(ParamFile(), "<missing>");
}

// Works on one message group of four lines, each a field code and a format text. MsgFlds
// translates between the codes stored in the group and the names shown in the grid.
class MessageGroupDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS msgparam");
    Exec("DROP TABLE IF EXISTS msgflds");
    CDbTable fields;
    ASSERT_TRUE(OpenOrCreateTable(fields, QStringLiteral("MsgFlds")));
    Exec("INSERT INTO msgflds (Fieldname, Code) VALUES ('Saldo', 7), ('Name', 2), ('Urlaub', 9)");
    CDbTable groups;
    ASSERT_TRUE(OpenOrCreateTable(groups, QStringLiteral("MsgParam")));
    // Covers three kinds of field code: 2 and 7 are in MsgFlds, 33 is not, and -1 is what a line
    // without a field stores.
    Exec("INSERT INTO msgparam (Code, Name, Line1, Field1, Line2, Field2, Line3, Field3, Line4, Field4) VALUES "
         "(5, 'Standard', 'Hallo %s', 2, 'Saldo %s', 7, '', 33, '', -1)");
    GiveRight("MPG000", 0);
  }
  void TearDown() override { g_nUserGroup = 0; }

  static CGridBase* Lines(const CAppDialog& dlg) { return Item<CGridBase>(dlg, IDC_MG_LINES); }
  static void EditCell(const CAppDialog& dlg, int column, int row, const QString& text)
  {
    EditGridCell(*Lines(dlg), column, row, text);
  }
  // Joins a group into one comparable string: the name, then code and format of each line. RTRIM
  // drops padding. CONCAT_WS leaves out NULL arguments, so a NULL column would show as a missing
  // part.
  static QString Group(int code)
  {
    return Scalar(QStringLiteral("SELECT CONCAT_WS('|', RTRIM(Name), Field1, RTRIM(Line1), Field2, RTRIM(Line2), "
                                 "Field3, RTRIM(Line3), Field4, RTRIM(Line4)) FROM msgparam WHERE Code=%1")
                      .arg(code));
  }
};

TEST_F(MessageGroupDlgTest, LoadsEditsAndAddsGroups)
{
  CMessageGroupDlg dlg;
  dlg.show();
  Shoot(dlg, "message-group");
  EXPECT_FALSE(Item(dlg, IDC_MG_CODE)->isEnabled());
  EXPECT_EQ(Lines(dlg)->GetCellText(1, 0), "Name");
  EXPECT_EQ(Lines(dlg)->GetCellText(1, 2), "");  // a code MsgFlds does not hold
  EXPECT_EQ(Lines(dlg)->GetCellText(2, 1), "Saldo %s");

  EditCell(dlg, 1, 2, "<keine>");
  EditCell(dlg, 1, 3, "Urlaub");
  EditCell(dlg, 2, 3, "Urlaub %s");
  EXPECT_TRUE(Item(dlg, IDOK)->isEnabled());
  Click(dlg, IDOK);
  // "<keine>" replaced the unknown 33 by -1, and "Urlaub" was stored as its code 9. The two
  // untouched lines keep their values.
  EXPECT_EQ(Group(5), "Standard|2|Hallo %s|7|Saldo %s|-1||9|Urlaub %s");

  Click(dlg, IDC_MASTER_ADD);
  EXPECT_TRUE(Item(dlg, IDC_MG_CODE)->isEnabled());
  Type(dlg, IDC_MG_CODE, "12");
  Type(dlg, IDC_MG_NAME, "Leer");
  Click(dlg, IDOK);
  // A group saved without lines gets -1 and an empty format four times.
  EXPECT_EQ(Group(12), "Leer|-1||-1||-1||-1|");
  EXPECT_EQ(Item<CGridBase>(dlg, IDC_MASTER_LIST)->rowCount(), 2);
  EXPECT_FALSE(Item(dlg, IDC_MG_CODE)->isEnabled());
}

// "Übernehmen" clicked while a format is still in its editor stores the
// format typed: the master-data base offers the button at the first key.
TEST_F(MessageGroupDlgTest, ApplyStoresAFormatWhoseEditorIsStillOpen)
{
  CMessageGroupDlg dlg;
  dlg.show();
  // The real mouse and key events below need a window that is on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  OpenAndTypeIntoGridCell(*Lines(dlg), 2, 3, QStringLiteral("Urlaub %s"), CellOpening::DoubleClick);
  QTest::mouseClick(Item(dlg, IDOK), Qt::LeftButton);
  // Code 33 survives although its cell is shown empty: a save alone does not turn an unknown code
  // into -1.
  EXPECT_EQ(Group(5), "Standard|2|Hallo %s|7|Saldo %s|33||-1|Urlaub %s");
}

TEST_F(MessageGroupDlgTest, RefusesAnExistingCodeAndDeletesNothingWhileNew)
{
  CMessageGroupDlg dlg;
  dlg.show();
  Click(dlg, IDC_MASTER_ADD);
  // Code 5 belongs to the group inserted in SetUp.
  Type(dlg, IDC_MG_CODE, "5");
  Type(dlg, IDC_MG_NAME, "Zweite");
  MessageScript script;
  script.Expect(IDOK);
  Click(dlg, IDOK);
  ASSERT_EQ(script.Shown().size(), 1u);
  EXPECT_EQ(script.Shown()[0].text, "Dieser Code ist bereits vergeben !!!");
  EXPECT_EQ(script.Shown()[0].title, "Fehler");
  EXPECT_EQ(Group(5), "Standard|2|Hallo %s|7|Saldo %s|33||-1|");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM msgparam"), "1");

  Click(dlg, IDC_MASTER_DELETE);  // while new: nothing deleted, the first group again
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM msgparam"), "1");
  EXPECT_EQ(Item<QLineEdit>(dlg, IDC_MG_NAME)->text(), "Standard");
  Click(dlg, IDC_MASTER_DELETE);  // no question asked
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM msgparam"), "0");
}

TEST_F(MessageGroupDlgTest, ReadOnlyLevelChangesNothing)
{
  GiveRight("MPG000", 1);
  CMessageGroupDlg dlg;
  dlg.show();
  EditCell(dlg, 2, 0, "neu");
  Type(dlg, IDC_MG_NAME, "Anders");
  EXPECT_FALSE(Item(dlg, IDOK)->isEnabled());
  EXPECT_FALSE(Item(dlg, IDC_MASTER_ADD)->isEnabled());
  // Same text as the row from SetUp, although a cell and the name were changed in the controls.
  EXPECT_EQ(Group(5), "Standard|2|Hallo %s|7|Saldo %s|33||-1|");
}
} // namespace
