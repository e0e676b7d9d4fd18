#pragma once
// The line condition of day lists: "IF Fn op operand" over the values of a
// line (column n is value n-1). Kept apart from the document so that the
// parsing needs neither tables nor windows.

#include <QString>
#include <span>

// True without "IF"; false when the condition cannot be read. On return
// text holds what follows the condition (upper-cased).
bool EvaluateReportCondition(QString& text, std::span<const double> values);
