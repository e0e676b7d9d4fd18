#pragma once
// A formula line as the plan editors hold it (remark, formula, day filter)
// and its two stored forms: the day-plan form of DayProg ("remark#day#
// formula") and the fixed form of Cyclus and Departm (remark in 18 places,
// two places of day filter, the formula). The engine's reading of each
// form lives here too, so the encoding has one home.

#include <QString>

struct CFormulaLine {
  QString remark;
  QString formula;
  QString dayFilter;  // two characters once the editor took it

  bool operator==(const CFormulaLine&) const = default;
};

// The width of a stored formula column, and the places of the fixed form.
constexpr int kFormulaColumnWidth = 50;
constexpr int kFixedRemarkWidth = 18;
constexpr int kFixedFormulaWidth = kFormulaColumnWidth - kFixedRemarkWidth - 2;

// A day filter as stored: filled with blanks to two characters, cut to two.
QString TwoCharDayFilter(const QString& text);

QString WriteDayPlanFormula(const CFormulaLine& line);
// Empty parts for an empty text or one without "#"; else the remark up to
// the first "#", the day filter up to the second, the formula after it.
CFormulaLine ReadDayPlanFormula(const QString& stored);
QString WriteFixedFormFormula(const CFormulaLine& line);
CFormulaLine ReadFixedFormFormula(const QString& stored);

// What the engine runs: a day-plan line from the character after the
// first "#" (the whole text without one), a fixed-form line as its day
// filter, "#" and its formula (empty when the formula is blank).
QString EngineDayPlanFormula(const QString& stored);
QString EngineFixedFormFormula(const QString& stored);

// Why the line would not come back as typed from its stored form; empty
// when it fits. Day-plan form: a "#" in remark or day filter, or more than
// the column holds; fixed form: a formula beyond its places.
QString FormulaLineFault(const CFormulaLine& line, bool dayPlanForm);
