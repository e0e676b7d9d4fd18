// Recalculates one person in a process of its own, as a second workstation
// or the terminal service would.
//   qv_calc_child CONNECTION TODAY FROM TO PERSON
// Exits with 0 when the run was stored.
#include "calc/TimeCalc.h"
#include "common/data/Database.h"
#include "common/data/Globals.h"
#include "common/format/DateUtil.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDateTime>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  KeepCNumericLocale();
  const QStringList args = app.arguments();
  if (args.size() != 6)
    return 2;
  if (!theDatabase.Open(args[1]))
    return 3;
  const QDateTime now(StoredToQDate(args[2]), QTime(18, 0));
  SetClockOverride([now] { return now; });
  g_nCalcLockMode = 2; // no locked period
  CTimeCalc calc;
  return calc.Calc(args[3], args[4], args[5]) == 1 ? 0 : 1;
}
