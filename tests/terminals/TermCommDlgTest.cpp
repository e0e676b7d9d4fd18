// The terminal communication dialog offscreen, by control id: its lists and
// gate, the status list and busy icon, and runs through the dispatch table
// against the native simulator, recording operations, the simulated
// control of the type-16 terminals and a fake device for their online loop.

#include "NativeTermFixture.h"
#include "drivers/NoticeListener.h"

#include "calc/SyntheticCompany.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/gui/FilterDlg.h"
#include "common/gui/Notify.h"
#include "drivers/ProjectTimeProgram.h"
#include "drivers/TermDispatch.h"
#include "platform/Profile.h"
#include "platform/SimRac2000.h"
#include "platform/SimZkem.h"
#include "platform/TerminalLibraries.h"
#include "shell/CalcEngineBinding.h"
#include "shell/CalcWorkers.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/ShownBar.h"
#include "support/Shot.h"
#include "terminals/TermShell.h"
#include "terminalwindows/TermCommDlg.h"
#include "terminalwindows/TerminalWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A booking of card 123 as the terminal control reports it.
CZkemLogRecord CardBooking(const QDate& day, int hour, int minute)
{
  CZkemLogRecord booking;
  booking.userText = QStringLiteral("123");
  // Rows stored from this state are expected with 1 in Mc. With 7 and 58 for hour and minute they
  // carry 7 * 60 + 58 = 478 in Time.
  booking.state = 8;
  booking.year = day.year();
  booking.month = day.month();
  booking.day = day.day();
  booking.hour = hour;
  booking.minute = minute;
  return booking;
}

// The main window: it records the notices the dialog sends it.
class NoticeFrame : public QMainWindow, public CNotifyReceiver {
public:
  int OnNotify(int code, NotifyRecord& /*record*/) override
  {
    // The codes are kept in order of arrival, so a test can check both that a notice came and that
    // nothing came before it. The record is not looked at.
    codes.push_back(code);
    return 0;
  }
  std::vector<int> codes;
};

// Fixture that replaces what the dialog reaches outside itself with recorders. View refreshes,
// program starts and recorded terminal operations are appended to the one list `events`, so a test
// can compare their order as well as their number. The helpers drive the dialog by control id, as
// a user would, and a test checks the results once Run has returned.
class TermCommDlgTest : public NativeTermTest {
protected:
  void SetUp() override
  {
    NativeTermTest::SetUp();
    // The shell hooks are global, so they are emptied before the test sets its own; a hook not set
    // here then stays unset instead of coming from another test.
    TermShell() = {};
    // A runRight of 0 lets the dialog run, while 1 blocks it. Other keys are answered with 0
    // whatever runRight says.
    TermShell().accessRight = [this](const QString& key) { return key == "MPM000" ? runRight : 0; };
    TermShell().refreshViews = [this] { events.append(QStringLiteral("refresh")); };
    // Nothing is launched: the start is written down as program, blank and arguments, the form of
    // kProgram, and reported as successful.
    SetProgramStarter([this](const QString& program, const QStringList& arguments) {
      events.append(program + ' ' + arguments.join(' '));
      return true;
    });
  }
  void TearDown() override
  {
    // The operations, the starter and the shell hooks hold lambdas that point into this fixture,
    // so they must be gone before it is destroyed. The base class is torn down last, in reverse
    // order of SetUp.
    ResetTermOperations();
    SetProgramStarter({});
    TermShell() = {};
    NativeTermTest::TearDown();
  }

  // Adds a valid terminal whose TermNr is fixed at 1. A test that needs two device numbers has to
  // update the row afterwards, as the online test does for code 6.
  static void AddTerminal(int code, const QString& name, int type, const QString& port = QStringLiteral("COM2"))
  {
    Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Interface, gueltig) VALUES (%1, '1', %2, %3, %4, 'T')")
           .arg(code)
           .arg(SqlLiteral(name))
           .arg(type)
           .arg(SqlLiteral(port)));
  }
  // Opens the dialog with its function already set and moves the named terminals to the targets
  // one at a time. With a single terminal in TermDef the dialog chooses it by itself, so such
  // tests pass no names.
  std::unique_ptr<CTermCommDlg> Open(int function, const QStringList& targets = {})
  {
    auto dialog = std::make_unique<CTermCommDlg>(&frame);
    dialog->SetInitialFunction(function);
    dialog->show();
    for (const QString& name : targets) {
      auto* available = List(*dialog, IDC_TC_AVAILABLE);
      // An unknown name gives a null item here rather than a failure, so a misspelt target shows
      // up only in what the run then does.
      available->setCurrentItem(available->findItems(name, Qt::MatchExactly).value(0));
      Click(*dialog, IDC_TC_ADD);
    }
    return dialog;
  }
  static QListWidget* List(CTermCommDlg& dialog, int id) { return qobject_cast<QListWidget*>(dialog.GetDlgItem(id)); }
  static QStringList Items(CTermCommDlg& dialog, int id)
  {
    QStringList items;
    for (int i = 0; i < List(dialog, id)->count(); ++i)
      items.append(List(dialog, id)->item(i)->text());
    return items;
  }
  static QPushButton* Button(CTermCommDlg& dialog, int id) { return qobject_cast<QPushButton*>(dialog.GetDlgItem(id)); }
  // QPushButton::click does nothing on a disabled button. A click therefore also tests that the
  // button was enabled at that moment, which matters for the abort button during a run.
  static void Click(CTermCommDlg& dialog, int id) { Button(dialog, id)->click(); }
  void Run(CTermCommDlg& dialog)
  {
    // The whole run takes place inside this click, so its results can be checked as soon as Run
    // returns. Without a simulated line `sim` is null and there is nothing to settle.
    Click(dialog, IDOK);
    if (sim)
      sim->Settle();
  }
  // Runs the online mode until the step says it is done (or a minute has
  // passed), then cancels it: each step waits for what it needs, however
  // loaded the machine.
  void RunOnlineUntil(CTermCommDlg& dialog, const std::function<bool()>& step)
  {
    // The limit is measured in real time and not on the test's clock, so a step may move that
    // clock forward by a minute without using up the wait.
    QElapsedTimer waited;
    waited.start();
    QTimer steps;
    // The timer fires while the run inside Run pumps events. The lambda refers to locals of this
    // method, which is sound because Run does not return before the run has ended.
    QObject::connect(&steps, &QTimer::timeout, [&] {
      if (step() || waited.elapsed() > 60000) {
        // Stopped before the click, so that no further tick calls the step or presses the button
        // again. After a timeout the run ends the same way, and the caller's expectations fail
        // instead of the test hanging.
        steps.stop();
        Click(dialog, IDC_TC_ABORT);
      }
    });
    steps.start(10);
    Run(dialog);
  }
  // Whether a connection of its own sees the query give a row: only what
  // the dialog committed.
  static std::function<bool()> Committed(const QString& sql)
  {
    // std::function must be copyable, so the connection is held by a shared pointer and lives as
    // long as the returned check does.
    auto watcher = std::make_shared<CDatabase>();
    EXPECT_TRUE(watcher->Open(TestConnectionString(DatabaseName())));
    return [watcher, sql] {
      Snapshot rows;
      // A failed query counts as "not yet". The check can therefore be polled before the month
      // table exists, or while a test has dropped it.
      return watcher->Query(sql, rows) && !rows.rows.empty();
    };
  }
  // An operation that records its terminal and may act as the user meanwhile.
  void Record(int function, int type, int result = 1, std::function<void()> meanwhile = {})
  {
    // Everything is captured by value, since the operation outlives this call. An entry reads
    // function:code, so 3:1 is TF_SEND_TIME on terminal code 1, and it is written before
    // `meanwhile` acts.
    SetTermOperation(function, type, [=, this](const CTermRun& run) {
      events.append(QStringLiteral("%1:%2").arg(function).arg(run.code));
      if (meanwhile)
        meanwhile();
      return result;
    });
  }
  // The native read, on the test's clock.
  void RegisterReader()
  {
    // Replaces the operation for reading type 0 only. The reader is built anew for each terminal
    // and gets the run's link to the dialog.
    SetTermOperation(TF_READ_BOOKINGS, 0, [this](const CTermRun& run) {
      TestTerm term{clock};
      term.CommDlg = run.link;
      QString code = run.code;
      return term.ReadBookings(code);
    });
  }

  NoticeFrame frame;
  // Shared log of the recorders. A test with several runs either clears it in between or expects
  // the entries of the earlier runs too.
  QStringList events;
  int runRight = 0;
};

const QString kProgram = QStringLiteral("Taskwell.exe /CALCBOOKINGS");
} // namespace

TEST_F(TermCommDlgTest, ALoneTerminalIsChosenAtOnceAndEveryTerminalIsListedByName)
{
  AddTerminal(1, QStringLiteral("Tor"), 0);
  auto lone = Open(1);
  EXPECT_EQ(Items(*lone, IDC_TC_TARGETS), QStringList{"Tor"});
  // The function number passed to Open is also the index in the combo box, which is why other
  // tests switch functions with setCurrentIndex(TF_...).
  EXPECT_EQ(qobject_cast<QComboBox*>(lone->GetDlgItem(IDC_TC_FUNCTION))->currentIndex(), 1);
  EXPECT_EQ(qobject_cast<QComboBox*>(lone->GetDlgItem(IDC_TC_FUNCTION))->count(), 11);

  AddTerminal(2, QStringLiteral("Halle"), 0);
  // A terminal marked as not valid is still expected among the available ones. With more than one
  // terminal in the table, none is chosen beforehand.
  Exec(QStringLiteral("INSERT INTO TermDef (Code, Name, TermType, gueltig) VALUES (3, 'Archiv', 0, 'F')"));
  auto dialog = Open(0);
  EXPECT_EQ(Items(*dialog, IDC_TC_AVAILABLE), (QStringList{"Archiv", "Halle", "Tor"}));
  EXPECT_TRUE(Items(*dialog, IDC_TC_TARGETS).isEmpty());

  Click(*dialog, IDC_TC_ADD_ALL);
  EXPECT_EQ(Items(*dialog, IDC_TC_TARGETS), (QStringList{"Archiv", "Halle", "Tor"}));
  // Row 1 of Archiv, Halle, Tor is Halle, so the removal takes an item from the middle and the
  // later return has to restore the sorted place, not append.
  List(*dialog, IDC_TC_TARGETS)->setCurrentRow(1);
  Click(*dialog, IDC_TC_REMOVE);
  EXPECT_EQ(Items(*dialog, IDC_TC_AVAILABLE), QStringList{"Halle"});
  List(*dialog, IDC_TC_AVAILABLE)->setCurrentRow(0);
  // The signal is emitted by hand in place of a mouse double click. It must move the item just as
  // the add button does.
  emit List(*dialog, IDC_TC_AVAILABLE)->itemDoubleClicked(List(*dialog, IDC_TC_AVAILABLE)->item(0));
  EXPECT_EQ(Items(*dialog, IDC_TC_TARGETS), (QStringList{"Archiv", "Halle", "Tor"}));
}

TEST_F(TermCommDlgTest, WithoutTheRunRightNothingRuns)
{
  AddTerminal(1, QStringLiteral("Tor"), 0);
  Record(TF_SEND_TIME, 0);
  // Set before the dialog opens, because the state of its button is checked straight after
  // opening.
  runRight = 1;
  auto dialog = Open(TF_SEND_TIME);
  EXPECT_FALSE(Button(*dialog, IDOK)->isEnabled());
  static_cast<QDialog&>(*dialog).accept(); // Enter reaches OnOK even with the button disabled
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(TermCommDlgTest, TheStatusListKeepsItsLastLinesWhileARemainderSkipsTheLimit)
{
  auto dialog = Open(0);
  QString text;
  for (int i = 0; i < 150; ++i)
    text += QStringLiteral("Zeile %1\r\n").arg(i);
  dialog->AddStatusLines(text);
  QStringList items = Items(*dialog, IDC_TC_STATUS);
  EXPECT_EQ(items.size(), CTermCommDlg::kStatusLimit - 1);
  EXPECT_EQ(items.first(), "Zeile 51");
  EXPECT_EQ(items.last(), "Zeile 149");
  // The newest line is the current one, so the list follows the output.
  EXPECT_EQ(List(*dialog, IDC_TC_STATUS)->currentRow(), items.size() - 1);

  dialog->AddStatusLines(QStringLiteral("ohne Ende"));
  dialog->AddStatusLines(QStringLiteral("noch einer"));
  items = Items(*dialog, IDC_TC_STATUS);
  // Text without a line end is added without trimming: 99 items and two remainders make 101, one
  // more than the limit.
  EXPECT_EQ(items.size(), CTermCommDlg::kStatusLimit + 1);
  EXPECT_EQ(items.last(), "noch einer");
}

TEST_F(TermCommDlgTest, TheBusyIconChangesAtMostEveryHalfSecond)
{
  auto dialog = Open(0);
  // The first tick starts the half-second count. Which of the two icons it shows is left open, so
  // the other one is worked out from it.
  dialog->TickBusyIcon(1);
  const int first = dialog->ShownIcon();
  const int second = first == IDI_BUSY_FIRST ? IDI_BUSY_SECOND : IDI_BUSY_FIRST;
  const struct {
    int advanceMs;
    int state;
    int icon;
  } steps[] = {{0, 1, first}, {499, 1, first}, {1, 1, second}, {100, 1, second}, {400, 1, first},
               {0, 0, IDI_FAILED}, {0, 1, IDI_FAILED}, {500, 1, second}};
  // The times add up from the last change: 499 ms keep the icon, 1 ms more makes 500 and changes
  // it, then 100 + 400 change it back. State 0 shows the failure at once, and a busy tick with no
  // time passed leaves it there. After another 500 ms the alternation goes on with the second
  // icon, since the first was the last busy one shown.
  for (const auto& step : steps) {
    clock.Wait(step.advanceMs);
    dialog->TickBusyIcon(step.state);
    EXPECT_EQ(dialog->ShownIcon(), step.icon) << step.advanceMs << " " << step.state;
  }
}

TEST_F(TermCommDlgTest, ClockAndResultsReachTheSimulatedTerminal)
{
  Exec(QStringLiteral("INSERT INTO Departm (Name, Code, Flex) VALUES ('Gleitzeit', 1, 1)"));
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1) VALUES ('Anna', 7, '12345', 1)"));
  Serve(Line::Pty);
  auto dialog = Open(TF_SEND_RESULTS);
  // The simulated line brings its own TermDef row named Tor. As the only terminal it is already a
  // target.
  ASSERT_EQ(Items(*dialog, IDC_TC_TARGETS), QStringList{"Tor"});
  Run(*dialog);
  // The literal is split because a hex escape takes in all hex digits that follow: written as one
  // piece, the digits 17 would become part of the escape.
  EXPECT_FALSE(sim->FramesStartingWith("\x02" "17").empty()) << Journal().toStdString();

  qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_TC_FUNCTION))->setCurrentIndex(TF_SEND_TIME);
  Run(*dialog);
  EXPECT_EQ(sim->FramesStartingWith("\x04" "1101").size(), 1u) << Journal().toStdString();
  // After the run the dialog must be idle again, with start and close enabled and abort disabled.
  EXPECT_TRUE(Button(*dialog, IDOK)->isEnabled());
  EXPECT_TRUE(Button(*dialog, IDCANCEL)->isEnabled());
  EXPECT_FALSE(Button(*dialog, IDC_TC_ABORT)->isEnabled());
  EXPECT_TRUE(events.isEmpty()); // neither a refresh nor the project-time program
}

TEST_F(TermCommDlgTest, OnlyAReadWithNewBookingsRefreshesAndNotifiesButEveryReadStartsTheProgram)
{
  for (const bool newBookings : {true, false}) {
    SCOPED_TRACE(newBookings);
    events.clear();
    // Serve adds a terminal in each pass. Without the deletion there would be two in the second
    // pass, and none would be chosen on opening.
    Exec(QStringLiteral("DELETE FROM TermDef"));
    Exec(QStringLiteral("DELETE FROM PersStam"));
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1) VALUES ('Anna', 7, '12345', 1)"));
    Serve(Line::Pty);
    if (newBookings)
      sim->AddRecord(CNativeTermSim::BookingRecord("01", "20240305074509", "12345"));
    RegisterReader();
    // Created inside the loop and before the run, so it hears that run's notice and its count
    // starts at zero in each pass.
    NoticeListener receiver(LocalPort::ChangeNotice);
    auto dialog = Open(TF_READ_BOOKINGS);
    Run(*dialog);
    // The refresh comes before the program start. Without a new booking the program is the only
    // entry.
    EXPECT_EQ(events, (newBookings ? QStringList{"refresh", kProgram} : QStringList{kProgram}));
    EXPECT_EQ(receiver.Notices(), newBookings ? 1 : 0);
  }
}

TEST_F(TermCommDlgTest, EachNativeTypeIsReadThroughItsDriverAndTypesFourAndFiveGetResults)
{
  Exec(QStringLiteral("INSERT INTO Departm (Name, Code, Flex) VALUES ('Gleitzeit', 1, 1)"));
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1) VALUES ('Anna', 7, '12345', 1)"));
  for (const int type : {0, 1, 2, 4, 5}) {
    SCOPED_TRACE(type);
    events.clear();
    Exec(QStringLiteral("DELETE FROM TermDef"));
    // The month table is dropped so that the single row expected below can only come from this
    // pass and its terminal type.
    Exec(QStringLiteral("DROP TABLE IF EXISTS bk202403"));
    Exec(QStringLiteral("DROP TABLE IF EXISTS TermMark")); // the same record comes from each type
    Serve(Line::Pty, 2, type);
    sim->AddRecord(CNativeTermSim::TypeRecord(type, QStringLiteral("01"), QStringLiteral("20240305074509"),
                                              QStringLiteral("12345")));
    NoticeListener receiver(LocalPort::ChangeNotice);
    auto dialog = Open(TF_READ_BOOKINGS);
    Run(*dialog);
    EXPECT_EQ(Rows(QStringLiteral("bk202403")), 1);
    // The record must be gone from the simulated terminal as well as stored in the database.
    EXPECT_TRUE(sim->PendingRecords().empty());
    EXPECT_EQ(events, (QStringList{"refresh", kProgram}));
    EXPECT_EQ(receiver.Notices(), 1);
    if (type == 4 || type == 5) {
      qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_TC_FUNCTION))->setCurrentIndex(TF_SEND_RESULTS);
      Run(*dialog);
      const auto records = sim->FramesStartingWith("\x02" "17");
      // Asserted rather than expected, because the next line reads the first record and would
      // index an empty list.
      ASSERT_EQ(records.size(), 1u);
      // One person gives one record, whose whole frame has 131 bytes for type 4 and 21 bytes for
      // type 5.
      EXPECT_EQ(records[0].size(), type == 4 ? 131 : 21);
    }
  }
}

TEST_F(TermCommDlgTest, ATypeNineTerminalIsReadAndItsClockSet)
{
  TransportTimings().second = 150; // every step waits for one byte
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1) VALUES ('Anna', 7, '123', 1)"));
  Serve(Line::Pty, 2, 9);
  for (const QByteArray& block : CNativeTermSim::StxRecordBlocks("031", "05032024", "0815", "000123/"))
    sim->AddStxBlock(block);
  NoticeListener receiver(LocalPort::ChangeNotice);
  auto dialog = Open(TF_READ_BOOKINGS);
  Run(*dialog);
  // The card arrives as 000123/ and the person has 123, so the row also depends on the driver
  // matching the padded number.
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 1);
  EXPECT_TRUE(sim->StxBlocks().empty());
  EXPECT_EQ(events, (QStringList{"refresh", kProgram}));
  EXPECT_EQ(receiver.Notices(), 1);

  qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_TC_FUNCTION))->setCurrentIndex(TF_SEND_TIME);
  Run(*dialog);
  // Date and time go out as separate frames, each once. The literal is split after the first byte
  // since C and D are hex digits and would be drawn into the escape.
  EXPECT_EQ(sim->FramesStartingWith("\x02" "CD03/05/24\x03").size(), 1u);
  EXPECT_EQ(sim->FramesStartingWith("\x02" "CT10:00:00\x03").size(), 1u);
}

TEST_F(TermCommDlgTest, ReadAndSendReadsEveryTargetThenSendsToEachOnce)
{
  // Codes 1, 2, 3 get the names T3, T2, T1, so order by code and order by name are opposite, and
  // the targets are added in a third order.
  for (int code : {1, 2, 3})
    AddTerminal(code, QStringLiteral("T%1").arg(4 - code), 0);
  // With the result 100 no refresh is expected from the reads, so the list below holds only the
  // operations and the program start.
  Record(TF_READ_BOOKINGS, 0, 100);
  Record(TF_SEND_RESULTS, 0);
  auto dialog = Open(TF_READ_AND_SEND, {"T2", "T3", "T1"});
  Run(*dialog);
  // The targets are worked off by name: T1 has code 3 and comes first. The project-time program
  // starts once, after the last read and before the first send.
  EXPECT_EQ(events, (QStringList{"0:3", "0:2", "0:1", kProgram, "1:3", "1:2", "1:1"}));
  EXPECT_EQ(qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_TC_FUNCTION))->currentIndex(), TF_READ_AND_SEND);
}

TEST_F(TermCommDlgTest, CancelEndsTheRunAndStaysSetUntilTheNextRun)
{
  AddTerminal(1, QStringLiteral("A"), 0);
  AddTerminal(2, QStringLiteral("B"), 0);
  // The operation is registered before the dialog exists, so it reaches it through this pointer,
  // which is filled after Open and before the run.
  CTermCommDlg* current = nullptr;
  Record(TF_SEND_TIME, 0, 1, [&] {
    // The user presses "&Abbrechen" while the driver pumps.
    QTimer::singleShot(0, Button(*current, IDC_TC_ABORT), &QPushButton::click);
    // The click was only queued. Pumping here delivers it in the middle of the operation for
    // terminal 1.
    current->Pump();
  });
  auto dialog = Open(TF_SEND_TIME, {"A", "B"});
  current = dialog.get();
  EXPECT_FALSE(Button(*dialog, IDC_TC_ABORT)->isEnabled());
  Run(*dialog);
  // The terminal at work finishes, and terminal 2 is not started.
  EXPECT_EQ(events, QStringList{"3:1"});
  EXPECT_TRUE(dialog->IsCancelled());

  // Replaces the operation that pressed the button, so the second run passes through both
  // terminals and shows that starting it clears the cancel flag.
  Record(TF_SEND_TIME, 0);
  Run(*dialog);
  EXPECT_EQ(events, (QStringList{"3:1", "3:1", "3:2"}));
  EXPECT_FALSE(dialog->IsCancelled());
}

TEST_F(TermCommDlgTest, AFailingTerminalIsReportedAndTheNextStillRuns)
{
  Serve(Line::Pty);
  AddTerminal(9, QStringLiteral("Aussen"), 0, QStringLiteral("COM4"));
  // COM4 is mapped to a path that does not exist, so opening the line fails. Aussen sorts before
  // Tor, which puts the failure ahead of the good terminal.
  ApplicationProfile()->setValue(QStringLiteral("SerialPorts/COM4"), config.path() + QStringLiteral("/no-such-line"));
  auto dialog = Open(TF_SEND_TIME, {"Aussen", "Tor"});
  MessageScript boxes;
  boxes.Expect(IDOK, QStringLiteral("Die Übertragung der Daten war fehlerhaft."));
  int iconAtMessage = 0;
  // The inner call removes the script's hook and returns it, and this happens before the new hook
  // is set. The new one notes the icon while the message is up and then passes the request on, so
  // the script still answers it.
  SetMessageHook([&, outer = SetMessageHook({})](const MessageRequest& request) {
    iconAtMessage = dialog->ShownIcon();
    return outer(request);
  });
  Run(*dialog);
  // The hook refers to locals of this test and is removed before they go out of scope.
  SetMessageHook({});
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].title, "Fehler");
  // The mask 0xF0 picks the icon bits out of the message box style, leaving out buttons and
  // default button.
  EXPECT_EQ(boxes.Shown()[0].style & 0xF0, unsigned(MB_ICONSTOP));
  EXPECT_EQ(iconAtMessage, IDI_FAILED);
  EXPECT_EQ(sim->FramesStartingWith("\x04" "1101").size(), 1u);
  // The failure icon was shown with the message but does not outlast the good terminal that
  // follows.
  EXPECT_NE(dialog->ShownIcon(), IDI_FAILED);
}

TEST_F(TermCommDlgTest, AnAccessTerminalFailsPlainlyWithoutItsLibraryAndIsReadWhenSimulated)
{
  Exec(QStringLiteral("DROP TABLE IF EXISTS ac202403"));
  // Inserted directly because this type takes its address from Telephon, a column AddTerminal does
  // not fill.
  Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Telephon, gueltig) VALUES"
                      " (3, '1', 'Haupttor', 13, 'IP=10.0.0.7', 'T')"));
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, accesscard) VALUES ('Anna', 7, '12345')"));
  // The simulated devices are static state, so they are cleared before and after the test.
  CSimRac2000::Clear();
  CSimRacDevice device;
  device.host = QStringLiteral("10.0.0.7");
  device.records = {RacRecord(0, QStringLiteral("2024-03-07 08:15:30"), QStringLiteral("12345"))};
  CSimRac2000::Install(device);
  auto dialog = Open(TF_READ_BOOKINGS);
  ASSERT_EQ(Items(*dialog, IDC_TC_TARGETS), QStringList{"Haupttor"});
  {
    // The script covers the failing run alone. The second run below has no message to expect.
    MessageScript boxes;
    boxes.Expect(IDOK, QStringLiteral("Die Übertragung der Daten war fehlerhaft."));
    Run(*dialog);
    EXPECT_EQ(boxes.Shown().size(), 1u);
  }
  const QStringList status = Items(*dialog, IDC_TC_STATUS);
  EXPECT_EQ(status.filter(QStringLiteral("Bibliothek RAC2000 fehlt (Einstellung \"Terminals/Libraries\")")).size(), 1)
    << status.join('|').toStdString();
  SaveShot(*dialog, QStringLiteral("access-terminal-without-library"));
  // A read that failed for want of the library must leave the record on the device.
  EXPECT_EQ(CSimRac2000::Device(QStringLiteral("10.0.0.7"), 8000, 1).records.size(), 1u);

  // The same dialog is used again, so the setting has to take effect on the next run without
  // reopening.
  ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
  Run(*dialog);
  // 08:15:30 becomes 8 * 60 + 15 = 495. Person 7 is found by accesscard, and the last value is the
  // terminal's Code 3, not its TermNr 1.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT CONCAT_WS('/', Id, `Date`, Time, PersId, Mc, GsTn) FROM ac202403")),
            QStringLiteral("31/20240307/495/7/0/3"));
  EXPECT_TRUE(CSimRac2000::Device(QStringLiteral("10.0.0.7"), 8000, 1).records.empty());
  CSimRac2000::Clear();
}

TEST_F(TermCommDlgTest, PairsWithoutAnOperationRunNothingAndReportNothing)
{
  AddTerminal(1, QStringLiteral("Server"), 7);
  auto dialog = Open(TF_MASTER_CARDS);
  Run(*dialog);
  // No message script is set up here either: a pair without an operation is passed over and is not
  // treated as a failure.
  EXPECT_TRUE(events.isEmpty());

  // A read on a type without one still starts the project-time program.
  qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_TC_FUNCTION))->setCurrentIndex(TF_READ_BOOKINGS);
  Run(*dialog);
  EXPECT_EQ(events, QStringList{kProgram});
}

TEST_F(TermCommDlgTest, OnlineModeStoresEachReportedBookingUntilCancelled)
{
  AddTerminal(4, QStringLiteral("A-Finger"), 16);
  AddTerminal(6, QStringLiteral("C-Finger"), 16, QStringLiteral("COM3"));
  AddTerminal(5, QStringLiteral("B-Tor"), 0);
  // Both bookings would otherwise be stored for device number 1. The number must match that of the
  // device installed on COM3 below.
  Exec(QStringLiteral("UPDATE TermDef SET TermNr = '2' WHERE Code = 6"));
  Exec(QStringLiteral("INSERT INTO ComParam (Port, BaudRate) VALUES ('COM3', 9600)"));
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Anna', 7, '123')"));
  ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
  CSimZkem::Clear();
  for (const auto& [port, number] : {std::pair{"COM2", 1}, std::pair{"COM3", 2}}) {
    CSimZkemDevice device;
    device.connection = QString::fromLatin1(port);
    device.number = number;
    CSimZkem::Install(device);
  }
  // This test takes the real date and not the test's clock. It is read once, so the bookings and
  // the name of the month table agree even when midnight passes.
  const QDate today = QDate::currentDate();
  CZkemLogRecord booking = CardBooking(today, 7, 58);
  auto dialog = Open(TF_ONLINE, {"A-Finger", "C-Finger", "B-Tor"});
  // Both bookings once both terminals are online; the end once both are stored.
  bool injected = false;
  // Without GROUP BY the whole table is one group, so the query gives a row exactly when two
  // bookings are committed.
  const auto bothStored = Committed(QStringLiteral("SELECT 1 FROM ")
                                    + MonthTableName(QStringLiteral("bk"), today.toString(QStringLiteral("yyyyMMdd")))
                                    + QStringLiteral(" HAVING COUNT(*) = 2"));
  RunOnlineUntil(*dialog, [&] {
    const QStringList calls = CSimZkem::Calls();
    // A booking is injected only after both terminals report their events as enabled, so neither
    // can miss its own.
    if (!injected && calls.contains(QStringLiteral("EnableEvents 1,65535"))
        && calls.contains(QStringLiteral("EnableEvents 2,65535"))) {
      CSimZkem::InjectBooking(QStringLiteral("COM2"), 1, booking);
      // The minute differs so the two rows can be told apart: 478 from COM2 and 479 from COM3.
      booking.minute = 59;
      CSimZkem::InjectBooking(QStringLiteral("COM3"), 2, booking);
      injected = true;
    }
    return injected && bothStored();
  });
  // The last value is the device number here, 1 and 2, whereas a normal read of these terminals
  // stores the Code.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Time, PersId, Mc, GsTn) ORDER BY Time) FROM ")
                   + MonthTableName(QStringLiteral("bk"), today.toString(QStringLiteral("yyyyMMdd")))),
            QStringLiteral("478/7/1/1,479/7/1/2"));
  EXPECT_EQ(CSimZkem::Calls().filter(QStringLiteral("EnableEvents")), (QStringList{"EnableEvents 1,65535", "EnableEvents 2,65535"}));
  // Cancelling must close both connections, not just the one being served.
  EXPECT_EQ(CSimZkem::Calls().filter(QStringLiteral("Close")).size(), 2);
  // Events after the end are not stored.
  CSimZkem::InjectBooking(QStringLiteral("COM2"), 1, booking);
  // Gives a late event the chance to be delivered. The booking has minute 59, which terminal 1 has
  // not stored yet, so it could not go unnoticed as a repeat.
  QApplication::processEvents();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ")
                   + MonthTableName(QStringLiteral("bk"), today.toString(QStringLiteral("yyyyMMdd")))),
            QStringLiteral("2"));
  CSimZkem::Clear();

  // Other types only wait a moment, and the wait does not cancel.
  auto plain = Open(TF_ONLINE, {"B-Tor"});
  QElapsedTimer timer;
  timer.start();
  Run(*plain);
  // The lower bound shows that the loop waits at all for a type without online mode, measured in
  // real time.
  EXPECT_GE(timer.elapsed(), 250);
  EXPECT_FALSE(plain->IsCancelled());
}

TEST_F(TermCommDlgTest, OnlineModeTakesABookingThatCouldNotBeStoredFromTheLogAMinuteLater)
{
  AddTerminal(4, QStringLiteral("A-Finger"), 16);
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Anna', 7, '123')"));
  ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
  CSimZkem::Clear();
  CSimZkemDevice device;
  device.connection = QStringLiteral("COM2");
  CSimZkem::Install(device);
  // A month table without its booking columns refuses every row.
  Exec(QStringLiteral("DROP TABLE IF EXISTS bk202403"));
  // The table exists under the right name, so it is not created anew, but it has no column for the
  // time, and storing the booking fails.
  Exec(QStringLiteral("CREATE TABLE bk202403 (rec_num INT AUTO_INCREMENT PRIMARY KEY, `Date` CHAR(8), PersId CHAR(9))"));
  const CZkemLogRecord booking = CardBooking(QDate(2024, 3, 5), 8, 0);
  auto dialog = Open(TF_ONLINE, {"A-Finger"});
  const auto stored = Committed(QStringLiteral("SELECT 1 FROM bk202403"));
  // The terminal online, the booking refused, the booking taken again.
  enum class Step { Online, Refused, Retried } step = Step::Online;
  // The steps go forward only, one per tick at most. Each waits for proof that the dialog got that
  // far: the call on the device, the journal line, and at last the committed row.
  RunOnlineUntil(*dialog, [&] {
    if (step == Step::Online && CSimZkem::Calls().contains(QStringLiteral("EnableEvents 1,65535"))) {
      CSimZkem::InjectBooking(QStringLiteral("COM2"), 1, booking);
      step = Step::Refused;
    } else if (step == Step::Refused && Journal().contains("Buchung konnte nicht gespeichert werden")) {
      // Removing the broken table lets the next attempt create a proper one. This has to come
      // before the clock moves, or the retry could meet the old table.
      Exec(QStringLiteral("DROP TABLE bk202403"));
      // 61 seconds on the test's clock make the retry due without a real minute of waiting.
      clock.Set(clock.Now().addSecs(61));
      step = Step::Retried;
    }
    return step == Step::Retried && stored();
  });
  // Fails with the journal at hand if the wait ran out in an earlier step.
  EXPECT_EQ(step, Step::Retried) << Journal().toStdString();
  // One value pair and not two: the booking was injected once and must be stored once, at 8 * 60 =
  // 480.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Time, PersId)) FROM bk202403")),
            QStringLiteral("480/7"));
  // The mask differs from the 65535 the terminal started with, so the events were set again during
  // the run.
  EXPECT_EQ(CSimZkem::Calls().filter(QStringLiteral("EnableEvents")).last(), QStringLiteral("EnableEvents 1,65353"));
  CSimZkem::Clear();
}

TEST_F(TermCommDlgTest, TypeSixteenTerminalsFailPlainlyWithoutTheControlAndAreReadAndGiveUsersWhenSimulated)
{
  AddTerminal(4, QStringLiteral("Finger"), 16);
  Exec(QStringLiteral("UPDATE TermDef SET userid = '0', cardnr = '1' WHERE Code = 4"));
  Exec(QStringLiteral("DROP TABLE IF EXISTS Enrolls"));
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Anna', 7, '123')"));
  CSimZkem::Clear();
  CSimZkemDevice device;
  device.connection = QStringLiteral("COM2");
  device.records = {CardBooking(QDate(2024, 3, 4), 7, 58)};
  device.users = {{QStringLiteral("55"), QStringLiteral("Neu"), QString(), 0, true, 4711, {}}};
  CSimZkem::Install(device);
  auto dialog = Open(TF_READ_BOOKINGS);
  {
    MessageScript boxes;
    boxes.Expect(IDOK, QStringLiteral("Die Übertragung der Daten war fehlerhaft."));
    Run(*dialog);
  }
  EXPECT_EQ(Items(*dialog, IDC_TC_STATUS).filter(QStringLiteral("Bibliothek Terminal-Steuerelement (CZkem) fehlt")).size(), 1);
  SaveShot(*dialog, QStringLiteral("type16-terminal-without-control"));

  ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
  // The failed read has started the project-time program too. Its entry is removed so that the
  // list shows the second run alone.
  events.clear();
  Run(*dialog);
  // 07:58 gives 478, and the terminal is stored with its Code 4.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT CONCAT_WS('/', `Date`, Time, PersId, Mc, GsTn) FROM bk202403")),
            QStringLiteral("20240304/478/7/1/4"));
  EXPECT_TRUE(CSimZkem::Device(QStringLiteral("COM2"), 1).records.empty());
  EXPECT_EQ(events, QStringList({"refresh", kProgram}));

  qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_TC_FUNCTION))->setCurrentIndex(TF_RECEIVE_USERS);
  Run(*dialog);
  // The new person is found under the name 55, the user's number, and not under Neu. File and card
  // number are 55 as well, and the device's card 4711 goes to accesscard.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT CONCAT_WS('/', TRIM(FileNr), TRIM(CardNr), accesscard) FROM PersStam WHERE Name = '55'")),
            QStringLiteral("55/55/4711"));

  // Sending asks for the persons first: cancelled, nothing reaches the terminal.
  qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_TC_FUNCTION))->setCurrentIndex(TF_SEND_USERS);
  // The count before the run is kept, since the calls of the two earlier functions are still in
  // the list.
  const int calls = CSimZkem::Calls().size();
  {
    ModalScript modal;
    // Rejecting the filter must end the run before the terminal is opened, so the number of calls
    // stays the same, and the run counts as cancelled.
    modal.Expect<CFilterDlg>([](CFilterDlg& filter) { static_cast<QDialog&>(filter).reject(); });
    Run(*dialog);
  }
  EXPECT_EQ(CSimZkem::Calls().size(), calls);
  EXPECT_TRUE(dialog->IsCancelled());
  CSimZkem::Clear();
}

// A read that stored its bookings and then failed, since the terminal's
// memory could not be erased, still shows them: the views are refreshed and
// the other workstations told.
TEST_F(TermCommDlgTest, AReadThatFailedAfterStoringBookingsStillRefreshesAndNotifies)
{
  AddTerminal(4, QStringLiteral("Finger"), 16);
  Exec(QStringLiteral("UPDATE TermDef SET userid = '0', cardnr = '1' WHERE Code = 4"));
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Anna', 7, '123')"));
  Exec(QStringLiteral("DROP TABLE IF EXISTS bk202403"));
  ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
  CSimZkem::Clear();
  CSimZkemDevice device;
  device.connection = QStringLiteral("COM2");
  device.records = {CardBooking(QDate(2024, 3, 4), 7, 58)};
  // The erase is the twelfth call that reaches the device: after the open,
  // the model's four, the load with its booking and its end, and the same
  // load again, which finds nothing new.
  device.faults.refuseCall = 12;
  CSimZkem::Install(device);
  NoticeListener receiver(LocalPort::ChangeNotice);
  auto dialog = Open(TF_READ_BOOKINGS);
  {
    MessageScript boxes;
    boxes.Expect(IDOK, QStringLiteral("Die Übertragung der Daten war fehlerhaft."));
    Run(*dialog);
  }
  EXPECT_EQ(Items(*dialog, IDC_TC_STATUS).filter(QStringLiteral("konnte nicht gelöscht werden")).size(), 1);
  // The log was loaded twice, yet the booking is in the table once.
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 1);
  // The refused erase leaves the record on the device, so it will come again with the next read.
  EXPECT_EQ(CSimZkem::Device(QStringLiteral("COM2"), 1).records.size(), 1u);
  EXPECT_EQ(events, QStringList({"refresh", kProgram}));
  EXPECT_EQ(receiver.Notices(), 1);
  CSimZkem::Clear();
}

TEST_F(TermCommDlgTest, ClosingTheMainWindowDuringARunCancelsAndWaitsForTheRun)
{
  AddTerminal(1, QStringLiteral("A"), 0);
  AddTerminal(2, QStringLiteral("B"), 0);
  // The window must be visible first, or isVisible would be false for the wrong reason.
  frame.show();
  bool stillOpen = false;
  Record(TF_SEND_TIME, 0, 1, [&] {
    frame.close();
    // Even with the pending events handled, the window has to stay open while the operation is
    // still running.
    QApplication::processEvents();
    stillOpen = frame.isVisible();
  });
  auto dialog = Open(TF_SEND_TIME, {"A", "B"});
  Run(*dialog);
  EXPECT_TRUE(stillOpen);
  // The close request acts as a cancel: terminal 2 is not started.
  EXPECT_EQ(events, QStringList{"3:1"});
  // The postponed close is carried out by the event loop after the run, so the window is gone only
  // after this call.
  QApplication::processEvents();
  EXPECT_FALSE(frame.isVisible());
}

TEST_F(TermCommDlgTest, BeendenClosesOnlyWhileIdleAndTellsTheFrame)
{
  AddTerminal(1, QStringLiteral("A"), 0);
  CTermCommDlg* current = nullptr;
  // Closing is attempted from inside the operation. The dialog must ignore it, staying visible and
  // sending the frame nothing.
  Record(TF_SEND_TIME, 0, 1, [&] { static_cast<QDialog*>(current)->reject(); });
  auto dialog = Open(TF_SEND_TIME);
  current = dialog.get();
  Run(*dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(frame.codes.empty());

  Click(*dialog, IDCANCEL);
  EXPECT_FALSE(dialog->isVisible());
  // One close gives exactly one notice.
  EXPECT_EQ(frame.codes, std::vector<int>{kTermCommClosedCode});
}

TEST_F(TermCommDlgTest, TheFramesCommandsOpenTheDialogWithTheirFunction)
{
  RegisterTerminalWindows();
  // The registry creates the dialog by class name and hands it the function as a number, so
  // callers need not know the type.
  QWidget* window = ShellRegistry().CreateModeless(QStringLiteral("CTermCommDlg"), &frame, TF_SEND_RESULTS);
  auto* dialog = qobject_cast<CTermCommDlg*>(window);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_TC_FUNCTION))->currentIndex(), TF_SEND_RESULTS);
  // No smart pointer holds this window. It is deleted here, before the frame that is its parent.
  delete dialog;
  ShellRegistry().Clear();
}

TEST_F(TermCommDlgTest, TheBookingFileCommandImportsTheChosenLogFileThroughTheRegistry)
{
  RegisterTerminalWindows();
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Anna', 7, '17')"));
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("1_attlog.dat"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("17\t2024-03-05 07:58:30\t1\t8\t0\n");
  // Closing writes the buffered line to disk, so the import can read it.
  file.close();
  {
    MessageScript boxes;
    boxes.Expect(IDOK, QStringLiteral("Daten wurden übernommen!"));
    EXPECT_TRUE(ShellRegistry().Call(QStringLiteral("CTermZkDlg::ImportLogFile"), path));
  }
  // The time is split into the minute 478 and the second 30, and card 17 leads to person 7.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT CONCAT_WS('/', `Date`, Time, Sec, TRIM(PersId), Mc) FROM bk202403")),
            QStringLiteral("20240305/478/30/7/1"));
  // The imported file does not stay under its own name: one file is left in the folder, and it
  // ends in .qv.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files)[0].endsWith(QStringLiteral(".qv")));
  ShellRegistry().Clear();
}

// A booking file of many persons from the menu: the queue after the import
// goes to worker processes in the recalculation's window, which counts the
// persons; its Cancel keeps the queue rows of every person not reached.
TEST_F(TermCommDlgTest, TheBookingFileOfManyPersonsIsRecalculatedInWorkersThatTheUserCanCancel)
{
  constexpr int kPersons = 40;
  if (CalcWorkerCount(kPersons) < 2)
    GTEST_SKIP() << "one core: the queue stays in this process";
  RegisterTerminalWindows();
  DropAllTables();
  // The company's days end on 4 March and the file books 5 March, so a day row dated 20240305 can
  // only come from the recalculation.
  WriteSyntheticCompany(kPersons, QStringLiteral("20240301"), QStringLiteral("20240304"));
  // Cards become 101 to 140 for file numbers 1 to 40, matching the 100 + person written to the
  // file.
  Exec(QStringLiteral("UPDATE PersStam SET CardNr=FileNr+100"));
  // The day table is created up front, so the counting queries have a table to read even before a
  // person is calculated.
  CDbTable days;
  ASSERT_TRUE(OpenOrCreateTable(days, QStringLiteral("ct202403")));
  BindCalcEngine();
  SetCalcWorkerProgram(QStringLiteral(QUORVALIS_PROGRAM));
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("1_attlog.dat"));
  // Persons are counted and not rows, since one person can have several entries in the queue.
  const auto queued = [] {
    return Scalar(QStringLiteral("SELECT COUNT(DISTINCT persid) FROM calcta")).toInt();
  };
  const auto calculated = [] {
    return Scalar(QStringLiteral("SELECT COUNT(DISTINCT CardNr) FROM ct202403 WHERE Datum='20240305'")).toInt();
  };
  // The cancelled pass must come first: what it leaves queued is the work of the second pass.
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "to the end");
    // Repeats of the first file's bookings are dropped: the second run works
    // off what the first left queued.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int person = 1; person <= kPersons; ++person)
      file.write(QStringLiteral("%1\t2024-03-05 07:58:30\t1\t0\t0\n").arg(100 + person).toLatin1());
    file.close();
    // Taken before the import. If the first pass left 25 persons, the bar of the second must run
    // to 25 and not to 40.
    const int waiting = cancel ? kPersons : queued();
    ShownBar bar(cancel);
    MessageScript boxes;
    boxes.Expect(IDOK, QStringLiteral("Daten wurden übernommen!"));
    EXPECT_TRUE(ShellRegistry().Call(QStringLiteral("CTermZkDlg::ImportLogFile"), path));
    EXPECT_EQ(bar.maximum, waiting);
    // Every person is calculated or still queued, never both, never neither.
    EXPECT_EQ(calculated() + queued(), kPersons);
    // The sum alone would also fit one person counted twice and another lost. With no person in
    // both tables, the two checks together prove that each is in exactly one.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ct202403 JOIN calcta ON TRIM(persid)=TRIM(CardNr) "
                             "WHERE Datum='20240305'")),
              QStringLiteral("0"));
    // The cancel has to leave someone queued, otherwise the second pass would have nothing to
    // show.
    if (cancel)
      EXPECT_GT(queued(), 0);
    else
      EXPECT_EQ(queued(), 0);
  }
  // The worker program, the engine and the registry are global, so they are reset for the tests
  // that follow, and the synthetic company is dropped.
  SetCalcWorkerProgram(QString());
  SetCalcEngineFactory({});
  ShellRegistry().Clear();
  DropAllTables();
}
