// The month close: the day rows of a person's month summed into one month
// record, which the writer's month rules turn into changes of the month's
// last day.
#include "calc/TimeCalc.h"

#include "calc/RowValues.h"
#include "common/data/TableCatalog.h"
#include "common/format/TextUtil.h"

#include <algorithm>
#include <array>
#include <climits>
#include <tuple>

namespace {
using StoredRows = CDayRowStore::Table;
using StoredRow = CDayRowStore::Row;

// The columns a month record takes from its rows, looked up once per month.
struct MonthColumns {
  explicit MonthColumns(const StoredRows& rows)
      : ist(rows.Column(QStringLiteral("Ist"))), soll(rows.Column(QStringLiteral("Soll"))),
        dSaldo(rows.Column(QStringLiteral("DSaldo"))), saldo(rows.Column(QStringLiteral("Saldo")))
  {
    for (size_t n = 0; n < counts.size(); ++n)
      counts[n] = rows.Column(CountColumn(static_cast<int>(n) + 1));
    for (size_t n = 0; n < times.size(); ++n)
      times[n] = rows.Column(TimeColumn(static_cast<int>(n) + 1));
    for (size_t n = 0; n < hard.size(); ++n)
      hard[n] = rows.Column(NumberedColumn("Hard", static_cast<int>(n) + 1));
  }
  int ist;
  int soll;
  int dSaldo;
  int saldo;
  std::array<int, std::tuple_size_v<decltype(CDayResult::Count)>> counts{};
  std::array<int, std::tuple_size_v<decltype(CDayResult::Time)>> times{};
  std::array<int, 12> hard{}; // Hard1..Hard12
};

// Adds a row into the month record; Saldo and Hard6..Hard8 are running
// values, so the last row's stand for the month.
void AddMonthRow(const StoredRows& rows, const StoredRow& row, const MonthColumns& columns, CDayResult& month)
{
  const auto number = [&](int column) { return DecimalValue(rows.Field(row, column)); };
  const auto integer = [&](int column) { return LeadingInt(rows.Field(row, column)); };
  month.Ist += integer(columns.ist);
  month.Soll += integer(columns.soll);
  month.DSaldo += integer(columns.dSaldo);
  month.Saldo = integer(columns.saldo);
  for (size_t n = 0; n < month.Count.size(); ++n)
    month.Count[n] += number(columns.counts[n]);
  for (size_t n = 0; n < month.Time.size(); ++n)
    month.Time[n] += integer(columns.times[n]);
  for (int n : {1, 2, 3, 4, 5, 9, 10, 11, 12})
    month.Hard[n - 1] += number(columns.hard[n - 1]);
  for (int n : {6, 7, 8})
    month.Hard[n - 1] = number(columns.hard[n - 1]);
}

// The month's rows by date, as the table gives them ordered by date alone:
// rows of one date in the order they were written.
std::vector<const StoredRow*> RowsByDate(StoredRows& rows)
{
  std::vector<const StoredRow*> sorted;
  for (const StoredRow* row : rows.All())
    sorted.push_back(row);
  const int date = rows.Column(QStringLiteral("datum"));
  const auto written = [](const StoredRow* row) { return row->recNo > 0 ? row->recNo : INT_MAX; };
  std::stable_sort(sorted.begin(), sorted.end(), [&](const StoredRow* a, const StoredRow* b) {
    const QString dateA = rows.Field(*a, date);
    const QString dateB = rows.Field(*b, date);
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
  const MonthColumns columns(*rows);
  for (const StoredRow* row : RowsByDate(*rows))
    AddMonthRow(*rows, *row, columns, month);
  WriteDayResult(&month, yearMonth, 2);
  return 0;
}
