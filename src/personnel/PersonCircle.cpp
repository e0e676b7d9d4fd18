/*
 * Limits which persons a user can list, step through and find. ReadPersonCircle turns the Limit of
 * the rights group into an optional list of file numbers, where no list means every person and an
 * empty list means nobody. The queries put that list into their WHERE through CircleCondition,
 * while Contains tests one file number against it without the database. Bound values must be
 * appended in the order their question marks stand in the finished statement.
 */
#include "personnel/PersonCircle.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/GroupMembers.h"
#include "common/format/TextUtil.h"

#include <algorithm>

namespace {
// The circle as a condition on PersStam, its values bound.
QString CircleCondition(const PersonCircle& circle, SqlParams& params)
{
  if (!circle.members)
    return QStringLiteral("1=1");
  // IN with nothing between its brackets is no valid SQL, so an empty circle becomes a condition
  // that is never true.
  if (circle.members->empty())
    return QStringLiteral("1=0");
  QStringList marks;
  for (int member : *circle.members) {
    marks << QStringLiteral("?");
    params << member;
  }
  return QStringLiteral("filenr IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Reads the columns by position, so the callers must select rec_num, filenr and name in this
// order; a NULL file number or name becomes an empty text.
std::vector<PersonListEntry> Entries(const Snapshot& rows)
{
  std::vector<PersonListEntry> entries;
  entries.reserve(rows.rows.size());
  for (const auto& row : rows.rows)
    entries.push_back({LeadingInt(row[0].value_or(QString())), row[1].value_or(QString()), row[2].value_or(QString())});
  return entries;
}
} // namespace

bool PersonCircle::Contains(const QString& fileNr) const
{
  return !members || std::find(members->begin(), members->end(), LeadingInt(fileNr)) != members->end();
}

PersonCircle ReadPersonCircle(int userGroup, const QString& ownFileNr)
{
  PersonCircle circle;
  CDbTable groups;
  if (!groups.Open(QStringLiteral("Passgrp")) || !groups.SeekInt(userGroup))
    return circle;
  switch (LeadingInt(groups.GetField(QStringLiteral("Limit")))) {
  case 1: {
    // The list exists before it is filled, so a group without members gives a circle of nobody and
    // not of every person.
    circle.members.emplace();
    for (const QString& member : ReadGroupMembers(LeadingInt(groups.GetField(QStringLiteral("Department")))))
      circle.members->push_back(member.toInt());
    break;
  }
  case 2:
    circle.members = std::vector<int>{LeadingInt(ownFileNr)};
    break;
  default:
    break;
  }
  return circle;
}

std::vector<PersonListEntry> ListCirclePersons(const PersonCircle& circle)
{
  SqlParams params;
  const QString condition = CircleCondition(circle, params);
  Snapshot rows;
  theDatabase.Query(QStringLiteral("SELECT rec_num, filenr, name FROM PersStam WHERE ") + condition
                      + QStringLiteral(" ORDER BY name, rec_num"),
                    params, rows);
  return Entries(rows);
}

int NeighbourPerson(const PersonCircle& circle, const QString& fileNr, bool next)
{
  // The file number goes first because its mark stands before those of the circle. It need not
  // belong to a person: with 3, 7 and 9 in the circle, stepping on from 5 finds 7 and stepping
  // back finds 3.
  SqlParams params{LeadingInt(fileNr)};
  const QString condition = CircleCondition(circle, params);
  Snapshot rows;
  const QString sql = next ? QStringLiteral("SELECT rec_num FROM PersStam WHERE filenr>? AND %1 ORDER BY filenr, rec_num LIMIT 1")
                           : QStringLiteral("SELECT rec_num FROM PersStam WHERE filenr<? AND %1 ORDER BY filenr DESC, rec_num LIMIT 1");
  if (!theDatabase.Query(sql.arg(condition), params, rows) || rows.rows.empty())
    return -1;
  return LeadingInt(rows.rows[0][0].value_or(QString()));
}

std::vector<PersonListEntry> SearchPersons(const PersonCircle& circle, const PersonSearch& search)
{
  SqlParams params;
  QStringList conditions{CircleCondition(circle, params)};
  // The server's collation compares without regard to case.
  if (!search.name.isEmpty()) {
    conditions << QStringLiteral("LOCATE(?, name)>0");
    params << search.name;
  }
  const std::pair<const char*, const QString*> numbers[] = {
    {"cardnr", &search.cardNr}, {"accesscard", &search.accessCard}, {"cardnr3", &search.cardNr3}, {"persnr", &search.persNr}};
  for (const auto& [column, value] : numbers)
    if (!value->isEmpty()) {
      conditions << QString::fromLatin1(column) + QStringLiteral("=?");
      params << *value;
    }
  Snapshot rows;
  theDatabase.Query(QStringLiteral("SELECT rec_num, filenr, name FROM PersStam WHERE ")
                      + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY name, rec_num"),
                    params, rows);
  return Entries(rows);
}
