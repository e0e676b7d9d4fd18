// "Person anmelden" against the test server and the simulated type-16
// terminals: opened from page 1's "Daten senden", it sends the person with
// a finger read on the simulated engine to every ticked terminal and names
// the ones that failed; the heading "Senden" ticks all again; a cancel
// between terminals names those not served; without the terminals' right
// nothing is sent.

#include "calc/SyntheticCompany.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "personnel/gui/BioKey.h"
#include "personnel/gui/PersPage1.h"
#include "personnel/gui/PersSheet.h"
#include "personnel/gui/PersonEnrolDlg.h"
#include "platform/Profile.h"
#include "platform/SimZkem.h"
#include "platform/SimZkfpengx.h"
#include "platform/TerminalLibraries.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>

namespace {
const QString kNet = QStringLiteral("10.0.0.9:4370");

// Each test starts with person 42, four terminals in TermDef and three simulated devices. The
// simulated libraries and the wait function are shared by the whole process, so SetUp clears the
// former and TearDown puts both back.
class PersonEnrolDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    DropAllTables();
    CDbTable table;
    for (const char* name : {"PersStam", "Departm", "Deps", "Cost", "FltGrp", "CompGrp", "TermGroup", "MsgParam",
                             "GeneralOptions", "StaticID", "TermDef", "ComParam"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    // The user number in CardNr, the card in accesscard.
    Exec("INSERT INTO PersStam SET filenr=42, name='Finger', cardnr='123', accesscard='77', priv='0', "
         "startcyc='20240101'");
    // Three rows have type 16; "Alt" with type 4 must not appear in the dialog. The codes run
    // Eingang, Lager, Buero, so a grid that lists Buero first shows sorting by name, not by code.
    Exec("INSERT INTO TermDef (Code, TermNr, Name, TermType, Telephon, Interface, userid, cardnr) VALUES"
         " (6, '1', 'Eingang', 16, 'IP=10.0.0.9', '', '0', '1'),"
         " (7, '2', 'Lager', 16, '', 'COM2', '0', '1'),"
         " (8, '3', 'Alt', 4, '', 'COM3', '0', '1'),"
         " (9, '4', 'Buero', 16, '', 'COM4', '0', '1')");
    Exec("INSERT INTO ComParam (Port, BaudRate) VALUES ('COM2', 57600), ('COM4', 57600)");
    GiveRight("MPP001", 0);
    GiveRight("MPM000", 0);
    g_bServiceAccount = false;
    CSimZkem::Clear();
    CSimZkfpengx::Clear();
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
    // "Eingang" and "Lager" answer; "Buero" is not reachable.
    for (const QString& connection : {kNet, QStringLiteral("COM2"), QStringLiteral("COM4")}) {
      CSimZkemDevice device;
      device.connection = connection;
      // Each device takes the TermNr of its TermDef row, so COM4 becomes 4 and not 3: number 3
      // belongs to "Alt", which gets no device.
      device.number = connection == kNet ? 1 : connection == u"COM2" ? 2 : 4;
      device.faults.unreachable = connection == u"COM4";
      CSimZkem::Install(device);
    }
  }
  void TearDown() override
  {
    CSimZkem::Clear();
    CSimZkfpengx::Clear();
    // Puts back a wait that really sleeps, because the cancel test installs one that cancels
    // progress dialogs and would otherwise act in later tests too.
    SetSimWait([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); });
    unsetenv("QUORVALIS_CONFIG_DIR");
  }
  // The cast is unchecked, so the id must belong to a button. Qt's click() does nothing on a
  // disabled button.
  static void Click(CAppDialog& dialog, int id) { static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); }
  // The column goes out one higher than the index GetCellText uses, so column 0 is sent as 1.
  static void ClickHeading(CGridBase& grid, int col)
  {
    NotifyRecord record;
    record.value[0] = col + 1;
    record.value[1] = -1;
    SendNotify(&grid, NM_GRID_HEADINGCLICKED, record);
  }
  static QStringList Names(CGridBase& grid)
  {
    QStringList names;
    for (int row = 0; row < grid.rowCount(); ++row)
      names << grid.GetCellText(CPersonEnrolDlg::kColName, row);
    return names;
  }

  QTemporaryDir m_config;
};

TEST_F(PersonEnrolDlgTest, AFingerReadOnTheSheetReachesTheTickedTerminals)
{
  TestFrame frame{std::vector<PersonEntry>{{"42", "Finger"}}};
  CPersSheet sheet;
  sheet.show();
  sheet.ShowPage(4);
  auto& fingers = static_cast<CBioKey&>(*sheet.Page(4));
  // The slot index counts from 0: this button is the second slot, the same finger that IsFilled(1)
  // and templates.at(1) ask for below.
  Click(fingers, IDC_BIO_SLOT1 + 1);
  Click(fingers, IDC_BIO_ENROLL);
  // The engine is fed by hand in the order of a real enrolment: two images, then the end with the
  // finished template. Its 300 characters are compared on the terminals at the end.
  CSimZkfpengx::FeedImage(1, 1, QByteArray(1, '\0'));
  CSimZkfpengx::FeedImage(1, 1, QByteArray(1, '\0'));
  CSimZkfpengx::FeedEnrollEnd(true, QString(300, u'f'));
  ASSERT_TRUE(fingers.IsFilled(1));

  sheet.ShowPage(0);
  ModalScript dialogs;
  // The script must be in place before page 1's button is clicked below, since its steps run while
  // the dialog is open.
  dialogs.Expect<CPersonEnrolDlg>([](CPersonEnrolDlg& dialog) {
    CGridBase& grid = dialog.Grid();
    EXPECT_EQ(Names(grid), QStringList({"Buero", "Eingang", "Lager"}));
    EXPECT_TRUE(grid.isColumnHidden(CPersonEnrolDlg::kColCode));
    // Rows start ticked; they are cleared here so that the heading click has something to change.
    for (int row = 0; row < grid.rowCount(); ++row) {
      EXPECT_EQ(grid.GetCellText(CPersonEnrolDlg::kColSend, row), "1");
      grid.SetCellText(CPersonEnrolDlg::kColSend, row, "0");
    }
    // Only the "Senden" heading ticks rows; a click on the name heading must leave them cleared.
    ClickHeading(grid, CPersonEnrolDlg::kColName);
    EXPECT_EQ(grid.GetCellText(CPersonEnrolDlg::kColSend, 0), "0");
    ClickHeading(grid, CPersonEnrolDlg::kColSend);
    for (int row = 0; row < grid.rowCount(); ++row)
      EXPECT_EQ(grid.GetCellText(CPersonEnrolDlg::kColSend, row), "1");
    SaveShot(dialog, "person_enrol");
    {
      MessageScript boxes;
      // Only the unreachable "Buero" is named. It is the first row, yet the other two still get
      // the person, so a failure does not end the run.
      boxes.Expect(IDOK, QString::fromUtf8("Datenübertragung zu Terminal \"Buero\" war fehlerhaft.\n"
                                           "Übertragung abgeschlossen!"));
      Click(dialog, IDOK);
    }
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    Click(dialog, IDCANCEL);
  });
  Click(*sheet.Page(0), IDC_PERS1_SEND);

  // The terminal's user number is cardnr 123 and its card is accesscard 77; file number 42 is not
  // sent as either.
  for (const auto& [connection, number] : {std::pair{kNet, 1}, std::pair{QStringLiteral("COM2"), 2}}) {
    const CSimZkemDevice device = CSimZkem::Device(connection, number);
    ASSERT_EQ(device.users.size(), 1u) << qPrintable(connection);
    EXPECT_EQ(device.users[0].number, "123");
    EXPECT_EQ(device.users[0].name, "Finger");
    EXPECT_EQ(device.users[0].card, 77u);
    // Asserted first because at(1) would throw if the finger were missing.
    ASSERT_EQ(device.users[0].templates.count(1), 1u) << qPrintable(connection);
    EXPECT_EQ(device.users[0].templates.at(1), QString(300, u'f'));
  }
}

TEST_F(PersonEnrolDlgTest, WithoutBiometricTerminalsOrNoneTickedOnlyTheEndIsShown)
{
  // The order matters: the second pass deletes the type-16 rows for good, so the pass with three
  // unticked rows has to come first.
  for (const bool noTerminals : {false, true}) {
    SCOPED_TRACE(noTerminals);
    if (noTerminals)
      Exec("DELETE FROM TermDef WHERE TermType=16");
    CPersonEnrolDlg dialog("42");
    dialog.show();
    CGridBase& grid = dialog.Grid();
    EXPECT_EQ(grid.rowCount(), noTerminals ? 0 : 3);
    for (int row = 0; row < grid.rowCount(); ++row)
      grid.SetCellText(CPersonEnrolDlg::kColSend, row, "0");
    MessageScript boxes;
    boxes.Expect(IDOK, QString::fromUtf8("Übertragung abgeschlossen!"));
    Click(dialog, IDOK);
    EXPECT_EQ(boxes.Shown().at(0).text, QString::fromUtf8("Übertragung abgeschlossen!"));
  }
  // Holds for both passes: without a ticked row the terminal library is not called at all, not
  // even to connect.
  EXPECT_TRUE(CSimZkem::Calls().isEmpty());
}

// "Eingang" is slow; the user cancels while it is served, so "Lager" is
// not tried and the summary says so.
TEST_F(PersonEnrolDlgTest, ACancelBetweenTerminalsNamesThoseNotServed)
{
  // The delay makes serving "Eingang" go through the simulated wait, which is where the function
  // below cancels.
  CSimZkem::Edit(kNet, 1, [](CSimZkemDevice& device) { device.faults.slowMs = 1; });
  SetSimWait([](int) {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<QProgressDialog*>(window))
        progress->cancel();
  });
  CPersonEnrolDlg dialog("42");
  dialog.show();
  // Row 0 is "Buero" in name order. Unticked, it adds no error line to the expected summary.
  dialog.Grid().SetCellText(CPersonEnrolDlg::kColSend, 0, "0"); // "Buero"
  MessageScript boxes;
  boxes.Expect(IDOK, QString::fromUtf8("Terminal \"Lager\" wurde nicht bedient (abgebrochen).\n"
                                       "Übertragung abgeschlossen!"));
  Click(dialog, IDOK);
  // The cancel comes while "Eingang" is in hand, but it takes effect only before the next
  // terminal, so this one still holds its user.
  EXPECT_EQ(CSimZkem::Device(kNet, 1).users.size(), 1u) << "the terminal in hand is finished";
  EXPECT_TRUE(CSimZkem::Device("COM2", 2).users.empty());
}

TEST_F(PersonEnrolDlgTest, WithoutFullAccessToTheTerminalsNothingIsSent)
{
  // Replaces the full right 0 from SetUp and must come before the dialog is built.
  GiveRight("MPM000", 1);
  CPersonEnrolDlg dialog("42");
  dialog.show();
  EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
  // The terminals are still listed; the missing right only disables the send button.
  EXPECT_EQ(dialog.Grid().rowCount(), 3);
  EXPECT_TRUE(CSimZkem::Calls().isEmpty());
}
} // namespace
