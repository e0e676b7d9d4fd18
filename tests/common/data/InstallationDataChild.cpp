// Writes the installation rows into a database, as one workstation's start
// does; the test runs two at once.
//   qv_installation_data_child CONNECTION
#include "common/data/Database.h"
#include "common/data/InstallationData.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if (argc != 2)
    return 2;
  if (!theDatabase.Open(QString::fromLocal8Bit(argv[1])))
    return 1;
  return WriteInstallationData() ? 0 : 1;
}
