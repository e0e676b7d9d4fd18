// "Zeitaufträge" offscreen, by control id: the refusals that write nothing,
// a task saved and shown again unchanged, a shown task kept in its own row,
// the question before deleting, the read-only right, the restart of the
// service, and the way in through the window registry.

#include "TermFakes.h"

#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/gui/DateEdit.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/TimeEdit.h"
#include "drivers/ProjectTimeProgram.h"
#include "drivers/TermZkDlg.h"
#include "drivers/TimeTaskStore.h"
#include "platform/Profile.h"
#include "platform/SimZkem.h"
#include "platform/TerminalLibraries.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"
#include "terminals/TermShell.h"
#include "terminalwindows/TerminalWindows.h"
#include "terminalwindows/TimeTaskDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The service manager shipped beside the program, as the dialog starts it.
QString ServMan() { return QCoreApplication::applicationDirPath() + "/qvservman"; }

// Every test starts from freshly made tables and talks to the dialog through its controls. The
// shell's access check and the program starter are replaced by lambdas that read "right" and fill
// "started", so a test sets the one before opening a dialog and reads the other after a click.
class TimeTaskDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    // GeneralOptions is dropped but not made again here, so a RunAsServ set by one test cannot
    // reach the next.
    for (const char* table : {"TimeTask", "TermDef", "GroupDef", "Statistic", "GeneralOptions"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    for (const char* table : {"TermDef", "GroupDef", "Statistic"}) {
      CDbTable created;
      ASSERT_TRUE(OpenOrCreateTable(created, QString::fromLatin1(table))) << table;
    }
    // The codes matter later: Halle and Tor come back as 5 and 6 in the stored terminal lists, and
    // Lager is the one left over.
    Exec("INSERT INTO TermDef (Code, Name, TermType, gueltig) VALUES (5, 'Halle', 0, 'T'), (6, 'Tor', 0, 'T'), "
         "(7, 'Lager', 0, 'T')");
    Exec("INSERT INTO GroupDef (Code, Name) VALUES (3, 'Verwaltung')");
    Exec("INSERT INTO Statistic (Name) VALUES ('Monatsliste')");
    ASSERT_TRUE(EnsureTimeTaskTable());
    TermShell() = {};
    // The lambda reads "right" at each call, so a test can change it between two dialogs. A key
    // other than MPM004 gets 0, which keeps a dialog asking for the wrong key from passing the
    // tests of the denied rights.
    TermShell().accessRight = [this](const QString& key) { return key == "MPM004" ? right : 0; };
    // Nothing is really started: the command line is noted as one string, program and arguments
    // joined by blanks, and reported as a success.
    SetProgramStarter([this](const QString& program, const QStringList& arguments) {
      started.append(program + ' ' + arguments.join(' '));
      return true;
    });
  }
  void TearDown() override
  {
    // Both lambdas hold this fixture's address, so they have to go before the fixture does.
    SetProgramStarter({});
    TermShell() = {};
  }

  std::unique_ptr<CTimeTaskDlg> Open()
  {
    auto dialog = std::make_unique<CTimeTaskDlg>();
    // Shown at once because isVisible() of a control is true only while its window is shown.
    dialog->show();
    return dialog;
  }
  template <class T>
  static T* Item(CTimeTaskDlg& dialog, int id)
  {
    // The result is null when the control is not a T, and the callers use it unchecked, so id and
    // T must fit the dialog.
    return qobject_cast<T*>(dialog.GetDlgItem(id));
  }
  static QStringList Items(CTimeTaskDlg& dialog, int id)
  {
    QStringList items;
    for (int i = 0; i < Item<QListWidget>(dialog, id)->count(); ++i)
      items.append(Item<QListWidget>(dialog, id)->item(i)->text());
    return items;
  }
  static void Click(CTimeTaskDlg& dialog, int id) { Item<QAbstractButton>(dialog, id)->click(); }
  static void Target(CTimeTaskDlg& dialog, const QString& name)
  {
    auto* available = Item<QListWidget>(dialog, IDC_TT_AVAILABLE);
    // An unknown name gives a null item here, which clears the current row instead of selecting
    // one.
    available->setCurrentItem(available->findItems(name, Qt::MatchExactly).value(0));
    Click(dialog, IDC_TT_ADD);
  }
  // A new task as typed: number, name, times as text.
  static void Fill(CTimeTaskDlg& dialog, const QString& code, const QString& time, const QString& timeTo,
                   const QString& interval)
  {
    // New comes first: it makes the following save append a row. Without it the save would go to
    // the row of the task shown before.
    Click(dialog, IDC_TT_NEW);
    Item<QLineEdit>(dialog, IDC_TT_CODE)->setText(code);
    Item<QLineEdit>(dialog, IDC_TT_NAME)->setText("Lesen");
    Item<QLineEdit>(dialog, IDC_TT_TIME)->setText(time);
    Item<QLineEdit>(dialog, IDC_TT_TIME_TO)->setText(timeTo);
    Item<QLineEdit>(dialog, IDC_TT_INTERVAL)->setText(interval);
  }
  static QStringList Days(CTimeTaskDlg& dialog)
  {
    QStringList days;
    // The boxes stand in the order of the digits in the dow column, and their ids have a gap after
    // 1059. Ticking 1056 to 1059 and 1063 therefore gives 0111110.
    for (int id : {1055, 1056, 1057, 1058, 1059, 1063, 1064})
      days.append(Item<QCheckBox>(dialog, id)->isChecked() ? "1" : "0");
    return days;
  }

  int right = 0;
  QStringList started;
};
} // namespace

TEST_F(TimeTaskDlgTest, RefusedTasksWriteNothingAndKeepWhatWasTyped)
{
  // The first three cases carry a valid interval, so the number or the start time alone causes the
  // refusal. The last two have a valid number and a span from 8:00 to 9:00, which leaves the
  // interval as the only reason.
  struct Case {
    const char* code;
    const char* time;
    const char* timeTo;
    const char* interval;
    const char* message;
  } cases[] = {
    {"5", "8:00", "9:00", "0:30", "Fehlerhafte Eingabe"},
    {"0:", "8:00", "9:00", "0:30", "Fehlerhafte Eingabe"},
    {"05", "", "9:00", "0:30", "Fehlerhafte Eingabe"},
    {"05", "8:00", "9:00", "", "Intervall-Grösse muss mindestens 1 betragen."},
    {"05", "8:00", "9:00", "0:00", "Intervall-Grösse muss mindestens 1 betragen."},
  };
  auto dialog = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + std::string(" ") + c.time + "-" + c.timeTo + "/" + c.interval);
    Fill(*dialog, c.code, c.time, c.timeTo, c.interval);
    MessageScript messages;
    // The answer is queued before the click, because the box opens while the click is still being
    // handled.
    messages.Expect(IDOK, QString::fromUtf8(c.message));
    Click(*dialog, IDOK);
    EXPECT_EQ(Item<QLineEdit>(*dialog, IDC_TT_CODE)->text(), c.code);
    EXPECT_EQ(Item<QLineEdit>(*dialog, IDC_TT_NAME)->text(), "Lesen");
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TimeTask"), "0");

  // Equal times need no interval; the same number a second time is refused.
  Fill(*dialog, "05", "8:00", "8:00", "");
  Click(*dialog, IDOK);
  // The second try has another time so that the result tells the two apart: 8:00 is stored as 480,
  // while an overwritten row would show 540 and an appended one a second entry.
  Fill(*dialog, "05", "9:00", "9:00", "");
  MessageScript messages;
  messages.Expect(IDOK, "05 ist bereits vergeben");
  Click(*dialog, IDOK);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(code, '/', time)) FROM TimeTask"), "5/480");
}

TEST_F(TimeTaskDlgTest, ASavedTaskShowsAgainAsItWasTyped)
{
  auto dialog = Open();
  Fill(*dialog, "05", "8:00", "17:00", "1:00");
  // The row of the box is also the function's number, so the constant serves as index here and is
  // compared with the index again below.
  Item<QComboBox>(*dialog, IDC_TT_FUNCTION)->setCurrentIndex(TT_READ_AND_SEND);
  for (int id : {1056, 1057, 1058, 1059, 1063})
    Item<QCheckBox>(*dialog, id)->setChecked(true);
  Item<QCheckBox>(*dialog, IDC_TT_NO_CALC)->setChecked(true);
  // Tor (6) is added before Halle (5) on purpose: the stored lists and the list shown again have
  // them in ascending order, whatever the order of adding.
  Target(*dialog, "Tor");
  Target(*dialog, "Halle");
  Click(*dialog, IDOK);
  Fill(*dialog, "12", "6:00", "6:00", "");
  Item<QComboBox>(*dialog, IDC_TT_FUNCTION)->setCurrentIndex(TT_STATISTIC);
  // Typed with backslashes, stored with slashes, and shown with backslashes again when the task is
  // selected.
  Item<QLineEdit>(*dialog, IDC_TT_PATH)->setText("C:\\Listen\\Monat");
  Item<QLineEdit>(*dialog, IDC_TT_FILENAME)->setText("monat.txt");
  Item<CDateEdit>(*dialog, IDC_TT_FROM)->SetDate("20240301");
  Item<CDateEdit>(*dialog, IDC_TT_TO)->SetDate("20240331");
  // Row 1 is the first real entry of both boxes. The group is stored by its code, 3, and the
  // statistic by its name, not by the row.
  Item<QComboBox>(*dialog, IDC_TT_GROUP)->setCurrentIndex(1);
  Item<QComboBox>(*dialog, IDC_TT_STATISTIC)->setCurrentIndex(1);
  Click(*dialog, IDOK);
  EXPECT_EQ(Items(*dialog, IDC_TT_TASKS), (QStringList{"05 Lesen", "12 Lesen"}));
  // Times are minutes of the day: 8:00 is 480, 17:00 is 1020, and the interval 1:00 is 60. The
  // terminals are kept twice, padded to three places and separated by #. The closing 1 in dest is
  // the ticked no-calculation box; for a statistic the same column holds the folder.
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', code, fct, dow, terminals, terminals2, time, timeto, intervall, dest) FROM "
                   "TimeTask WHERE code = 5"),
            "5|2|0111110|  5  6|5#6#|480|1020|60|1");
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', dest, filename, fromdate, todate, sgroup, statistic) FROM TimeTask WHERE "
                   "code = 12")
              .toStdString(),
            "C:/Listen/Monat|monat.txt|20240301|20240331|3|Monatsliste");

  // A second dialog has to take its contents from the table, since the first one's controls still
  // hold what was typed.
  auto again = Open();
  EXPECT_EQ(Items(*again, IDC_TT_TASKS), (QStringList{"05 Lesen", "12 Lesen"}));
  // The first task of the list is shown on opening, without a selection by the test.
  EXPECT_EQ(Item<QLineEdit>(*again, IDC_TT_CODE)->text(), "05");
  EXPECT_EQ(Item<QComboBox>(*again, IDC_TT_FUNCTION)->currentIndex(), TT_READ_AND_SEND);
  EXPECT_EQ(Days(*again), (QStringList{"0", "1", "1", "1", "1", "1", "0"}));
  EXPECT_EQ(Items(*again, IDC_TT_TARGETS), (QStringList{"Halle", "Tor"}));
  EXPECT_EQ(Items(*again, IDC_TT_AVAILABLE), QStringList{"Lager"});
  EXPECT_EQ(Item<CTimeEdit>(*again, IDC_TT_TIME_TO)->GetMinutes(), 1020);
  EXPECT_EQ(Item<CTimeEdit>(*again, IDC_TT_INTERVAL)->GetMinutes(), 60);
  EXPECT_TRUE(Item<QCheckBox>(*again, IDC_TT_NO_CALC)->isChecked());
  EXPECT_FALSE(Item<QWidget>(*again, IDC_TT_PATH)->isVisible());
  EXPECT_TRUE(Item<QWidget>(*again, IDC_TT_TARGETS)->isVisible());
  SaveShot(*again, "TimeTaskDlg");

  // Selecting the other task also swaps the controls: path and file name appear and the terminal
  // lists disappear.
  Item<QListWidget>(*again, IDC_TT_TASKS)->setCurrentRow(1);
  EXPECT_EQ(Item<QLineEdit>(*again, IDC_TT_PATH)->text(), "C:\\Listen\\Monat");
  EXPECT_EQ(Item<CDateEdit>(*again, IDC_TT_TO)->GetDate(), "20240331");
  EXPECT_EQ(Item<QComboBox>(*again, IDC_TT_GROUP)->currentText(), "Verwaltung");
  EXPECT_EQ(Item<QComboBox>(*again, IDC_TT_STATISTIC)->currentText(), "Monatsliste");
  EXPECT_TRUE(Item<QWidget>(*again, IDC_TT_FILENAME)->isVisible());
  EXPECT_FALSE(Item<QWidget>(*again, IDC_TT_TARGETS)->isVisible());
  SaveShot(*again, "TimeTaskDlgStatistic");
}

TEST_F(TimeTaskDlgTest, AShownTaskIsSavedToItsOwnRowAndDeletedOnlyWhenConfirmed)
{
  auto dialog = Open();
  Fill(*dialog, "05", "8:00", "8:00", "");
  Click(*dialog, IDOK);
  Fill(*dialog, "06", "9:00", "9:00", "");
  Click(*dialog, IDOK);
  // Selecting the row ties the next save to task 05, even though its number is changed before that
  // save.
  Item<QListWidget>(*dialog, IDC_TT_TASKS)->setCurrentRow(0);
  Item<QLineEdit>(*dialog, IDC_TT_CODE)->setText("07");
  Click(*dialog, IDOK);
  // Two rows, with 480 now under number 7, show that the row was updated. An appended copy would
  // have left 5/480 as well.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(code, '/', time) ORDER BY code) FROM TimeTask"), "6/540,7/480");
  // The renumbered task moves behind 06 in the list but stays the shown one: the deletion below
  // removes 7 without a new selection.
  EXPECT_EQ(Items(*dialog, IDC_TT_TASKS), (QStringList{"06 Lesen", "07 Lesen"}));

  {
    MessageScript messages;
    messages.Expect(IDNO, "Soll der Eintrag wirklich gelöscht werden?");
    Click(*dialog, IDC_TT_DELETE);
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TimeTask"), "2");
  MessageScript messages;
  messages.Expect(IDYES, "Soll der Eintrag wirklich gelöscht werden?");
  Click(*dialog, IDC_TT_DELETE);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code) FROM TimeTask"), "6");
  EXPECT_EQ(Items(*dialog, IDC_TT_TASKS), QStringList{"06 Lesen"});
  // After a deletion the remaining task is shown, so the controls no longer hold the deleted one.
  EXPECT_EQ(Item<QLineEdit>(*dialog, IDC_TT_CODE)->text(), "06");
}

TEST_F(TimeTaskDlgTest, OnlyFullAccessWritesAndASavedServiceAsksForItsRestart)
{
  // These digits deny writing. 3 allows it below, and so does the 0 that the other tests leave in
  // place.
  for (int digit : {1, 2, 4}) {
    right = digit;
    auto dialog = Open();
    for (int id : {int(IDOK), int(IDC_TT_NEW), int(IDC_TT_DELETE)})
      EXPECT_FALSE(Item<QWidget>(*dialog, id)->isEnabled()) << digit << " " << id;
    Item<QLineEdit>(*dialog, IDC_TT_CODE)->setText("05");
    static_cast<QDialog&>(*dialog).accept(); // Enter reaches OnOK with the button disabled
  }
  // The count proves that the save itself checks the right, not just the disabled button.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TimeTask"), "0");

  right = 3;
  // Written before the dialog opens, because the service box takes its state from this option on
  // opening.
  ASSERT_TRUE(WriteGeneralOptionInt("RunAsServ", 1));
  auto dialog = Open();
  EXPECT_TRUE(Item<QCheckBox>(*dialog, IDC_TT_SERVICE)->isChecked());
  Fill(*dialog, "05", "8:00", "8:00", "");
  MessageScript messages;
  messages.Expect(IDYES, "Soll der Neustart jetzt ausgeführt werden?");
  Click(*dialog, IDOK);
  // One save leads to one question and, after Yes, to one start of the service manager with the
  // number of the process to restart.
  EXPECT_EQ(started, QStringList{ServMan() + " -b 1"});
  // The tasks run as the service, not here.
  messages.Expect(IDOK, "Die Zeitaufträge laufen bereits als Service!");
  Click(*dialog, IDC_TT_START);
  EXPECT_FALSE(dialog->IsRunning());
}

TEST_F(TimeTaskDlgTest, TheMainFrameReachesTheDialogThroughTheRegistry)
{
  RegisterTerminalWindows();
  ModalScript modals;
  bool shown = false;
  // Queued before RunModal, which returns only when the dialog ends. The handler runs inside that
  // call and rejects the dialog, hence IDCANCEL; "shown" proves that it ran on the right window.
  modals.Expect<CTimeTaskDlg>([&shown](CTimeTaskDlg& dialog) {
    shown = dialog.windowTitle() == "Zeitaufträge" && dialog.GetDlgItem(IDC_TT_TASKS);
    static_cast<QDialog&>(dialog).reject();
  });
  EXPECT_EQ(ShellRegistry().RunModal("CTimeTaskDlg", nullptr), IDCANCEL);
  EXPECT_TRUE(shown);
  // The registry outlives the test, so its entries are taken out again.
  ShellRegistry().Clear();
}

// "Starten als Service" enters or removes process 1 of the service manager's
// list and starts its command lines; it needs full access and changes
// nothing while the tasks run here.
TEST_F(TimeTaskDlgTest, TheServiceBoxEntersTheServiceOnlyWithFullAccessAndWhileNoTaskRuns)
{
  QTemporaryDir config;
  // Points the service manager's ini at an empty folder, so the test neither reads nor changes a
  // real one.
  qputenv("QUORVALIS_CONFIG_DIR", config.path().toLocal8Bit());
  // Reads the file afresh at each call and in binary, so the line ends are compared too. The
  // placeholder tells a missing file from an empty one.
  const auto iniText = [&config] {
    QFile file(config.filePath("QVServMan.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
  };
  const QStringList stopAndRemove{ServMan() + " -k QVServiceManager", ServMan() + " -u"};
  const QStringList installAndStart{ServMan() + " -i", ServMan() + " -r QVServiceManager"};

  right = 1;
  {
    auto dialog = Open();
    EXPECT_FALSE(Item<QCheckBox>(*dialog, IDC_TT_SERVICE)->isEnabled());
    // click() does nothing on a disabled button and setChecked() emits no clicked signal, so the
    // handler is called directly. It has to take the tick back itself.
    Item<QCheckBox>(*dialog, IDC_TT_SERVICE)->setChecked(true);
    dialog->OnStartAsService();
    EXPECT_FALSE(Item<QCheckBox>(*dialog, IDC_TT_SERVICE)->isChecked());
  }
  EXPECT_TRUE(started.isEmpty());
  EXPECT_EQ(iniText(), "<missing>");

  right = 3;
  auto dialog = Open();
  Click(*dialog, IDC_TT_SERVICE);
  // Stopping and removing come first even when nothing was installed before, then the service is
  // installed and started with the new list.
  EXPECT_EQ(started, stopAndRemove + installAndStart);
  EXPECT_TRUE(iniText().startsWith("[Process1]\r\nCommandLine = " + QCoreApplication::applicationFilePath()
                                   + " /TTSERVICE\r\n"));
  EXPECT_EQ(ReadGeneralOptionInt("RunAsServ"), 1);
  SaveShot(*dialog, "TimeTaskDlgService");

  // Off: another process of the list keeps the service installed.
  QFile other(config.filePath("QVServMan.ini"));
  ASSERT_TRUE(other.open(QIODevice::Append));
  // The foreign entry is number 2. It must survive the removal of process 1 unchanged, number
  // included, and it is the reason why the service is installed again after being removed.
  other.write("[Process2]\r\nCommandLine = /opt/other\r\n");
  other.close();
  started.clear();
  Click(*dialog, IDC_TT_SERVICE);
  EXPECT_EQ(started, stopAndRemove + installAndStart);
  EXPECT_EQ(iniText(), "[Process2]\r\nCommandLine = /opt/other\r\n");
  EXPECT_EQ(ReadGeneralOptionInt("RunAsServ"), 0);

  // The tasks can run here because the click before set RunAsServ back to 0; otherwise the start
  // would be refused.
  dialog->OnStart();
  ASSERT_TRUE(dialog->IsRunning());
  started.clear();
  Click(*dialog, IDC_TT_SERVICE);
  EXPECT_FALSE(Item<QCheckBox>(*dialog, IDC_TT_SERVICE)->isChecked());
  EXPECT_TRUE(started.isEmpty());
  EXPECT_EQ(ReadGeneralOptionInt("RunAsServ"), 0);
  qunsetenv("QUORVALIS_CONFIG_DIR");
}

TEST_F(TimeTaskDlgTest, TheStartBringsTheOnlineTaskTerminalsOnlineUntilTheDialogEnds)
{
  ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
  // Also empties the simulator's record of calls, on which the count of Close at the end depends.
  CSimZkem::Clear();
  CSimZkemDevice device;
  device.connection = QStringLiteral("10.0.0.9:4370");
  CSimZkem::Install(device);
  // The row gives the host without a port, while the simulated device is installed under host and
  // port; the dialog has to arrive at the same connection text.
  Exec("INSERT INTO TermDef (Code, TermNr, Name, TermType, Telephon, gueltig, userid) VALUES "
       "(8, '1', 'Finger', 16, 'IP=10.0.0.9', 'T', '0')");
  Exec("DROP TABLE IF EXISTS PersStam");
  CDbTable persons;
  ASSERT_TRUE(OpenOrCreateTable(persons, QStringLiteral("PersStam")));
  // The booking below carries the card number 123 and is stored under the file number 7, so the
  // card must be looked up among the persons.
  Exec("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Anna', 7, '123')");
  // An online task without terminals is passed over for the next one.
  for (const auto& [code, terminals] : {std::pair{1, std::vector<int>{}}, std::pair{2, std::vector<int>{8, 5}}}) {
    CTimeTask task;
    task.code = code;
    task.name = QStringLiteral("Online");
    task.fct = TT_ONLINE;
    task.time = 0;
    // From 0 to 1439, the last minute of the day, and on all seven days, so the task is due
    // whenever the test runs.
    task.timeTo = 1439;
    task.dow = QStringLiteral("1111111");
    task.SetTerminalCodes(terminals);
    ASSERT_EQ(SaveTimeTask(task, nullptr), TASK_APPENDED);
  }
  const QDate today = QDate::currentDate();
  const QString table = MonthTableName(QStringLiteral("bk"), today.toString(QStringLiteral("yyyyMMdd")));
  // The month's table may hold bookings from earlier runs, and the query below expects a single
  // row.
  Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
  {
    auto dialog = Open();
    dialog->OnStart();
    // Of the terminals 8 and 5 just one becomes an online device; Halle, with type 0, is left out.
    ASSERT_EQ(dialog->OnlineDevices().Devices().size(), 1u);
    QElapsedTimer timer;
    timer.start();
    // The connection is made on another thread and needs the event loop to arrive, so events are
    // handled in short turns for up to ten seconds.
    while (!dialog->OnlineDevices().Devices()[0]->m_bConnected && timer.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(dialog->OnlineDevices().Devices()[0]->m_bConnected);
    CZkemLogRecord booking;
    booking.userText = QStringLiteral("123");
    booking.state = 1;
    booking.year = today.year();
    booking.month = today.month();
    booking.day = today.day();
    booking.hour = 6;
    CSimZkem::InjectBooking(device.connection, 1, booking);
    QCoreApplication::processEvents();
    // 6:00 is stored as 360 minutes; TRIM takes off the padding of the person's number.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CONCAT_WS('/', Time, TRIM(PersId), GtTn) FROM ") + table),
              QStringLiteral("360/7/1"));
  }
  // The dialog's end ended the threads and closed the terminal.
  EXPECT_EQ(CSimZkem::Calls().filter(QStringLiteral("Close")).size(), 1);
  CSimZkem::Clear();
}

// A desktop without a notification area (the offscreen test platform):
// "Ablegen in Task-Leiste" starts cleared, ticking it says why it cannot be,
// and a run leaves the windows as they are.
TEST_F(TimeTaskDlgTest, WithoutANotificationAreaTheTrayBoxSaysSoAndNothingIsMinimised)
{
  // Stops the test on a desktop that has a notification area, where the expectations below would
  // not hold.
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  auto dialog = Open();
  auto* tray = Item<QCheckBox>(*dialog, IDC_TT_TRAY);
  EXPECT_FALSE(tray->isChecked());
  {
    MessageScript script;
    script.Expect(IDOK, QStringLiteral("keinen Infobereich"));
    tray->click();
  }
  EXPECT_FALSE(tray->isChecked());
  dialog->OnStart();
  EXPECT_TRUE(dialog->IsRunning());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isMinimized());
}
