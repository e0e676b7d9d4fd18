// The communication-parameters dialog against the test server: first use,
// port switching with and without full access, stored values shown again.

#include "TermSetupShots.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "terminalwindows/ComParamsDlg.h"

#include <QAbstractButton>

namespace {
// Each test begins without a comparam table and with digit 0 for MPM003, the full access under
// which the dialog stores. Tests act through the dialog's own controls and compare two strings:
// what the combo boxes show and what the table holds.
class ComParamsDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS comparam");
    GiveRight(QStringLiteral("MPM003"), 0);
  }
  // The user group is a global that outlives the fixture, so it is set back for the tests that
  // follow.
  void TearDown() override { g_nUserGroup = 0; }

  // The cast is unchecked: the id has to be that of a combo box.
  static QComboBox* Combo(CComParamsDlg& dlg, int id) { return static_cast<QComboBox*>(dlg.GetDlgItem(id)); }
  static QAbstractButton* Ok(CComParamsDlg& dlg) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK)); }

  // As the user picks an entry.
  static void Choose(CComParamsDlg& dlg, int id, int index)
  {
    QComboBox* combo = Combo(dlg, id);
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt reserves for a choice by the user,
    // so it is emitted by hand. It is emitted even when the index stays the same, as when a user
    // picks the entry already shown.
    emit combo->activated(index);
  }

  // Port, baud item, data bits, parity item and stop bits as shown.
  static QString Shown(CComParamsDlg& dlg)
  {
    QStringList texts;
    for (const int id : {IDC_COM_PORT, IDC_COM_BAUD, IDC_COM_DATABITS, IDC_COM_PARITY, IDC_COM_STOPBITS})
      texts << Combo(dlg, id)->currentText();
    return texts.join(QLatin1Char('|'));
  }

  static QString Rows()
  {
    // Rows come in the order in which they were first stored, parted by semicolons. Parity is the
    // index of its item: 0 for keine, 1 for gerade, 2 for ungerade.
    return Scalar("SELECT GROUP_CONCAT(CONCAT_WS(',', port, baudrate, databits, parity, stopbits) "
                  "ORDER BY rec_num SEPARATOR ';') FROM comparam");
  }
};
} // namespace

TEST_F(ComParamsDlgTest, FirstUseShowsTheDefaultsAndStoresOneRow)
{
  CComParamsDlg dlg;
  dlg.show();
  EXPECT_EQ(Shown(dlg), QStringLiteral("COM1|9600 |8|keine|1"));
  EXPECT_FALSE(Ok(dlg)->isEnabled());
  EXPECT_TRUE(Scalar("SHOW TABLES LIKE 'comparam'").isEmpty());  // opening creates nothing
  SaveShot(dlg, QStringLiteral("ComParamsDlg"));

  Choose(dlg, IDC_COM_BAUD, 2);  // touched, not changed
  ASSERT_TRUE(Ok(dlg)->isEnabled());
  Ok(dlg)->click();
  // The item text "9600 " ends in a blank, but the row holds the bare number.
  EXPECT_EQ(Rows(), QStringLiteral("COM1,9600,8,0,1"));
  EXPECT_FALSE(Ok(dlg)->isEnabled());
  EXPECT_TRUE(dlg.isVisible());  // stays open
}

TEST_F(ComParamsDlgTest, SwitchingPortsStoresUnderThePreviousPortAtFullAccess)
{
  CComParamsDlg dlg;
  dlg.show();
  // The four picks are 19200 baud, 7 data bits, ungerade and 2 stop bits. Nothing has been stored
  // when the port changes, so the row can only come from the switch itself, and it must carry
  // COM1, not the port just picked.
  Choose(dlg, IDC_COM_BAUD, 3);
  Choose(dlg, IDC_COM_DATABITS, 0);
  Choose(dlg, IDC_COM_PARITY, 2);
  Choose(dlg, IDC_COM_STOPBITS, 1);
  Choose(dlg, IDC_COM_PORT, 1);
  EXPECT_EQ(Rows(), QStringLiteral("COM1,19200,7,2,2"));
  EXPECT_EQ(Shown(dlg), QStringLiteral("COM2|9600 |8|keine|1"));
  EXPECT_EQ(dlg.CurrentPort(), 1);
  EXPECT_FALSE(Ok(dlg)->isEnabled());

  Choose(dlg, IDC_COM_BAUD, 1);
  // Going back stores COM2 with the one value picked for it, 4800, and the defaults for the rest,
  // then loads COM1 from its row.
  Choose(dlg, IDC_COM_PORT, 0);
  EXPECT_EQ(Rows(), QStringLiteral("COM1,19200,7,2,2;COM2,4800,8,0,1"));
  EXPECT_EQ(Shown(dlg), QStringLiteral("COM1|19200|7|ungerade|2"));

  // A second store of a port updates its row.
  Choose(dlg, IDC_COM_PARITY, 1);
  Ok(dlg)->click();
  EXPECT_EQ(Rows(), QStringLiteral("COM1,19200,7,1,2;COM2,4800,8,0,1"));
}

TEST_F(ComParamsDlgTest, WithoutFullAccessNothingIsStored)
{
  // Each digit gets a new dialog. The baud rate is changed before the port is switched away and
  // back, so a switch that stored anything would bring the changed rate back instead of the
  // default 9600.
  for (const int digit : {1, 4, 2}) {
    GiveRight(QStringLiteral("MPM003"), digit);
    CComParamsDlg dlg;
    dlg.show();
    Choose(dlg, IDC_COM_BAUD, 5);
    EXPECT_FALSE(Ok(dlg)->isEnabled()) << digit;
    Choose(dlg, IDC_COM_PORT, 2);
    Choose(dlg, IDC_COM_PORT, 0);
    EXPECT_EQ(Shown(dlg), QStringLiteral("COM1|9600 |8|keine|1")) << digit;
    EXPECT_FALSE(Ok(dlg)->isEnabled()) << digit;
  }
  EXPECT_TRUE(Scalar("SHOW TABLES LIKE 'comparam'").isEmpty());
}

TEST_F(ComParamsDlgTest, StoredRowsAreShownAndOddValuesShowTheDefaults)
{
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("ComParam")));
  // The COM4 row holds values that match no item, so each of its boxes has to fall back to its
  // default.
  Exec("INSERT INTO comparam (port, baudrate, databits, parity, stopbits) VALUES "
       "('COM1', 9600, 7, 2, 2), ('COM2', 19200, 8, 1, 1), ('COM3', 2400, 8, 0, 1), ('COM4', 1234, 5, 7, 3)");
  CComParamsDlg dlg;
  dlg.show();
  EXPECT_EQ(Shown(dlg), QStringLiteral("COM1|9600 |7|ungerade|2"));
  Choose(dlg, IDC_COM_PORT, 1);
  EXPECT_EQ(Shown(dlg), QStringLiteral("COM2|19200|8|gerade|1"));
  Choose(dlg, IDC_COM_PORT, 2);
  EXPECT_EQ(Shown(dlg), QStringLiteral("COM3|2400 |8|keine|1"));
  Choose(dlg, IDC_COM_PORT, 3);
  // COM4 is chosen last and never left, so no switch writes the defaults over its row: 1234,5,7,3
  // is still there below.
  EXPECT_EQ(Shown(dlg), QStringLiteral("COM4|9600 |8|keine|1"));
  // The switches stored what was shown, unchanged.
  EXPECT_EQ(Rows(), QStringLiteral("COM1,9600,7,2,2;COM2,19200,8,1,1;COM3,2400,8,0,1;COM4,1234,5,7,3"));
}

TEST(SelectByPrefixTest, TheFirstItemThatBeginsWithTheTextElseTheDefault)
{
  QComboBox combo;
  combo.addItems({QStringLiteral("2400 "), QStringLiteral("4800 "), QStringLiteral("9600 "), QStringLiteral("19200")});
  // "1" finds 19200, the only item that begins with it. "96000" is longer than the item it
  // resembles and so matches nothing. The empty text would match the first item as a prefix, but
  // has to give the default, 2.
  const struct {
    const char* text;
    int index;
  } cases[] = {{"9600", 2}, {"19200", 3}, {"2400 ", 0}, {"1", 3}, {"", 2}, {"96000", 2}, {"x", 2}};
  for (const auto& c : cases) {
    // No case expects index 1, so a call that left the selection alone would be noticed.
    combo.setCurrentIndex(1);
    SelectByPrefix(combo, QString::fromLatin1(c.text), 2);
    EXPECT_EQ(combo.currentIndex(), c.index) << c.text;
  }
}

TEST_F(ComParamsDlgTest, TextsFromTheLanguageTableKeepEveryParityItemInItsPlace)
{
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("StaticID")));
  // Only the first and last parity items get a text here. The middle one has to keep its built-in
  // "gerade", because the index is what gets stored: if it were left out, "odd" would move to 1.
  Exec("INSERT INTO staticid (id, text) VALUES ('MPM003', 'Ports'), ('ID000109', 'Port'), ('ID000116', 'Format'), "
       "('ID000117', 'none'), ('ID000119', 'odd')");
  CComParamsDlg dlg;
  dlg.show();
  // The dialog has its texts by now. The rows go before the checks, so a failed assertion cannot
  // leave them to later tests.
  Exec("DELETE FROM staticid");
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Ports"));
  // The table's text is "Port"; the colon is added by the dialog.
  EXPECT_EQ(dlg.GetDlgItemText(IDC_COM_LABEL_PORT), QStringLiteral("Port:"));
  EXPECT_EQ(static_cast<QGroupBox*>(dlg.GetDlgItem(IDC_COM_FORMAT))->title(), QStringLiteral("Format"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_COM_LABEL_BAUD), QStringLiteral("Baudrate:"));
  QComboBox* parity = Combo(dlg, IDC_COM_PARITY);
  ASSERT_EQ(parity->count(), 3);
  EXPECT_EQ(parity->itemText(0), QStringLiteral("none"));
  EXPECT_EQ(parity->itemText(1), QStringLiteral("gerade"));
  EXPECT_EQ(parity->itemText(2), QStringLiteral("odd"));
  Choose(dlg, IDC_COM_PARITY, 2);
  Ok(dlg)->click();
  EXPECT_EQ(Rows(), QStringLiteral("COM1,9600,8,2,1"));
}
