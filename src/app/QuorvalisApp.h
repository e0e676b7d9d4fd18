#pragma once
// The program: start-up in its steps, then one of the run modes. The
// interactive mode logs a user in and keeps the main window until it is
// closed; a background mode ("/COMMCLIENT", "/TIMETASK", "/TTSERVICE") runs
// the time tasks in the service account's name and ends with them.

#include "common/data/DatabaseStartup.h"

#include <QStringList>
#include <memory>

class CMainFrame;
class CReportRequest;

// Registers every subsystem's windows and the engine with the shell, as the
// program does at its start (tests that walk the whole program do the same).
void RegisterProgramWindows();

// Qt's own texts (standard buttons, file and print dialogs) in German, like
// every text of the program, whatever the system's language. Once per
// process; the first step of the start-up.
void InstallQtTranslations();

class CQuorvalisApp {
public:
  CQuorvalisApp();
  ~CQuorvalisApp();

  // Opens the database and starts; false when the program ends now (a
  // failure, a cancelled log-in, or a background mode that finished).
  bool InitInstance(const QStringList& arguments);
  // The start-up once the database is open.
  bool StartWithDatabase(const QStringList& arguments);
  // The process's exit code after InitInstance returned false.
  int ExitCode() const { return m_nExitCode; }

  CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
  // Publishes the request and opens the document its definition names in
  // the main window; the request stays the caller's.
  void OpenReportDocument(CReportRequest* request);

private:
  void RunBackgroundMode();
  bool RunInteractiveMode();

  CStartupDatabase m_database;
  std::unique_ptr<CMainFrame> m_pMainFrame;
  int m_nExitCode = 0;
};
