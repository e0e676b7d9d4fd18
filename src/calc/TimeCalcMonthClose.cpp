// The month close: the day rows of a person's month summed into one month
// record, which the writer's month rules turn into changes of the month's
// last day.
#include "calc/TimeCalc.h"

#include "calc/RowValues.h"
#include "common/data/TableCatalog.h"
#include "common/format/TextUtil.h"

#include <algorithm>
#include <climits>

namespace {
// Adds a row into the month record; Saldo and Hard6..Hard8 are running
// values, so the last row's stand for the month.
void AddMonthRow(const CDayRowStore::Table& rows, const CDayRowStore::Row& row, CDayResult& month)
{
  const auto number = [&](const QString& column) { return rows.FieldDouble(row, column); };
  const auto integer = [&](const QString& column) { return rows.FieldInt(row, column); };
  month.Ist += integer(QStringLiteral("Ist"));
  month.Soll += integer(QStringLiteral("Soll"));
  month.DSaldo += integer(QStringLiteral("DSaldo"));
  month.Saldo = integer(QStringLiteral("Saldo"));
  for (size_t n = 0; n < month.Count.size(); ++n)
    month.Count[n] += number(CountColumn(static_cast<int>(n) + 1));
  for (size_t n = 0; n < month.Time.size(); ++n)
    month.Time[n] += integer(TimeColumn(static_cast<int>(n) + 1));
  for (int n : {1, 2, 3, 4, 5, 9, 10, 11, 12})
    month.Hard[n - 1] += number(NumberedColumn("Hard", n));
  for (int n : {6, 7, 8})
    month.Hard[n - 1] = number(NumberedColumn("Hard", n));
}

// The month's rows by date, as the table gives them ordered by date alone:
// rows of one date in the order they were written.
std::vector<const CDayRowStore::Row*> RowsByDate(CDayRowStore::Table& rows)
{
  std::vector<const CDayRowStore::Row*> sorted;
  for (const CDayRowStore::Row* row : rows.All())
    sorted.push_back(row);
  const auto written = [](const CDayRowStore::Row* row) { return row->recNo > 0 ? row->recNo : INT_MAX; };
  std::stable_sort(sorted.begin(), sorted.end(), [&](const CDayRowStore::Row* a, const CDayRowStore::Row* b) {
    const QString dateA = rows.Field(*a, QStringLiteral("datum"));
    const QString dateB = rows.Field(*b, QStringLiteral("datum"));
    return dateA != dateB ? dateA < dateB : written(a) < written(b);
  });
  return sorted;
}
} // namespace

int CTimeCalc::CloseMonth(const QString& card, const QString& dayOfMonth)
{
  const QString yearMonth = dayOfMonth.left(6);
  CDbTable table;
  if (!IsPlainInteger(card) || yearMonth.size() != 6 || !IsAllDigits(yearMonth)
      || !table.Open(QStringLiteral("ct") + yearMonth))
    return 0;
  std::optional<CDayRowStore> own;
  CDayRowStore::Table* rows = DayResultRows(own, table.TableName(), card);
  if (!rows)
    return 0;
  CDayResult month;
  month.cardNr = card;
  for (const CDayRowStore::Row* row : RowsByDate(*rows))
    AddMonthRow(*rows, *row, month);
  WriteDayResult(&month, yearMonth, 2);
  return 0;
}
