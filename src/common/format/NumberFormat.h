#pragma once
// The number texts of the calculation results and report columns. Never
// the system locale: the decimal separator is always a point.

#include <QString>

// To a whole number: a fraction above one half rounds up, exactly one half
// and less rounds down.
int RoundHalfDown(double value);

// Cuts a decimal text two places after its point, without rounding
// ("12.3456" becomes "12.34"). The first character is not examined.
void CutToTwoDecimals(QString& text);

// The value laid out by a '#' mask ("###.##" gives "012.50" for 12.5);
// digits are cut, not rounded. A mask without '#' is a field width for
// the value's "%f" text.
QString FormatNumberMask(double value, const QString& mask);

// One step of a column formula, applied left to right: op is '+', '-', '*'
// or '/'. A division by 0 keeps the running value, or gives 0 when it is
// the formula's first step.
double ApplyFormulaStep(double running, QChar op, double operand, bool firstStep);
