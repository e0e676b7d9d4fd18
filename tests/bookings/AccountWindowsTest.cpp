// The account editing and the account transfer in a real main frame: opened
// by their commands, a day's correction entered, replaced, refused and
// recalculated, another person through notice 4000, amounts moved between
// accounts, and the rights.
#include "../app/DayPaneFrame.h"
#include "BookingsFixture.h"
#include "bookings/gui/AccountEditDlg.h"
#include "bookings/gui/AccountTransferDlg.h"
#include "bookings/gui/BookingWindows.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "shell/ShellRegistry.h"
#include "support/AccountWithout.h"
#include "support/JournalMark.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/GridInput.h"
#include "support/Shot.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QComboBox>
#include <functional>
#include <optional>

class AccountWindowsTest : public BookingsCompanyTest {
protected:
  void SetUp() override
  {
    BookingsCompanyTest::SetUp();
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("Cntnames")));
    Exec("INSERT INTO cntnames (code, name, `type`) VALUES ('4', 'Nachtzuschlag', 'T'), ('3', 'Bereitschaft', 'T'),"
         " ('2', 'Essen', 'F')");
    Exec("UPDATE persstam SET Disabled = 'F'");
    g_bServiceAccount = false;
    GiveRight("MPK003", 0);
    g_nCalcLockMode = 2;
    g_strCalcLockValue.clear();
    ASSERT_TRUE(RecalculateBookingDay("20240110", "1", false));
    ShowDayPane(m_frame, "1", "20240110");
    RegisterBookingWindows();
  }

  void TearDown() override
  {
    m_frame.reset();
    ShellRegistry().Clear();
    BookingsCompanyTest::TearDown();
  }

  CAccountEditDlg* Editor() const { return m_frame->findChild<CAccountEditDlg*>(); }
  static QString Cell(CAccountDayDlg& dialog, int col, int row) { return dialog.List().GetCellText(col, row); }
  static QString Correction(const char* column)
  {
    return Scalar(QStringLiteral("SELECT %1 FROM countcorr WHERE cardnr = 1 AND datum = '20240110'")
                      .arg(QLatin1String(column)));
  }

  // Closed editors are hidden until they are deleted.
  static QLineEdit* OpenEditor(CGridBase& list)
  {
    for (QLineEdit* open : list.viewport()->findChildren<QLineEdit*>())
      if (open->isVisible())
        return open;
    return nullptr;
  }

  // A double-click into the cell, the text typed, and Return.
  static void Enter(CAccountEditDlg& editor, int row, const QString& text)
  {
    CGridBase& list = editor.List();
    list.setCurrentCell(row, kColCorrection);
    NotifyRecord click;
    click.idFrom = IDC_ACC_LIST;
    click.value[0] = kColCorrection + 1;
    click.value[1] = row;
    editor.OnNotify(NM_GRID_DCLICKED, click);
    QLineEdit* typing = OpenEditor(list);
    ASSERT_NE(typing, nullptr) << "no editor opened";
    typing->setText(text);
    QTest::keyClick(typing, Qt::Key_Return);
    QApplication::processEvents();
  }

  // "Tag" given the keyboard with its text selected, as a click into it gives.
  static QLineEdit& FocusDay(CAccountDayDlg& dialog)
  {
    auto* day = static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_ACC_DATE));
    dialog.activateWindow();
    day->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([day] { return day->hasFocus(); }));
    day->selectAll();
    return *day;
  }

  // Each correction row as day/Time4.
  static QString StoredDays()
  {
    return Scalar("SELECT GROUP_CONCAT(CONCAT(datum, '/', IFNULL(time4, '-')) ORDER BY datum) FROM countcorr");
  }

  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(AccountWindowsTest, AccountEditingOpensOnceAndAnnouncesItsClosing)
{
  m_frame->RunCommand(32836);
  CAccountEditDlg* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->Date(), "20240110");
  EXPECT_TRUE(editor->windowTitle().endsWith(" - Person 1"));
  EXPECT_EQ(editor->List().rowCount(), 5) << "three fixed rows and two time accounts";
  EXPECT_EQ(Cell(*editor, kColAccount, 3), "T4");
  EXPECT_EQ(Cell(*editor, kColCorrection, 3), "+  0:00");
  SaveShot(*editor, "account-edit");

  m_frame->RunCommand(32836);
  EXPECT_EQ(m_frame->findChildren<CAccountEditDlg*>().size(), 1) << "raised, not opened twice";
  qobject_cast<QAbstractButton*>(editor->GetDlgItem(IDCANCEL))->click();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_FALSE(m_frame->IsWindowOpen(kAccountEditClosedCode));
  m_frame->RunCommand(32836);
  EXPECT_TRUE(m_frame->IsWindowOpen(kAccountEditClosedCode));
  EXPECT_TRUE(Editor()->isVisible());
  EXPECT_EQ(m_frame->findChildren<CAccountEditDlg*>().size(), 1) << "the closed one was deleted";
}

TEST_F(AccountWindowsTest, EntriesCreateReplaceAndRefuseTheDaysCorrection)
{
  m_frame->RunCommand(32836);
  CAccountEditDlg& editor = *Editor();
  const QString sumBefore = Cell(editor, kColSum, 3);

  Enter(editor, 3, "1:30");
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', correction, time4, hard19, hard20) FROM countcorr"), "T|90|-1|-1");
  EXPECT_EQ(Cell(editor, kColCorrection, 3), "+  1:30");
  EXPECT_EQ(Cell(editor, kColSum, 3), "+  1:30") << "recalculated, before " << sumBefore.toStdString();
  EXPECT_EQ(editor.List().currentRow(), 0) << "the entry moves on to the first row";

  Enter(editor, 0, "-0:30");
  EXPECT_EQ(Correction("saldo"), "-30");
  Enter(editor, 0, "0:45");
  EXPECT_EQ(Correction("saldo"), "45") << "replaced, not added";
  {
    MessageScript script;
    for (int refused = 0; refused < 3; ++refused)
      script.Expect(IDOK, "Fehlerhafte Eingabe");
    Enter(editor, 0, "-1000:00");
    EXPECT_NE(OpenEditor(editor.List()), nullptr) << "the cell opens again";
    EXPECT_EQ(editor.List().currentRow(), 0);
    EXPECT_EQ(Cell(editor, kColCorrection, 0), "+  0:45") << "showing what is stored";
    QTest::keyClick(OpenEditor(editor.List()), Qt::Key_Escape);
    Enter(editor, 1, "1:75");
    QTest::keyClick(OpenEditor(editor.List()), Qt::Key_Escape);
    Enter(editor, 0, "x1"); // no time, not 0:00
  }
  EXPECT_EQ(Correction("saldo"), "45");
  EXPECT_EQ(Correction("IFNULL(hard8, '-')"), "-");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM countcorr"), "1");

  qobject_cast<QAbstractButton*>(editor.GetDlgItem(IDC_ACCEDIT_COUNT))->click();
  ASSERT_EQ(editor.List().rowCount(), 1) << "only the count accounts";
  EXPECT_EQ(Cell(editor, kColAccount, 0), "C2");
  EXPECT_EQ(Cell(editor, kColCorrection, 0), "0");
  Enter(editor, 0, "2,5");  // Return in the last row stores as well
  EXPECT_EQ(Correction("count2"), "2");
  EXPECT_EQ(Cell(editor, kColSum, 0), "2.0") << "as the day row stores it";
}

// A correction the server refuses (INSERT and UPDATE taken from the
// program's account) cannot be stored by trying again: the box says that
// the server refused it and that the journal names why, and the journal
// has the server's message. One held up by another workstation's lock may
// go through later: that box asks to try again and journals no refusal.
TEST_F(AccountWindowsTest, ARefusedCorrectionPointsToTheJournalAHeldOneAsksToTryAgain)
{
  m_frame->RunCommand(32836);
  CAccountEditDlg& editor = *Editor();
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  const struct {
    const char* what;
    QStringList rightsTaken;
    bool held;  // the person's row locked by another workstation
    const char* shown;
    const char* journalled;  // part of the one journal line, or none
  } cases[] = {
    {"refused", {"INSERT", "UPDATE"}, false,
     "Die Änderung konnte nicht gespeichert werden. "
     "Der Datenbankserver hat das Speichern abgelehnt; der Grund steht im Journal.",
     "command denied"},
    {"held", {}, true, "Die Änderung konnte nicht gespeichert werden. Bitte erneut versuchen.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<AccountWithout> account;
    if (!c.rightsTaken.isEmpty())
      account.emplace(c.rightsTaken);
    if (c.held) {
      Snapshot locked;
      ASSERT_TRUE(other.Execute("START TRANSACTION")
                  && other.Query("SELECT FileNr FROM persstam WHERE FileNr = 1 FOR UPDATE", locked));
      ASSERT_TRUE(theDatabase.Execute("SET SESSION innodb_lock_wait_timeout = 1"));
    }
    const JournalMark journal;
    {
      MessageScript messages;
      messages.Expect(IDOK);
      OpenAndTypeIntoGridCell(editor.List(), kColCorrection, 3, "1:30", CellOpening::DoubleClick);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QApplication::processEvents();
      ASSERT_EQ(messages.Shown().size(), 1u);
      EXPECT_EQ(messages.Shown()[0].text.toStdString(), c.shown);
    }
    const QStringList refusals = journal.NewLines().filter(QStringLiteral("der Datenbankserver lehnte ab"));
    if (c.journalled) {
      ASSERT_EQ(refusals.size(), 1) << journal.NewLines().join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(refusals[0].contains(QLatin1String("Nicht gespeichert, der Datenbankserver lehnte ab: "))
                  && refusals[0].contains(QLatin1String(c.journalled)) && refusals[0].contains("SQLSTATE 42000"))
          << refusals[0].toStdString();
    } else {
      EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('\n')).toStdString();
    }
    if (c.held) {
      ASSERT_TRUE(other.Execute("ROLLBACK"));
      ASSERT_TRUE(theDatabase.Execute("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
    }
    account.reset();
    EXPECT_EQ(StoredDays(), "") << "nothing stored";
    EXPECT_EQ(Cell(editor, kColCorrection, 3), "+  0:00");
  }
}

TEST_F(AccountWindowsTest, AccountEditingFollowsThePersonKeepsItsDayAndHonoursReadOnly)
{
  m_frame->RunCommand(32836);
  CAccountEditDlg& editor = *Editor();
  ASSERT_TRUE(RecalculateBookingDay("20240110", "2", false));
  // Two persons of one name: the selector's number tells them apart.
  Exec("UPDATE persstam SET Name = 'Person 1' WHERE FileNr = 2");
  m_frame->RefillPersonList();
  ShowDayPane(m_frame, "2", "20240111");
  EXPECT_EQ(editor.Person(), "2");
  EXPECT_EQ(editor.Date(), "20240110");
  Enter(editor, 0, "0:10");
  EXPECT_EQ(Scalar("SELECT CONCAT(cardnr, '/', datum, '/', saldo) FROM countcorr"), "2/20240110/10");

  qobject_cast<QAbstractButton*>(editor.GetDlgItem(IDC_ACC_NEXT_DAY))->click();
  EXPECT_EQ(editor.Date(), "20240111");
  EXPECT_EQ(Cell(editor, kColCorrection, 0), "+  0:00") << "that day's values";

  // A day typed into the field counts when the field is left; no date is
  // refused with a message and keeps the focus there.
  auto* date = static_cast<QLineEdit*>(editor.GetDlgItem(IDC_ACC_DATE));
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  date->setFocus();
  date->setText("12.01.24");
  editor.List().setFocus();
  EXPECT_EQ(editor.Date(), "20240112");
  date->setFocus();
  date->setText("32.01.24");
  {
    MessageScript script;
    script.Expect(IDOK, "„32.01.24“ ist kein gültiges Datum");
    editor.List().setFocus();
  }
  EXPECT_EQ(editor.Date(), "20240112");
  EXPECT_TRUE(date->hasFocus());
  date->setText("10.01.24");
  editor.List().setFocus();
  EXPECT_EQ(editor.Date(), "20240110");

  GiveRight("MPK003", 1);
  editor.List().setCurrentCell(0, kColCorrection);
  NotifyRecord click;
  click.idFrom = IDC_ACC_LIST;
  editor.OnNotify(NM_GRID_DCLICKED, click);
  EXPECT_EQ(OpenEditor(editor.List()), nullptr);
}

// One click on "Korrektur" opens no editor: what is typed then, and Enter,
// leave the day and the corrections as they were.
TEST_F(AccountWindowsTest, EnterWithoutAnOpenEditorKeepsTheDayAndStoresNothing)
{
  m_frame->RunCommand(32836);
  CAccountEditDlg& editor = *Editor();
  OpenAndTypeIntoGridCell(editor.List(), kColCorrection, 3, "1:00", CellOpening::Click);
  ASSERT_EQ(OpenEditor(editor.List()), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(editor.Date(), "20240110");
  EXPECT_EQ(editor.GetDlgItemText(IDC_ACC_DATE), "10.01.24");
  EXPECT_EQ(Cell(editor, kColCorrection, 3), "+  0:00");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()"
                   " AND table_name = 'countcorr'"),
            "0");
}

// A day outside 1990..2089 typed into "Tag" is refused with a message,
// however the field is left, and keeps the keyboard there: the list goes on
// showing the day it showed, and no correction goes anywhere.
TEST_F(AccountWindowsTest, ADayOutsideTheYearsTypedIntoTagIsRefused)
{
  m_frame->RunCommand(32836);
  CAccountEditDlg& editor = *Editor();
  Enter(editor, 3, "1:30");
  CGridBase& list = editor.List();
  const QPoint cell = list.visualRect(list.model()->index(3, kColCorrection)).center();
  const struct {
    const char* name;
    std::function<void(QLineEdit&)> leave;
  } leavings[] = {
    {"Tab", [](QLineEdit& day) { QTest::keyClick(&day, Qt::Key_Tab); }},
    {"Enter", [](QLineEdit& day) { QTest::keyClick(&day, Qt::Key_Return); }},
    {"click into Korrektur", [&](QLineEdit&) { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell); }},
  };
  for (const char* typed : {"31.12.2090", "01.01.1989"})
    for (const auto& leaving : leavings) {
      QLineEdit& day = FocusDay(editor);
      QTest::keyClicks(&day, typed);
      {
        MessageScript script;
        script.Expect(IDOK, QString::fromUtf8("„%1“ ist kein gültiges Datum").arg(typed));
        leaving.leave(day);
      }
      EXPECT_TRUE(day.hasFocus()) << typed << ", " << leaving.name;
      EXPECT_EQ(day.text(), typed) << leaving.name;
      EXPECT_EQ(editor.Date(), "20240110") << typed << ", " << leaving.name;
      EXPECT_EQ(Cell(editor, kColCorrection, 3), "+  1:30") << typed << ", " << leaving.name;
    }
  EXPECT_EQ(StoredDays(), "20240110/90");

  // Going to another window is not leaving the field: no message comes.
  QLineEdit& day = FocusDay(editor);
  QTest::keyClicks(&day, "31.12.2090");
  QLineEdit other;
  other.show();
  other.activateWindow();
  other.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&other] { return other.hasFocus(); }));
  EXPECT_EQ(editor.Date(), "20240110");

  FocusDay(editor);
  QTest::keyClicks(&day, "11.01.24");
  QTest::keyClick(&day, Qt::Key_Tab);
  EXPECT_EQ(editor.Date(), "20240111") << "a day of the years is taken";
}

// "Beenden" closes either window while "Tag" holds a day refused before, as
// the title bar's X does: no box comes, and the stored correction stays.
// "Tag" left for "Beenden" that goes on to another control is refused then.
TEST_F(AccountWindowsTest, BeendenClosesTheWindowWhileTagHoldsARefusedDay)
{
  const auto refuse = [](CAccountDayDlg& dialog, const std::function<void()>& leave) {
    MessageScript script;
    script.Expect(IDOK, "„32.01.24“ ist kein gültiges Datum");
    leave();
    EXPECT_TRUE(dialog.GetDlgItem(IDC_ACC_DATE)->hasFocus());
  };
  const auto closeByBeenden = [&refuse](CAccountDayDlg& dialog) {
    QLineEdit& day = FocusDay(dialog);
    QTest::keyClicks(&day, "32.01.24");
    refuse(dialog, [&day] { QTest::keyClick(&day, Qt::Key_Tab); });
    QTest::mouseClick(dialog.GetDlgItem(IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Date(), "20240110");
  };

  m_frame->RunCommand(32836);
  CAccountEditDlg& editor = *Editor();
  Enter(editor, 3, "1:30");
  QLineEdit& day = FocusDay(editor);
  QTest::keyClicks(&day, "32.01.24");
  editor.GetDlgItem(IDCANCEL)->setFocus();
  CGridBase& list = editor.List();
  const QPoint cell = list.visualRect(list.model()->index(3, kColCorrection)).center();
  refuse(editor, [&list, cell] { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell); });
  closeByBeenden(editor);
  EXPECT_FALSE(m_frame->IsWindowOpen(kAccountEditClosedCode));
  EXPECT_EQ(StoredDays(), "20240110/90");

  ModalScript modal;
  modal.Expect<CAccountTransferDlg>([&closeByBeenden](CAccountTransferDlg& dialog) {
    dialog.show();  // the script runs the dialog unshown; keys need it shown
    closeByBeenden(dialog);
    EXPECT_EQ(dialog.result(), IDCANCEL);
  });
  m_frame->RunCommand(32817);
  EXPECT_EQ(StoredDays(), "20240110/90");
}

// Enter in "Tag" loads the day typed, as leaving the field does; a
// correction typed then belongs to that day.
TEST_F(AccountWindowsTest, EnterInTagLoadsTheTypedDay)
{
  m_frame->RunCommand(32836);
  CAccountEditDlg& editor = *Editor();
  Enter(editor, 3, "1:30");
  QLineEdit& day = FocusDay(editor);
  QTest::keyClicks(&day, "11.01.24");
  QTest::keyClick(&day, Qt::Key_Return);
  EXPECT_TRUE(day.hasFocus());
  EXPECT_EQ(editor.Date(), "20240111");
  EXPECT_EQ(Cell(editor, kColSum, 3), "+  0:00") << "the figures of the day typed";
  EXPECT_EQ(Cell(editor, kColCorrection, 3), "+  0:00");

  OpenAndTypeIntoGridCell(editor.List(), kColCorrection, 3, "0:20", CellOpening::DoubleClick);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(StoredDays(), "20240110/90,20240111/20");
  EXPECT_EQ(Cell(editor, kColCorrection, 3), "+  0:20");
}

// A day and a month of one digit, each ended by a point, are the day typed.
TEST_F(AccountWindowsTest, ADayTypedWithOneDigitDayAndMonthIsLoaded)
{
  m_frame->RunCommand(32836);
  CAccountEditDlg& editor = *Editor();
  QLineEdit& day = FocusDay(editor);
  QTest::keyClicks(&day, "1.1.89");
  QTest::keyClick(&day, Qt::Key_Return);
  EXPECT_EQ(day.text(), "01.01.89");
  EXPECT_EQ(editor.Date(), "20890101");
}

// An entry that ends while "Tag" holds a day typed and not loaded yet is
// stored under the day whose figures the list shows. (The keyboard cannot
// be in both: the list reports the ended entry itself.)
TEST_F(AccountWindowsTest, ACorrectionIsStoredUnderTheDayTheListShows)
{
  m_frame->RunCommand(32836);
  CAccountEditDlg& editor = *Editor();
  QLineEdit& day = FocusDay(editor);
  QTest::keyClicks(&day, "11.01.24");
  EditGridCell(editor.List(), kColCorrection, 3, "0:40");
  EXPECT_EQ(StoredDays(), "20240110/40");
  EXPECT_EQ(editor.Date(), "20240110");
  EXPECT_EQ(Cell(editor, kColCorrection, 3), "+  0:40");
}

TEST_F(AccountWindowsTest, TransferMovesAnAmountBetweenTwoAccountsOfTheDay)
{
  Exec("INSERT INTO cntnames (code, name, `type`) VALUES ('5', 'Bereitschaft', 'T')");
  ModalScript modal;
  modal.Expect<CAccountTransferDlg>([this](CAccountTransferDlg& dialog) {
    auto* from = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_ACCTRANS_FROM));
    auto* to = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_ACCTRANS_TO));
    auto* amount = static_cast<CTimeEdit*>(dialog.GetDlgItem(IDC_ACCTRANS_AMOUNT));
    const auto ok = [&dialog] { qobject_cast<QAbstractButton*>(dialog.GetDlgItem(IDOK))->click(); };
    QStringList names;
    for (int i = 0; i < from->count(); ++i)
      names << from->itemText(i);
    EXPECT_EQ(names, QStringList({"Bereitschaft", "Bereitschaft", "Kumuliertes Saldo", "Nachtzuschlag",
                                  "pos. Kappkonto", "Vorholzeit"}));
    SaveShot(dialog, "account-transfer");

    from->setCurrentIndex(from->findText("Kumuliertes Saldo"));
    to->setCurrentIndex(to->findText("Bereitschaft"));
    amount->setText("02:00");
    ok();
    EXPECT_EQ(Correction("CONCAT(saldo, '/', time3, '/', hard19)"), "-120/120/-1");
    EXPECT_EQ(Cell(dialog, kColCorrection, 0), "-  2:00");
    EXPECT_EQ(Cell(dialog, kColCorrection, 4), "+  2:00");
    EXPECT_EQ(Cell(dialog, kColSum, 4), "+  2:00") << "recalculated";
    EXPECT_EQ(from->currentIndex(), 0);
    EXPECT_EQ(to->currentIndex(), 0);

    from->setCurrentIndex(from->findText("Bereitschaft"));
    to->setCurrentIndex(to->findText("Kumuliertes Saldo"));
    amount->setText("00:30");
    ok();
    EXPECT_EQ(Correction("CONCAT(saldo, '/', time3)"), "-90/90") << "added to the correction";

    from->setCurrentIndex(from->findText("Vorholzeit"));
    to->setCurrentIndex(to->findText("Vorholzeit"));
    ok();
    {
      MessageScript script;
      script.Expect(IDOK, "Fehlerhafte Eingabe");
      to->setCurrentIndex(to->findText("Nachtzuschlag"));
      amount->setText("__:__");
      ok();
    }
    EXPECT_EQ(Correction("CONCAT(saldo, '/', time3, '/', IFNULL(hard8, '-'), '/', IFNULL(time4, '-'))"),
              "-90/90/-/-");

    // Accounts of one name stay apart: the second "Bereitschaft" is Time5.
    from->setCurrentIndex(from->findText("Kumuliertes Saldo"));
    to->setCurrentIndex(1);
    amount->setText("00:15");
    ok();
    EXPECT_EQ(Correction("CONCAT(saldo, '/', time3, '/', time5)"), "-105/90/15");

    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(IDC_ACC_NEXT_DAY))->click();
    EXPECT_EQ(dialog.Date(), "20240111");
    EXPECT_EQ(Cell(dialog, kColCorrection, 0), "+  0:00");
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(IDC_ACC_PREV_DAY))->click();
    EXPECT_EQ(Cell(dialog, kColCorrection, 0), "-  1:45");

    // Enter in "Tag" loads the day typed; it does not press "Übernehmen".
    dialog.show();  // the script runs the dialog unshown; keys need it shown
    QLineEdit& day = FocusDay(dialog);
    QTest::keyClicks(&day, "11.01.24");
    QTest::keyClick(&day, Qt::Key_Return);
    EXPECT_EQ(dialog.Date(), "20240111");
    EXPECT_EQ(Cell(dialog, kColCorrection, 0), "+  0:00");
    EXPECT_EQ(Correction("saldo"), "-105");
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(IDCANCEL))->click();
  });
  m_frame->RunCommand(32817);
}

TEST_F(AccountWindowsTest, TransferOnlyShowsForAReadOnlyUser)
{
  GiveRight("MPK003", 1);
  ModalScript modal;
  modal.Expect<CAccountTransferDlg>([](CAccountTransferDlg& dialog) {
    EXPECT_EQ(dialog.List().rowCount(), 5) << "the fixed rows and two time accounts";
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(IDCANCEL))->click();
  });
  m_frame->RunCommand(32817);
}
