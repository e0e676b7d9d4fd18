// The recalculation commands over a real database: the filter dialog
// scripted, the day tables real.
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/gui/FilterDlg.h"
#include "shell/MainFrame.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTemporaryDir>

// Each test fills the day tables itself, queues the dialog answers and then sends command 32901
// through a real main frame. The persons and the group are inserted once for the suite and shared,
// so a test must not change them.
class RecalculationTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    // The tables have to exist before the inserts below and before the tests' DELETE statements,
    // which would fail on a missing table.
    for (const char* name : {"PersStam", "Passgrp", "GroupDef", "ct202401", "ct202402", "CalcTA"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO persstam (FileNr, Name, Disabled) VALUES (1, 'Berg', 'F'), (2, 'Adler', 'F')");
    Exec("INSERT INTO passgrp (sgroup, Name, slimit, Department, Field1) VALUES (10, 'alle', 0, '', '0000000')");
  }

  // The variable points at an empty temporary folder, so the settings of the machine stay out of
  // the test. It must be set before MakeFrame creates the frame.
  void SetUp() override { setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1); }
  void TearDown() override { unsetenv("QUORVALIS_CONFIG_DIR"); }

  static std::unique_ptr<CMainFrame> MakeFrame()
  {
    auto frame = std::make_unique<CMainFrame>();
    EXPECT_TRUE(frame->OnCreate());
    // Group 10 is the row put into passgrp by SetUpTestSuite.
    frame->SetUser(FrameUser{10, 0, QStringLiteral("user"), QString()});
    frame->RefillPersonList();
    return frame;
  }

  // The filter dialog of a command: all persons, the period typed.
  static void ChooseAll(ModalScript& dialogs, const QString& from, const QString& to)
  {
    // This only queues the answer; it runs when the command opens the dialog, so ChooseAll has to
    // come before RunCommand.
    dialogs.Expect<CFilterDlg>([from, to](CFilterDlg& dlg) {
      static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_FILTER_PERSON_ALL))->click();
      static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_FILTER_FROM))->setText(from);
      static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_FILTER_TO))->setText(to);
      static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
    });
  }

  static QString Balances(const char* table, const char* card)
  {
    // Gives day=balance pairs in date order, such as "30=100,31=110". Rows outside the period are
    // listed too, which shows whether they were left alone.
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(DAY(Datum), '=', Saldo ORDER BY Datum) FROM %1 WHERE CardNr='%2'")
                      .arg(QString::fromLatin1(table), QString::fromLatin1(card)));
  }

  QTemporaryDir m_config;
};

TEST_F(RecalculationTest, BalanceRebuildChainsAcrossTheMonthEnd)
{
  Exec("DELETE FROM ct202401");
  Exec("DELETE FROM ct202402");
  // Card 1 keeps its start row of 100; the 31st becomes 100 + 10 = 110, and the stored 0 is
  // ignored. Card 2 has no row on the 30th, so its 7 gives way to 0 + 10.
  Exec("INSERT INTO ct202401 (CardNr, Datum, Saldo, DSaldo) VALUES ('1', '20240130', 100, 5), "
       "('1', '20240131', 0, 10), ('2', '20240131', 7, 10)");
  // The 2nd has no row; the 4th lies after the period.
  Exec("INSERT INTO ct202402 (CardNr, Datum, Saldo, DSaldo) VALUES ('1', '20240201', 0, 20), "
       "('1', '20240203', 0, 30), ('1', '20240204', 0, 40)");
  const auto frame = MakeFrame();
  ModalScript dialogs;
  ChooseAll(dialogs, QStringLiteral("30.01.24"), QStringLiteral("03.02.24"));
  // The chain goes on from 110 into the next table: 110 + 20 = 130 on the 1st, 130 + 30 = 160 on
  // the 3rd. The 4th keeps its 0.
  frame->RunCommand(32901);
  EXPECT_EQ(Balances("ct202401", "1"), QStringLiteral("30=100,31=110"));
  EXPECT_EQ(Balances("ct202402", "1"), QStringLiteral("1=130,3=160,4=0"));
  // Without a start row the chain starts at 0.
  EXPECT_EQ(Balances("ct202401", "2"), QStringLiteral("31=10"));

  // From equal to to changes nothing.
  ChooseAll(dialogs, QStringLiteral("04.02.24"), QStringLiteral("04.02.24"));
  frame->RunCommand(32901);
  EXPECT_EQ(Balances("ct202402", "1"), QStringLiteral("1=130,3=160,4=0"));
}

TEST_F(RecalculationTest, MissingDateStopsTheCommandWithAMessage)
{
  Exec("DELETE FROM ct202401");
  // A rebuild would turn the 0 of the 31st into 110, so the 0 checked at the end shows that
  // nothing was written.
  Exec("INSERT INTO ct202401 (CardNr, Datum, Saldo, DSaldo) VALUES ('1', '20240130', 100, 5), ('1', '20240131', 0, 10)");
  const auto frame = MakeFrame();
  ModalScript dialogs;
  // The filter's own check of the dates is passed by: the command checks them again.
  dialogs.Expect<CFilterDlg>([](CFilterDlg& dlg) {
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_FILTER_PERSON_ALL))->click();
    // EndDialog closes with IDOK directly, without a click on the OK button, and no dates were
    // typed.
    dlg.EndDialog(IDOK);
  });
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Datumsfehler !!!"));
  frame->RunCommand(32901);
  EXPECT_EQ(Balances("ct202401", "1"), QStringLiteral("30=100,31=0"));
}
