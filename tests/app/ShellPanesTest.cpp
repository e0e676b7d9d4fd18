// The calendar, accounts and toolbox panes inside a real main frame over a
// real database: picks of days, the sums of a person's day results, the
// toolbox pages and what a click in them opens.
#include "CalendarCell.h"
#include "app/AccountPane.h"
#include "shell/AccountTotals.h"
#include "app/CalendarBar.h"
#include "app/MainFrame.h"
#include "app/NavigationToolBox.h"
#include "app/ShellPanes.h"
#include "shell/ShellRegistry.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "platform/Journal.h"
#include "platform/Profile.h"

#include <QComboBox>
#include <QFile>
#include <QCoreApplication>
#include <QDockWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdlib>

namespace {
// Drives the calendar, accounts and toolbox panes through a real main frame and checks what
// reaches the current day, the account list and the registry's handlers. MakeFrame registers the
// panes, puts a recording pane in the day pane's place and selects person 2, whose day rows each
// test writes itself. Mouse events on the calendar then lead to a selection, a notice and new
// sums, while g_log collects notices and opened targets in order. The last tests start the frame's
// listener on ports that are in use.
QStringList g_log;

// Sits in the day pane's place and logs the code of each notice, so a test can see both that the
// views were told and how often.
class RecordingPane : public QWidget, public CNotifyReceiver {
public:
  using QWidget::QWidget;
  int OnNotify(int code, NotifyRecord& /*record*/) override
  {
    g_log << QStringLiteral("day:%1").arg(code);
    return 1;
  }
};

// The label and value texts of the list, block after block, row by row.
std::string ListEntries(const QTableWidget* list)
{
  // A block takes three columns: labels stand in 0, 3 and 6 with the value one to the right. Cells
  // without a label are skipped, but a label must have a value item, since that is read without a
  // check. Trimming drops the padding of the value column.
  QStringList entries;
  for (int column = 0; column < 8; column += 3) {
    for (int row = 0; row < list->rowCount(); ++row) {
      const QTableWidgetItem* label = list->item(row, column);
      if (label)
        entries << label->text() + QLatin1Char('=') + list->item(row, column + 1)->text().trimmed();
    }
  }
  return entries.join(QLatin1String(", ")).toStdString();
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButtons buttons)
{
  // Qt reports no causing button for a move; the held buttons travel separately, so a drag passes
  // LeftButton while moving and NoButton on release, when nothing is held any more.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons, Qt::NoModifier);
  // sendEvent delivers before it returns, so the event can live on the stack and the caller can
  // check the result at once.
  QCoreApplication::sendEvent(target, &event);
}
} // namespace

TEST(AccountPeriod, SingleDayStandsForItsMonthARunStays)
{
  // Equal ends widen to the whole month, with 29 days in February 2024 and 28 in 2023. Different
  // ends stay as they are, even inside one month. Both strings are changed in place.
  const struct {
    const char* first;
    const char* last;
    const char* wantFirst;
    const char* wantLast;
  } cases[] = {
    {"20240217", "20240217", "20240201", "20240229"},
    {"20230217", "20230217", "20230201", "20230228"},
    {"20241231", "20241231", "20241201", "20241231"},
    {"20240203", "20240209", "20240203", "20240209"},
  };
  for (const auto& c : cases) {
    QString first = c.first;
    QString last = c.last;
    AccountPeriod(first, last);
    EXPECT_EQ(first + " " + last, QString(c.wantFirst) + " " + c.wantLast) << c.first;
  }
}

class ShellPanesTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"PersStam", "Passgrp", "GroupDef", "Cntnames", "ct202402", "ct202403"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO persstam (FileNr, Name, Disabled) VALUES (1, 'Berg', 'F'), (2, 'Adler', 'F')");
    Exec("INSERT INTO passgrp (sgroup, Name, slimit, Department, Field1) VALUES (10, 'alle', 0, '', '0000000')");
    // Person 1 must never show up in person 2's sums.
    Exec("INSERT INTO ct202402 (CardNr, Datum, Ist, Soll, DSaldo, Time1, Count1) VALUES "
         "(1, '20240205', 999, 999, 999, 999, 9)");
    // Code 1 appears twice because TYPE separates the two kinds of account: 'T' names Time1, 'F'
    // names Count1.
    Exec("INSERT INTO cntnames (Code, Name, TYPE) VALUES (1, 'Gleitzeit', 'T'), (1, 'Krank', 'F')");
  }

  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    g_log.clear();
    // Only person 2 is cleared here; person 1's row of 999s stays for the whole suite, so a sum
    // that forgets the person shows up in every February total.
    Exec("DELETE FROM ct202402 WHERE CardNr = 2");
    Exec("DELETE FROM ct202403");
  }

  void TearDown() override
  {
    ShellRegistry().Clear();
    // The toolbox click test sets this global, and resetting it here works even if that test stops
    // at a failed assertion.
    g_bServiceAccount = false;
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  // Columns and values go into the statement as they are, so both lists must have the same length
  // and order. The row belongs to person 2, the one MakeFrame selects.
  static void AddDay(const QString& table, const QString& date, const QString& columns, const QString& values)
  {
    Exec("INSERT INTO " + table + " (CardNr, Datum, " + columns + ") VALUES (2, '" + date + "', " + values + ")");
  }

  // A frame with the shell's panes; the day pane records its notices.
  std::unique_ptr<CMainFrame> MakeFrame()
  {
    RegisterShellPanes();
    // Both registrations come before OnCreate, so the frame finds the recording pane when it
    // builds its panes.
    ShellRegistry().RegisterPane(ID_PANE_DAY, [](QWidget* parent) { return new RecordingPane(parent); });
    auto frame = std::make_unique<CMainFrame>();
    EXPECT_TRUE(frame->OnCreate());
    frame->SetUser(FrameUser{10, 0, QStringLiteral("user"), QString()});
    frame->RefillPersonList();
    EXPECT_TRUE(frame->SelectPerson("2"));
    return frame;
  }

  static CPeriodCalendar* Calendar(const CMainFrame& frame)
  {
    // The casts here and in the next two helpers are unchecked: they rely on RegisterShellPanes
    // having supplied these widget types, so they fit only frames from MakeFrame.
    return static_cast<CCalendarBar*>(frame.Pane(ID_PANE_CALENDAR)->widget())->Calendar();
  }
  static CAccountPane* Accounts(const CMainFrame& frame)
  {
    return static_cast<CAccountPane*>(frame.Pane(ID_PANE_ACCOUNTS)->widget());
  }
  static CNavigationToolBox* ToolBox(const CMainFrame& frame)
  {
    return static_cast<CNavigationToolBox*>(frame.Pane(ID_PANE_TOOLBOX)->widget());
  }

  // Plays press, move and release on the cells of the two days; equal days make a plain click.
  // Cell positions depend on the page and layout, so the tests set the month and show the frame
  // first.
  static void Drag(CPeriodCalendar* calendar, int fromDay, int toDay)
  {
    QWidget* viewport = calendar->findChild<QTableView*>()->viewport();
    SendMouse(viewport, QEvent::MouseButtonPress, DayCell(calendar, fromDay), Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, DayCell(calendar, toDay), Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, DayCell(calendar, toDay), Qt::NoButton);
  }

  QTemporaryDir m_config;
};

TEST_F(ShellPanesTest, DayClickSetsTheCurrentDayAndSumsItsMonth)
{
  // The two February rows add up to Ist 480 + 300 = 780 minutes, 13:00, Soll 900, 15:00, and Saldo
  // 30 - 150 = -120, -2:00. They lie on the first and last day of the month, and the March row
  // would push Ist to 23:00 if the range ran too far.
  AddDay("ct202402", "20240201", "Ist, Soll, DSaldo", "480, 450, 30");
  AddDay("ct202402", "20240229", "Ist, Soll, DSaldo, Time1, Count1", "300, 450, -150, 60, 1.5");
  AddDay("ct202403", "20240301", "Ist, Soll", "600, 600");
  const auto frame = MakeFrame();
  CPeriodCalendar* calendar = Calendar(*frame);
  calendar->setCurrentPage(2024, 2);
  frame->show();
  Drag(calendar, 17, 17);
  EXPECT_EQ(frame->CurrentDay(), "20240217");
  EXPECT_EQ(calendar->SelectedDates(), QList<QDate>{QDate(2024, 2, 17)});
  // Exactly one notice for press, move and release together; a second entry would mean that the
  // views reload twice per click.
  EXPECT_EQ(g_log, QStringList{"day:10006"});
  EXPECT_EQ(ListEntries(Accounts(*frame)->List()), "Ist=13:00, Soll=15:00, Saldo=-  2:00, Gleitzeit=1:00, Krank=01.5");
}

TEST_F(ShellPanesTest, DraggedRunLeavesTheCurrentDayAndSumsExactlyItsDays)
{
  // The 2nd and the 10th lie just outside the run from the 3rd to the 9th. Only the two days at
  // its ends count, 60 + 60 = 2:00; one day too many on either side would give 3:00.
  for (const char* date : {"20240202", "20240203", "20240209", "20240210"})
    AddDay("ct202402", date, "Ist, Soll, DSaldo", "60, 0, 60");
  const auto frame = MakeFrame();
  frame->SetCurrentDay("20240220");
  CPeriodCalendar* calendar = Calendar(*frame);
  calendar->setCurrentPage(2024, 2);
  frame->show();
  Drag(calendar, 3, 9);
  EXPECT_EQ(frame->CurrentDay(), "20240220");
  EXPECT_EQ(calendar->SelectedDates().size(), 7);
  EXPECT_EQ(ListEntries(Accounts(*frame)->List()), "Ist=2:00, Soll=0:00, Saldo=+  2:00");

  // A run across the month's end reads both months' tables.
  AddDay("ct202403", "20240301", "Ist", "30");
  // The 10th of February brings 60 and the 1st of March 30, so Ist is 90 minutes, 1:30. Reading
  // only one of the two tables would give 1:00 or 0:30.
  Accounts(*frame)->ShowAccounts("20240210", "20240301");
  EXPECT_EQ(ListEntries(Accounts(*frame)->List()).substr(0, 8), "Ist=1:30");
}

TEST_F(ShellPanesTest, RefreshNoticeSelectsTheFramesCurrentDay)
{
  const auto frame = MakeFrame();
  frame->SetCurrentDay("20240215");
  frame->SendRefresh(REFRESH_CALENDAR, true);
  // The notice carries no date, so the calendar has to fetch the day from the frame. The check
  // below makes sure that selecting it does not write a different day back.
  EXPECT_EQ(Calendar(*frame)->SelectedDates(), QList<QDate>{QDate(2024, 2, 15)});
  EXPECT_EQ(frame->CurrentDay(), "20240215");
}

// The month arrows pick the same day of the next month, so the views that
// show a month follow; a shorter month takes its last day.
TEST_F(ShellPanesTest, MonthArrowsMoveTheCurrentDayAndTheViews)
{
  const auto frame = MakeFrame();
  frame->SetCurrentDay("20240131");
  frame->SendRefresh(REFRESH_CALENDAR, true);
  frame->show();
  // Drops whatever the refresh and the showing logged, so that the list below holds the notice of
  // the click alone.
  g_log.clear();
  CPeriodCalendar* calendar = Calendar(*frame);
  // This is the object name Qt gives the button inside QCalendarWidget; the assertion catches a
  // calendar without it before the click goes through null.
  auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
  ASSERT_NE(next, nullptr);
  next->click();
  EXPECT_EQ(frame->CurrentDay(), "20240229");
  EXPECT_EQ(calendar->SelectedDates(), QList<QDate>{QDate(2024, 2, 29)});
  EXPECT_EQ(g_log, QStringList{"day:10006"});
  calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))->click();
  // Going back starts from the 29th, not from the 31st where the test began: the shortened day
  // becomes the current day and the earlier one is not remembered.
  EXPECT_EQ(frame->CurrentDay(), "20240129");
}

TEST_F(ShellPanesTest, NoSelectionHoldsMoreThan42Days)
{
  const auto frame = MakeFrame();
  CPeriodCalendar* calendar = Calendar(*frame);
  // With useDay the selection starts on the first date itself, without it on the 1st of that
  // month. An empty last date means that one day or the whole month. The long runs are cut at the
  // far end: 42 days from 5 January end on 15 February, from 1 January on 11 February.
  const struct {
    const char* first;
    const char* last;
    bool useDay;
    QDate from;
    int days;
  } cases[] = {
    {"20240217", "", true, QDate(2024, 2, 17), 1},    // that day
    {"20240217", "", false, QDate(2024, 2, 1), 29},   // its month
    {"20240105", "20240401", true, QDate(2024, 1, 5), 42},
    {"20240105", "20240401", false, QDate(2024, 1, 1), 42},
  };
  for (const auto& c : cases) {
    calendar->SelectDays(c.first, c.last, c.useDay);
    const QList<QDate> dates = calendar->SelectedDates();
    // An assertion rather than an expectation, because first() below needs a list that is not
    // empty.
    ASSERT_EQ(dates.size(), c.days) << c.first << " " << c.last;
    EXPECT_EQ(dates.first(), c.from);
  }
  calendar->PickDays(QDate(2024, 6, 30), QDate(2024, 1, 1)); // dragged backwards
  // The cut keeps the day where the drag began, so a backward run loses its early end: 42 days up
  // to 30 June start on 20 May.
  EXPECT_EQ(calendar->SelectedDates().size(), 42);
  EXPECT_EQ(calendar->SelectedDates().last(), QDate(2024, 6, 30));
}

TEST_F(ShellPanesTest, AccountsFillThreeBlocksOfSevenAndDropTheRest)
{
  QStringList columns;
  QStringList values;
  // Each TimeN gets N hours, so a value tells which account it came from. The list has 3 * 7 = 21
  // places; Ist, Soll and Saldo take three, which leaves 18 for accounts, and the last place shows
  // T18 with 1080 minutes, 18:00.
  for (int k = 1; k <= 20; ++k) {
    columns << QStringLiteral("Time%1").arg(k);
    values << QString::number(k * 60);
  }
  columns << "Count3" << "Time41";
  values << "2.5" << "600";
  AddDay("ct202402", "20240212", columns.join(", "), values.join(", "));
  const auto frame = MakeFrame();
  CAccountPane* pane = Accounts(*frame);
  pane->ShowAccounts("20240212", "20240212");
  const QTableWidget* list = pane->List();
  ASSERT_EQ(list->rowCount(), 7);
  EXPECT_EQ(list->item(3, 0)->text(), "Gleitzeit"); // T1 by its name, rows 3 to 6 of block 0
  EXPECT_EQ(list->item(6, 0)->text(), "T4");
  EXPECT_EQ(list->item(0, 3)->text(), "T5");
  EXPECT_EQ(list->item(6, 3)->text(), "T11");
  EXPECT_EQ(list->item(0, 6)->text(), "T12");
  EXPECT_EQ(list->item(6, 6)->text(), "T18");
  EXPECT_EQ(list->item(6, 7)->text().trimmed(), "18:00");
  EXPECT_EQ(QString::fromStdString(ListEntries(list)).count(QLatin1Char('=')), 21); // T19, T20 and C3 not shown

  Exec("DELETE FROM ct202402 WHERE CardNr = 2");
  AddDay("ct202402", "20240212", "Count3, Time2", "2.5, 30");
  pane->ShowAccounts("20240212", "20240212");
  // Accounts with a sum of zero are left out and the rest move up, while Ist, Soll and Saldo stay
  // even at zero. T2 and C3 appear under their short labels because cntnames names only code 1.
  EXPECT_EQ(ListEntries(list), "Ist=0:00, Soll=0:00, Saldo=+  0:00, T2=0:30, C3=02.5");
}

TEST_F(ShellPanesTest, PersonThatPersStamDoesNotHoldShowsNothing)
{
  // The row belongs to person 2, who was selected before. If the pane fell back to the earlier
  // person for the unknown 77 or for an empty selection, this hour would appear instead of an
  // empty list.
  AddDay("ct202402", "20240212", "Ist", "60");
  const auto frame = MakeFrame();
  CAccountPane* pane = Accounts(*frame);
  frame->PersonCombo()->addItem("Gast", "77");
  frame->PersonCombo()->setCurrentIndex(frame->PersonCombo()->count() - 1);
  pane->ShowAccounts("20240212", "20240212");
  EXPECT_EQ(pane->List()->rowCount(), 0);
  frame->PersonCombo()->setCurrentIndex(-1);
  pane->ShowAccounts("20240212", "20240212");
  EXPECT_EQ(pane->List()->rowCount(), 0);
}

TEST_F(ShellPanesTest, ToolBoxListsReportsStatisticsAndExportsOrTheEmptyTexts)
{
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, "Report"));
  ASSERT_TRUE(OpenOrCreateTable(table, "Statistic"));
  Exec("ALTER TABLE report ADD COLUMN IF NOT EXISTS reptype varchar(1) NOT NULL DEFAULT ''");
  // Stored against the expected order, with trailing blanks and one row of another reptype, to
  // show that the page takes only 'r' rows, trims the names and sorts them behind its four fixed
  // entries.
  Exec("INSERT INTO report (Name, reptype) VALUES ('Zeiten   ', 'r'), ('Anwesend', 'r'), ('Export', 'e')");
  // The digit in front of the name moves into brackets behind it, so ' 1Jahr' becomes "Jahr (1)".
  // The row with digit 0 and SepLines '1' gets no button.
  Exec("INSERT INTO statistic (Name, SepLines) VALUES (' 2Woche', '0'), (' 0Intern 1', '1'), (' 1Jahr', '0')");
  Exec("DROP TABLE IF EXISTS expmaskn");
  const auto labels = [](const CNavigationToolBox* box, int page) {
    QStringList texts;
    for (const QToolButton* button : box->Buttons(page))
      texts << button->text();
    return texts;
  };
  {
    // The inner scope destroys this frame before the tables change; the second frame below builds
    // its toolbox from the new state.
    const auto frame = MakeFrame();
    const CNavigationToolBox* box = ToolBox(*frame);
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(0), "Arbeitszeitregelungen");
    EXPECT_EQ(labels(box, 0), (QStringList{"Tagesplan", "Schichtplan", "Periodenplan", "Zeitgruppe"}));
    EXPECT_EQ(labels(box, 1), (QStringList{"Monatsliste", "Urlaubsliste", "Arbeitszeitübersicht", "Abnormitäten",
                                           "Anwesend", "Zeiten"}));
    EXPECT_EQ(labels(box, 2), (QStringList{"Jahr (1)", "Woche (2)"}));
    EXPECT_EQ(labels(box, 3), QStringList{"keine Exportdef. vorhanden"});
  }
  Exec("DROP TABLE statistic");
  ASSERT_TRUE(OpenOrCreateTable(table, "ExpMaskN"));
  // DATEV has the higher code but comes first, so the page is sorted by name and not by code.
  Exec("INSERT INTO expmaskn (Code, Name) VALUES (4, 'Lohn'), (5, 'DATEV  ')");
  const auto frame = MakeFrame();
  EXPECT_EQ(labels(ToolBox(*frame), 2), QStringList{"keine Statistiken vorhanden"});
  EXPECT_EQ(labels(ToolBox(*frame), 3), (QStringList{"DATEV", "Lohn"}));
  Exec("DROP TABLE expmaskn");
  Exec("DROP TABLE report");
}

TEST_F(ShellPanesTest, ToolBoxClickOpensWhatItsButtonNames)
{
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, "Statistic"));
  ASSERT_TRUE(OpenOrCreateTable(table, "ExpMaskN"));
  Exec("INSERT INTO statistic (Name, SepLines) VALUES (' 2Woche', '0')");
  Exec("INSERT INTO expmaskn (Code, Name) VALUES (4, 'Lohn')");
  g_bServiceAccount = true;
  // The handlers only log and return, so a click runs its full way through the registry without
  // opening a real dialog that would block the test.
  ShellRegistry().RegisterModal("CDayPlanDlg", [](QWidget*, int) {
    g_log << "day plans";
    return 1;
  });
  ShellRegistry().RegisterTextCall("CStatisticGenDlg::ShowChart", [](const QString& name) { g_log << "chart " + name; });
  ShellRegistry().RegisterTextCall("CExportGeneratorDlg::RunExport", [](const QString& code) { g_log << "export " + code; });
  const auto frame = MakeFrame();
  g_log.clear();
  CNavigationToolBox* box = ToolBox(*frame);
  box->Buttons(TOOLBOX_RULES)[0]->click();
  box->Buttons(TOOLBOX_STATISTICS)[0]->click();
  box->Buttons(TOOLBOX_EXPORTS)[0]->click();
  // The handlers get stored keys, not button texts. The chart receives the name with its leading
  // blank and digit plus one blank at the end, not "Woche (2)"; the export receives code 4, not
  // "Lohn".
  EXPECT_EQ(g_log, (QStringList{"day plans", "chart  2Woche ", "export 4"}));
  EXPECT_EQ(box->LastClickedPage(), TOOLBOX_EXPORTS);
  EXPECT_EQ(box->LastClickedButton(), 0);
  EXPECT_EQ(box->LastClickedLabel(), "Lohn");

  // The command from elsewhere hides and shows the toolbox.
  frame->show();
  frame->RunCommand(ID_PANE_TOOLBOX);
  EXPECT_FALSE(frame->Pane(ID_PANE_TOOLBOX)->isVisible());
  frame->RunCommand(ID_PANE_TOOLBOX);
  EXPECT_TRUE(frame->Pane(ID_PANE_TOOLBOX)->isVisible());
  Exec("DROP TABLE statistic");
  Exec("DROP TABLE expmaskn");
}

TEST_F(ShellPanesTest, ListenerOnABusyPortIsReportedAndTheFrameRunsOn)
{
  QTcpServer busy;
  // Port 0 lets the system choose a free port, which this server then holds; written to the
  // profile as a setting, it makes the frame's listener run into it.
  ASSERT_TRUE(busy.listen(QHostAddress::LocalHost, 0));
  ApplicationProfile()->setValue(LocalPortKey(LocalPort::Listener), busy.serverPort());
  const auto frame = MakeFrame();
  {
    MessageScript script;
    // The message box must contain the port number. The script lives only in this block, so the
    // later successful start has no box planned.
    script.Expect(IDOK, QString::number(busy.serverPort()));
    EXPECT_FALSE(frame->StartListener());
  }
  EXPECT_FALSE(frame->m_sockListener.IsListening());

  // Read before close, since a server that no longer listens reports port 0.
  const uint16_t port = busy.serverPort();
  busy.close();
  ASSERT_TRUE(frame->StartListener());
  // The spy is connected before the neighbour sends, so the line cannot slip past it; wait then
  // runs the event loop until it arrives or two seconds are over.
  QSignalSpy lines(&frame->m_sockListener, &COXTACommunicator::LineReceived);
  COXTACommunicator neighbour;
  ASSERT_TRUE(neighbour.Create(0));
  ASSERT_TRUE(neighbour.Connect(port, 1000));
  neighbour.SendLine("newBookings");
  ASSERT_TRUE(lines.wait(2000));
  EXPECT_EQ(lines[0][0].toString(), "newBookings");
}

TEST_F(ShellPanesTest, TheStandardListenerPortRefusedIsJournalledWithoutABox)
{
  // The standard port is taken here, or closed to an ordinary account.
  ApplicationProfile()->remove(LocalPortKey(LocalPort::Listener));
  const uint16_t standard = LocalPortNumber(LocalPort::Listener);
  QTcpServer busy;
  // The result is not checked on purpose: if the port cannot be bound here, the frame's listener
  // is expected to be refused as well.
  busy.listen(QHostAddress::LocalHost, standard);
  const auto frame = MakeFrame();
  EXPECT_FALSE(frame->StartListener());  // a box would fail the test: none is scripted
  QFile journal(JournalPath());
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  // The entry has to name both the port and the setting's key, so that a reader of the journal
  // knows what to change.
  EXPECT_TRUE(QString::fromLatin1(journal.readAll())
                  .contains(QStringLiteral("port %1 (setting %2) cannot be bound").arg(standard).arg(LocalPortKey(LocalPort::Listener))));
}
