#include "common/data/CalcQueue.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

bool EnsureCalcQueue()
{
  CDbTable queue;
  return OpenOrCreateTable(queue, QStringLiteral("CalcTA"));
}

bool EnterCalcQueue(const QString& person, const QString& date, const QString& to)
{
  const QVariant last = to.isEmpty() ? QVariant() : QVariant(to);
  return theDatabase.Execute(QStringLiteral("INSERT INTO calcta (persid, `date`, todate) SELECT ?, ?, ? FROM DUAL "
                                            "WHERE NOT EXISTS (SELECT 1 FROM calcta WHERE persid = ? AND `date` = ? "
                                            "AND todate <=> ?)"),
                             {person, date, last, person, date, last});
}

std::vector<CQueuedCalc> ReadCalcQueue()
{
  Snapshot rows;
  std::vector<CQueuedCalc> queue;
  if (!theDatabase.Query(QStringLiteral("SELECT rec_num, persid, `date`, todate FROM calcta ORDER BY rec_num"), rows))
    return queue;
  const auto text = [](const std::optional<QString>& value) { return value ? value->trimmed() : QString(); };
  for (const auto& row : rows.rows)
    queue.push_back({text(row[0]).toInt(), text(row[1]), text(row[2]), text(row[3])});
  return queue;
}

bool DropFromCalcQueue(const std::vector<int>& recNos)
{
  for (const int recNo : recNos) {
    if (!theDatabase.Execute(QStringLiteral("DELETE FROM calcta WHERE rec_num = ?"), {recNo}))
      return false;
  }
  return true;
}

bool CalcEndsQueueRow(int result) { return result == 1 || result == -1 || result == -3 || result == -5; }
