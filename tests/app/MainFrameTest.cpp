// The main frame over a real database: bars and panes, the person list by
// the group's scope, the command dispatcher with its rights, the records of
// modeless windows, the refresh notices, and the run modes of start-up.
#include "app/MainFrame.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "app/AboutDlg.h"
#include "app/LoginDlg.h"
#include "app/MenuLogo.h"
#include "shell/ServiceAccount.h"
#include "app/DocTemplate.h"
#include "shell/Document.h"
#include "shell/MonthLayout.h"
#include "app/QuorvalisApp.h"
#include "shell/ShellRegistry.h"
#include "overviews/MonthOvLayoutDlg.h"
#include "overviews/OverviewWindows.h"
#include "overviews/VisualManager.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "terminals/TermShell.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolBar>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

namespace {
// Everything the fakes do lands here in call order, so a test can compare order as well as
// content. Building a frame may already write to it, which is why tests clear it right before the
// step they measure.
QStringList g_log;

// A window or pane that writes every notice it gets into the log.
class RecordingWindow : public QWidget, public CNotifyReceiver {
public:
  // The name only labels the log lines and does not have to match any registered class or pane.
  explicit RecordingWindow(QString name, QWidget* parent = nullptr)
      : QWidget(parent)
      , m_name(std::move(name))
  {
  }
  int OnNotify(int code, NotifyRecord& record) override
  {
    // A notice with code 10006 sent to the window named "day" is logged as "day:10006".
    g_log << QStringLiteral("%1:%2").arg(m_name).arg(code);
    EXPECT_EQ(record.idFrom, kRefreshSenderId);
    return 1;
  }

private:
  QString m_name;
};

// Stands for a document that cannot be opened: the false from OnNewDocument has to keep the frame
// from making a window for it.
class RefusingDocument : public CDocument {
public:
  bool OnNewDocument() override { return false; }
};

// className is the key under which the frame looks up the window, name is the label in the log.
// The "open" line is written by the factory, so raising a window that is already open leaves no
// such line.
void RegisterRecordingModeless(const QString& className, const QString& name)
{
  // The name is captured by value because the factory runs long after this call has returned.
  ShellRegistry().RegisterModeless(className, [name](QWidget* parent, int mode) -> QWidget* {
    g_log << QStringLiteral("open %1 %2").arg(name).arg(mode);
    return new RecordingWindow(name, parent);
  });
}

// The start-up's log-in, answered with a new service account.
void ExpectServiceLogin(ModalScript& modal)
{
  // The account has to exist before the dialog is answered. The password is copied into the
  // handler, which runs only when the log-in dialog appears, so this function must be called
  // before the start-up.
  const QString password = CServiceAccount::Create("Service");
  modal.Expect<CLoginDlg>([password](CLoginDlg& login) {
    static_cast<QLineEdit*>(login.GetDlgItem(IDC_LOGIN_USER))->setText("Service");
    static_cast<QLineEdit*>(login.GetDlgItem(IDC_LOGIN_PASSWORD))->setText(password);
    static_cast<QPushButton*>(login.GetDlgItem(IDOK))->click();
  });
}

// Keeps the order of the list, so comparing the result also checks the sorting.
QStringList Numbers(const std::vector<PersonEntry>& persons)
{
  QStringList numbers;
  for (const PersonEntry& person : persons)
    numbers << person.fileNr;
  return numbers;
}
} // namespace

// Runs every test against one set of rows, made once for the suite, while profile, log and global
// state are set up anew for each test. A test that changes the rows has to put them back.
class MainFrameTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"PersStam", "Passgrp", "GroupDef", "access", "Password"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    // Two persons share the name Adler, so a list that merged or looked up by name would show up,
    // and number 4 is disabled to prove that it is left out.
    Exec("INSERT INTO persstam (FileNr, Name, Disabled) VALUES (1, 'Berg', 'F'), (2, 'Adler', 'F'), "
         "(3, 'Adler', 'F'), (4, 'Cramer', 'T')");
    // Members holds person numbers right-aligned in columns of equal width. It names the disabled
    // person 4 too, so the group's list must come out as 3 and 1 only.
    Exec("INSERT INTO groupdef (Code, Name, Members) VALUES (5, 'Lager', '        3        1        4')");
    // MPK002 (bookings) at position 5, MPK000 (time tasks) at 6.
    Exec("INSERT INTO access (id, pos) VALUES ('MPK002', '5'), ('MPK000', '6')");
    // slimit chooses the scope: 0 for all persons, 1 for the filter group named in Department (5
    // is the groupdef row above), 2 for the own person. Field1 holds one right per character,
    // counted from zero: in '0000022' positions 5 and 6 are both 2, which refuses bookings and
    // time tasks to group 12.
    Exec("INSERT INTO passgrp (sgroup, Name, slimit, Department, Field1) VALUES "
         "(10, 'alle', 0, '', '0000000'), (11, 'Lager', 1, '5', '0000000'), (12, 'selbst', 2, '', '0000022')");
    Exec("INSERT INTO password (User, Password, sgroup, persid, Lang) VALUES ('eva', '', 12, '1', 0)");
  }

  void SetUp() override
  {
    // The last argument replaces a value already in the environment, so the test's own temporary
    // directory wins.
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    g_log.clear();
    // The start-up's listener takes a free port, never the computer's 1001.
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The probe gives it up when SetUp returns, before
    // a test body can start a listener on it.
    probe.listen(QHostAddress::LocalHost, 0);
    ApplicationProfile()->setValue(LocalPortKey(LocalPort::Listener), probe.serverPort());
  }

  // The registry and these globals outlive the fixture. A service account or background mode left
  // over would change the rights and notices in the next test.
  void TearDown() override
  {
    ShellRegistry().Clear();
    g_nUserGroup = 0;
    g_strCurrentUser.clear();
    g_bServiceAccount = false;
    g_bBackgroundMode = false;
    SetUnattended(false);
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  // A frame whose day pane, calendar and month overview record their notices.
  std::unique_ptr<CMainFrame> MakeFrame(int group, const QString& persId = QString())
  {
    // The panes are registered before OnCreate, which builds them from the registry. A month
    // overview is not part of this; tests that want one hand it over with SetMonthOverviewView.
    ShellRegistry().RegisterPane(ID_PANE_DAY, [](QWidget* parent) { return new RecordingWindow("day", parent); });
    ShellRegistry().RegisterPane(ID_PANE_CALENDAR,
                                 [](QWidget* parent) { return new RecordingWindow("calendar", parent); });
    auto frame = std::make_unique<CMainFrame>();
    EXPECT_TRUE(frame->OnCreate());
    // The user has to be set before the refill, because the list is limited by the user's group
    // and person number. This does not touch g_nUserGroup, so tests about rights set that global
    // themselves.
    frame->SetUser(FrameUser{group, 0, QStringLiteral("user"), persId});
    frame->RefillPersonList();
    return frame;
  }

  // Each test gets its own fixture object and so its own directory, which is removed with it.
  QTemporaryDir m_config;
};

TEST_F(MainFrameTest, FrameHasTheMenuBarTheThreeToolBarsAndTheFourPanes)
{
  // Group 10 has no limit on persons and only zeros as rights, so nothing is held back on account
  // of the user.
  const auto frame = MakeFrame(10);
  QStringList menus;
  for (QAction* action : frame->menuBar()->actions())
    menus << action->text();
  EXPECT_EQ(menus, (QStringList{"&Datei", "Aus&wertungen", "Bearbeiten", "Ko&mmunikation", "&Personal", "Pro&gramm",
                                "Extras", "Ansicht", "&?"}));
  // Stops the test here if the command is unknown, since the next line uses the pointer.
  ASSERT_NE(frame->Action(32858), nullptr);
  EXPECT_EQ(frame->Action(32858)->text(), "Importiere Personaldaten");
  EXPECT_FALSE(frame->Action(32847)->isEnabled());

  QStringList bars;
  // The titles are compared in the order findChildren returns them, so a new or moved bar changes
  // the expected list.
  for (QToolBar* bar : frame->findChildren<QToolBar*>())
    bars << bar->windowTitle();
  EXPECT_EQ(bars, (QStringList{"Standard", "Mitarbeiterselektion", "Seitennavigation"}));

  const std::pair<int, const char*> panes[] = {
    {ID_PANE_CALENDAR, "Kalender"}, {ID_PANE_TOOLBOX, "Quorvalis Net"},
    {ID_PANE_DAY, "Buchungen"},     {ID_PANE_ACCOUNTS, "Information"},
  };
  for (const auto& [id, caption] : panes) {
    ASSERT_NE(frame->Pane(id), nullptr) << id;
    EXPECT_EQ(frame->Pane(id)->windowTitle(), caption);
  }
  // A new frame starts on today, written as eight digits: 7 March 2024 would be "20240307".
  EXPECT_EQ(frame->CurrentDay(), QDate::currentDate().toString("yyyyMMdd"));
}

TEST_F(MainFrameTest, OnlyTheFirstMenuHasTheLogoStrip)
{
  const auto frame = MakeFrame(10);
  const QList<QAction*> tops = frame->menuBar()->actions();
  ASSERT_FALSE(tops.isEmpty());
  for (qsizetype i = 0; i < tops.size(); ++i) {
    // The cast gives null for an entry without a menu as well as for a plain QMenu, so every top
    // entry must own a CLogoMenu, even those that show no logo.
    const auto* menu = dynamic_cast<CLogoMenu*>(tops[i]->menu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->HasLogo(), i == 0) << i;
  }
}

TEST(MenuLogo, LogoSitsOnTheFootWithTheGradientAboveAndRedTransparent)
{
  // With a logo 20 high on a strip 50 high, the logo covers rows 30 to 49 and the gradient is left
  // with rows 0 to 29. One red pixel in the corner is enough to check the transparency.
  QImage logo(10, 20, QImage::Format_ARGB32);
  logo.fill(Qt::green);
  logo.setPixel(0, 0, qRgb(255, 0, 0));
  const QImage clear = WithTransparentRed(logo);
  EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
  // rgb() of a QColor is fully opaque, so this also checks that other pixels keep their alpha.
  EXPECT_EQ(clear.pixel(1, 0), QColor(Qt::green).rgb());

  QImage strip(10, 50, QImage::Format_ARGB32);
  strip.fill(Qt::black);
  QPainter painter(&strip);
  DrawMenuLogo(painter, clear, strip.rect());
  // Painting must have ended before the pixels are read back.
  painter.end();
  EXPECT_EQ(strip.pixel(5, 49), QColor(Qt::green).rgb()); // the logo's foot on the strip's
  // Row 30 is the logo's top row; column 5 avoids the transparent corner pixel.
  EXPECT_EQ(strip.pixel(5, 30), QColor(Qt::green).rgb());
  const QColor left(strip.pixel(0, 10)); // the gradient starts at RGB(4,50,165)
  // The limits leave some room around the starting colour, as column 0 may already be a step into
  // the gradient.
  EXPECT_LT(left.red(), 30);
  EXPECT_LT(left.green(), 70);
  EXPECT_GT(left.blue(), 160);
  EXPECT_GT(QColor(strip.pixel(9, 10)).blue(), 200);          // and ends near white
  EXPECT_GT(QColor(strip.pixel(9, 10)).red(), 180);
}

TEST_F(MainFrameTest, PersonListFollowsTheScopeOfTheGroupAndKeepsEachNumber)
{
  const struct {
    int group;
    const char* persId;
    QStringList numbers;
  } cases[] = {
    {10, "", {"2", "3", "1"}},   // all not disabled, by name; both Adlers stay apart
    {11, "", {"3", "1"}},        // the filter group's members, not the disabled one
    {12, "1", {"1"}},            // the own person
    {12, "", {}},                // no own person number: nobody
    {99, "", {"2", "3", "1"}},   // no Passgrp row: all
  };
  for (const auto& c : cases) {
    // A new scope for each case, so that nothing ListPersons writes into it can reach the next
    // one.
    PersonScope scope;
    scope.ownPersonFilter = c.persId;
    QStringList numbers = Numbers(ListPersons(c.group, scope));
    // The order of equal names is not fixed, so "3", "2", "1" is turned into "2", "3", "1" before
    // comparing. Only the first two are sorted; Berg's place after the Adlers is still checked.
    if (c.group != 11 && numbers.size() == 3)
      std::sort(numbers.begin(), numbers.begin() + 2);  // the two Adlers in either order
    EXPECT_EQ(numbers, c.numbers) << c.group << " " << c.persId;
  }
}

TEST_F(MainFrameTest, APersonWithoutADisabledValueIsListed)
{
  // In SQL a comparison with NULL is neither true nor false, so a plain test for "not equal to
  // 'T'" would drop this person.
  Exec("INSERT INTO persstam (FileNr, Name, Disabled) VALUES (5, 'Ernst', NULL)");
  PersonScope scope;
  const QStringList numbers = Numbers(ListPersons(10, scope));
  // The row is removed before the checks because the other tests count on the suite's persons.
  Exec("DELETE FROM persstam WHERE FileNr=5");
  // Adler twice, Berg and Ernst; Ernst comes last by name.
  EXPECT_EQ(numbers.size(), 4);
  EXPECT_EQ(numbers.last(), "5");
}

TEST_F(MainFrameTest, TheSelectorIsBuiltWithAllPersonsAndRefilledByTheGroup)
{
  const auto frame = MakeFrame(11);
  EXPECT_EQ(Numbers(frame->PersonEntries()), (QStringList{"3", "1"}));
  EXPECT_TRUE(frame->Scope().groupLimited);
  // After the refill the first entry is the current person.
  EXPECT_EQ(frame->CurrentPersonNumber(), "3");
  EXPECT_EQ(frame->CurrentPersonName(), "Adler");
  EXPECT_TRUE(frame->SelectPerson("1"));
  EXPECT_EQ(frame->CurrentPersonName(), "Berg");
  // Person 2 exists and is enabled but is not a member of the group, so the selector cannot reach
  // it.
  EXPECT_FALSE(frame->SelectPerson("2"));
}

TEST_F(MainFrameTest, NavigationStopsAtBothEndsWithoutANotice)
{
  const auto frame = MakeFrame(10);
  ASSERT_EQ(frame->PersonEntries().size(), 3u);
  // One continuous walk over indexes 0 to 2, each step starting where the last one ended. The
  // commands go to the first (32822), previous (32823), next (32824) and last (32825) person. A
  // step that does not move the selection must not make the windows reload.
  const struct {
    int command;
    int index;
    bool notice;
  } steps[] = {
    {32822, 0, false}, {32823, 0, false}, {32824, 1, true}, {32825, 2, true},
    {32824, 2, false}, {32825, 2, false}, {32823, 1, true}, {32822, 0, true},
  };
  for (const auto& step : steps) {
    g_log.clear();
    frame->RunCommand(step.command);
    EXPECT_EQ(frame->CurrentPersonIndex(), step.index) << step.command;
    EXPECT_EQ(g_log, step.notice ? QStringList{"day:10006"} : QStringList{}) << step.command;
  }
  // With no person selected, the command for the last one still finds its target.
  frame->PersonCombo()->setCurrentIndex(-1);
  frame->RunCommand(32825);
  EXPECT_EQ(frame->CurrentPersonIndex(), 2);
}

TEST_F(MainFrameTest, NoticesReachTheOpenWindowsInOrderUntilTheyAnnounceTheirClosing)
{
  // g_nUserGroup is 0 here; the service account is what lets the commands run.
  g_bServiceAccount = true;
  RegisterRecordingModeless("CAccountEditDlg", "accounts");
  RegisterRecordingModeless("CYearAbsenceDlg", "year");
  RegisterRecordingModeless("CBookingsPane", "bookings");
  const auto frame = MakeFrame(10);
  RecordingWindow month("month");
  // The frame is only given a pointer; the window stays on the test's stack.
  frame->SetMonthOverviewView(&month);
  for (const int command : {32798, 32891, 32836})
    frame->RunCommand(command);
  g_log.clear();
  frame->NotifyPersonChanged();
  // The order is the frame's own and not that of opening: bookings was opened first (32798) but is
  // told last. Accounts and bookings get code 4000, the others 10006.
  EXPECT_EQ(g_log, (QStringList{"accounts:4000", "year:10006", "month:10006", "day:10006", "bookings:4000"}));

  g_log.clear();
  frame->ShowBookingsPane();  // open: only raised, and told to reload
  EXPECT_EQ(g_log, QStringList{"bookings:4000"});

  // The recording windows never announce their closing, so the test does it for them. The widgets
  // still exist, but the frame must now treat them as closed and send them nothing.
  NotifyRecord closing;
  for (const int code : {NM_CLOSED_BOOKINGS, NM_CLOSED_ACCOUNT_EDIT, NM_CLOSED_MONTH_OVERVIEW})
    frame->OnNotify(code, closing);
  g_log.clear();
  frame->NotifyPersonChanged();
  EXPECT_EQ(g_log, (QStringList{"year:10006", "day:10006"}));

  g_log.clear();
  frame->RunCommand(32798);  // closed: a new window
  EXPECT_EQ(g_log, QStringList{"open bookings 0"});
  EXPECT_TRUE(frame->IsWindowOpen(NM_CLOSED_BOOKINGS));
}

TEST_F(MainFrameTest, CommunicationCommandsShareOneWindowAndItsMode)
{
  g_bServiceAccount = true;
  RegisterRecordingModeless("CTermCommDlg", "comm");
  const auto frame = MakeFrame(10);
  // Both commands lead to CTermCommDlg. The first opens it in mode 0; the second must neither make
  // another window nor reopen this one in its own mode.
  frame->RunCommand(32837);
  frame->RunCommand(32799);  // open in mode 0: stays as it is
  EXPECT_EQ(g_log, QStringList{"open comm 0"});
}

TEST_F(MainFrameTest, SendRefreshReachesTheNamedReceiverOrAllOthers)
{
  const auto frame = MakeFrame(10);
  RecordingWindow month("month");
  // With only set, kind names the single receiver: 0 is the day pane, 1 the month overview, and 7
  // matches none. Without it, kind names the one to leave out: 5 skips the calendar, 0 the day
  // pane, and 7 skips none, so all three are told.
  const struct {
    int kind;
    bool only;
    bool monthOpen;
    QStringList receivers;
  } cases[] = {
    {0, true, true, {"day:10006"}},
    {1, true, false, {}},
    {1, true, true, {"month:10006"}},
    {5, false, true, {"month:10006", "day:10006"}},
    {0, false, true, {"month:10006", "calendar:10006"}},
    {7, false, true, {"month:10006", "day:10006", "calendar:10006"}},
    {7, true, true, {}},
  };
  for (const auto& c : cases) {
    // A null view stands for a closed month overview, which must then be passed over.
    frame->SetMonthOverviewView(c.monthOpen ? &month : nullptr);
    g_log.clear();
    frame->SendRefresh(c.kind, c.only);
    EXPECT_EQ(g_log, c.receivers) << c.kind << " " << c.only;
  }
  // Kind 7 without only has just reached all three windows; in background mode the same call
  // reaches none.
  g_bBackgroundMode = true;
  g_log.clear();
  frame->SendRefresh(7, false);
  EXPECT_TRUE(g_log.isEmpty());
}

TEST_F(MainFrameTest, ARefusedCommandDoesNothingFromTheToolbarEither)
{
  RegisterRecordingModeless("CBookingsPane", "bookings");
  g_nUserGroup = 12;  // MPK002 digit 2
  const auto frame = MakeFrame(12, "1");
  // Toolbar buttons are found by the command number in their data. Both ways, button and menu
  // action, must pass through the same check of rights.
  for (QToolBar* bar : frame->findChildren<QToolBar*>())
    for (QAction* action : bar->actions())
      if (action->data().toInt() == 32798)
        action->trigger();
  frame->Action(32798)->trigger();
  EXPECT_TRUE(g_log.isEmpty());
  // The same frame now runs the command, so the right is read from g_nUserGroup at the time of the
  // call and not kept from the frame's creation.
  g_nUserGroup = 10;
  frame->Action(32798)->trigger();
  EXPECT_EQ(g_log, QStringList{"open bookings 0"});
}

TEST_F(MainFrameTest, ADocumentThatRefusesToOpenOpensNoWindow)
{
  // The view factory would deliver a widget, so an empty MDI area can only come from the refusal.
  ShellRegistry().RegisterDocument("CPersDoc", {[] { return new RefusingDocument; },
                                                [](CDocument*) { return new QWidget; }});
  ShellRegistry().RegisterDocument("CVacationDoc", {[] { return new CDocument; },
                                                    [](CDocument*) { return new RecordingWindow("vacation"); }});
  g_bServiceAccount = true;
  const auto frame = MakeFrame(10);
  frame->RunCommand(32804);
  EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
  // The counterpart with a willing document shows that opening works in this setup.
  frame->RunCommand(32895);
  EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
}

TEST_F(MainFrameTest, BackgroundModeRunsTheTimeTasksInTheServiceAccountsNameAndEnds)
{
  // The last user of the workstation may not run time tasks (MPK000 digit 2).
  ApplicationProfile()->setValue("Settings/LastUser", "eva");
  // The preparation is logged too, because it has to run before the dialog does.
  ShellRegistry().RegisterCall("CTimeTaskDlg::PrepareAutoStart", [] { g_log << "prepare"; });
  ShellRegistry().RegisterModal("CTimeTaskDlg", [](QWidget*, int) {
    // Logs the rights in force while the tasks run: "run 1 1" means service account set and user
    // group 1, not eva's group 12.
    g_log << QStringLiteral("run %1 %2").arg(g_bServiceAccount).arg(g_nUserGroup);
    return 1;
  });
  CQuorvalisApp app;
  // False tells the caller that there is nothing left to run: the tasks are done by the time the
  // call returns.
  EXPECT_FALSE(app.StartWithDatabase({"quorvalis", "/TIMETASK", "/DEBUG"}));
  EXPECT_EQ(g_log, (QStringList{"prepare", "run 1 1"}));
  EXPECT_TRUE(g_bTerminalDebug);
  // The terminal functions see the same run mode.
  EXPECT_TRUE(TermShell().backgroundMode && TermShell().debugMode);
  EXPECT_FALSE(TermShell().commClient);
  EXPECT_FALSE(app.MainFrame()->isVisible());
  // TearDown does not reset these two, so the test does.
  g_bTerminalDebug = false;
  TermShell() = {};
}

// Qt's own buttons and dialogs speak German once the program has started,
// whatever language the machine runs in.
TEST_F(MainFrameTest, QtStandardButtonsSpeakGermanAfterTheStart)
{
  // Constructing the application object is enough, and it has to come before the buttons, which
  // take their texts when they are made.
  CQuorvalisApp app;
  QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), "&Ja");
  EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text(), "&Nein");
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
}

TEST_F(MainFrameTest, InteractiveStartOpensTheMonthOverviewAndNotifiesIt)
{
  ShellRegistry().RegisterDocument("CMonthOvDoc", {[] { return new CDocument; }, [](CDocument*) {
                                                     auto* view = new RecordingWindow("month");
                                                     // The view makes itself known while it is being
                                                     // created, so the first notice of the start already
                                                     // reaches it.
                                                     TheMainFrame()->SetMonthOverviewView(view);
                                                     return view;
                                                   }});
  // The application builds its own frame here, so MakeFrame and its registrations are not used.
  ShellRegistry().RegisterPane(ID_PANE_DAY, [](QWidget* parent) { return new RecordingWindow("day", parent); });
  ModalScript modal;
  // The answer has to be waiting before the start, which stops at the log-in dialog.
  ExpectServiceLogin(modal);
  CQuorvalisApp app;
  ASSERT_TRUE(app.StartWithDatabase({"quorvalis"}));
  EXPECT_TRUE(g_bServiceAccount);
  EXPECT_EQ(g_strCurrentUser, "Service");
  EXPECT_EQ(app.MainFrame()->MdiArea()->subWindowList().size(), 1);
  // One notice for each window: the start tells them once, after both exist.
  EXPECT_EQ(g_log, (QStringList{"month:10006", "day:10006"}));
  EXPECT_TRUE(app.MainFrame()->isVisible());
  app.MainFrame()->RunCommand(32800);  // open: raised, not opened again
  EXPECT_EQ(app.MainFrame()->MdiArea()->subWindowList().size(), 1);
}

TEST_F(MainFrameTest, StartupStyleComesFromTheLayoutRow)
{
  Exec("DROP TABLE IF EXISTS monthdef");
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, "MonthDef"));
  // The style takes characters 32 to 43: ten for the colour, one for the tint, one for the scheme.
  // "       25512" is therefore colour 255, tint on and scheme digit 2. The digit is not the
  // scheme's index: 2 gives scheme 3, and in the table further down 3 gives scheme 2.
  Exec("INSERT INTO monthdef (Name, Location) VALUES ('M', '" + QString(32, ' ') + "       25512')");
  const VisualStyle style = StartupVisualStyle();
  EXPECT_EQ(style.scheme, 3);
  EXPECT_TRUE(style.custom);
  EXPECT_EQ(style.colour, 255u);
  Exec("DROP TABLE monthdef");
}

// Records the visual style in force when a main frame is first shown.
class ShowWatcher : public QObject {
public:
  // Empty until a main frame is shown, which lets a test tell "never shown" from any style.
  std::optional<VisualStyle> atShow;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // As a filter on the application it sees the events of all objects, hence the cast. Only the
    // first show counts; later ones must not overwrite the value.
    if (event->type() == QEvent::Show && !atShow && dynamic_cast<CMainFrame*>(watched))
      atShow = CurrentVisualStyle();
    // The event goes on to its receiver; the watcher only looks.
    return false;
  }
};

// Before the main window shows, the start applies the scheme that "Ansicht >
// Layout" then names: the stored one, and on a first start, without a month
// layout, the one the dialog shows for none.
TEST_F(MainFrameTest, StartupAppliesTheSchemeTheLayoutDialogNamesBeforeTheMainWindowShows)
{
  RegisterOverviewWindows();
  const struct {
    const char* name;
    const char* style;  // characters 32 to 43 of the layout; none: no MonthDef table
    const char* named;
    int scheme;
  } cases[] = {
    {"stored", "     6528003", "Aqua", 2},  // no tint
    {"first start", nullptr, "Blue", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DROP TABLE IF EXISTS monthdef");
    if (c.style) {
      CDbTable table;
      ASSERT_TRUE(OpenOrCreateTable(table, "MonthDef"));
      Exec("INSERT INTO monthdef (Name, Location) VALUES ('M', '" + QString(32, ' ') + c.style + "')");
    }
    // Scheme 1 differs from both expected values, 2 and 0, so a start that applied nothing would
    // fail in either case.
    ApplyVisualStyle({1, false, 0});  // neither case's scheme
    ModalScript modal;
    ExpectServiceLogin(modal);
    ShowWatcher watcher;
    // Must be in place before the start, because the window is shown inside StartWithDatabase.
    qApp->installEventFilter(&watcher);
    CQuorvalisApp app;
    ASSERT_TRUE(app.StartWithDatabase({"quorvalis"}));
    qApp->removeEventFilter(&watcher);
    ASSERT_TRUE(watcher.atShow.has_value());
    EXPECT_EQ(watcher.atShow->scheme, c.scheme);
    EXPECT_FALSE(watcher.atShow->custom);
    QString named;
    modal.Expect<CMonthOvLayoutDlg>([&named](CMonthOvLayoutDlg& dialog) {
      // Relies on the radio buttons' ids being consecutive. If none is checked, named stays empty
      // and the comparison below fails.
      for (int id = IDC_LAYOUT_STYLE_BLUE; id <= IDC_LAYOUT_STYLE_AQUA; ++id)
        if (auto* radio = static_cast<QRadioButton*>(dialog.GetDlgItem(id)); radio->isChecked())
          named = radio->text();
      // Cancelling keeps the dialog from changing the layout under test.
      dialog.EndDialog(IDCANCEL);
    });
    app.MainFrame()->RunCommand(32819);
    EXPECT_EQ(named.toStdString(), c.named);
  }
  ApplyVisualStyle({0, false, 0});
  Exec("DROP TABLE IF EXISTS monthdef");
}

namespace {
// How far a button's pixels stand out from its face, on average.
double Contrast(const QImage& image)
{
  // The corner pixel is taken as the face, so the icon must not reach it. Grey values 200, 200,
  // 200 and 100 give a contrast of 100 / 4 = 25. Dividing by the area makes buttons of different
  // size comparable; the image must not be empty.
  const int face = qGray(image.pixel(0, 0));
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      sum += std::abs(qGray(image.pixel(x, y)) - face);
  return sum / (image.width() * image.height());
}
} // namespace

// A disabled button of the person and page bars shows its icon greyed into
// the bar alike in every scheme: standing out from the face by a like share
// of what the enabled icon does, neither drawn as if enabled nor gone.
TEST_F(MainFrameTest, DisabledToolBarButtonsAreGreyedAlikeInEveryScheme)
{
  const VisualStyle before = CurrentVisualStyle();
  const auto frame = MakeFrame(10);
  // Wide enough for the bars to show their buttons, since those that do not fit are hidden and
  // would be skipped below.
  frame->resize(1600, 900);
  frame->show();
  std::vector<std::pair<QAction*, QWidget*>> buttons;
  for (const int bar : {IDR_PERSON_TOOLBAR, IDR_PAGE_TOOLBAR})
    for (auto* toolBar = frame->findChild<QToolBar*>(QStringLiteral("toolbar%1").arg(bar));
         QAction* action : toolBar->actions())
      if (action->data().toInt() != 0 && !action->icon().isNull())
        if (QWidget* button = toolBar->widgetForAction(action); button->isVisible())
          buttons.emplace_back(action, button);
  ASSERT_GE(buttons.size(), 4u);
  const char* const names[] = {"Blue", "Black", "Aqua", "Silver"};
  for (auto& [action, button] : buttons) {
    std::map<QString, double> shares;  // of the enabled icon's contrast, per scheme
    for (int scheme = 0; scheme < 4; ++scheme) {
      ApplyVisualStyle({scheme, false, 0xFFFFFFFFu});
      QApplication::processEvents();  // the windows take the palette from posted events
      // As the window shows it, on the bar's face.
      const auto drawn = [&, button = button](bool enabled) {
        action->setEnabled(enabled);
        // The button is cut out of the whole frame, so the bar's own background is drawn behind
        // it.
        return frame->grab(QRect(button->mapTo(frame.get(), QPoint()), button->size())).toImage();
      };
      const double enabled = Contrast(drawn(true));
      const double disabled = Contrast(drawn(false));
      // Guards the division below: an enabled icon that cannot be seen would make the share
      // meaningless.
      ASSERT_GT(enabled, 0) << names[scheme] << " " << action->text().toStdString();
      // An enabled contrast of 20 and a disabled one of 9 give a share of 0.45.
      shares[QString::fromLatin1(names[scheme])] = disabled / enabled;
    }
    action->setEnabled(true);
    const auto [least, most] = std::minmax_element(shares.begin(), shares.end(),
                                                   [](const auto& a, const auto& b) { return a.second < b.second; });
    // Collects the shares of all schemes, so a failed check shows them side by side.
    QString told;
    for (const auto& [scheme, share] : shares)
      told += QStringLiteral(" %1 %2").arg(scheme).arg(share, 0, 'f', 2);
    SCOPED_TRACE(action->text().toStdString() + ":" + told.toStdString());
    EXPECT_GT(least->second, 0.2) << least->first.toStdString() << " almost gone";
    EXPECT_LT(most->second, 0.7) << most->first.toStdString() << " drawn as if enabled";
    // The limit is on the spread between schemes: shares of 0.40 and 0.50 pass, 0.30 and 0.50 do
    // not, though each alone is within the bounds above.
    EXPECT_LT(most->second - least->second, 0.15) << most->first.toStdString() << " and " << least->first.toStdString()
                                                  << " greyed unlike";
  }
  // The style is global to the application and would otherwise stay on the last scheme tried.
  ApplyVisualStyle(before);
}

TEST_F(MainFrameTest, AboutBoxCaptionIsNameEditionAndRelease)
{
  CAboutDlg dialog;
  // Shown without a modal loop, so the test can look at the dialog and then end it itself.
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Quorvalis Professional Net " QUORVALIS_RELEASE_TEXT);
  EXPECT_NE(dialog.GetDlgItem(IDC_ABOUT_WEB), nullptr);
  dialog.EndDialog(IDOK);
}
