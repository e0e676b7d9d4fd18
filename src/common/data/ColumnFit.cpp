/*
 * Checks typed input against the limits the server reports for a column and words a refusal for
 * the user. The column's description is read anew for each check; text is then measured by length,
 * and integers and decimals by a computed range. Whatever cannot be judged, such as an unknown
 * column, another type or text that is no number, passes with an empty message.
 */
#include "common/data/ColumnFit.h"

#include "common/data/DbTable.h"

#include <cmath>

namespace {
struct ColumnLimit {
  QString type;           // the server's type name: varchar, int, decimal, ...
  qulonglong length = 0;  // characters of a text column
  int precision = 0;      // digits of a decimal number
  int scale = 0;          // of them after the point
  bool isUnsigned = false;
};

// Returns false both when the query fails and when no such column exists. NULL fields, such as the
// length of a number column, become 0.
bool Describe(const QString& table, const QString& column, CDatabase& database, ColumnLimit& limit)
{
  Snapshot described;
  if (!database.Query(QStringLiteral("SELECT DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, "
                                     "COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                     "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                      {table.toLower(), CDbTable::MapColumnName(column)}, described)
      || described.rows.empty())
    return false;
  // The indexes follow the order of the SELECT list. Only COLUMN_TYPE, e.g. "int(10) unsigned",
  // tells of the sign; DATA_TYPE is the bare name.
  const auto& row = described.rows[0];
  limit.type = row[0].value_or(QString()).toLower();
  limit.length = row[1].value_or(QString()).toULongLong();
  limit.precision = row[2].value_or(QString()).toInt();
  limit.scale = row[3].value_or(QString()).toInt();
  limit.isUnsigned = row[4].value_or(QString()).contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
  return true;
}

struct Range {
  double low = 0;
  double high = 0;
};

// The values a number column holds; false for types without a checked range.
bool RangeOf(const ColumnLimit& limit, Range& range)
{
  static const std::pair<const char*, int> integers[] = {
    {"tinyint", 8}, {"smallint", 16}, {"mediumint", 24}, {"int", 32}, {"bigint", 64}};
  for (const auto& [name, bits] : integers) {
    if (limit.type != QLatin1String(name))
      continue;
    // With 8 bits there are 256 values: 0 to 255 unsigned, -128 to 127 signed.
    const double values = std::pow(2.0, bits);
    range = limit.isUnsigned ? Range{0, values - 1} : Range{-values / 2, values / 2 - 1};
    return true;
  }
  if (limit.type != QLatin1String("decimal") || limit.precision <= 0)
    return false;
  // For decimal(5,2) this is 10^3 - 10^-2 = 999.99, the largest number with three digits before
  // the point and two after.
  const double top = std::pow(10.0, limit.precision - limit.scale) - std::pow(10.0, -limit.scale);
  range = {limit.isUnsigned ? 0 : -top, top};
  return true;
}

// The 'f' format writes the limits out in full, without an exponent, and with as many decimals as
// the column has.
QString NumberText(double value, int scale) { return QString::number(value, 'f', scale); }
} // namespace

QString ColumnRefusal(const QString& table, const QString& column, const QString& value, const QString& field,
                      CDatabase& database)
{
  ColumnLimit limit;
  if (!Describe(table, column, database, limit))
    return QString();
  if (limit.type == QLatin1String("varchar") || limit.type == QLatin1String("char")) {
    if (static_cast<qulonglong>(value.size()) > limit.length)
      return QStringLiteral("Die Eingabe im Feld \"%1\" ist zu lang: höchstens %2 Zeichen, eingegeben sind %3.")
          .arg(field)
          .arg(limit.length)
          .arg(value.size());
    return QString();
  }
  Range range;
  bool isNumber = false;
  const double number = value.trimmed().toDouble(&isNumber);
  // Half a unit of the last digit: what the column rounds to its limit.
  const double slack = 0.5 * std::pow(10.0, -limit.scale);
  // For decimal(5,2) the slack is 0.005: 999.994 passes since it rounds to 999.99, while 999.996
  // would round beyond the limit and is refused. Integers have scale 0 and so a slack of 0.5.
  if (!isNumber || !RangeOf(limit, range) || (number > range.low - slack && number < range.high + slack))
    return QString();
  return QStringLiteral("Die Zahl im Feld \"%1\" liegt außerhalb des erlaubten Bereichs von %2 bis %3.")
      .arg(field, NumberText(range.low, limit.scale), NumberText(range.high, limit.scale));
}
