/*
 * Keeps the absence periods of persons and recalculates the days they touch. Inserting, deleting
 * and changing a row go through RunInTransaction with a callback that returns false as soon as a
 * step fails, so a half-done change is not committed. PrepareTables has to run first: until it has
 * found ChangeLog usable, m_bJournal is false and inserts and deletes write no journal row.
 * Storing a row does not recalculate anything; the free functions at the end do that as a separate
 * step.
 */
#include "bookings/AbsenceStore.h"

#include "calc/CalcProgress.h"
#include "calc/RowValues.h"
#include "calc/TimeCalc.h"
#include "common/data/CalcQueue.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "personnel/ChangeLog.h"
#include "platform/MessageBox.h"
#include "shell/DayBookingEdit.h"

#include <QStringList>

namespace {
// The two results of CTimeCalc::Calc that CalcSucceeded accepts.
constexpr int kCalcDone = 1;
constexpr int kCalcAfterToday = -5;

// A NULL or absent column reads as empty text, and toInt() turns that into 0, so the callers below
// need no NULL test of their own.
QString Text(const std::vector<std::optional<QString>>& row, size_t column)
{
  return column < row.size() && row[column] ? row[column]->trimmed() : QString();
}

// Only the outcome counts: the table object ends on return, and later code opens the table again
// for itself.
bool TableReady(const QString& name)
{
  CDbTable table;
  return OpenOrCreateTable(table, name);
}

// The -1 sits where a booking's entry carries its time. The record's minutes are not journalled.
ChangeLogEntry JournalEntry(int type, const AbsenceRecord& record)
{
  return {type, record.persId, record.from, record.to, -1, record.code};
}

// DescribeTable comes first, so a database without Deps yields no code instead of a failing
// SELECT. Of two departments with one name, the one with the lowest rec_num counts.
std::optional<int> DepartmentCode(const QString& name)
{
  Snapshot code;
  if (!theDatabase.DescribeTable(QStringLiteral("Deps"))
      || !theDatabase.Query(QStringLiteral("SELECT code FROM deps WHERE name = ? ORDER BY rec_num LIMIT 1"), {name},
                            code)
      || code.rows.empty())
    return std::nullopt;
  return Text(code.rows.front(), 0).toInt();
}

// A period that begins or ends outside the years is refused whole, told once.
bool RefusePeriod(const QString& from, const QString& to)
{
  return RefuseDateOutsideYears(from) || RefuseDateOutsideYears(to);
}

// A failed run that could not be stored the engine has told the user already.
bool CalcSucceeded(int result) { return result == kCalcDone || result == kCalcAfterToday; }
bool CalcFailedUntold(int result) { return !CalcSucceeded(result) && result != CTimeCalc::kNotStored; }
} // namespace

// Year 2024 with 20230301 and 20230415 gives 20240301 to 20240415. With 20231201 and 20240115 the
// text "1201" is greater than "0115", so the range stays 20240101 to 20241231.
void AbsenceListRange(int year, const QString& periodFrom, const QString& periodTo, QString& first, QString& last)
{
  const QString prefix = QString::number(year).rightJustified(4, u'0');
  first = prefix + QStringLiteral("0101");
  last = prefix + QStringLiteral("1231");
  if (periodFrom.size() == 8 && periodTo.size() == 8 && periodFrom.right(4) <= periodTo.right(4)) {
    first = prefix + periodFrom.right(4);
    last = prefix + periodTo.right(4);
  }
}

// An unknown department and a failed query both give an empty list; a caller cannot tell them
// apart from a department without persons.
std::vector<PersonEntry> DepartmentPersons(const QString& department)
{
  std::vector<PersonEntry> persons;
  const std::optional<int> code = DepartmentCode(department);
  Snapshot result;
  if (!code
      || !theDatabase.Query(QStringLiteral("SELECT filenr, name FROM persstam WHERE dptmt = ? ORDER BY name, rec_num"),
                            {*code}, result))
    return persons;
  for (const auto& row : result.rows)
    persons.push_back({Text(row, 0), Text(row, 1)});
  return persons;
}

bool CAbsenceStore::PrepareTables()
{
  // A missing ChangeLog only switches journalling off, while the other two tables decide the
  // result. All three are made here because creating a table inside a transaction would commit
  // what was written so far.
  m_bJournal = TableReady(QStringLiteral("ChangeLog"));
  return TableReady(QStringLiteral("Absent")) && TableReady(QStringLiteral("CalcLock"));
}

bool CAbsenceStore::List(const AbsenceListFilter& filter, std::vector<AbsenceListRow>& rows) const
{
  rows.clear();
  if (!theDatabase.DescribeTable(QStringLiteral("Absent")))
    return false;
  // The inner joins leave out absences whose person or function code no longer exists. Conditions
  // are appended to this text one by one, and each value must join params at the same moment,
  // since the placeholders are filled by position.
  QString sql = QStringLiteral(
      "SELECT a.rec_num, a.persid, p.name, m.name, a.fromdate, a.todate, a.`time`, a.abscode"
      " FROM absent a INNER JOIN persstam p ON p.filenr = a.persid INNER JOIN mcdef m ON m.code = a.abscode"
      " WHERE a.fromdate <= ? AND a.todate >= ?");
  SqlParams params{filter.last, filter.first};
  if (!filter.persId.isEmpty()) {
    sql += QStringLiteral(" AND p.filenr = ?");
    params << filter.persId;
  }
  if (!filter.department.isEmpty()) {
    // A department without a Deps row compares its text, never a number
    // the text would convert to.
    if (const std::optional<int> code = DepartmentCode(filter.department)) {
      sql += QStringLiteral(" AND p.dptmt = ?");
      params << *code;
    } else {
      sql += QStringLiteral(" AND CAST(p.dptmt AS CHAR) = ?");
      params << filter.department;
    }
  }
  if (!filter.reason.isEmpty()) {
    sql += QStringLiteral(" AND m.name = ?");
    params << filter.reason;
  }
  sql += QStringLiteral(" ORDER BY p.name, a.fromdate, a.rec_num");
  Snapshot result;
  if (!theDatabase.Query(sql, params, result))
    return false;
  rows.reserve(result.rows.size());
  // The column numbers follow the SELECT list and the braces follow the member order of
  // AbsenceListRow; a new column has to be added in all three places.
  for (const auto& row : result.rows)
    rows.push_back({Text(row, 0).toInt(), Text(row, 1), Text(row, 2), Text(row, 3), Text(row, 4), Text(row, 5),
                    Text(row, 6).toInt(), Text(row, 7).toInt()});
  return true;
}

// The new end is bound against fromdate and the new start against todate. A stored 20240310 to
// 20240312 overlaps a new 20240312 to 20240314, because both hold the 12th; a new period from
// 20240313 on does not.
bool CAbsenceStore::Overlaps(const QString& persId, const QString& from, const QString& to) const
{
  Snapshot result;
  return theDatabase.DescribeTable(QStringLiteral("Absent"))
         && theDatabase.Query(QStringLiteral("SELECT 1 FROM absent WHERE persid = ? AND fromdate <= ? AND todate >= ? "
                                             "LIMIT 1"),
                              {persId, to, from}, result)
         && !result.rows.empty();
}

bool CAbsenceStore::Insert(const AbsenceRecord& record)
{
  // Neither the person's lock nor the overlap test is used here, so the row may lie beside
  // another. The dates are tested before the transaction starts, so none is open while the refusal
  // is shown.
  return !RefusePeriod(record.from, record.to) && RunInTransaction(Refusal::Journalled, [&] { return AppendRow(record); });
}

AbsenceInsert CAbsenceStore::InsertIfFree(const AbsenceRecord& record)
{
  if (RefusePeriod(record.from, record.to))
    return AbsenceInsert::NotStored;
  // Set inside the callback and read after it, because a false from RunInTransaction does not tell
  // an overlap from an error. A repeated run assigns it afresh.
  bool overlaps = false;
  // The person's lock makes a second workstation's entry wait, or on another
  // node of a cluster lose at the commit and run again; its overlap test
  // reads after the lock, so it sees the row this one stored.
  const bool stored = RunInTransaction(Refusal::Journalled, [&] {
    if (!CTimeCalc::LockPerson(record.persId))
      return false;
    overlaps = Overlaps(record.persId, record.from, record.to);
    return !overlaps && AppendRow(record);
  });
  return stored ? AbsenceInsert::Stored : overlaps ? AbsenceInsert::Overlaps : AbsenceInsert::NotStored;
}

AbsenceInsert CAbsenceStore::InsertAskingOnOverlap(const AbsenceRecord& record)
{
  // The transaction of InsertIfFree is over before the question appears, so none stays open while
  // the user decides. A yes goes through Insert, which does not test for an overlap again.
  const AbsenceInsert result = InsertIfFree(record);
  if (result != AbsenceInsert::Overlaps)
    return result;
  if (ShowMessage(QStringLiteral("Für diesen Zeitraum liegt bereits eine Abwesenheit vor.\n"
                                 "Soll die Eingabe dennoch übernommen werden?"),
                  MB_YESNO | MB_ICONQUESTION, QStringLiteral("Achtung"))
      != IDYES)
    return AbsenceInsert::Overlaps;
  return Insert(record) ? AbsenceInsert::Stored : AbsenceInsert::NotStored;
}

// Needs an open transaction, which Insert and InsertIfFree provide. When the change-log row fails,
// the false result keeps the absence row from being committed without it.
bool CAbsenceStore::AppendRow(const AbsenceRecord& record)
{
  CDbTable absent;
  return absent.Open(QStringLiteral("Absent"))
         && absent.AppendRow({{QStringLiteral("PersId"), record.persId},
                              {QStringLiteral("AbsCode"), record.code},
                              {QStringLiteral("From"), record.from},
                              {QStringLiteral("To"), record.to},
                              {QStringLiteral("Time"), record.time}})
         && (!m_bJournal || WriteChangeLog(JournalEntry(CHANGE_ABSENCE_ADDED, record)));
}

bool CAbsenceStore::Read(int recNum, AbsenceRecord& record) const { return ReadRow(recNum, record, false); }

// The lock of FOR UPDATE lasts until the transaction ends, so forUpdate makes sense only inside
// one: Delete and UpdatePeriod pass true, Read passes false. When no row is found, record keeps
// its old content.
bool CAbsenceStore::ReadRow(int recNum, AbsenceRecord& record, bool forUpdate) const
{
  Snapshot result;
  const QString sql = QStringLiteral("SELECT persid, abscode, fromdate, todate, `time` FROM absent WHERE rec_num = ?");
  if (!theDatabase.Query(forUpdate ? sql + QStringLiteral(" FOR UPDATE") : sql, {recNum}, result)
      || result.rows.empty())
    return false;
  const auto& row = result.rows.front();
  record = {Text(row, 0), Text(row, 1).toInt(), Text(row, 2), Text(row, 3), Text(row, 4).toInt()};
  return true;
}

bool CAbsenceStore::Delete(int recNum, AbsenceRecord* deleted)
{
  // Filled under the row lock, so the journal row describes exactly what the DELETE removes.
  AbsenceRecord record;
  const bool done = RunInTransaction(Refusal::Journalled, [&] {
    CDbTable absent;
    // The row stays locked until the commit: another workstation's delete
    // of it waits, and then finds nothing to journal.
    return ReadRow(recNum, record, true) && absent.ExecuteSql(QStringLiteral("DELETE FROM absent WHERE rec_num = ?"), {recNum})
           && (!m_bJournal || WriteChangeLog(JournalEntry(CHANGE_ABSENCE_DELETED, record)));
  });
  // Copied out only after the commit; on failure the caller's record is left untouched.
  if (done && deleted)
    *deleted = record;
  return done;
}

bool CAbsenceStore::UpdatePeriod(int recNum, const AbsenceRecord& read, const QString& from, const QString& to,
                                 std::optional<int> code)
{
  // A day the edit changes must lie in the years; one the row holds already
  // stays, so the reason of an older row can still be changed.
  if ((from != read.from && RefuseDateOutsideYears(from)) || (to != read.to && RefuseDateOutsideYears(to)))
    return false;
  return RunInTransaction(Refusal::Journalled, [&] {
    AbsenceRecord stored;
    CDbTable absent;
    // All five fields must match what the window read, so even a change of the minutes alone stops
    // the update. After that match read.code equals the stored code, and writing it back when no
    // new code is given changes nothing.
    return ReadRow(recNum, stored, true) && stored == read
           && absent.ExecuteSql(
               QStringLiteral("UPDATE absent SET fromdate = ?, todate = ?, abscode = ? WHERE rec_num = ?"),
               {from, to, code.value_or(read.code), recNum});
  });
}

std::optional<int> CAbsenceStore::CodeOfReason(const QString& name)
{
  CDbTable codes;
  if (!codes.Open(QStringLiteral("McDef")) || !codes.SetIndex(QStringLiteral("TMcName")) || !codes.Seek(name))
    return std::nullopt;
  return FieldInt(codes, QStringLiteral("Code"));
}

// True also covers a run the engine could not store and has reported itself, so it is no proof
// that the days were recalculated.
bool RecalculateAbsence(const QString& persId, const QString& from, const QString& to)
{
  CTimeCalc calc;
  return !CalcFailedUntold(calc.Calc(from, to, persId));
}

QString RecalculationFailedMessage(const std::vector<QString>& persIds)
{
  if (persIds.empty())
    return QString();
  return QStringLiteral("Die Neuberechnung ist fehlgeschlagen für die Personalnummern: %1")
      .arg(QStringList(persIds.begin(), persIds.end()).join(u", "));
}

std::vector<QString> RecalculateAbsenceGroup(const std::vector<QString>& persIds, const QString& from,
                                             const QString& to, ICalcProgress* progress)
{
  std::vector<QString> failed;
  CTimeCalc calc;
  calc.SetProgress(progress);
  // Shared by both loops, so the second goes on where the first stopped. With five persons and a
  // cancel seen before the third, indexes 0 and 1 are calculated and 2 to 4 are queued.
  size_t next = 0;
  // The cancel is asked for between persons; one whose calculation has begun is finished first.
  // Without a progress object the loop runs to the end.
  for (; next < persIds.size() && !(progress && progress->IsCancelled()); ++next)
    if (CalcFailedUntold(calc.Calc(from, to, persIds[next])))
      failed.push_back(persIds[next]);
  // Persons are left over only after a cancel. One who cannot be queued is returned among the
  // failed.
  if (next < persIds.size() && EnsureCalcQueue())
    for (; next < persIds.size(); ++next)
      if (!EnterCalcQueue(persIds[next], from, to))
        failed.push_back(persIds[next]);
  return failed;
}
