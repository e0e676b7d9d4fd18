/*
 * Lists, reads, replaces and deletes the rounding plans in RndGroup, and converts the editor's
 * time cells to minutes and back. A plan has no row of its own: saving repeats its name in each
 * entry row, and the list of plans is drawn from those rows.
 */
#include "rules/RoundingPlan.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/MinutesFormat.h"
#include "common/format/MinutesParse.h"

#include <QRegularExpression>

namespace {
const QString kTable = QStringLiteral("RndGroup");
}

CRoundingRule ResetRoundingRule() { return {}; }

void ResetRoundingPlan(CRoundingPlan& plan) { plan.fill(ResetRoundingRule()); }

std::vector<MasterListRow> RoundingPlanList()
{
  std::vector<MasterListRow> plans;
  CDbTable table;
  if (!table.Query(QStringLiteral("SELECT code, name FROM rndgroup ORDER BY code, rec_num"), true))
    return plans;
  for (bool row = table.First(); row; row = table.Next()) {
    const int code = table.GetField(QStringLiteral("code")).trimmed().toInt();
    // The sort puts the rows of a plan next to each other, so comparing with the last plan listed
    // is enough: codes 1, 1, 2 give two lines.
    if (plans.empty() || plans.back().code != code)
      plans.push_back({code, table.GetField(QStringLiteral("name")).trimmed()});
  }
  return plans;
}

bool ReadRoundingPlan(int code, CRoundingPlan& plan)
{
  // Resetting first covers a failed search as well as a short plan, since the loop overwrites only
  // entries that have a row.
  ResetRoundingPlan(plan);
  CDbTable table;
  if (!table.Open(kTable) || !table.SeekInt(code))
    return false;
  for (CRoundingRule& rule : plan) {
    rule = ReadRoundingRule(table);
    if (!table.Next())
      break;
  }
  return true;
}

bool SaveRoundingPlan(int code, const QString& name, const CRoundingPlan& plan, DbError* error)
{
  CDbTable table;
  if (!OpenOrCreateTable(table, kTable)) {
    if (error)
      *error = table.LastError();
    return false;
  }
  const QString insert = QStringLiteral("INSERT INTO rndgroup (`code`, `entryno`, `name`, `roundtype`, `booktype`, `%1`, "
                                        "`%2`, `value`, `intervsize`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                             .arg(CDbTable::MapColumnName(QStringLiteral("From")),
                                  CDbTable::MapColumnName(QStringLiteral("To")));
  return RunInTransaction([&] {
    if (!theDatabase.Execute(QStringLiteral("DELETE FROM rndgroup WHERE code=?"), {code}, error))
      return false;
    int entryNo = 0;
    for (const CRoundingRule& rule : plan) {
      // entryNo++ is evaluated only for a kept entry, because && stops before it; entries 0 and 2
      // are thus stored as 0 and 1. When no entry is kept, the plan ends up without rows and
      // leaves the list.
      if (IsKeptRoundingEntry(rule)
          && !theDatabase.Execute(insert,
                                  {code, entryNo++, name, rule.RoundType, rule.BookType, rule.From, rule.To,
                                   rule.Value, rule.IntervSize},
                                  error))
        return false;
    }
    return true;
  });
}

bool DeleteRoundingPlan(int code, DbError* error)
{
  return theDatabase.Execute(QStringLiteral("DELETE FROM rndgroup WHERE code=?"), {code}, error);
}

QString RoundingTimeText(int minutes) { return minutes == -1 ? QString() : FormatTimeMinutes(minutes, false); }

bool ReadRoundingTime(const QString& text, int& minutes)
{
  if (text.trimmed().isEmpty()) {
    minutes = -1;
    return true;
  }
  static const QRegularExpression clock(QStringLiteral("^\\d{1,2}:\\d\\d$"));
  const QString trimmed = text.trimmed();
  // ParseDuration is given five characters: "7:30" goes in as " 7:30" and gives 450. The pattern
  // tests the shape only, so "7:75" gets past it and has to be refused through a negative result.
  minutes = clock.match(trimmed).hasMatch() ? ParseDuration(trimmed.rightJustified(5, u' ')) : -1;
  return minutes >= 0;
}
