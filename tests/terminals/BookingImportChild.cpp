// Imports one booking file in a process of its own, as a second terminal
// service on another machine would.
//   qv_booking_import_child CONNECTION FILE
// Exits with the import's result: 1 stored (or found stored) and renamed, 0 not.
#include "common/data/Database.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "terminals/TermBase.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  KeepCNumericLocale();
  SetUnattended(true);
  const QStringList args = app.arguments();
  if (args.size() != 3)
    return 2;
  if (!theDatabase.Open(args[1]))
    return 3;
  CTermBase term;
  return term.ImportBookingFile(args[2]);
}
