#include "common/format/NumberFormat.h"

#include "common/format/TextUtil.h"

#include <cmath>
#include <cstdlib>

namespace {
// "%f" padded with blanks on the right, then cut, to exactly `width`.
QString FieldOfWidth(double value, int width)
{
  if (width <= 0)
    return {};
  return QString::asprintf("%f", value).leftJustified(width, u' ', true);
}

// The whole part with zeros in front up to `digits` characters; a longer
// number stays whole. The zeros go after the minus sign, and a value
// between -1 and 0 keeps its sign although its whole part is 0.
QString WholeDigits(double value, double whole, int hundredths, qsizetype digits)
{
  const bool negative = whole < 0 || (value < 0 && hundredths > 0);
  const QString sign = negative ? QStringLiteral("-") : QString();
  const QString number = QString::number(std::fabs(whole), 'f', 0);
  return sign + number.rightJustified(digits - sign.size(), u'0');
}

// Two digits of hundredths, padded with zeros on the right and cut to
// `digits` places.
QString FractionDigits(int hundredths, qsizetype digits)
{
  return QString::asprintf("%02d", hundredths).leftJustified(digits, u'0', true);
}

qsizetype RunOf(const QString& text, qsizetype from, QChar c)
{
  qsizetype end = from;
  while (end < text.size() && text[end] == c)
    ++end;
  return end - from;
}
} // namespace

int RoundHalfDown(double value)
{
  const double whole = std::floor(value);
  return static_cast<int>(value - whole > 0.5 ? whole + 1 : whole);
}

void CutToTwoDecimals(QString& text)
{
  for (qsizetype i = text.size() - 3; i >= 1; --i) {
    if (text[i] == u'.') {
      text.truncate(i + 3);
      return;
    }
  }
}

QString FormatNumberMask(double value, const QString& mask)
{
  if (!mask.contains(u'#'))
    return FieldOfWidth(value, LeadingInt(mask));

  const QString m = CutTrailingBlanks(mask);
  const double whole = std::trunc(value);
  const int hundredths = std::abs(static_cast<int>((value - whole) * 100));

  qsizetype i = m.indexOf(u'#');
  QString out = m.left(i);
  if (!out.isEmpty() && (out[0] == u'-' || out[0] == u'+'))
    out[0] = u' ';

  const qsizetype wholeRun = RunOf(m, i, u'#');
  out += WholeDigits(value, whole, hundredths, wholeRun);
  i += wholeRun;

  qsizetype next = m.indexOf(u'#', i);
  if (next < 0)
    next = m.size();
  out += m.mid(i, next - i);
  i = next;

  const qsizetype fractionRun = RunOf(m, i, u'#');
  if (fractionRun > 0)
    out += FractionDigits(hundredths, fractionRun);
  i += fractionRun;

  return out + m.mid(i);
}

double ApplyFormulaStep(double running, QChar op, double operand, bool firstStep)
{
  if (op == QLatin1Char('+'))
    return running + operand;
  if (op == QLatin1Char('-'))
    return running - operand;
  if (op == QLatin1Char('*'))
    return running * operand;
  if (operand != 0)
    return running / operand;
  return firstStep ? 0 : running;
}
