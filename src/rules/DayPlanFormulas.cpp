/*
 * Spreads the stored formula columns of one day plan over the table: they are read from the plan's
 * row, then bound to a single UPDATE without a WHERE clause, so every row takes them.
 */
#include "rules/DayPlanFormulas.h"

#include "common/data/DbTable.h"

#include <QStringList>

FormulaCopyResult CopyFormulasToAllDayPlans(int code, int count, DbError* error)
{
  CDbTable table;
  if (!table.Open(QStringLiteral("DayProg")) || !table.SeekInt(code))
    return FormulaCopyResult::NotStored;
  QStringList assignments;
  SqlParams values;
  for (int n = 1; n <= count; ++n) {
    // Columns count from 1: a count of 2 sets formel1 and formel2.
    const QString column = QStringLiteral("formel%1").arg(n);
    assignments << QStringLiteral("`%1`=?").arg(column);
    values << table.GetField(column);
  }
  if (assignments.isEmpty())
    return FormulaCopyResult::Copied;
  return theDatabase.Execute(QStringLiteral("UPDATE dayprog SET ") + assignments.join(QStringLiteral(", ")), values, error)
             ? FormulaCopyResult::Copied
             : FormulaCopyResult::Failed;
}
