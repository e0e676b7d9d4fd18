#include "platform/Folders.h"
#include "platform/Signals.h"
#include "shell/QuorvalisApp.h"
#include "shell/RunModes.h"

#include <QApplication>

int main(int argc, char* argv[])
{
  UseOffscreenWhenHeadless(argc, argv);
  QApplication app(argc, argv);
  KeepCNumericLocale();
  QuitOnTerminationSignals();
  CQuorvalisApp quorvalis;
  // A termination signal during the start-up ended its loops; the main loop
  // would forget that it came.
  if (!quorvalis.InitInstance(app.arguments()) || StopRequested())
    return quorvalis.ExitCode();
  return app.exec();
}
