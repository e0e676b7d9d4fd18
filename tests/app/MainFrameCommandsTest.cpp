// The main frame's commands over a real database, every target a stand-in
// registered in the shell's seams: the right each command tests, the kinds
// of target, the evaluations, the outside programs and the printer.
#include "app/MainFrame.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/ReportRequest.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/gui/FilterDlg.h"
#include "common/gui/ZoomView.h"
#include "platform/HelpViewer.h"
#include "platform/Journal.h"
#include "platform/Profile.h"
#include "shell/Commands.h"
#include "shell/Document.h"
#include "shell/PersonnelSheet.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>

namespace {
QStringList g_log;
// A QPointer turns null when the widget is deleted, so a test can tell a window that is gone from
// one that still exists.
QPointer<QWidget> g_lastOpened;  // the newest modeless stand-in

// Serves both as a modeless window and as the day pane. Notices are logged as name:code, for
// example "day:10006".
class RecordingWindow : public QWidget, public CNotifyReceiver {
public:
  explicit RecordingWindow(QString name, QWidget* parent = nullptr)
      : QWidget(parent)
      , m_name(std::move(name))
  {
  }
  int OnNotify(int code, NotifyRecord&) override
  {
    g_log << QStringLiteral("%1:%2").arg(m_name).arg(code);
    return 1;
  }

private:
  QString m_name;
};

// What a report or overview document finds in the published request.
QString RequestText(const CReportRequest* request)
{
  // Written out as text, so a document opened without a request shows up in the log and does not
  // crash the test.
  if (!request)
    return QStringLiteral("no request");
  QStringList persons;
  for (const GroupPersonNode* node = request->m_pPersons; node; node = node->next)
    persons << node->fileNr + QLatin1Char(' ') + node->name;
  // For Adler's December this gives "Monatsübersicht|20241201|20241231|0|2 Adler"; several persons
  // are joined by commas in the order of the list.
  return QStringLiteral("%1|%2|%3|%4|%5")
    .arg(request->m_strName, request->m_strFrom, request->m_strTo)
    .arg(request->m_nMode)
    .arg(persons.join(QLatin1Char(',')));
}

// The request is read in the document's factory because it is published just while the command
// runs; the tests find it null again afterwards. The name is captured by value, as the factory
// outlives this call.
void RegisterDocumentStandIn(const QString& className)
{
  ShellRegistry().RegisterDocument(className, {[className] {
                                                 g_log << QStringLiteral("doc %1 %2").arg(
                                                   className, RequestText(CurrentReportRequest()));
                                                 return new CDocument;
                                               },
                                               [](CDocument*) { return new QWidget; }});
}

// Every target of the command tables, and what the frame's own handlers
// open, as stand-ins that write into the log.
void RegisterStandIns()
{
  // These commands are run by the tests or looked up for their rights and are added by hand to
  // those of the menu, so that their targets are replaced as well.
  std::vector<int> ids{32837, 32831, 32883, 32844};
  for (const MenuEntry& entry : MenuEntries())
    ids.push_back(entry.id);
  for (const int id : ids) {
    // Menu entries without a target in the tables, those the frame handles itself, are passed
    // over; their dialogs follow below.
    const CommandTarget* target = FindCommandTarget(id);
    if (!target)
      continue;
    const QString name = QString::fromLatin1(target->className);
    switch (target->kind) {
    case TargetKind::Modal:
      // Several commands may share a class, such as CAccountDefDlg in modes 0, 1 and 2.
      // Registering it again does no harm, since the mode comes in as an argument with the call.
      // IDCANCEL keeps the frame from acting on a confirmed dialog.
      ShellRegistry().RegisterModal(name, [name](QWidget*, int mode) {
        g_log << QStringLiteral("modal %1 %2").arg(name).arg(mode);
        return IDCANCEL;
      });
      break;
    case TargetKind::Modeless:
      ShellRegistry().RegisterModeless(name, [name](QWidget* parent, int mode) {
        g_log << QStringLiteral("open %1 %2").arg(name).arg(mode);
        // The parent passed in owns the window; g_lastOpened merely watches it.
        g_lastOpened = new RecordingWindow(name, parent);
        return g_lastOpened.data();
      });
      break;
    case TargetKind::Document:
      RegisterDocumentStandIn(name);
      break;
    }
  }
  for (const char* name : {"CTimeTaskDlg", "CGeneralOptionsDlg"})
    ShellRegistry().RegisterModal(QString::fromLatin1(name), [name](QWidget*, int) {
      g_log << QStringLiteral("modal %1").arg(QString::fromLatin1(name));
      return IDCANCEL;
    });
  for (const char* name : {"CMonthOvDoc", "CWeekList", "CTestDoc"})
    RegisterDocumentStandIn(QString::fromLatin1(name));
  for (const char* name : {"CStatisticGenDlg::ShowTable", "CStatisticGenDlg::ShowChart", "CTermZkDlg::ImportLogFile"})
    ShellRegistry().RegisterTextCall(QString::fromLatin1(name), [name](const QString& text) {
      g_log << QStringLiteral("%1(%2)").arg(QString::fromLatin1(name), text);
    });
}

// Any other modal dialog (the SQL command's) is logged and cancelled.
class LoggedDialogs {
public:
  // SetModalHook hands back the hook it replaces. It is kept and put back at the end of the scope,
  // so these objects can be nested.
  LoggedDialogs()
      : m_outer(SetModalHook([](QDialog& dialog) {
        g_log << QStringLiteral("dialog %1").arg(QString::fromLatin1(dialog.metaObject()->className()));
        return int(QDialog::Rejected);
      }))
  {
  }
  ~LoggedDialogs() { SetModalHook(m_outer); }
  // A copy would put the outer hook back twice, the first time while this object is still in use.
  LoggedDialogs(const LoggedDialogs&) = delete;
  LoggedDialogs& operator=(const LoggedDialogs&) = delete;

private:
  ModalHandler m_outer;
};

// A one-page view that prints a line of text.
class SamplePageView : public CZoomView {
protected:
  void OnDraw(QPainter& painter) override
  {
    QFont font = painter.font();
    font.setPixelSize(20);  // hundredths of an inch on the page
    painter.setFont(font);
    // In hundredths of an inch, 100 and 100 put the start of the text one inch right of and below
    // the origin. The print test looks for this same line in the PDF.
    painter.drawText(100, 100, QStringLiteral("Quorvalis Druckprobe"));
  }
};

// Needs the pdftotext program; "-" sends the text to standard output. If the program is missing
// the result is empty, and the check for the text fails.
QString PdfText(const QString& path)
{
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  pdftotext.waitForFinished(10000);
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
} // namespace

class MainFrameCommandsTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"PersStam", "Passgrp", "GroupDef", "access", "Password", "Report"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    // The numbers run against the alphabet on purpose of the checks: a list sorted by name gives
    // "2 Adler,1 Berg", one sorted by number the reverse.
    Exec("INSERT INTO persstam (FileNr, Name, Disabled) VALUES (1, 'Berg', 'F'), (2, 'Adler', 'F')");
    Exec("INSERT INTO passgrp (sgroup, Name, slimit, Department, Field1) VALUES (10, 'alle', 0, '', '0000000')");
    Exec(QStringLiteral("INSERT INTO report (Name, PageFormat) VALUES ('Monatsübersicht', 0)"));
  }

  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    g_log.clear();
    // Needed before each test, because TearDown empties the registry.
    RegisterStandIns();
  }

  void TearDown() override
  {
    ShellRegistry().Clear();
    // The personnel sheet is registered by a function of its own, so it is taken back separately
    // from the registry.
    RegisterPersonnelSheet({});
    SetClockOverride({});
    // The printer set by the print test is a local of that test; a pointer left here would dangle.
    SetDefaultPrinter(nullptr);
    g_nUserGroup = 0;
    g_bServiceAccount = false;
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  // Gives a frame that is created but not shown, with a user of group 10 and the person list
  // filled. EXPECT is used because ASSERT can't leave a function that returns a value.
  static std::unique_ptr<CMainFrame> MakeFrame()
  {
    auto frame = std::make_unique<CMainFrame>();
    EXPECT_TRUE(frame->OnCreate());
    frame->SetUser(FrameUser{10, 0, QStringLiteral("user"), QString()});
    frame->RefillPersonList();
    return frame;
  }

  // Tells the frame that each modeless window has closed. Without it a second run of a command
  // would just raise the open window, log nothing and look like a refusal. The loop relies on the
  // closing codes being consecutive.
  static void CloseAllModeless(CMainFrame& frame)
  {
    NotifyRecord closing;
    for (int code = NM_CLOSED_BOOKINGS; code <= NM_CLOSED_YEAR_ABSENCES; ++code)
      frame.OnNotify(code, closing);
  }

  QTemporaryDir m_config;
};

TEST_F(MainFrameCommandsTest, EachCommandWithAMenuPointKeyIsRefusedWithoutTheRight)
{
  // The level is the digit modulo 3: 0 full, 1 read only, 2 (and 5) none.
  const struct {
    // With fullOnly a read-only right is not enough: digit 1 refuses 32894 but lets 32800 through.
    int id;
    const char* key;
    bool fullOnly;
  } rights[] = {
    {32894, "MPD000", true},  {32876, "MPD000", true},  {32784, "MPD000", true},  {32811, "MPD000", true},
    {32800, "MPK001", false}, {32891, "MPW009", false}, {32798, "MPK002", false}, {32836, "MPK003", false},
    {32830, "MPK004", false}, {32799, "MPM001", true},  {32838, "MPK000", true},  {32787, "MPG001", false},
    {32805, "MPG002", false}, {32786, "MPG003", false}, {32834, "MPG004", false}, {32789, "MPG005", false},
    {32839, "MPG006", false}, {32859, "MPM001", false}, {32837, "MPM001", false}, {32831, "MPM001", true},
    // Settings dialogs gated by their menu points.
    {32827, "MPO00B", false}, {32848, "MPO002", false}, {32772, "MPO000", false}, {32783, "MPO008", false},
    {32774, "MPO006", false}, {32806, "MPO009", false}, {32855, "MPG000", false},
    // Filter groups and deputy rules.
    {32875, "MPG000", false}, {32781, "MPP000", false},
    // The account definitions; the flex accounts under the time accounts' key.
    {32791, "MPG013", false}, {32792, "MPG014", false}, {32850, "MPG013", false},
  };
  // The three arrays run in step: entry i of the digits goes with entry i of the expected answers.
  // For 1 these are true and false, for 5, which is 2 modulo 3, false twice.
  const int digits[] = {0, 1, 2, 5};
  const bool passesNotNone[] = {true, true, false, false};
  const bool passesFullOnly[] = {true, false, false, false};

  std::vector<int> tested;
  LoggedDialogs dialogs;
  const auto frame = MakeFrame();
  for (const auto& right : rights) {
    tested.push_back(right.id);
    for (int i = 0; i < 4; ++i) {
      // The digit changes under a living frame, so a right remembered from an earlier command
      // would fail here.
      GiveRight(QString::fromLatin1(right.key), digits[i]);
      CloseAllModeless(*frame);
      // Cleared after the closing notices, so that whatever is logged comes from the command
      // itself.
      g_log.clear();
      frame->RunCommand(right.id);
      const bool passes = right.fullOnly ? passesFullOnly[i] : passesNotNone[i];
      // Any entry counts as passed, whichever kind of target the command has; an empty log means
      // refused.
      EXPECT_EQ(!g_log.isEmpty(), passes) << right.id << " digit " << digits[i] << ": " << g_log.join(u';').toStdString();
    }
  }
  // No command tests a right that the table above leaves out.
  std::vector<int> ids{32837, 32831, 32883, 32844, 32899, 32860};
  for (const MenuEntry& entry : MenuEntries())
    ids.push_back(entry.id);
  for (const int id : ids) {
    // A command given a right in the shell's table, but no row above, fails here with its number.
    if (FindCommandRight(id)) {
      EXPECT_NE(std::find(tested.begin(), tested.end(), id), tested.end()) << id;
    }
  }
}

TEST_F(MainFrameCommandsTest, EachKindOfTargetOpensAndReopens)
{
  g_bServiceAccount = true;
  const auto frame = MakeFrame();

  // Modal: a new dialog every time, in its mode.
  for (const int id : {32887, 32887, 32850})
    frame->RunCommand(id);
  EXPECT_EQ(g_log, (QStringList{"modal CBadBookingsDlg 0", "modal CBadBookingsDlg 0", "modal CAccountDefDlg 2"}));

  // Modeless: an open window only comes to the top; time and count
  // accounts have records of their own.
  g_log.clear();
  frame->RunCommand(32836);
  // Kept beside g_lastOpened, which moves on to the windows opened next.
  const QPointer<QWidget> first = g_lastOpened;
  ASSERT_TRUE(first);
  frame->RunCommand(32836);
  frame->RunCommand(32791);
  frame->RunCommand(32792);
  // Four commands but three entries: the second 32836 found its window open. 32791 and 32792 open
  // the same class in modes 0 and 1 and don't count as one window.
  EXPECT_EQ(g_log,
            (QStringList{"open CAccountEditDlg 0", "open CAccountDefDlg 0", "open CAccountDefDlg 1"}));
  // Closed: the old object goes and a new window opens.
  NotifyRecord closing;
  frame->OnNotify(NM_CLOSED_ACCOUNT_EDIT, closing);
  g_log.clear();
  frame->RunCommand(32836);
  EXPECT_EQ(g_log, QStringList{"open CAccountEditDlg 0"});
  // The closed window has been deleted by the time its successor is open, so the frame holds no
  // two objects for one command.
  EXPECT_FALSE(first);
  EXPECT_TRUE(frame->IsWindowOpen(NM_CLOSED_ACCOUNT_EDIT));

  // Document: a new one every time.
  g_log.clear();
  frame->RunCommand(32804);
  frame->RunCommand(32804);
  EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 2);
}

TEST_F(MainFrameCommandsTest, PreviousMonthOverviewCoversTheWholePreviousMonthOfTheCurrentPerson)
{
  // The first case crosses the year: January 2025 leads to December 2024. The second starts on a
  // 31st, a day February lacks, and has to end on the 29th of a leap year.
  const struct {
    QDate today;
    const char* period;
  } cases[] = {
    {QDate(2025, 1, 1), "20241201|20241231"},
    {QDate(2024, 3, 31), "20240201|20240229"},
  };
  g_bServiceAccount = true;
  const auto frame = MakeFrame();
  // Person 2 is picked so that the request must follow the selection; Adler alone may appear in
  // it.
  ASSERT_TRUE(frame->SelectPerson(QStringLiteral("2")));
  for (const auto& c : cases) {
    SetClockOverride([c] { return QDateTime(c.today, QTime(8, 0)); });
    g_log.clear();
    frame->RunCommand(65532);
    EXPECT_EQ(g_log, QStringList{QStringLiteral("doc CTestDoc Monatsübersicht|%1|0|2 Adler").arg(c.period)});
  }
  // The request is withdrawn once the document is open, so a later document can't pick up an old
  // one.
  EXPECT_EQ(CurrentReportRequest(), nullptr);
}

TEST_F(MainFrameCommandsTest, PreviousMonthOverviewWithoutItsDefinitionSaysSo)
{
  // The command looks up the definition "Monatsübersicht" in this table; with no row it has to
  // stop at the message and open no document.
  Exec(QStringLiteral("DELETE FROM report"));
  g_bServiceAccount = true;
  const auto frame = MakeFrame();
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Listendefinitionen sind nicht mehr vorhanden!"));
  frame->RunCommand(65532);
  EXPECT_TRUE(g_log.isEmpty());
  // The row belongs to the whole suite and the previous month's test needs it, whatever order the
  // tests run in.
  Exec(QStringLiteral("INSERT INTO report (Name, PageFormat) VALUES ('Monatsübersicht', 0)"));
}

TEST_F(MainFrameCommandsTest, WorkTimeOverviewOpensTheWeekListForTheChosenPersonsAndPeriod)
{
  g_bServiceAccount = true;
  const auto frame = MakeFrame();
  ModalScript dialogs;
  // This is the real filter dialog, filled in through its controls and confirmed with its own
  // button, so its reading of the dates is tested too: "01.02.24" arrives in the request as
  // 20240201.
  dialogs.Expect<CFilterDlg>([](CFilterDlg& dlg) {
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_FILTER_PERSON_ALL))->click();
    static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_FILTER_FROM))->setText(QStringLiteral("01.02.24"));
    static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_FILTER_TO))->setText(QStringLiteral("29.02.24"));
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
  });
  frame->RunCommand(32780);
  // The name before the first bar is empty, as this request carries none.
  EXPECT_EQ(g_log, QStringList{"doc CWeekList |20240201|20240229|0|2 Adler,1 Berg"});
  EXPECT_EQ(CurrentReportRequest(), nullptr);
}

TEST_F(MainFrameCommandsTest, PredefinedStatisticsRunByTheirNames)
{
  g_bServiceAccount = true;
  const auto frame = MakeFrame();
  for (const int id : {32776, 32795, 32790, 32803, 32801})
    frame->RunCommand(id);
  // The blank before "0Intern" is part of the name passed on. The numbers don't follow the order
  // of the commands, and the first one alone asks for a table.
  EXPECT_EQ(g_log, (QStringList{"CStatisticGenDlg::ShowTable( 0Intern 3)", "CStatisticGenDlg::ShowChart( 0Intern 2)",
                                "CStatisticGenDlg::ShowChart( 0Intern 1)", "CStatisticGenDlg::ShowChart( 0Intern 4)",
                                "CStatisticGenDlg::ShowChart( 0Intern 5)"}));
}

TEST_F(MainFrameCommandsTest, PersonnelSheetRefillsTheSelectorAndSelectsItsLastPerson)
{
  g_bServiceAccount = true;
  // Registered ahead of MakeFrame, because the frame builds its panes while it is created.
  ShellRegistry().RegisterPane(ID_PANE_DAY, [](QWidget* parent) { return new RecordingWindow("day", parent); });
  const auto frame = MakeFrame();
  frame->RunCommand(32796);  // no sheet registered: nothing happens
  EXPECT_TRUE(g_log.isEmpty());

  // Acts as a user who adds a person in the sheet and leaves it on that person: the row is new in
  // the database, and the number returned is the one to select.
  RegisterPersonnelSheet([](QWidget*) {
    Exec(QStringLiteral("INSERT INTO persstam (FileNr, Name, Disabled) VALUES (3, 'Cramer', 'F')"));
    return QStringLiteral("3");
  });
  frame->RunCommand(32796);
  EXPECT_EQ(frame->CurrentPersonNumber(), QStringLiteral("3"));
  // Two persons from the suite and the new one: the selector was read again from the database
  // before the selection.
  EXPECT_EQ(frame->PersonCombo()->count(), 3);
  // One notice for the whole step; refilling the list must not send the pane others for persons
  // passed on the way.
  EXPECT_EQ(g_log, QStringList{"day:10006"});
  // Taken out again, since other tests count on two persons.
  Exec(QStringLiteral("DELETE FROM persstam WHERE FileNr=3"));
}

TEST_F(MainFrameCommandsTest, BookingFileImportHandsTheChosenFileToTheTerminalDialog)
{
  g_bServiceAccount = true;
  const auto frame = MakeFrame();
  // The answers are used in order: the first file dialog returns a path, the second an empty one,
  // which stands for Cancel.
  MessageScript messages;
  messages.ExpectFile(QStringLiteral("/tmp/terminal.log"));
  messages.ExpectFile(QString());
  frame->RunCommand(32849);
  frame->RunCommand(32849);  // cancelled
  EXPECT_EQ(g_log, QStringList{"CTermZkDlg::ImportLogFile(/tmp/terminal.log)"});
  ASSERT_EQ(messages.FileDialogs().size(), 2u);
  // The dialog asks for a file to open, not to save.
  EXPECT_FALSE(messages.FileDialogs()[0].save);
  EXPECT_TRUE(messages.FileDialogs()[0].filter.isEmpty());
}

TEST_F(MainFrameCommandsTest, LogbookStartsTheViewerOfTheSettingAndHelpOpensTheHelpFile)
{
  // Makes sure there is a journal for the viewer to be started on.
  WriteJournalLine(QStringLiteral("Logbuch-Test"));
  QTemporaryDir dir;
  const QString viewer = dir.filePath(QStringLiteral("viewer.sh"));
  const QString seen = dir.filePath(QStringLiteral("seen.txt"));
  QFile script(viewer);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script writes its first argument to a .part file and then renames it. The loop below waits
  // for the final name, so it can't read a file that is still half written.
  script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(seen).toUtf8());
  // Closed before it is run: the text must be on disk, and Linux refuses to execute a file that is
  // open for writing.
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ApplicationProfile()->setValue(QStringLiteral("Programs/LogViewer"), viewer);

  QStringList helpFiles;
  SetHelpViewerHook([&helpFiles](const QString& path) { helpFiles << path; });
  g_bServiceAccount = true;
  const auto frame = MakeFrame();
  frame->RunCommand(32889);
  frame->RunCommand(32879);
  // The hook holds a reference to helpFiles and must not outlive it.
  SetHelpViewerHook({});

  // The viewer is a process of its own and the command doesn't wait for it, so the test looks for
  // its file for up to 10 seconds.
  QDeadlineTimer deadline(10000);
  while (!QFile::exists(seen) && !deadline.hasExpired())
    QThread::msleep(20);
  QFile result(seen);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(result.readAll()), JournalPath());
  // The help file beside the program, wherever it was started.
  EXPECT_EQ(helpFiles, QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/Hlp/Quorvalis.chm")});

  // A viewer that finds no program for the journal: a message names it.
  ApplicationProfile()->setValue(QStringLiteral("Programs/LogViewer"), QStringLiteral("/bin/false"));
  // /bin/false starts but ends at once with an error, so the failure shows in its exit and not in
  // the start. The script must be in place before the command runs.
  MessageScript messages;
  messages.Expect(IDOK, JournalPath());
  frame->RunCommand(32889);
  // The message comes through the event loop after the viewer has ended. Events have to be
  // processed while waiting; a plain sleep would never let it appear.
  QDeadlineTimer said(20000);
  while (messages.Shown().empty() && !said.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST_F(MainFrameCommandsTest, PrintGoesToTheActiveViewOnTheSharedPrinter)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("print.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  // Set before the frame runs a command. Printing goes to a PDF file, so no device or driver is
  // needed.
  SetDefaultPrinter(&printer);
  g_bServiceAccount = true;
  const auto frame = MakeFrame();

  // Print set-up works on the printer every printout uses.
  ModalScript dialogs;
  // Comparing the addresses shows that the dialog changes the shared printer itself and not a
  // copy. It is rejected to leave the PDF settings as they are.
  dialogs.Expect<QPrintDialog>([&printer](QPrintDialog& dialog) {
    EXPECT_EQ(dialog.printer(), &printer);
    dialog.reject();
  });
  frame->RunCommand(57606);

  frame->show();
  QMdiSubWindow* child = frame->MdiArea()->addSubWindow(new SamplePageView);
  child->show();
  // The print command goes to the active child window, so the frame is shown and the child made
  // active first.
  frame->MdiArea()->setActiveSubWindow(child);
  frame->RunCommand(57607);
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_TRUE(PdfText(path).contains(QStringLiteral("Quorvalis Druckprobe")));
}
