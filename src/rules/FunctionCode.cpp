/*
 * Converts between the stored form of a function code and the form an editor works with, and
 * fetches the plans such a code can point to. The two account-list functions are a pair: both rest
 * on five-character parts, so a change of width or padding in one must be made in the other.
 * Nothing is kept between calls.
 */
#include "rules/FunctionCode.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/MasterDataStore.h"

namespace {
constexpr int kPartWidth = 5;

QString Padded(const QString& number)
{
  // A number longer than five characters is not cut and would push the later parts out of their
  // places.
  const QString text = number.trimmed().isEmpty() ? QStringLiteral("0") : number.trimmed();
  return text.leftJustified(kPartWidth, QLatin1Char(' '));
}
} // namespace

int FunctionToPosition(int function)
{
  switch (function) {
  case 4: return kPosShiftPlan;
  case 5: return kPosWeekPlan;
  case 2: return kPosAccess;
  case 3: return kPosOnlineStatus;
  default: return function;
  }
}

int PositionToFunction(int position)
{
  switch (position) {
  case kPosShiftPlan: return 4;
  case kPosWeekPlan: return 5;
  case kPosAccess: return 2;
  case kPosOnlineStatus: return 3;
  default: return position;
  }
}

AccountParts ReadAccountList(const QString& text, bool timeList)
{
  AccountParts parts;
  for (int i = 0; i < 4; ++i)
    parts[i] = text.mid(i * kPartWidth, kPartWidth).trimmed();
  if (!timeList)
    parts[4] = text.mid(4 * kPartWidth, kPartWidth).trimmed();
  else if (text.size() > 4 * kPartWidth)
    parts[4] = text.mid(4 * kPartWidth).trimmed();
  return parts;
}

QString WriteAccountList(const AccountParts& parts, bool timeList)
{
  QString text;
  for (int i = 0; i < 4; ++i)
    text += Padded(parts[i]);
  return text + (timeList ? parts[4].trimmed() : Padded(parts[4]));
}

void EnsureFunctionCodeColumns()
{
  CDbTable table;
  // No rows are wanted, just the column names; if the query fails, the table is left as it is.
  if (!table.Query(QStringLiteral("SELECT * FROM mcdef LIMIT 0"), true))
    return;
  for (int i = 0; i < table.FieldCount(); ++i)
    if (table.GetFieldName(i).compare(QStringLiteral("steps"), Qt::CaseInsensitive) == 0)
      return;
  theDatabase.Execute(QStringLiteral("ALTER TABLE `mcdef` ADD `steps` CHAR(1) DEFAULT '1'"));
}

std::vector<MasterListRow> PlansOfPosition(int position)
{
  static const char* const kTables[] = {"DayProg", "Shift", "Cyclus"};
  if (position < kPosDayPlan || position > kPosWeekPlan)
    return {};
  MasterTableDef table;
  // Position 3, the week plan, takes index 3 - 1 = 2, the table Cyclus; the check above keeps the
  // index within 0 to 2.
  table.table = QString::fromLatin1(kTables[position - kPosDayPlan]);
  CMasterDataStore plans(table);
  std::vector<MasterListRow> rows = plans.List();
  SortByName(rows);
  return rows;
}
