#include "personnel/DstAdjust.h"

#include "common/data/Database.h"
#include "common/data/TableCatalog.h"
#include "common/format/DateUtil.h"

#include <mutex>

int AdjustDaylightSaving(const DstPeriod& period)
{
  // The first day names the table: only a real date may do that.
  if (!IsRealDate(period.first))
    return 0;
  const QString table = MonthTableName(QStringLiteral("bk"), period.first);
  if (!theDatabase.DescribeTable(table))
    return 0;
  const QString sql = QStringLiteral("UPDATE %1 SET `Time` = `Time` + ? WHERE `Date` >= ? AND `Date` <= ?"
                                     " AND NOT (`Date` = ? AND `Time` < ?) AND NOT (`Date` = ? AND `Time` > ?)")
                          .arg(table);
  const SqlParams params{period.forward ? 60 : -60, period.first, period.last, period.first, period.firstTime,
                         period.last, period.lastTime};
  // The count belongs to this statement: nobody may run one between.
  const std::lock_guard lock(theDatabase.Lock());
  Snapshot changed;
  if (!theDatabase.Execute(sql, params) || !theDatabase.Query(QStringLiteral("SELECT ROW_COUNT()"), changed)
      || changed.rows.empty() || !changed.rows.front().front())
    return -1;
  return changed.rows.front().front()->toInt();
}
