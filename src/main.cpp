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
  if (!quorvalis.InitInstance(app.arguments()))
    return quorvalis.ExitCode();
  return app.exec();
}
