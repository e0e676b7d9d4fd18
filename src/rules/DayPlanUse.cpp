/*
 * Searches the period plans and shift plans for a day plan's code. Both searches walk their table
 * row by row, cut the plan texts into fixed-width fields and stop at the first match. A table that
 * does not open counts as naming nothing.
 */
#include "rules/DayPlanUse.h"

#include "calc/RowValues.h"
#include "common/data/DbTable.h"

#include <QStringView>

namespace {
constexpr int kWeeks = 25;
constexpr int kDaysOfWeek = 7;
constexpr int kShiftDayPlans = 10;
constexpr int kShiftFieldWidth = 4;

// The field of the text at start names the code.
bool FieldNames(const QString& text, int start, int width, int code)
{
  // A blank field would convert to 0 and match code 0, so it is ruled out first.
  const QStringView field = QStringView(text).mid(start, width).trimmed();
  return !field.isEmpty() && field.toInt() == code;
}

bool WeekNames(const QString& week, int code)
{
  const bool fourDigits = week.startsWith(QLatin1String("4-"));
  // With "4-" in front, day 2 starts at 2 + 4 * 2 = 10, otherwise at 3 * 2 = 6.
  const int offset = fourDigits ? 2 : 0;
  const int width = fourDigits ? 4 : 3;
  for (int day = 0; day < kDaysOfWeek; ++day)
    if (FieldNames(week, offset + width * day, width, code))
      return true;
  return false;
}

bool ShiftPlanUses(int code)
{
  CDbTable shifts;
  if (!shifts.Open(QStringLiteral("Shift")))
    return false;
  for (bool row = shifts.First(); row; row = shifts.Next()) {
    // The width -1 takes the whole text as one field.
    if (FieldNames(shifts.GetField(QStringLiteral("stdTp")), 0, -1, code))
      return true;
    const QString plans = shifts.GetField(QStringLiteral("tp"));
    for (int i = 0; i < kShiftDayPlans; ++i)
      if (FieldNames(plans, kShiftFieldWidth * i, kShiftFieldWidth, code))
        return true;
  }
  return false;
}
} // namespace

bool PeriodPlanNames(int shiftDp, int code)
{
  CDbTable cycles;
  if (!cycles.Open(QStringLiteral("Cyclus")))
    return false;
  for (bool row = cycles.First(); row; row = cycles.Next()) {
    if (FieldInt(cycles, QStringLiteral("Shift_Dp")) != shiftDp)
      continue;
    for (int w = 0; w < kWeeks; ++w)
      if (WeekNames(cycles.GetField(QStringLiteral("Week") + QString::number(w)), code))
        return true;
  }
  return false;
}

bool DayPlanInUse(int code) { return PeriodPlanNames(0, code) || ShiftPlanUses(code); }
