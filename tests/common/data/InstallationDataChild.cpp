// Writes the installation rows into a database, as one workstation's start
// does; the test runs two at once.
//   qv_installation_data_child CONNECTION
#include "common/data/Database.h"
#include "common/data/InstallationData.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if (argc != 2)
    return 2;
  QString error;
  if (!theDatabase.Open(QString::fromLocal8Bit(argv[1]), &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  if (WriteInstallationData())
    return 0;
  std::fprintf(stderr, "The rows could not be written; see the journal.\n");
  return 1;
}
