/*
 * Builds the list of selectable persons from the scope of a rights group. ScopeQuery reads the
 * group's Limit, updates the caller's PersonScope and returns a query; ListPersons then either
 * runs that query or, for a limited group, takes the members of the filter group instead. The
 * scope carries over between calls, so when the Passgrp row is missing an earlier limit still
 * applies.
 */
#include "shell/PersonList.h"

#include "calc/CalcHelper.h"
#include "common/data/DbTable.h"
#include "common/format/TextUtil.h"

namespace {
// Takes the group's person scope; the query of the persons it may see.
QString ScopeQuery(int group, PersonScope& scope)
{
  // A person without a Disabled value is not disabled.
  QString query = QStringLiteral("SELECT filenr,name from PersStam WHERE (disabled IS NULL OR disabled<>\"T\") ");
  CDbTable groups;
  if (!groups.Open(QStringLiteral("Passgrp")) || !groups.SeekInt(group))
    return query;
  switch (LeadingInt(groups.GetField(QStringLiteral("Limit")))) {
  case 0:
    scope.groupLimited = false;
    scope.ownPersonFilter.clear();
    break;
  case 1:
    scope.groupLimited = true;
    scope.limitGroup = groups.GetField(QStringLiteral("Department"));
    break;
  case 2:
    // This replaces the whole query, including the test on disabled, so the user's own person is
    // listed even when disabled. The caller must have filled ownPersonFilter. The closing blank
    // separates the text from the "order by" added later.
    query = QStringLiteral("SELECT filenr,name from PersStam WHERE filenr=")
            + SqlLiteral(scope.ownPersonFilter, QLatin1Char('"')) + QLatin1Char(' ');
    scope.groupLimited = false;
    break;
  default:
    break;
  }
  return query;
}
} // namespace

int ResolveGroupMembers(int code, QStringList& fileNumbers, QStringList& names)
{
  return CCalcHelper::GetGroupMembers(code, fileNumbers, &names);
}

std::vector<PersonEntry> ListPersons(int group, PersonScope& scope, bool applyLimitGroup)
{
  const QString query = ScopeQuery(group, scope);
  std::vector<PersonEntry> persons;
  if (scope.groupLimited && applyLimitGroup) {
    QStringList numbers;
    QStringList names;
    ResolveGroupMembers(LeadingInt(scope.limitGroup), numbers, names);
    // Numbers and names belong together by position; the loop ends with the shorter list.
    for (qsizetype i = 0; i < names.size() && i < numbers.size(); ++i)
      persons.push_back({numbers[i], names[i]});
    return persons;
  }
  CDbTable table;
  if (!table.Query(query + QStringLiteral("order by name"), true))
    return persons;
  for (bool row = !table.NotFound(); row; row = table.Next())
    persons.push_back({table.GetField(QStringLiteral("filenr")), table.GetField(QStringLiteral("name"))});
  return persons;
}
