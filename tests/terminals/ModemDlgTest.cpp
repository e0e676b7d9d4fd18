// The modem-settings dialog over db/modem.set in a temporary data folder:
// missing, short and odd files, the 28 characters a field keeps, rights.

#include "../common/gui/ControlTest.h"
#include "TermSetupShots.h"
#include "common/data/Globals.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "terminals/TermShell.h"
#include "terminalwindows/ModemDlg.h"

#include <QAbstractButton>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {
using M = CModemSettings;

// Each test works on a data folder of its own, in which no modem.set exists until the dialog or
// WriteFile makes one.
class ModemDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    // The function holds a pointer to this fixture, so TearDown must replace it before the fixture
    // is destroyed.
    TermShell().dataFolder = [this] { return m_folder.path(); };
    GiveRight(QStringLiteral("MPM005"), 0);
  }
  void TearDown() override
  {
    TermShell() = {};
    g_nUserGroup = 0;
  }

  static QByteArray FileBytes()
  {
    QFile file(ModemSettingsPath());
    // A missing file gives the same empty array as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static void WriteFile(const QByteArray& bytes)
  {
    M().Save(ModemSettingsPath());  // makes the folder
    QFile file(ModemSettingsPath());
    // Truncation removes the full record just saved; without it a short test file would keep the
    // rest of that record behind its bytes.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  static QLineEdit* Edit(CModemDlg& dlg, M::Field field)
  {
    return static_cast<QLineEdit*>(dlg.GetDlgItem(CModemDlg::EditId(field)));
  }
  static QAbstractButton* Button(CModemDlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }

  QTemporaryDir m_folder;
};
} // namespace

TEST_F(ModemDlgTest, AMissingFileShowsEmptyEditsAndTheFirstStoreWritesTheRecord)
{
  CModemDlg dlg;
  dlg.show();
  for (int i = 0; i < M::kFieldsInUse; ++i)
    EXPECT_TRUE(Edit(dlg, M::Field(i))->text().isEmpty()) << i;
  // OK serves as the store button: it is enabled by a change, and goes back to disabled after
  // storing while the dialog stays open.
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());

  FocusControl(Edit(dlg, M::Init1));
  TypeText(Edit(dlg, M::Init1), QStringLiteral("ATZ^M"));
  EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
  Edit(dlg, M::DialPrefix)->setText(QStringLiteral("AT"));
  Edit(dlg, M::DialCommand)->setText(QStringLiteral("DT"));
  Edit(dlg, M::DialSuffix)->setText(QStringLiteral("^M"));
  Edit(dlg, M::RetryCount)->setText(QStringLiteral("2"));
  SaveShot(dlg, QStringLiteral("ModemDlg"));
  Button(dlg, IDOK)->click();
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  EXPECT_TRUE(dlg.isVisible());

  const QByteArray bytes = FileBytes();
  ASSERT_EQ(bytes.size(), M::kRecordSize);
  // The file keeps the caret and the M as two characters; only Command and DialString turn them
  // into a carriage return.
  EXPECT_EQ(bytes.left(6), QByteArray("ATZ^M\0", 6));
  M settings;
  ASSERT_TRUE(settings.Load(ModemSettingsPath()));
  EXPECT_EQ(settings.Command(M::Init1), QByteArray("ATZ\r"));
  // The number ends at the blank: AT, DT, 4711 and the suffix give "ATDT4711" and a carriage
  // return.
  EXPECT_EQ(settings.DialString(QStringLiteral("4711 Zentrale")), QByteArray("ATDT4711\r"));
  EXPECT_EQ(settings.Number(M::RetryCount), 2);

  CModemDlg again;
  again.show();
  EXPECT_EQ(Edit(again, M::Init1)->text(), QStringLiteral("ATZ^M"));
  EXPECT_EQ(Edit(again, M::DialCommand)->text(), QStringLiteral("DT"));
}

TEST_F(ModemDlgTest, FortyTypedCharactersStoreTwentyEight)
{
  CModemDlg dlg;
  dlg.show();
  const QString forty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
  FocusControl(Edit(dlg, M::HangUp));
  TypeText(Edit(dlg, M::HangUp), forty);
  // The 28 characters are the 26 letters and the digits 0 and 1.
  EXPECT_EQ(Edit(dlg, M::HangUp)->text(), forty.left(28));
  Button(dlg, IDOK)->click();
  M settings;
  ASSERT_TRUE(settings.Load(ModemSettingsPath()));
  EXPECT_EQ(settings.Text(M::HangUp), forty.left(28));
  // HangUp starts at byte 180, the seventh field of 30 bytes, and its text must end with a zero
  // right after the 28 characters.
  EXPECT_EQ(FileBytes().at(180 + 28), '\0');
}

TEST_F(ModemDlgTest, OddReservedBytesAreWrittenBackExactly)
{
  QByteArray odd(M::kRecordSize, '\0');
  // Values from 1 to 255 leave no zero byte by chance, so a text ends only where the loop below
  // puts a zero.
  for (int i = 0; i < M::kRecordSize; ++i)
    odd[i] = static_cast<char>(QRandomGenerator::global()->bounded(1, 256));
  for (int field = 0; field < M::kFieldsInUse; ++field)
    odd.replace(field * 30, 4, QByteArray("T") + char('A' + field) + QByteArray("x\0", 2));  // "TAx", "TBx", ... ended early
  WriteFile(odd);

  CModemDlg dlg;
  dlg.show();
  EXPECT_EQ(Edit(dlg, M::Init3)->text(), QStringLiteral("TCx"));
  Edit(dlg, M::WaitTime)->setText(QStringLiteral("bad text 5"));  // not checked: read as 0 by the transport
  Button(dlg, IDOK)->click();

  QByteArray expected = odd;
  // Ten characters and the closing zero replace 11 bytes of WaitTime at offset 300. The other
  // bytes must match the old file, including the random ones behind each field's zero.
  expected.replace(300, 11, QByteArray("bad text 5\0", 11));
  EXPECT_EQ(FileBytes(), expected);
  M settings;
  ASSERT_TRUE(settings.Load(ModemSettingsPath()));
  EXPECT_EQ(settings.Number(M::WaitTime), 0);
}

TEST_F(ModemDlgTest, ShortAndRandomFilesAreShownAsFarAsTheyGo)
{
  QByteArray shortFile("ATZ\0", 4);
  // 4 and 26 bytes fill Init1 exactly, so "AT&F" starts Init2 and the file ends after byte 34.
  shortFile += QByteArray(26, 'x') + QByteArray("AT&F");  // Init2 cut off by the end of the file
  WriteFile(shortFile);
  {
    CModemDlg dlg;
    dlg.show();
    EXPECT_EQ(Edit(dlg, M::Init1)->text(), QStringLiteral("ATZ"));
    EXPECT_EQ(Edit(dlg, M::Init2)->text(), QStringLiteral("AT&F"));
    EXPECT_TRUE(Edit(dlg, M::EscapeSequence)->text().isEmpty());
  }
  // A field without a zero byte ends at its 30 bytes; the edit keeps 28.
  WriteFile(QByteArray(M::kRecordSize, 'Q'));
  CModemDlg dlg;
  dlg.show();
  EXPECT_EQ(Edit(dlg, M::Init1)->text(), QString(28, QLatin1Char('Q')));
  // Showing 28 of the 30 stored characters must not count as a change by the user.
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
}

TEST_F(ModemDlgTest, WithoutFullAccessTheSettingsAreOnlyShown)
{
  WriteFile(QByteArray("ATZ\0", 4));
  GiveRight(QStringLiteral("MPM005"), 1);
  CModemDlg dlg;
  dlg.show();
  FocusControl(Edit(dlg, M::Init1));
  TypeText(Edit(dlg, M::Init1), QStringLiteral("AT&F"));
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  Button(dlg, IDCANCEL)->click();
  EXPECT_FALSE(dlg.isVisible());
  // The file still has 4 bytes; a store would have written the full record.
  EXPECT_EQ(FileBytes(), QByteArray("ATZ\0", 4));
}
