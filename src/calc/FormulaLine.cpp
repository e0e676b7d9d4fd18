/*
 * Converts a formula line of remark, day filter and formula to and from two stored texts, one
 * split by "#", one with fixed columns. The Engine functions cut the remark off the stored text
 * for the interpreter. FormulaLineFault tells whether a line fits its form before it is written.
 */
#include "calc/FormulaLine.h"

namespace {
const QChar kSeparator = u'#';
}

// Pads or cuts to two characters: "D" becomes "D ", "DIX" becomes "DI".
QString TwoCharDayFilter(const QString& text) { return text.leftJustified(2, u' ', true); }

QString WriteDayPlanFormula(const CFormulaLine& line)
{
  return line.remark + kSeparator + line.dayFilter + kSeparator + line.formula;
}

CFormulaLine ReadDayPlanFormula(const QString& stored)
{
  const qsizetype first = stored.indexOf(kSeparator);
  if (first < 0)
    return {};
  CFormulaLine line;
  line.remark = stored.left(first);
  // Only the first two separators split, so "a#b#c#d" keeps "c#d" as its formula.
  const qsizetype second = stored.indexOf(kSeparator, first + 1);
  if (second < 0) {
    line.dayFilter = stored.mid(first + 1);
    return line;
  }
  line.dayFilter = stored.mid(first + 1, second - first - 1);
  line.formula = stored.mid(second + 1);
  return line;
}

QString WriteFixedFormFormula(const CFormulaLine& line)
{
  return line.remark.leftJustified(kFixedRemarkWidth, u' ', true) + TwoCharDayFilter(line.dayFilter) + line.formula;
}

CFormulaLine ReadFixedFormFormula(const QString& stored)
{
  if (stored.isEmpty())
    return {};
  return {stored.left(kFixedRemarkWidth), stored.mid(kFixedRemarkWidth + 2), stored.mid(kFixedRemarkWidth, 2)};
}

QString EngineDayPlanFormula(const QString& stored)
{
  const qsizetype first = stored.indexOf(kSeparator);
  // Text without a separator passes whole, whereas ReadDayPlanFormula returns an empty line for
  // it.
  return first < 0 ? stored : stored.mid(first + 1);
}

QString EngineFixedFormFormula(const QString& stored)
{
  // The interpreter splits a day filter off at "#"; without it the day
  // field would run into the formula ("DI" + "F1=1" reads as "IF1=1").
  const QString formula = stored.mid(kFixedRemarkWidth + 2);
  // A day filter with a blank formula yields an empty text.
  if (formula.trimmed().isEmpty())
    return {};
  return stored.mid(kFixedRemarkWidth, 2) + kSeparator + formula;
}

QString FormulaLineFault(const CFormulaLine& line, bool dayPlanForm)
{
  if (!dayPlanForm) {
    // Only the formula can be too long, as WriteFixedFormFormula cuts remark and day to their
    // widths.
    if (line.formula.size() > kFixedFormulaWidth)
      return QStringLiteral("Die Formel ist länger als %1 Zeichen.").arg(kFixedFormulaWidth);
    return {};
  }
  if (line.remark.contains(kSeparator) || line.dayFilter.contains(kSeparator))
    return QStringLiteral("Bemerkung und Tag dürfen kein \"#\" enthalten.");
  if (WriteDayPlanFormula(line).size() > kFormulaColumnWidth)
    return QStringLiteral("Die Zeile ist mit beiden \"#\" länger als %1 Zeichen.").arg(kFormulaColumnWidth);
  return {};
}
