#include "common/data/CalcQueue.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <QSet>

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

namespace {
// The pairs the table lacks (among its rows that match the condition) go in together.
bool EnterMissingDays(const QString& table, const QString& condition, const CalcDays& days)
{
  if (days.empty()) // the table may not even exist then
    return true;
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT persid, `date` FROM ") + table + condition, rows))
    return false;
  QSet<QString> present;
  const auto key = [](const QString& person, const QString& date) { return person.trimmed() + QLatin1Char('/') + date.trimmed(); };
  for (const auto& row : rows.rows)
    present.insert(key(row[0].value_or(QString()), row[1].value_or(QString())));
  std::vector<FieldValues> missing;
  for (const auto& [person, date] : days)
    if (!present.contains(key(person, date))) {
      present.insert(key(person, date));
      missing.push_back({{QStringLiteral("Persid"), person}, {QStringLiteral("Date"), date}});
    }
  CDbTable target;
  return target.Open(table) && target.AppendRows(missing);
}
} // namespace

bool EnterCalcQueue(const CalcDays& days)
{
  return EnterMissingDays(QStringLiteral("calcta"), QStringLiteral(" WHERE todate IS NULL"), days);
}

bool EnterJobDays(const CalcDays& days) { return EnterMissingDays(QStringLiteral("calcbde"), QString(), days); }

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
