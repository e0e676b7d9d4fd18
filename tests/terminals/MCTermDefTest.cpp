// The function-key dialog, opened as command 32859 opens it, offscreen by
// control id: the key texts stored in McDef (a new database, a cleared key
// after its question, an unchanged key rewritten), sending needing full
// access, no terminal marked, both answers of the send through the
// simulated terminal control, and Enter that sends nothing.

#include "TermSetupShots.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "platform/Profile.h"
#include "platform/SimZkem.h"
#include "platform/TerminalLibraries.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "terminalwindows/MCTermDef.h"
#include "terminalwindows/TerminalWindows.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Each test gets a fresh fixture: no McDef table, two terminals, full access, and a simulated
// device behind the first terminal only. The tests drive the dialog through Open and then look at
// the table and the simulated device.
class MCTermDefTest : public DbTest {
protected:
  void SetUp() override
  {
    // Set before anything reads the settings, so that a test starts from an empty settings folder
    // and not from the user's own.
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
    // McDef is dropped and not created again here, because two tests take its absence as proof
    // that nothing was stored.
    for (const char* table : {"McDef", "TermDef"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    CDbTable terminals;
    ASSERT_TRUE(OpenOrCreateTable(terminals, QStringLiteral("TermDef")));
    Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Telephon) VALUES"
                        " (3, '1', 'Eingang', 16, 'IP=10.0.0.9'), (4, '1', 'Lager', 16, 'IP=10.0.0.10')"));
    // Level 0 is full access; SendingNeedsFullAccess lowers it to 1 after this.
    GiveRight(QStringLiteral("MPM001"), 0);
    RegisterTerminalWindows();
    CSimZkem::Clear();
    CSimZkemDevice device;
    device.connection = QStringLiteral("10.0.0.9:4370");
    CSimZkem::Install(device);
  }
  // The simulator, the window registry, the user group and the environment outlive the fixture, so
  // they are reset here for the next test.
  void TearDown() override
  {
    CSimZkem::Clear();
    ShellRegistry().Clear();
    g_nUserGroup = 0;
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  // Opens the dialog as its command does; step works it.
  static void Open(const std::function<void(CMCTermDef&)>& step)
  {
    ModalScript modal;
    // The step must be registered before RunModal, which does not return until the dialog is
    // closed.
    modal.Expect<CMCTermDef>([&](CMCTermDef& dialog) {
      step(dialog);
      // Closes the dialog after each step. A failed ASSERT inside a step leaves only that step's
      // lambda, so this line still runs.
      dialog.EndDialog(IDCANCEL);
    });
    ShellRegistry().RunModal(QStringLiteral("CMCTermDef"), nullptr);
  }
  // Keys count from 1 and their control ids follow one another: key 3 is IDC_MCT_KEY1 + 2.
  static QLineEdit* Key(CMCTermDef& dialog, int key) { return static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_MCT_KEY1 + key - 1)); }
  static QAbstractButton* Send(CMCTermDef& dialog) { return static_cast<QAbstractButton*>(dialog.GetDlgItem(IDC_MCT_SEND)); }
  static void Mark(CMCTermDef& dialog, int row)
  {
    static_cast<CGridBase*>(dialog.GetDlgItem(IDC_MCT_TERMINALS))->selectRow(row);
  }
  static QString Keys()
  {
    // Gives the whole table as one string, such as "1=Taste 1 2=Taste 2"; ordering by Code keeps
    // the comparison independent of the order of storage.
    return Scalar("SELECT GROUP_CONCAT(CONCAT(Code, '=', Name) ORDER BY Code SEPARATOR ' ') FROM McDef");
  }

  QTemporaryDir config;
};
} // namespace

TEST_F(MCTermDefTest, ANewDatabaseShowsEmptyKeysAndStoresATypedOneWithoutATerminalMarked)
{
  MessageScript boxes;
  boxes.Expect(IDOK, QStringLiteral("Bitte ein Terminal auswählen, für das die Funktionstasten gesetzt werden sollen"));
  Open([&](CMCTermDef& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Funktionstastenbelegung"));
    for (int key = 1; key <= 8; ++key)
      EXPECT_TRUE(Key(dialog, key)->text().isEmpty());
    auto* list = static_cast<CGridBase*>(dialog.GetDlgItem(IDC_MCT_TERMINALS));
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->GetCellText(1, 1), QStringLiteral("Lager"));
    Key(dialog, 3)->setText(QStringLiteral("Dienstgang"));
    SaveShot(dialog, QStringLiteral("MCTermDef"));
    // No row is marked, so the click stores key 3 and then stops at the message; the simulator
    // sees no call.
    Send(dialog)->click();
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open after a send";
  });
  EXPECT_EQ(Keys(), QStringLiteral("3=Dienstgang"));
  EXPECT_TRUE(CSimZkem::Calls().isEmpty());
}

TEST_F(MCTermDefTest, AClearedKeyIsDeletedOnlyAfterItsQuestionAndTheKeysAreSent)
{
  CDbTable mcDef;
  ASSERT_TRUE(OpenOrCreateTable(mcDef, QStringLiteral("McDef")));
  for (int code = 1; code <= 8; ++code)
    Exec(QStringLiteral("INSERT INTO McDef (Code, Name) VALUES (%1, 'Taste %1')").arg(code));
  ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
  MessageScript boxes;
  // The boxes come in this order over two sends: question and success for the first, question and
  // failure for the second. Key 2 is cleared only once, but as its row survives the No, the second
  // send asks again.
  boxes.Expect(IDNO, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
  boxes.Expect(IDOK, QStringLiteral("Funktionstasten wurden neu beschrieben!"));
  boxes.Expect(IDYES, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
  boxes.Expect(IDOK, QStringLiteral("Fehler bei der Datenübertragung!!!"));
  Open([&](CMCTermDef& dialog) {
    EXPECT_EQ(Key(dialog, 8)->text(), QStringLiteral("Taste 8"));
    Key(dialog, 2)->clear();
    Key(dialog, 8)->setText(QStringLiteral("Pause"));
    Mark(dialog, 0);
    Send(dialog)->click();
    // Checked between the sends: key 2 still has its row after the No, while the new text of key 8
    // is already stored.
    EXPECT_EQ(Keys(), QStringLiteral("1=Taste 1 2=Taste 2 3=Taste 3 4=Taste 4 5=Taste 5 6=Taste 6 7=Taste 7 8=Pause"));
    EXPECT_EQ(CSimZkem::Device(QStringLiteral("10.0.0.9:4370"), 1).keys.at(8).name, QStringLiteral("Pause"));
    // The second terminal has no device behind it.
    Mark(dialog, 1);
    Send(dialog)->click();
  });
  // The row of key 2 is gone although the second transfer failed, so the table is changed whether
  // or not the terminal can be reached.
  EXPECT_EQ(Keys(), QStringLiteral("1=Taste 1 3=Taste 3 4=Taste 4 5=Taste 5 6=Taste 6 7=Taste 7 8=Pause"));
  EXPECT_EQ(boxes.Shown().at(2).title, QStringLiteral("Löschen"));
  EXPECT_EQ(boxes.Shown().at(3).title, QStringLiteral("Fehler"));
}

TEST_F(MCTermDefTest, SendingNeedsFullAccess)
{
  GiveRight(QStringLiteral("MPM001"), 1);
  Open([&](CMCTermDef& dialog) {
    EXPECT_FALSE(Send(dialog)->isEnabled());
    Key(dialog, 1)->setText(QStringLiteral("Kommen"));
    Mark(dialog, 0);
    // A click on a disabled button has no effect in Qt; the typed text and the marked row make
    // sure that only the missing right holds the send back.
    Send(dialog)->click();
  });
  EXPECT_TRUE(Scalar("SHOW TABLES LIKE 'mcdef'").isEmpty());
}

// Enter in a key field is no click on "Senden": the keys are neither stored
// nor sent, and no question comes up.
TEST_F(MCTermDefTest, EnterInAKeyFieldSendsNothing)
{
  Open([&](CMCTermDef& dialog) {
    dialog.activateWindow();
    // The field needs an active window to hold the keyboard focus, so the typing waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* key = Key(dialog, 1);
    key->setFocus();
    QTest::keyClicks(key, QStringLiteral("Kommen"));
    QTest::keyClick(key, Qt::Key_Return);
    // Enter in a dialog can also press a default button that closes it, so the window must still
    // be open.
    EXPECT_TRUE(dialog.isVisible());
  });
  EXPECT_TRUE(Scalar("SHOW TABLES LIKE 'mcdef'").isEmpty());
  EXPECT_TRUE(CSimZkem::Calls().isEmpty());
}
