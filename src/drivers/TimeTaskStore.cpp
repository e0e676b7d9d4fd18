#include "drivers/TimeTaskStore.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"

#include <algorithm>

namespace {
constexpr int kTerminalsWidth = 60;
constexpr int kGroupWidth = 3;

// The columns the catalog entry lacks; a new table gets them at once.
const QString kLaterColumns = QStringLiteral(
  "ALTER TABLE `timetask` ADD `filename` VARCHAR(20) NOT NULL, ADD `fromdate` VARCHAR(8) NOT NULL, "
  "ADD `todate` VARCHAR(8) NOT NULL, ADD `statistic` VARCHAR(30) NOT NULL, ADD `sgroup` VARCHAR(3) NOT NULL, "
  "ADD `terminals2` TEXT");

QString Text(const Snapshot& rows, size_t row, const char* column)
{
  const int index = rows.ColumnIndex(QString::fromLatin1(column));
  if (index < 0)
    return {};
  return rows.rows[row][static_cast<size_t>(index)].value_or(QString()).trimmed();
}

CTimeTask TaskOfRow(const Snapshot& rows, size_t row)
{
  CTimeTask task;
  task.recNo = Text(rows, row, "rec_num").toInt();
  task.code = Text(rows, row, "code").toInt();
  task.name = Text(rows, row, "name");
  task.fct = Text(rows, row, "fct").toInt();
  // The groups are right-aligned: their blanks belong to them.
  const int terminals = rows.ColumnIndex(QStringLiteral("terminals"));
  task.terminals = terminals < 0 ? QString() : rows.rows[row][static_cast<size_t>(terminals)].value_or(QString());
  task.terminals2 = Text(rows, row, "terminals2");
  task.time = Text(rows, row, "time").toInt();
  task.timeTo = Text(rows, row, "timeto").toInt();
  task.interval = Text(rows, row, "intervall").toInt();
  task.dest = Text(rows, row, "dest");
  task.dow = Text(rows, row, "dow");
  task.filename = Text(rows, row, "filename");
  task.fromdate = Text(rows, row, "fromdate");
  task.todate = Text(rows, row, "todate");
  task.statistic = Text(rows, row, "statistic");
  task.sgroup = Text(rows, row, "sgroup");
  return task;
}

std::vector<CTimeTask> QueryTasks(const QString& sql, const SqlParams& params, CDatabase& database)
{
  Snapshot rows;
  std::vector<CTimeTask> tasks;
  if (!database.Query(sql, params, rows))
    return tasks;
  for (size_t row = 0; row < rows.rows.size(); ++row)
    tasks.push_back(TaskOfRow(rows, row));
  return tasks;
}

FieldValues RowValues(const CTimeTask& task)
{
  return {
    {QStringLiteral("Code"), task.code},
    {QStringLiteral("Name"), task.name},
    {QStringLiteral("Terminals"), task.terminals},
    {QStringLiteral("terminals2"), task.terminals2},
    {QStringLiteral("Dest"), task.dest},
    {QStringLiteral("filename"), task.filename},
    {QStringLiteral("fromdate"), task.fromdate},
    {QStringLiteral("todate"), task.todate},
    {QStringLiteral("statistic"), task.statistic},
    {QStringLiteral("sgroup"), task.sgroup},
    {QStringLiteral("Dow"), task.dow},
    {QStringLiteral("Fct"), task.fct},
    {QStringLiteral("Time"), task.time},
    {QStringLiteral("TimeTo"), task.timeTo},
    {QStringLiteral("Intervall"), task.interval},
  };
}

// The rows that hold the number, locked against a second writer of it.
std::vector<int> LockRowsOfCode(int code, CDatabase& database, bool* ok)
{
  Snapshot rows;
  std::vector<int> recNos;
  *ok = database.Query(QStringLiteral("SELECT rec_num FROM timetask WHERE code = ? FOR UPDATE"), {code}, rows);
  for (const auto& row : rows.rows)
    recNos.push_back(row[0].value_or(QString()).toInt());
  return recNos;
}
} // namespace

bool IsFileTask(int fct) { return fct == TT_STATISTIC || fct == TT_IMPORT; }

bool CTimeTask::RunsOn(const QDate& day) const
{
  const int position = day.dayOfWeek() - 1; // Monday 0 .. Sunday 6
  return position < dow.size() && dow.at(position) == QLatin1Char('1');
}

std::vector<int> CTimeTask::TerminalCodes(bool useList2) const
{
  std::vector<int> codes;
  const auto take = [&codes](QStringView text) {
    if (const int code = LeadingInt(text.trimmed()); code != 0)
      codes.push_back(code);
  };
  if (useList2) {
    const QStringList entries = terminals2.split(QLatin1Char('#'));
    for (qsizetype i = 0; i + 1 < entries.size(); ++i) // the text after the last '#' is no entry
      take(entries.at(i));
  } else {
    for (qsizetype i = 0; i < terminals.size(); i += kGroupWidth)
      take(QStringView(terminals).mid(i, kGroupWidth));
  }
  return codes;
}

void CTimeTask::SetTerminalCodes(const std::vector<int>& codes)
{
  terminals.clear();
  terminals2.clear();
  for (int code : codes) {
    const QString group = QString::asprintf("%3d", code);
    if (terminals.size() + group.size() <= kTerminalsWidth)
      terminals += group;
    terminals2 += QString::asprintf("%d#", code);
  }
}

bool EnsureTimeTaskTable(CDatabase& database)
{
  CDbTable table(&database);
  if (table.Open(QStringLiteral("TimeTask")))
    return true;
  return OpenOrCreateTable(table, QStringLiteral("TimeTask")) && database.Execute(kLaterColumns);
}

std::vector<CTimeTask> LoadTimeTasks(CDatabase& database)
{
  return QueryTasks(QStringLiteral("SELECT * FROM timetask ORDER BY code, rec_num"), {}, database);
}

std::optional<CTimeTask> LoadTimeTask(int code, CDatabase& database)
{
  auto tasks = QueryTasks(QStringLiteral("SELECT * FROM timetask WHERE code = ? ORDER BY rec_num"), {code}, database);
  if (tasks.empty())
    return std::nullopt;
  return tasks.front();
}

int SaveTimeTask(CTimeTask& task, QString* error, CDatabase& database)
{
  if (!EnsureTimeTaskTable(database)) {
    *error = QStringLiteral("Die Tabelle der Zeitaufträge kann nicht angelegt werden.");
    return TASK_REFUSED;
  }
  int result = TASK_REFUSED;
  bool taken = false;
  CDbTable table(&database);
  table.Open(QStringLiteral("TimeTask"));
  const bool stored = RunInTransaction(
    [&] {
      bool ok = false;
      const std::vector<int> holders = LockRowsOfCode(task.code, database, &ok);
      taken = ok && std::any_of(holders.begin(), holders.end(), [&task](int recNo) { return recNo != task.recNo; });
      if (!ok || taken)
        return false;
      // A shown task whose row went meanwhile is stored again.
      if (task.recNo > 0 && table.GoToRecNo(task.recNo) && !table.NotFound()) {
        result = TASK_UPDATED;
        return table.UpdateRow(RowValues(task));
      }
      result = TASK_APPENDED;
      return table.AppendRow(RowValues(task));
    },
    database);
  if (taken) {
    *error = QStringLiteral("Die Auftragsnummer %1 ist bereits vergeben.").arg(task.code, 2, 10, QLatin1Char('0'));
    return TASK_REFUSED;
  }
  if (!stored) {
    *error = QStringLiteral("Der Zeitauftrag konnte nicht gespeichert werden.\n%1").arg(table.LastError().message);
    return TASK_REFUSED;
  }
  if (result == TASK_APPENDED)
    task.recNo = table.GetRecNo();
  return result;
}

bool DeleteTimeTask(int code, CDatabase& database)
{
  return database.Execute(QStringLiteral("DELETE FROM timetask WHERE code = ?"), {code});
}
