/*
 * Evaluates one condition of the form "IF Fn op operand" against the values of a line and keeps
 * only the text behind it. EvaluateReportCondition walks through the upper-cased text with a
 * single position that the helpers move forward, so each step relies on the one before having
 * stopped right behind its part. A condition that cannot be read returns false early and leaves
 * the upper-cased text uncut.
 */
#include "reports/ReportCondition.h"

#include <cmath>

namespace {
enum class Op { None, Less, LessEqual, Equal, GreaterEqual, Greater };

void SkipBlanks(const QString& text, qsizetype& pos)
{
  while (pos < text.size() && text[pos] == QLatin1Char(' '))
    ++pos;
}

// The digits at pos as a number (0 when none); pos moves past them.
int ReadDigits(const QString& text, qsizetype& pos)
{
  int number = 0;
  // The limit ends the number after nine significant digits, at most 999999999, which still fits
  // an int; further digits stay unread.
  while (pos < text.size() && text[pos].isDigit() && number < 100000000)
    number = number * 10 + text[pos++].digitValue();
  return number;
}

Op ReadOperator(const QString& text, qsizetype& pos)
{
  // The two-character tokens come first: if "<" were tried before "<=", the "=" would be left over
  // as the operand.
  static const struct {
    const char* token;
    Op op;
  } kOperators[] = {{"<=", Op::LessEqual}, {"=<", Op::LessEqual}, {">=", Op::GreaterEqual},
                    {"=>", Op::GreaterEqual}, {"<", Op::Less},      {">", Op::Greater},
                    {"=", Op::Equal}};
  for (const auto& candidate : kOperators) {
    const QLatin1StringView token(candidate.token);
    if (QStringView(text).mid(pos).startsWith(token)) {
      pos += token.size();
      return candidate.op;
    }
  }
  return Op::None;
}

// Column n's value; a column beyond the line counts as 0.
double ColumnValue(std::span<const double> values, int column)
{
  return column >= 1 && column <= static_cast<int>(values.size()) ? values[column - 1] : 0.0;
}

bool Compare(double left, Op op, double right)
{
  switch (op) {
  case Op::Less: return left < right;
  case Op::LessEqual: return left <= right;
  case Op::Equal: return left == right;
  case Op::GreaterEqual: return left >= right;
  case Op::Greater: return left > right;
  case Op::None: break;
  }
  return false;
}
} // namespace

bool EvaluateReportCondition(QString& text, std::span<const double> values)
{
  text = text.toUpper();
  const qsizetype ifAt = text.indexOf(QLatin1String("IF"));
  if (ifAt < 0)
    return true;
  qsizetype pos = text.indexOf(QLatin1Char('F'), ifAt + 2);
  // The two characters behind F must form a number, so a one-digit column needs a blank after it:
  // "F5 >3" is read, "F5>3" is not.
  if (pos < 0 || text.mid(pos + 1, 2).trimmed().toInt() <= 0)
    return false;
  ++pos;
  const int leftColumn = ReadDigits(text, pos);
  if (leftColumn <= 0)
    return false;
  const double left = ColumnValue(values, leftColumn);

  SkipBlanks(text, pos);
  const Op op = ReadOperator(text, pos);
  if (op == Op::None)
    return false;

  SkipBlanks(text, pos);
  bool result = false;
  if (QStringView(text).mid(pos).startsWith(QLatin1String("ODD"))) {
    pos += 3;
    // The fraction is dropped first, so 3.7 counts as odd; so does -3, whose remainder is -1.
    result = op == Op::Equal && static_cast<long long>(left) % 2 != 0;
  } else if (pos < text.size() && text[pos] == QLatin1Char('F')) {
    ++pos;
    result = Compare(left, op, ColumnValue(values, ReadDigits(text, pos)));
  } else {
    const bool negative = pos < text.size() && text[pos] == QLatin1Char('-');
    if (negative)
      ++pos;
    // An operand without digits counts as 0.
    const int number = ReadDigits(text, pos);
    result = Compare(left, op, negative ? -number : number);
  }
  text = text.mid(pos);
  return result;
}
