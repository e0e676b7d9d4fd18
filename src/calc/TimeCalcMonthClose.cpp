// The month close: the day rows of a person's month summed into one month
// record, which the writer's month rules turn into changes of the month's
// last day.
#include "calc/TimeCalc.h"

#include "calc/RowValues.h"
#include "common/data/TableCatalog.h"
#include "common/format/TextUtil.h"

namespace {
// Adds a row into the month record; Saldo and Hard6..Hard8 are running
// values, so the last row's stand for the month.
void AddMonthRow(CDbTable& row, CDayResult& month)
{
  month.Ist += FieldInt(row, QStringLiteral("Ist"));
  month.Soll += FieldInt(row, QStringLiteral("Soll"));
  month.DSaldo += FieldInt(row, QStringLiteral("DSaldo"));
  month.Saldo = FieldInt(row, QStringLiteral("Saldo"));
  AddRowAccounts(row, month);
  for (int n : {1, 2, 3, 4, 5, 9, 10, 11, 12})
    month.Hard[n - 1] += row.GetField(NumberedColumn("Hard", n)).toDouble();
  for (int n : {6, 7, 8})
    month.Hard[n - 1] = row.GetField(NumberedColumn("Hard", n)).toDouble();
}
} // namespace

int CTimeCalc::CloseMonth(const QString& card, const QString& dayOfMonth)
{
  const QString yearMonth = dayOfMonth.left(6);
  CDbTable rows;
  if (!IsPlainInteger(card) || yearMonth.size() != 6 || !IsAllDigits(yearMonth)
      || !rows.Open(QStringLiteral("ct") + yearMonth)
      || !rows.Query(QStringLiteral("select * from ") + rows.TableName() + QStringLiteral(" where ")
                         + PersonKeyEquals(QStringLiteral("cardnr"), card) + QStringLiteral(" order by datum"),
                     true))
    return 0;
  CDayResult month;
  month.cardNr = card;
  for (bool row = !rows.NotFound(); row; row = rows.Next())
    AddMonthRow(rows, month);
  WriteDayResult(&month, yearMonth, 2);
  return 0;
}
