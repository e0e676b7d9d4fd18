/*
 * Turns formats and values into the texts of report cells, working on strings and numbers alone.
 * ReadOperand and RunLength are scanners that move or measure a position in the text;
 * EvaluateFormulaValue and HashMaskText build on them. The functions keep no state between calls,
 * and unusable input mostly gives an empty or zero result instead of an error.
 */
#include "reports/ReportFormat.h"

#include "common/format/MinutesFormat.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

namespace {
void SkipBlanks(const QString& text, qsizetype& pos)
{
  while (pos < text.size() && text[pos] == QLatin1Char(' '))
    ++pos;
}

// An operand at pos: F<n> or [-]digits[.digits]; nothing when none stands there.
std::optional<double> ReadOperand(const QString& text, qsizetype& pos, std::span<const double> values)
{
  SkipBlanks(text, pos);
  if (pos >= text.size())
    return std::nullopt;
  // Takes at most three digits behind the F. A bare F reads as column 0, which is out of range and
  // so counts 0; the operand still exists and the formula goes on.
  if (text[pos].toUpper() == QLatin1Char('F')) {
    qsizetype end = ++pos;
    while (end < text.size() && text[end].isDigit() && end - pos < 3)
      ++end;
    const int column = text.mid(pos, end - pos).toInt();
    pos = end;
    return column >= 1 && column <= static_cast<int>(values.size()) ? values[column - 1] : 0.0;
  }
  qsizetype end = pos;
  if (text[end] == QLatin1Char('-'))
    ++end;
  const qsizetype digits = end;
  while (end < text.size() && (text[end].isDigit() || text[end] == QLatin1Char('.')))
    ++end;
  // A lone minus is no number, and pos stays in front of it. In "-F1" the caller therefore starts
  // with 0 and then reads the minus as the operator before F1.
  if (end == digits)
    return std::nullopt;
  const double number = text.mid(pos, end - pos).toDouble();
  pos = end;
  return number;
}

int RunLength(const QString& text, qsizetype from, QChar c)
{
  qsizetype end = from;
  while (end < text.size() && text[end] == c)
    ++end;
  return static_cast<int>(end - from);
}
} // namespace

bool IsPlainTableName(const QString& name)
{
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return pattern.match(name).hasMatch();
}

// Reading stops at the first character that does not fit a number, so "12 h" gives 12.
double LeadingNumber(const QString& text) { return std::atof(text.trimmed().toLatin1().constData()); }

std::optional<double> EvaluateFormulaValue(const QString& formula, std::span<const double> values)
{
  if (formula.trimmed().isEmpty())
    return std::nullopt;
  qsizetype pos = 0;
  double result = ReadOperand(formula, pos, values).value_or(0.0);
  // Each round takes one operator and one operand. Anything else ends the loop and keeps the
  // result so far: "F1 F2" gives F1, and "F1+" also gives F1. There is no precedence, so 2+3*4 is
  // worked out as 5*4.
  for (bool first = true;; first = false) {
    SkipBlanks(formula, pos);
    if (pos >= formula.size())
      break;
    const QChar op = formula[pos];
    if (op != QLatin1Char('+') && op != QLatin1Char('-') && op != QLatin1Char('*') && op != QLatin1Char('/'))
      break;
    ++pos;
    const std::optional<double> operand = ReadOperand(formula, pos, values);
    if (!operand)
      break;
    result = ApplyFormulaStep(result, op, *operand, first);
  }
  return result;
}

// With 3.25 and "###.## h" the integer run gives "  3", the point is copied, the second run gives
// "25" and the tail " h" follows: "  3.25 h".
QString HashMaskText(double value, const QString& mask)
{
  const qsizetype first = mask.indexOf(QLatin1Char('#'));
  if (first < 0)
    return FormatMinutesByMask(static_cast<int>(value), mask);
  const QChar hash = QLatin1Char('#');
  QString text = mask.left(first);
  const int width = RunLength(mask, first, hash);
  // The sign stays with a value between -1 and 0, and the fraction shows
  // without one: -1.5 is "-1.5", not "-1.-5".
  const double whole = std::trunc(value);
  const QString integer = (value < 0 ? QStringLiteral("-") : QString()) + QString::number(static_cast<qint64>(std::fabs(whole)));
  text += integer.rightJustified(width, QLatin1Char(' ')).right(width);
  qsizetype rest = first + width;
  const qsizetype second = mask.indexOf(hash, rest);
  if (second >= 0) {
    text += mask.mid(rest, second - rest);
    const int places = RunLength(mask, second, hash);
    // A small allowance keeps 2.3 from showing as 2.2 (binary fractions).
    const auto fraction = static_cast<qint64>(std::fabs(value - whole) * std::pow(10.0, places) + 1e-6);
    // Further places are cut, not rounded: 2.39 in one place shows 3. The zeros on the left keep
    // 2.05 in two places from showing as "2.5".
    text += QString::number(fraction).rightJustified(places, QLatin1Char('0'));
    rest = second + places;
  }
  return text + CutTrailingBlanks(mask.mid(rest));
}

void CutBehindPoint(QString& text)
{
  // "12.345" has its point at index 2 and is cut to 5 characters, "12.34". Text with fewer places
  // stays as it is.
  for (qsizetype i = text.size() - 2; i >= 1; --i) {
    if (text[i] == QLatin1Char('.')) {
      text.truncate(i + 3);
      return;
    }
  }
}

FormatSlice ReadFormatSlice(const QString& format, int width)
{
  FormatSlice slice;
  const qsizetype comma = format.indexOf(QLatin1Char(','));
  if (comma >= 0) {
    slice.withComma = true;
    slice.start = std::max(0, LeadingInt(QStringView(format).left(comma)));
    slice.length = std::max(0, LeadingInt(QStringView(format).mid(comma + 1)));
  } else {
    // Only the form without a comma falls back to the width; "3,0" keeps length 0.
    slice.length = LeadingInt(format);
    if (slice.length <= 0)
      slice.length = std::max(0, width);
  }
  return slice;
}

QString LiteralColumnText(const QString& format)
{
  const int blanks = LeadingInt(format);
  if (blanks > 0)
    return QString(blanks, QLatin1Char(' '));
  const qsizetype open = format.indexOf(QLatin1Char('"'));
  const qsizetype close = open < 0 ? -1 : format.indexOf(QLatin1Char('"'), open + 1);
  return close < 0 ? QString() : format.mid(open + 1, close - open - 1);
}

QString ThresholdPart(const QString& format)
{
  if (!format.startsWith(QLatin1String("\">")))
    return QString();
  // The search starts behind the opening quote, which would otherwise match itself. A format
  // starting with ">8" in quotes returns that part with both quotes.
  const qsizetype close = format.indexOf(QLatin1Char('"'), 2);
  return close < 0 ? QString() : format.left(close + 1);
}
