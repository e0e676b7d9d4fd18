#pragma once
// Reading the operands of the account formulas. A formula names accounts by
// a letter and a number (C count, T time, F flex) or by a word (REG, NOR,
// ...), and the number behind a letter is read differently for a target, the
// left and the right side of a condition and an expression, as the stored
// formulas expect. Numbers are read as C's atoi reads them (LeadingInt).
// What an operand's value is, CTimeCalc looks up.

#include <QString>

// A letter account with its number (0 when it cannot be read or lies out of
// range: C 1..40, T 1..50, F 1 or more), a word, or a literal.
struct CFormulaOperand {
  QString name;         // "C", "T", "F", "REG", ...; empty for a literal or nothing
  int number = 0;
  bool literal = false;
  double value = 0.0;   // of a literal
  qsizetype begin = -1; // where it starts; -1 when there is none
  qsizetype end = -1;   // the position after it; where reading stopped when there is none
  bool Found() const { return begin >= 0; }
};

// A place that an operand names: a double or an integer value.
struct CFormulaCell {
  double* real = nullptr;
  int* whole = nullptr;

  bool Valid() const { return real || whole; }
  double Get() const;
  // An integer receives the value truncated toward zero.
  void Set(double value) const;
};

enum class FormulaComparison { None, Less, LessOrEqual, Equal, GreaterOrEqual, Greater };

qsizetype SkipBlanks(const QString& text, qsizetype pos);

// The target of the assignment whose "=" is at equals: the nearest position
// in front of it where C, T, F or one of REG, BAL, NOR, SPA, KAP begins.
CFormulaOperand FindTarget(const QString& text, qsizetype equals);
// The first operand from position from on that a condition's left side can
// name; other characters are passed over.
CFormulaOperand FindLeftOperand(const QString& text, qsizetype from);
// The comparison at pos, which moves behind it.
FormulaComparison ReadComparison(const QString& text, qsizetype& pos);
bool Compare(FormulaComparison comparison, double left, double right);
// The right side of a condition at pos: a named operand or an integer literal.
CFormulaOperand ReadRightOperand(const QString& text, qsizetype pos);
// An operand of an expression at pos: a named operand or a decimal literal.
CFormulaOperand ReadExpressionOperand(const QString& text, qsizetype pos);
