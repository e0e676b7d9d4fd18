/*
 * Turns rows of the timetask table into CTimeTask values and back, and packs a task's terminal
 * codes into two text columns. Every load ends in QueryTasks, which reads the row by column name,
 * while both writes take their column list from RowValues. A save first makes sure that the table
 * exists, then locks the rows of the number, chooses between update and insert, and writes, all of
 * it after the table check inside one transaction. Values reach the SQL as bound parameters; only
 * column names fixed in the code are joined into the text.
 */
#include "drivers/TimeTaskStore.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"

#include <algorithm>

namespace {
// Room for 60 / 3 = 20 groups of kGroupWidth characters.
constexpr int kTerminalsWidth = 60;
constexpr int kGroupWidth = 3;

// The columns the catalog entry lacks; a new table gets them at once.
const QString kLaterColumns = QStringLiteral(
  "ALTER TABLE `timetask` ADD `filename` VARCHAR(20) NOT NULL, ADD `fromdate` VARCHAR(8) NOT NULL, "
  "ADD `todate` VARCHAR(8) NOT NULL, ADD `statistic` VARCHAR(30) NOT NULL, ADD `sgroup` VARCHAR(3) NOT NULL, "
  "ADD `terminals2` TEXT");

// A missing column and a NULL both come back as an empty text, so a numeric field read through
// this becomes 0 instead of failing the load.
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
  // Read without Text(), whose trimming would shift the groups: "  1 12" would become "1 12" and
  // be cut into "1 1" and "2" instead of 1 and 12.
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

// A failed query and a query without rows both give an empty list; the callers cannot tell them
// apart.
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

// The columns and values of a whole row, in the order they are written.
std::pair<QStringList, SqlParams> RowValues(const CTimeTask& task)
{
  // Both lists must keep the same order and length, because the placeholders are matched by
  // position. rec_num is left out: an insert lets the database assign it, and UpdateTask adds it
  // for its WHERE. A new column needs an entry in both lists here and a line in TaskOfRow.
  return {{"code", "name", "terminals", "terminals2", "dest", "filename", "fromdate", "todate", "statistic", "sgroup",
           "dow", "fct", "time", "timeto", "intervall"},
          {task.code, task.name, task.terminals, task.terminals2, task.dest, task.filename, task.fromdate, task.todate,
           task.statistic, task.sgroup, task.dow, task.fct, task.time, task.timeTo, task.interval}};
}

QString Quoted(const QString& column) { return QLatin1Char('`') + column + QLatin1Char('`'); }

bool UpdateTask(const CTimeTask& task, CDatabase& database, DbError* error)
{
  auto [columns, params] = RowValues(task);
  QStringList assignments;
  for (const QString& column : columns)
    assignments.append(Quoted(column) + QStringLiteral(" = ?"));
  // Must come after the row's values, since the placeholder of the WHERE clause is the last one in
  // the statement.
  params.append(task.recNo);
  return database.Execute(QStringLiteral("UPDATE timetask SET ") + assignments.join(QStringLiteral(", "))
                            + QStringLiteral(" WHERE rec_num = ?"),
                          params, error);
}

// The new row's number; -1 when it was not stored.
int AppendTask(const CTimeTask& task, CDatabase& database, DbError* error)
{
  const auto [columns, params] = RowValues(task);
  QStringList names;
  for (const QString& column : columns)
    names.append(Quoted(column));
  Snapshot id;
  // LAST_INSERT_ID() belongs to the connection, so it has to be asked on the same database object
  // right after the insert; inserts by other clients do not change it.
  if (!database.Execute(QStringLiteral("INSERT INTO timetask (") + names.join(QStringLiteral(", "))
                          + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(u',')
                          + QLatin1Char(')'),
                        params, error)
      || !database.Query(QStringLiteral("SELECT LAST_INSERT_ID()"), id, error) || id.rows.empty())
    return -1;
  return id.rows[0][0].value_or(QStringLiteral("-1")).toInt();
}

// The rows that hold the number, locked against a second writer of it.
std::vector<int> LockRowsOfCode(int code, CDatabase& database, bool* ok)
{
  // The row locks last until the transaction ends, so this only protects the number when called
  // inside one. An empty list means a free number only if *ok is true.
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
  // With dow "1111100" a Friday (position 4) finds '1' and runs, a Saturday (position 5) finds '0'
  // and does not. The shorter "11111" gives the same result, as position 5 lies past its end.
  return position < dow.size() && dow.at(position) == QLatin1Char('1');
}

std::vector<int> CTimeTask::TerminalCodes(bool useList2) const
{
  std::vector<int> codes;
  const auto take = [&codes](QStringView text) {
    // The trim is needed for the "%3d" groups, which carry leading blanks.
    if (const int code = LeadingInt(text.trimmed()); code != 0)
      codes.push_back(code);
  };
  if (useList2) {
    // "5#12#" splits into "5", "12" and an empty rest, and the loop takes the first two. A text
    // without any '#' is a single piece and therefore yields no code.
    const QStringList entries = terminals2.split(QLatin1Char('#'));
    for (qsizetype i = 0; i + 1 < entries.size(); ++i) // the text after the last '#' is no entry
      take(entries.at(i));
  } else {
    // "  5 12" is cut at 0 and 3 and gives 5 and 12; a shorter last group is taken as far as it
    // goes.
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
    // Whole groups are added or left out, so the text never ends in half a code. With 21 codes of
    // up to three digits, the twentieth fills the 60 characters and the last one is found in
    // terminals2 only.
    if (terminals.size() + group.size() <= kTerminalsWidth)
      terminals += group;
    terminals2 += QString::asprintf("%d#", code);
  }
}

bool EnsureTimeTaskTable(CDatabase& database)
{
  CDbTable table(&database);
  // A table that opens is used as it is. The ALTER below runs only on the path that creates the
  // table, because adding columns that already exist would fail.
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
  // Should several rows hold the number, the one with the lowest rec_num is returned.
  auto tasks = QueryTasks(QStringLiteral("SELECT * FROM timetask WHERE code = ? ORDER BY rec_num"), {code}, database);
  if (tasks.empty())
    return std::nullopt;
  return tasks.front();
}

int SaveTimeTask(CTimeTask& task, QString* error, CDatabase& database)
{
  // Done before the transaction starts, because in MySQL creating or altering a table commits
  // whatever transaction is open.
  if (!EnsureTimeTaskTable(database)) {
    *error = QStringLiteral("Die Tabelle der Zeitaufträge kann nicht angelegt werden.");
    return TASK_REFUSED;
  }
  int result = TASK_REFUSED;
  // The new number is collected here and not in the task, so that the caller's object stays
  // unchanged when the unit fails, and each repeated run still compares with the original recNo.
  int recNo = task.recNo;
  bool taken = false;
  DbError failure;
  // A second writer of the same number waits here, or loses a deadlock and
  // runs the unit again: it then finds the number taken.
  const bool stored = RunInTransaction(
    [&] {
      bool ok = false;
      const std::vector<int> holders = LockRowsOfCode(task.code, database, &ok);
      // The task's own row is no conflict: with recNo 7 the holders {7} let the save go on, while
      // {9} or {7, 9} refuse it. A task not stored yet has recNo -1, so any holder refuses it. The
      // flag is set anew on each run of the unit.
      taken = ok && std::any_of(holders.begin(), holders.end(), [&task](int holder) { return holder != task.recNo; });
      if (!ok || taken)
        return false;
      Snapshot own;
      // A shown task whose row went meanwhile is stored again.
      if (task.recNo > 0 && database.Query(QStringLiteral("SELECT rec_num FROM timetask WHERE rec_num = ?"),
                                           {task.recNo}, own, &failure)
          && !own.rows.empty()) {
        result = TASK_UPDATED;
        return UpdateTask(task, database, &failure);
      }
      result = TASK_APPENDED;
      recNo = AppendTask(task, database, &failure);
      return recNo > 0;
    },
    database);
  // Asked before stored, since a taken number also makes the unit return false, but without a
  // database message to show.
  if (taken) {
    *error = QStringLiteral("Die Auftragsnummer %1 ist bereits vergeben.").arg(task.code, 2, 10, QLatin1Char('0'));
    return TASK_REFUSED;
  }
  if (!stored) {
    *error = QStringLiteral("Der Zeitauftrag konnte nicht gespeichert werden.\n%1").arg(failure.message);
    return TASK_REFUSED;
  }
  // From now on the object counts as stored, so saving it again updates this row instead of
  // appending a second one.
  task.recNo = recNo;
  return result;
}

bool DeleteTimeTask(int code, CDatabase& database)
{
  // Goes by the number and not by rec_num, so every row that holds it is removed.
  return database.Execute(QStringLiteral("DELETE FROM timetask WHERE code = ?"), {code});
}
