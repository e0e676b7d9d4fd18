#pragma once
// What the terminal functions use of the application shell: the run flags
// set from the command line, the data folder, the access rights, the view
// refresh, the calculation-queue worker and the project-time program. The shell binds them at start-up;
// tests set them directly and reset them with TermShell() = {}.

#include <QString>
#include <functional>

struct CTermShell {
  bool backgroundMode = false; // any of "/COMMCLIENT", "/TIMETASK", "/TTSERVICE"
  bool commClient = false;     // "/COMMCLIENT"
  bool serviceMode = false;    // "/TTSERVICE"
  bool debugMode = false;      // "/DEBUG"

  // The folder that holds "db/". Empty: the platform's DataFilesFolder().
  std::function<QString()> dataFolder;
  // The access digit of the logged-in user for a menu-point key. Empty:
  // GetAccessRight of the data layer.
  std::function<int(const QString& key)> accessRight;
  std::function<void()> refreshViews;
  std::function<void()> processCalcQueue;
  std::function<void()> startProjectTimeProgram;
};

CTermShell& TermShell();

QString TermDataFolder();
int TermAccessRight(const QString& key);
void TermRefreshViews();
void TermProcessCalcQueue();
void TermStartProjectTimeProgram();
