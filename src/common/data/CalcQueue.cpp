/*
 * Keeps the days waiting for recalculation in calcta, and a second list of days in calcbde. Days
 * go in singly or as a list, where repeats are dropped. ReadCalcQueue folds equal rows into one
 * entry that carries all their record numbers, and DropFromCalcQueue deletes by such numbers, so
 * one calculation can clear every row that asked for it.
 */
#include "common/data/CalcQueue.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

bool EnsureCalcQueue()
{
  CDbTable queue;
  return OpenOrCreateTable(queue, QStringLiteral("CalcTA"));
}

bool EnterCalcQueue(const QString& person, const QString& date, const QString& to)
{
  // Rows are added without a look for equal ones, as ReadCalcQueue merges them. An empty end date
  // is stored as NULL and reads back as empty text.
  return theDatabase.Execute(QStringLiteral("INSERT INTO calcta (persid, `date`, todate) VALUES (?, ?, ?)"),
                             {person, date, to.isEmpty() ? QVariant() : QVariant(to)});
}

namespace {
QString DayKey(const QString& person, const QString& date) { return person.trimmed() + QLatin1Char('/') + date.trimmed(); }

// The rows of the days not in present, each once.
std::vector<FieldValues> NewDays(QSet<QString> present, const CalcDays& days)
{
  // The set is this function's own copy and grows with each day taken, so a day listed twice in
  // days is dropped too.
  std::vector<FieldValues> rows;
  for (const auto& [person, date] : days)
    if (!present.contains(DayKey(person, date))) {
      present.insert(DayKey(person, date));
      rows.push_back({{QStringLiteral("Persid"), person}, {QStringLiteral("Date"), date}});
    }
  return rows;
}

bool AppendDays(const QString& table, const std::vector<FieldValues>& rows)
{
  if (rows.empty()) // the table may not even exist then
    return true;
  CDbTable target;
  return target.Open(table) && target.AppendRows(rows);
}
} // namespace

bool EnterCalcQueue(const CalcDays& days) { return AppendDays(QStringLiteral("calcta"), NewDays({}, days)); }

bool EnterJobDays(const CalcDays& days)
{
  if (days.empty())
    return true;
  Snapshot rows;
  // Without the stored days a repeat could not be told, so a failed read enters nothing.
  if (!theDatabase.Query(QStringLiteral("SELECT persid, `date` FROM calcbde"), rows))
    return false;
  QSet<QString> present;
  for (const auto& row : rows.rows)
    present.insert(DayKey(row[0].value_or(QString()), row[1].value_or(QString())));
  return AppendDays(QStringLiteral("calcbde"), NewDays(present, days));
}

std::vector<CQueuedCalc> ReadCalcQueue()
{
  Snapshot rows;
  std::vector<CQueuedCalc> queue;
  if (!theDatabase.Query(QStringLiteral("SELECT rec_num, persid, `date`, todate FROM calcta ORDER BY rec_num"), rows))
    return queue;
  const auto text = [](const std::optional<QString>& value) { return value ? value->trimmed() : QString(); };
  // Holds positions rather than pointers, since push_back may move the entries. Rows 4, 7 and 9
  // with equal person, date and end date become one entry with recNos 4, 7, 9, placed where row 4
  // stood.
  QHash<QString, size_t> indexOfKey;
  for (const auto& row : rows.rows) {
    const QString key = DayKey(text(row[1]), text(row[2])) + QLatin1Char('/') + text(row[3]);
    if (!indexOfKey.contains(key)) {
      indexOfKey.insert(key, queue.size());
      queue.push_back({{}, text(row[1]), text(row[2]), text(row[3])});
    }
    queue[indexOfKey.value(key)].recNos.push_back(text(row[0]).toInt());
  }
  return queue;
}

bool DropFromCalcQueue(const std::vector<int>& recNos)
{
  // A person queued by many bookings has many rows: a few hundred go in one statement.
  constexpr size_t kChunk = 500;
  // 1200 numbers take three statements, of 500, 500 and 200. A failure stops the loop after
  // earlier chunks have run; an empty list runs nothing and gives true.
  for (size_t first = 0; first < recNos.size(); first += kChunk) {
    QStringList numbers;
    for (size_t i = first; i < std::min(recNos.size(), first + kChunk); ++i)
      numbers << QString::number(recNos[i]);
    if (!theDatabase.Execute(QStringLiteral("DELETE FROM calcta WHERE rec_num IN (%1)").arg(numbers.join(u','))))
      return false;
  }
  return true;
}

bool CalcEndsQueueRow(int result) { return result == 1 || result == -1 || result == -3 || result == -5; }
