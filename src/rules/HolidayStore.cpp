/*
 * Reads and writes the tables behind the holiday editors. Both save functions pass through
 * ReplaceRows, which makes sure the table exists and then runs a DELETE and the INSERTs as one
 * unit; the first write that fails returns false and ends the rest. The reading functions look for
 * the table first and return an empty result when it is missing. Dates of holiday groups are kept
 * in the year 2000, because just their day and month count, while school holidays keep full dates.
 */
#include "rules/HolidayStore.h"

#include "calc/HolidayRows.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"

namespace {
// Day and month of the grid in the year 2000.
QString StoredHolidayDate(const QString& dayMonth) { return DisplayToDate(dayMonth + QStringLiteral("00")); }

// Opens (or creates) the table and runs the writes in one transaction.
template <class Writes>
bool ReplaceRows(const QString& table, DbError* error, Writes writes)
{
  // Opening comes first, so the writes find their table even on the first save. The writes report
  // through the error pointer they captured; this function fills it just for a failed opening.
  CDbTable opened;
  if (!OpenOrCreateTable(opened, table)) {
    if (error)
      *error = opened.LastError();
    return false;
  }
  return RunInTransaction(writes);
}

// From and To, the fields asked for here, are SQL keywords, so statements use the mapped column
// name. GetField below takes the plain name.
QString DateColumn(const char* field) { return CDbTable::MapColumnName(QString::fromLatin1(field)); }

// A stored date of blanks only is no date.
QString StoredDateOrEmpty(const QString& date) { return date.trimmed().isEmpty() ? QString() : date.trimmed(); }
} // namespace

std::vector<MasterListRow> HolidayGroupList()
{
  std::vector<MasterListRow> groups;
  CDbTable table;
  if (!theDatabase.DescribeTable(QStringLiteral("Holiday"))
      || !table.Query(QStringLiteral("SELECT code, sgroup FROM holiday ORDER BY code, rec_num"), true))
    return groups;
  for (bool row = table.First(); row; row = table.Next()) {
    const int code = LeadingInt(table.GetField(QStringLiteral("code")));
    // Comparing with the last group is enough because the rows come sorted by code: codes 1, 1, 2
    // give two groups. Within a code the lowest rec_num comes first and supplies the name. A group
    // exists through its rows alone.
    if (groups.empty() || groups.back().code != code)
      groups.push_back({code, table.GetField(QStringLiteral("sgroup")).trimmed()});
  }
  return groups;
}

int FindBadHolidayDate(const std::vector<HolidayEntry>& entries)
{
  // Entries without a date are passed over, as they will not be stored. "29.02." passes because
  // 2000 is a leap year; "31.04." gives no date and its index is returned.
  for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    if (!entries[i].dayMonth.isEmpty() && StoredHolidayDate(entries[i].dayMonth).isEmpty())
      return i;
  return -1;
}

bool SaveHolidayGroup(int code, const QString& groupName, const std::vector<HolidayEntry>& entries, DbError* error)
{
  return ReplaceRows(QStringLiteral("Holiday"), error, [&] {
    // For a new group this matches no rows, so new and changed groups take the same path.
    if (!theDatabase.Execute(QStringLiteral("DELETE FROM holiday WHERE code=?"), {code}, error))
      return false;
    const QString insert = QStringLiteral("INSERT INTO holiday (`code`, `sgroup`, `name`, `holiday`, `enable`, `type`, "
                                          "`hard`, `halfday`) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
      const HolidayEntry& entry = entries[i];
      if (entry.dayMonth.isEmpty())
        continue;
      // The date "24.12." is completed to "24.12.00" and stored as 20001224; type number 0 is
      // stored as type 1. The mark for standard or own holidays depends on i, the position in the
      // grid, and not on how many rows were written: skipped entries still count.
      const SqlParams values{code,
                             groupName,
                             entry.name,
                             StoredHolidayDate(entry.dayMonth),
                             entry.enabled ? QStringLiteral("T") : QStringLiteral("F"),
                             entry.typeNumber + 1,
                             i < kStandardHolidays ? QStringLiteral("1") : QStringLiteral("2"),
                             QString::number(entry.halfDay)};
      if (!theDatabase.Execute(insert, values, error))
        return false;
    }
    return true;
  });
}

int TimeGroupUsingHolidayGroup(int code)
{
  // Where there is no table of time groups, none can name the holiday group.
  if (!theDatabase.DescribeTable(QStringLiteral("Departm")))
    return 0;
  CDbTable table;
  // Several time groups may name it; the lowest code is enough for the message that refuses the
  // deletion.
  if (!table.Query(QStringLiteral("SELECT code FROM departm WHERE holgroup=%1 ORDER BY code LIMIT 1").arg(code), true)
      || table.NotFound())
    return 0;
  return LeadingInt(table.GetField(QStringLiteral("code")));
}

bool DeleteHolidayGroup(int code, DbError* error)
{
  // A single statement needs no ReplaceRows, and a missing table is not created just to delete
  // from it.
  return theDatabase.Execute(QStringLiteral("DELETE FROM holiday WHERE code=?"), {code}, error);
}

std::vector<SchoolHolidayPeriod> ReadSchoolHolidays()
{
  std::vector<SchoolHolidayPeriod> periods;
  CDbTable table;
  if (!theDatabase.DescribeTable(QStringLiteral("Schoolho"))
      || !table.Query(QStringLiteral("SELECT rec_num, name, %1, %2 FROM schoolho ORDER BY %1, rec_num")
                       .arg(DateColumn("From"), DateColumn("To")),
                   true))
    return periods;
  // The rec_num is kept with each period because DeleteSchoolHoliday finds its row by it.
  for (bool row = table.First(); row; row = table.Next())
    periods.push_back({LeadingInt(table.GetField(QStringLiteral("rec_num"))), table.GetField(QStringLiteral("Name")),
                       StoredDateOrEmpty(table.GetField(QStringLiteral("From"))),
                       StoredDateOrEmpty(table.GetField(QStringLiteral("To")))});
  return periods;
}

bool SaveSchoolHolidays(const std::vector<SchoolHolidayPeriod>& periods, DbError* error)
{
  // An empty list of periods leaves the table empty. The INSERT does not pass on recNo, so numbers
  // read before a save need not fit the rows afterwards; read the periods again before deleting
  // one by number.
  return ReplaceRows(QStringLiteral("Schoolho"), error, [&] {
    if (!theDatabase.Execute(QStringLiteral("DELETE FROM schoolho"), error))
      return false;
    const QString insert = QStringLiteral("INSERT INTO schoolho (`name`, `%1`, `%2`) VALUES (?, ?, ?)")
                               .arg(DateColumn("From"), DateColumn("To"));
    for (const SchoolHolidayPeriod& period : periods)
      if (!theDatabase.Execute(insert, {period.name, period.fromDate, period.toDate}, error))
        return false;
    return true;
  });
}

bool DeleteSchoolHoliday(int recNo, DbError* error)
{
  return theDatabase.Execute(QStringLiteral("DELETE FROM schoolho WHERE rec_num=?"), {recNo}, error);
}
