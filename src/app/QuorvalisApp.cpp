#include "app/QuorvalisApp.h"

#include "bookings/gui/BookingWindows.h"
#include "common/data/DatabasePreparation.h"
#include "common/data/Globals.h"
#include "common/data/ReportRequest.h"
#include "drivers/ProjectTimeProgram.h"
#include "overviews/OverviewWindows.h"
#include "personnel/gui/PersonnelWindows.h"
#include "reports/ExportGeneratorDlg.h"
#include "reports/ListGeneratorDlg.h"
#include "reports/ReportView.h"
#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "platform/ViewerPrompts.h"
#include "platform/WidgetPrompts.h"
#include "reports/WebDayOverviewDlg.h"
#include "reports/WebListDlg.h"
#include "rules/RulesWindows.h"
#include "app/AdminWindows.h"
#include "shell/CalcEngineBinding.h"
#include "shell/Login.h"
#include "app/LoginDlg.h"
#include "app/MainFrame.h"
#include "shell/MonthLayout.h"
#include "shell/Recalculation.h"
#include "app/ReportDocuments.h"
#include "shell/RunModes.h"
#include "shell/ServiceAccount.h"
#include "app/ShellPanes.h"
#include "shell/ShellRegistry.h"
#include "shell/TerminalLibrary.h"
#include "app/UserWindows.h"
#include "overviews/VisualManager.h"
#include "statistics/gui/ImportDlg.h"
#include "statistics/gui/MailReportDlg.h"
#include "statistics/gui/StatisticGenDlg.h"
#include "terminals/TermShell.h"
#include "terminalwindows/TerminalWindows.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QTranslator>
#include <QScreen>
#include <cstdio>

namespace {
// The password of a new service account goes to the terminal once; it is
// stored nowhere.
void AnnounceNewServiceAccount(const QString& password)
{
  if (password.isEmpty())
    return;
  std::fprintf(stdout,
               "Quorvalis: das Service-Konto \"Service\" wurde angelegt.\n"
               "Passwort (wird nur dieses eine Mal angezeigt): %s\n",
               qPrintable(password));
  std::fflush(stdout);
}

// The preparation's long steps in a window of their own, opened at the first
// step; Cancel leaves the rest for the next start.
void PrepareDatabaseWithProgress()
{
  std::unique_ptr<QProgressDialog> window;
  PrepareDatabase([&window](int done, int total) {
    if (!window) {
      window = std::make_unique<QProgressDialog>(QStringLiteral("Die Monatstabellen werden indiziert ..."),
                                                 QStringLiteral("Abbrechen"), 0, total);
      window->setWindowTitle(QStringLiteral("Quorvalis"));
      window->setWindowModality(Qt::ApplicationModal);
      window->setMinimumDuration(0);
    }
    // A modal window's setValue also handles the pending events.
    window->setValue(done);
    return !window->wasCanceled();
  });
}

// Without a window manager a window is not maximised: it takes the screen.
void ShowMaximized(QWidget* window)
{
  if (const QScreen* screen = window->screen())
    window->setGeometry(screen->availableGeometry());
  window->showMaximized();
}
} // namespace

void RegisterProgramWindows()
{
  RegisterRulesWindows();
  RegisterPersonnelWindows();
  RegisterBookingWindows();
  RegisterOverviewWindows();
  RegisterReportWindows();
  RegisterListGenerator();
  RegisterStatisticWindows();
  RegisterExportGenerator();
  RegisterWebDayOverviewDlg();
  RegisterWebListDlg();
  RegisterMailReportDlg();
  RegisterImportDlg();
  RegisterShellPanes();
  RegisterUserWindows();
  RegisterAdminWindows();
  RegisterTerminalWindows();
  BindCalcEngine();
}

void InstallQtTranslations()
{
  static QTranslator translator;
  if (!translator.isEmpty())
    return;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (translator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
    QCoreApplication::installTranslator(&translator);
  else
    WriteJournalLine(QStringLiteral("Die deutschen Texte von Qt (qtbase_de.qm) fehlen in %1.").arg(folder));
}

CQuorvalisApp::CQuorvalisApp()
{
  InstallQtTranslations();
  StartTerminalLibrary();
  SetReportOpener([this](CReportRequest* request) { OpenReportDocument(request); });
  // The time-task tick of every run mode works off the calculation queue.
  TermShell().processCalcQueue = ProcessCalcQueue;
  TermShell().startProjectTimeProgram = StartProjectTimeProgram;
}

CQuorvalisApp::~CQuorvalisApp()
{
  SetReportOpener(nullptr);
  // The windows go before the database closes.
  m_pMainFrame.reset();
  EndTerminalLibrary();
}

bool CQuorvalisApp::InitInstance(const QStringList& arguments)
{
  InstallWidgetPrompts();
  InstallViewerPrompts();
  RegisterProgramWindows();
  SetApplicationTitle(QStringLiteral("Quorvalis"));
  // A background run that cannot start ends, so that its service manager can
  // start it again: a box would wait for nobody. It creates no database: only
  // the first interactive start does.
  const bool background = NamesBackgroundMode(arguments.mid(1));
  if (background)
    SetUnattended(true);
  QString error;
  if (!m_database.Open(&error, background ? CStartupDatabase::Creation::Refused : CStartupDatabase::Creation::Allowed)) {
    // Open has written the reason to stderr and the journal.
    if (!IsUnattended())
      ShowMessage(error, MB_ICONSTOP);
    m_nExitCode = 1;
    return false;
  }
  if (m_database.UsesPrivateServer())
    AnnounceNewServiceAccount(CreateServiceAccountOnFirstStart());
  return StartWithDatabase(arguments);
}

bool CQuorvalisApp::StartWithDatabase(const QStringList& arguments)
{
  ApplyVisualStyle(StartupVisualStyle());
  PrepareDatabaseWithProgress();
  GetLastUser(&g_nLanguage, &g_nUserGroup, &g_strCurrentUser);
  m_pMainFrame = std::make_unique<CMainFrame>();
  m_pMainFrame->setWindowTitle(QStringLiteral("Quorvalis Professional Net"));
  if (!m_pMainFrame->OnCreate()) {
    m_nExitCode = 1;
    return false;
  }
  ShowMaximized(m_pMainFrame.get());
  ReadRunSwitches(arguments.mid(1));
  // The terminal functions learn the run mode through their own seam.
  TermShell().backgroundMode = g_bBackgroundMode;
  TermShell().commClient = g_bCommClient;
  TermShell().serviceMode = g_bServiceMode;
  TermShell().debugMode = g_bTerminalDebug;
  if (g_bBackgroundMode) {
    RunBackgroundMode();
    return false;
  }
  return RunInteractiveMode();
}

// The time tasks run modally and the program ends with them. They run in
// the service account's name, never with the rights of whoever used this
// workstation last; no message box waits for a user.
void CQuorvalisApp::RunBackgroundMode()
{
  SetUnattended(true);
  m_pMainFrame->StartListener();
  g_bServiceAccount = true;
  g_nUserGroup = 1;
  g_strCurrentUser = CServiceAccount::Load().Name();
  m_pMainFrame->m_bCloseAfterTimeTasks = true;
  ShellRegistry().Call(QStringLiteral("CTimeTaskDlg::PrepareAutoStart"));
  m_pMainFrame->RunCommand(32838);
}

void CQuorvalisApp::OpenReportDocument(CReportRequest* request)
{
  if (m_pMainFrame)
    ::OpenReportDocument(m_pMainFrame->MdiArea(), request);
}

bool CQuorvalisApp::RunInteractiveMode()
{
  m_pMainFrame->StartListener();
  CLoginDlg login;
  if (login.DoModal() != IDOK)
    return false;
  g_nLanguage = login.m_nLanguage;
  g_nUserGroup = login.m_nGroup;
  g_bServiceAccount = login.m_bServiceAccount;
  if (!login.m_bServiceAccount)
    g_strCurrentUser = login.m_strRecNum;
  m_pMainFrame->SetUser(FrameUser{login.m_nGroup, login.m_nLanguage, login.m_strUserName, login.m_strPersId});
  m_pMainFrame->RefillPersonList();
  m_pMainFrame->ApplyMenuRights();
  m_pMainFrame->OnMonthOverview();
  m_pMainFrame->NotifyPersonChanged();
  return true;
}
