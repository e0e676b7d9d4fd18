#include "common/data/DatabasePreparation.h"
#include "common/data/DatabaseStartup.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Signals.h"
#include "platform/ViewerPrompts.h"
#include "platform/WidgetPrompts.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
  QApplication app(argc, argv);
  KeepCNumericLocale();
  InstallWidgetPrompts();
  InstallViewerPrompts();
  QuitOnTerminationSignals();
  SetApplicationTitle(QStringLiteral("Quorvalis"));

  CStartupDatabase database;
  QString error;
  if (!database.Open(&error)) {
    ShowMessage(error, MB_ICONSTOP);
    return 1;
  }
  PrepareDatabase();

  QMainWindow window;
  window.setWindowTitle(ApplicationTitle());
  window.showMaximized();
  return app.exec();
}
