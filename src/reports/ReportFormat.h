#pragma once
// The texts of report cells that need neither tables nor windows: the
// column formula, the document's "#" mask, the slices a column format
// names, the literal column and the threshold part of a format.

#include <QString>
#include <optional>
#include <span>

// A table name of the catalog that may reach the server as it stands.
bool IsPlainTableName(const QString& name);

// The number at the start of a cell text, as C's atof reads it (0 for none).
double LeadingNumber(const QString& text);

// "F<n>" operands (column n of values, counted from 1; another n counts
// 0) and numbers, joined by + - * / strictly from left to right; a division
// by 0 keeps the previous result. Nothing for a formula of blanks.
std::optional<double> EvaluateFormulaValue(const QString& formula, std::span<const double> values);

// The "#" mask: the text before the first run of "#", the integer part
// right-aligned in the run's width (cut to it), the text between the runs,
// the fraction in the second run's places, the rest. A mask without "#"
// formats the whole minutes by the minutes mask.
QString HashMaskText(double value, const QString& mask);

// Cuts two places behind a point searched from the second-last character
// back to the second.
void CutBehindPoint(QString& text);

// "start,length" or a length (0: the width): the part of the text it names.
struct FormatSlice {
  int start = 0;
  int length = 0;
  bool withComma = false;
};
FormatSlice ReadFormatSlice(const QString& format, int width);

// Code 19: a number of blanks, else the text between the first two double
// quotes, else nothing.
QString LiteralColumnText(const QString& format);

// The threshold part at the start of a format ("">N"" ), or empty.
QString ThresholdPart(const QString& format);
