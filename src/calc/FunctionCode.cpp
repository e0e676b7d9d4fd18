/*
 * Turns the row a table currently stands on into a plain value that stays usable after the table
 * moves on. Numbers go through FieldInt, the account groups are kept as stored text, and the flags
 * share one local test. The reader neither opens nor seeks, so the caller must have positioned the
 * row first.
 */
#include "calc/FunctionCode.h"

#include "calc/RowValues.h"
#include "common/data/DbTable.h"

namespace {
// Looks at the first character and minds its case: "T" and "True" count as set, "t", "1" and an
// empty field do not.
bool IsTrue(CDbTable& row, const QString& column) { return row.GetField(column).startsWith(QLatin1Char('T')); }
} // namespace

CFunctionCodeData ReadFunctionCode(CDbTable& row)
{
  CFunctionCodeData code;
  code.Code = FieldInt(row, QStringLiteral("Code"));
  code.Function = FieldInt(row, QStringLiteral("Function"));
  code.AbsCode = FieldInt(row, QStringLiteral("AbsCode"));
  code.AbsCalc = FieldInt(row, QStringLiteral("AbsCalc"));
  code.AbsHours = FieldInt(row, QStringLiteral("AbsHours"));
  code.Priority = FieldInt(row, QStringLiteral("Priority"));
  code.Ctrl1 = FieldInt(row, QStringLiteral("Ctrl1"));
  code.C_Count = row.GetField(QStringLiteral("C_Count"));
  code.T_Count = row.GetField(QStringLiteral("T_Count"));
  code.f_count = row.GetField(QStringLiteral("f_count"));
  code.FromPKapp = IsTrue(row, QStringLiteral("FromPKapp"));
  code.FromSave = IsTrue(row, QStringLiteral("FromSave"));
  code.IllStat = IsTrue(row, QStringLiteral("IllStat"));
  code.HolStat = IsTrue(row, QStringLiteral("HolStat"));
  code.AbsValid1 = IsTrue(row, QStringLiteral("AbsValid1"));
  code.AbsValid2 = IsTrue(row, QStringLiteral("AbsValid2"));
  code.AbsValid3 = IsTrue(row, QStringLiteral("AbsValid3"));
  code.AbsValid4 = IsTrue(row, QStringLiteral("AbsValid4"));
  return code;
}
