/*
 * Turns the text fields of a table row into numbers, and numbers into column names, SQL text and
 * the texts that day rows store. AddRowAccounts joins the two directions: it builds each numbered
 * column name, reads the field and adds the result to a day record. The numbered column names and
 * the texts for zero are function-local statics, made on first use and shared by later calls.
 */
#include "calc/RowValues.h"

#include "calc/DayResult.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/format/MinutesFormat.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <algorithm>
#include <array>
#include <cmath>

int FieldInt(CDbTable& row, const QString& column) { return LeadingInt(row.GetField(column)); }

int SignedFieldMinutes(CDbTable& row, const QString& column) { return FromStoredMinutes(FieldInt(row, column)); }

QString SqlNumber(const QString& value) { return IsPlainInteger(value) ? value : QStringLiteral("NULL"); }

QString PersonKeyEquals(const QString& column, const QString& cardNr)
{
  bool converted = false;
  const qlonglong key = cardNr.toLongLong(&converted);
  // The conversion fails for digits beyond the qlonglong range, so such a key also ends as NULL.
  // Going through the number drops leading zeros: "0042" compares with '42'.
  const bool number = converted && IsPlainInteger(cardNr);
  return column + QLatin1Char('=') + (number ? SqlLiteral(QString::number(key)) : QStringLiteral("NULL"));
}

QString NumberedColumn(const char* name, int number) { return QLatin1String(name) + QString::number(number); }

namespace {
template <int Count>
std::array<QString, Count> NumberedColumns(const char* name)
{
  std::array<QString, Count> names;
  for (int n = 0; n < Count; ++n)
    names[n] = NumberedColumn(name, n + 1);
  return names;
}
} // namespace

const QString& CountColumn(int number)
{
  static const auto names = NumberedColumns<40>("Count");
  // Numbers start at 1; at() throws for 0 or 41 instead of reading outside the array.
  return names.at(number - 1);
}

const QString& TimeColumn(int number)
{
  static const auto names = NumberedColumns<50>("Time");
  return names.at(number - 1);
}

const QString& HardColumn(int number)
{
  static const auto names = NumberedColumns<20>("Hard");
  return names.at(number - 1);
}

QString IntText(int value)
{
  static const QString zero = QStringLiteral("0");
  return value == 0 ? zero : QString::number(value);
}

double DecimalValue(const QString& text)
{
  // Up to 15 digits are a whole number below 2^53 and the point moves them by
  // a power of ten up to 10^15: both are exact as doubles, and one division
  // rounds their quotient as the exact decimal is rounded, the way
  // toDouble's correctly rounded reading does.
  constexpr int kMostDigits = 15;
  static constexpr std::array<double, kMostDigits + 1> kPowersOfTen = {
      1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = text.startsWith(QLatin1Char('-'));
  qint64 digits = 0;
  int count = 0;
  int decimals = -1; // no point yet
  for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'.' && decimals < 0 && count > 0) {
      decimals = 0;
    } else if (c >= u'0' && c <= u'9' && count < kMostDigits) {
      digits = digits * 10 + (c - u'0');
      ++count;
      if (decimals >= 0)
        ++decimals;
    } else {
      return text.toDouble();
    }
  }
  if (count == 0 || decimals == 0)
    return text.toDouble();
  // "-12.5" arrives here as digits 125 with one decimal: 125 / 10 gives 12.5, then the sign is
  // set.
  const double value = static_cast<double>(digits) / kPowersOfTen[std::max(decimals, 0)];
  return negative ? -value : value;
}

QString CountText(double value)
{
  // Most counts of a day are zero; their text is made once.
  static const QString zero = FormatNumberMask(0.0, QStringLiteral("#.#"));
  return value == 0.0 && !std::signbit(value) ? zero : FormatNumberMask(value, QStringLiteral("#.#"));
}

QString OneDecimalText(double value)
{
  // A day row holds mostly zeros.
  static const QString zero = QStringLiteral("0.0");
  // Negative zero equals 0.0 but prints as "-0.0", so the sign bit keeps it away from the shared
  // text.
  if (value == 0.0 && !std::signbit(value))
    return zero;
  const QString text = QString::asprintf("%f", value);
  return text.left(text.indexOf(QLatin1Char('.')) + 2);
}

void AddRowAccounts(CDbTable& row, CDayResult& record)
{
  // The values are added to what the record holds, so a caller that wants one row's accounts alone
  // must clear it first.
  for (size_t n = 0; n < record.Count.size(); ++n)
    record.Count[n] += row.GetField(CountColumn(static_cast<int>(n) + 1)).toDouble();
  for (size_t n = 0; n < record.Time.size(); ++n)
    record.Time[n] += FieldInt(row, TimeColumn(static_cast<int>(n) + 1));
}
