// qvservman: the service manager the time-task dialog starts (see
// SystemdServiceManager.h).
#include "servman/SystemdServiceManager.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  return CSystemdServiceManager().Run(app.arguments().mid(1));
}
