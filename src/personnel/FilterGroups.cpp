/*
 * Maintains named lists of persons, each packed into as many rows of one code as its members need.
 * The read functions supply the editor with persons, source entries and existing groups, and treat
 * a missing table or a failed query as an empty list. Storing replaces all rows of a code inside
 * one transaction, after checking for a new group that the code is free. Deleting first asks
 * whether a rights group still refers to the code.
 */
#include "personnel/FilterGroups.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"

namespace {
const QString kTable = QStringLiteral("GroupDef");
constexpr int kMembersPerRow = 20;

// The source tables by their number.
const char* const kSourceTables[kSourceCount] = {"PersStam", "Departm", "Deps", "FltGrp", "CompGrp", "Cost"};

QString Text(const std::optional<QString>& value) { return value.value_or(QString()); }

// A query that fails counts as no rows; a missing table is no error.
Snapshot Rows(const QString& table, const QString& sql, const SqlParams& params = {})
{
  Snapshot rows;
  if (theDatabase.DescribeTable(table))
    theDatabase.Query(sql, params, rows);
  return rows;
}

// The return value says whether the query ran; the answer itself is in taken. FOR UPDATE holds its
// lock only as long as the surrounding transaction, so this belongs inside the one that writes the
// rows.
bool CodeTaken(int code, DbError* error, bool& taken)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT COUNT(*) FROM groupdef WHERE code=? FOR UPDATE"), {code}, rows, error))
    return false;
  taken = !rows.rows.empty() && LeadingInt(Text(rows.rows[0][0])) > 0;
  return true;
}

// Whether a rights group limits its users to the filter group.
bool GroupInUse(int code)
{
  // LIMIT is a reserved word in SQL, so the column's name goes through MapColumnName. Without a
  // Passgrp table there are no rows and the group counts as unused.
  const Snapshot rows = Rows(QStringLiteral("Passgrp"), QStringLiteral("SELECT department FROM passgrp WHERE %1=1")
                                                            .arg(CDbTable::MapColumnName(QStringLiteral("Limit"))));
  for (const auto& row : rows.rows)
    if (LeadingInt(Text(row[0])) == code)
      return true;
  return false;
}
} // namespace

std::vector<GroupCandidate> ReadGroupCandidates()
{
  std::vector<GroupCandidate> persons;
  const Snapshot rows = Rows(QStringLiteral("PersStam"),
                             QStringLiteral("SELECT filenr, name, disabled, time1, dptmt, pass, blz, cost FROM persstam "
                                            "ORDER BY name, rec_num"));
  persons.reserve(rows.rows.size());
  for (const auto& row : rows.rows) {
    GroupCandidate person{Text(row[0]).trimmed(), Text(row[1]), Text(row[2]).contains(QLatin1Char('T')), {}};
    // The column order of the SELECT must follow MemberSource: source 1 reads row[3], time1, and
    // source 5 reads row[7], cost. Reordering either one alone would assign persons to wrong
    // groups.
    for (int source = kSourceTimeGroup; source < kSourceCount; ++source)
      person.codes[source] = LeadingInt(Text(row[2 + source]));
    persons.push_back(std::move(person));
  }
  return persons;
}

std::vector<MasterListRow> ReadSourceEntries(int source)
{
  std::vector<MasterListRow> entries;
  // Persons have no entry table of their own. The bounds also protect the index into
  // kSourceTables, whose names go straight into the SQL text.
  if (source <= kSourcePersons || source >= kSourceCount)
    return entries;
  const QString table = QString::fromLatin1(kSourceTables[source]);
  for (const auto& row : Rows(table, QStringLiteral("SELECT code, name FROM %1 ORDER BY name, rec_num").arg(table)).rows)
    entries.push_back({LeadingInt(Text(row[0])), Text(row[1])});
  return entries;
}

std::vector<MasterListRow> ListFilterGroups()
{
  std::vector<MasterListRow> groups;
  for (const auto& row : Rows(kTable, QStringLiteral("SELECT code, name FROM groupdef ORDER BY code, rec_num")).rows) {
    const int code = LeadingInt(Text(row[0]));
    // Sorting by code puts the rows of a group next to each other, so comparing with the last
    // entry is enough. A group of 45 members has three rows and appears once, under the name in
    // its lowest rec_num.
    if (groups.empty() || groups.back().code != code)
      groups.push_back({code, Text(row[1])});
  }
  return groups;
}

QString FilterGroupShortName(int code)
{
  const Snapshot rows =
      Rows(kTable, QStringLiteral("SELECT shortname FROM groupdef WHERE code=? ORDER BY rec_num LIMIT 1"), {code});
  return rows.rows.empty() ? QString() : Text(rows.rows[0][0]);
}

int NextFilterGroupCode()
{
  const Snapshot rows = Rows(kTable, QStringLiteral("SELECT MAX(code) FROM groupdef"));
  // MAX over an empty table still returns one row, holding null; that reads as 0 and gives code 1,
  // the same as a missing table.
  return rows.rows.empty() ? 1 : LeadingInt(Text(rows.rows[0][0])) + 1;
}

QStringList PackGroupMembers(const QStringList& fileNumbers)
{
  QStringList texts;
  // 45 members give three texts of 180, 180 and 45 characters; an empty list gives none. The file
  // number 1234 becomes five blanks and "1234". The width in "%9d" is only a minimum, so numbers
  // must have at most nine digits for the members to stay in their columns.
  for (qsizetype i = 0; i < fileNumbers.size(); ++i) {
    if (i % kMembersPerRow == 0)
      texts << QString();
    texts.last() += QString::asprintf("%9d", LeadingInt(fileNumbers[i]));
  }
  return texts;
}

GroupStoreOutcome StoreFilterGroup(const FilterGroupHead& group, const QStringList& fileNumbers, bool newGroup)
{
  GroupStoreOutcome outcome;
  CDbTable table;
  // Done before the transaction starts, because creating a table commits an open transaction on
  // MySQL.
  if (!OpenOrCreateTable(table, kTable)) {
    outcome.error = table.LastError();
    return outcome;
  }
  const QStringList texts = PackGroupMembers(fileNumbers);
  bool taken = false;
  const bool stored = RunInTransaction([&] {
    // An existing group skips the check, since its own rows would make the code look taken.
    if (newGroup && (!CodeTaken(group.code, &outcome.error, taken) || taken))
      return false;
    // The number of rows can change with the number of members, so the old rows are removed and
    // written anew, not updated.
    if (!theDatabase.Execute(QStringLiteral("DELETE FROM groupdef WHERE code=?"), {group.code}, &outcome.error))
      return false;
    for (const QString& members : texts)
      if (!theDatabase.Execute(QStringLiteral("INSERT INTO groupdef (`code`, `name`, `shortname`, `members`) "
                                              "VALUES (?, ?, ?, ?)"),
                               {group.code, group.name, group.shortName, members}, &outcome.error))
        return false;
    return true;
  });
  // A taken code and a database error both end the transaction with false; the flag set inside it
  // tells them apart.
  outcome.status = stored ? GroupStoreStatus::Stored : taken ? GroupStoreStatus::CodeTaken : GroupStoreStatus::Failed;
  return outcome;
}

GroupStoreOutcome DeleteFilterGroup(int code)
{
  GroupStoreOutcome outcome;
  if (GroupInUse(code)) {
    outcome.status = GroupStoreStatus::InUse;
    return outcome;
  }
  // A missing table means there is nothing to delete and counts as success.
  const bool deleted = !theDatabase.DescribeTable(kTable)
                       || theDatabase.Execute(QStringLiteral("DELETE FROM groupdef WHERE code=?"), {code}, &outcome.error);
  outcome.status = deleted ? GroupStoreStatus::Stored : GroupStoreStatus::Failed;
  return outcome;
}
