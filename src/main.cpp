#include "platform/Folders.h"
#include "platform/Signals.h"
#include "shell/CalcWorkers.h"
#include "app/QuorvalisApp.h"
#include "shell/RunModes.h"

#include <QApplication>

int main(int argc, char* argv[])
{
  if (IsCalcWorker(argc, argv)) {
    QCoreApplication worker(argc, argv);
    KeepCNumericLocale();
    QuitOnTerminationSignals();
    return RunCalcWorker();
  }
  UseOffscreenWhenHeadless(argc, argv);
  QApplication app(argc, argv);
  KeepCNumericLocale();
  QuitOnTerminationSignals();
  SetCalcWorkerProgram(QCoreApplication::applicationFilePath());
  CQuorvalisApp quorvalis;
  // A termination signal during the start-up ended its loops; the main loop
  // would forget that it came.
  if (!quorvalis.InitInstance(app.arguments()) || StopRequested())
    return quorvalis.ExitCode();
  return app.exec();
}
