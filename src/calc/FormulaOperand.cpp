#include "calc/FormulaOperand.h"

#include "common/format/TextUtil.h"

#include <QLatin1String>
#include <QStringView>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Where a word may stand.
enum WordUse : unsigned { Target = 1, Left = 2, Right = 4, Expression = 8 };
constexpr unsigned kRead = Left | Right | Expression;

struct Word {
  const char* name;
  unsigned uses;
};

const Word kWords[] = {
  {"REG", Target | kRead}, {"NOR", Target | kRead}, {"BAL", Target | kRead}, {"KAP", Target | kRead},
  {"SPA", Target | kRead}, {"SBL", kRead},          {"GBA", kRead},          {"NPT", kRead},
  {"PF1", kRead},          {"PF2", kRead},          {"PF3", kRead},          {"PF4", kRead},
  {"PTF", Expression},     {"DAT", Left},
};

// The word of that use that begins at pos; empty when none does.
QString WordAt(const QString& text, qsizetype pos, unsigned use)
{
  const QStringView here = QStringView(text).mid(pos, 3);
  for (const Word& word : kWords)
    if ((word.uses & use) && here == QLatin1String(word.name))
      return QString::fromLatin1(word.name);
  return {};
}

bool IsAccountLetter(QChar c) { return c == u'C' || c == u'T' || c == u'F'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The number of an account letter, 0 out of its range.
int AccountNumber(QChar letter, int number)
{
  const int last = letter == u'C' ? 40 : letter == u'T' ? 50 : std::numeric_limits<int>::max();
  return number >= 1 && number <= last ? number : 0;
}

// The two characters after the letter at pos, read as a number.
int TwoCharacterNumber(const QString& text, qsizetype pos) { return LeadingInt(QStringView(text).mid(pos + 1, 2)); }

struct NumberRead {
  int value = 0;
  qsizetype end = 0;
};

// The number at pos as atoi reads it, with the position behind its digits
// (pos itself when there are none).
NumberRead ReadNumber(const QString& text, qsizetype pos)
{
  qsizetype i = pos;
  while (i < text.size() && text[i] == u' ')
    ++i;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
    ++i;
  const qsizetype digits = i;
  while (i < text.size() && IsDigit(text[i]))
    ++i;
  if (i == digits)
    return {0, pos};
  return {LeadingInt(QStringView(text).mid(pos, i - pos)), i};
}

CFormulaOperand Account(QChar letter, int number, qsizetype begin, qsizetype end)
{
  CFormulaOperand operand;
  operand.name = letter;
  operand.number = AccountNumber(letter, number);
  operand.begin = begin;
  operand.end = end;
  return operand;
}

// A letter account whose number is all the digits behind the letter.
CFormulaOperand AccountWithDigits(const QString& text, qsizetype pos)
{
  const NumberRead number = ReadNumber(text, pos + 1);
  return Account(text[pos], number.value, pos, number.end);
}

CFormulaOperand NamedWord(const QString& word, qsizetype pos)
{
  CFormulaOperand operand;
  operand.name = word;
  operand.begin = pos;
  operand.end = pos + 3;
  return operand;
}

CFormulaOperand Literal(double value, qsizetype begin, qsizetype end)
{
  CFormulaOperand operand;
  operand.literal = true;
  operand.value = value;
  operand.begin = begin;
  operand.end = end;
  return operand;
}

CFormulaOperand Nothing(qsizetype pos)
{
  CFormulaOperand operand;
  operand.end = pos;
  return operand;
}

// The end of an optional minus sign and a run of characters that fit.
template <typename Fits>
qsizetype LiteralEnd(const QString& text, qsizetype pos, Fits fits)
{
  qsizetype i = pos < text.size() && text[pos] == u'-' ? pos + 1 : pos;
  const qsizetype run = i;
  while (i < text.size() && fits(text[i]))
    ++i;
  return i == run ? pos : i;
}
} // namespace

double CFormulaCell::Get() const
{
  if (real)
    return *real;
  return whole ? *whole : 0.0;
}

void CFormulaCell::Set(double value) const
{
  if (real) {
    *real = value;
  } else if (whole) {
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    *whole = std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, low, high));
  }
}

qsizetype SkipBlanks(const QString& text, qsizetype pos)
{
  while (pos < text.size() && text[pos] == u' ')
    ++pos;
  return pos;
}

CFormulaOperand FindTarget(const QString& text, qsizetype equals)
{
  for (qsizetype pos = equals - 1; pos >= 0; --pos) {
    const QChar c = text[pos];
    if (IsAccountLetter(c)) {
      // The number is what stands between the letter and the "="; a flex
      // code needs a number in the two characters after its letter.
      const bool readable = c != u'F' || TwoCharacterNumber(text, pos) >= 1;
      const int number = readable ? LeadingInt(QStringView(text).mid(pos + 1, equals - pos - 1)) : 0;
      return Account(c, number, pos, equals);
    }
    if (const QString word = WordAt(text, pos, Target); !word.isEmpty())
      return NamedWord(word, pos);
  }
  return {};
}

CFormulaOperand FindLeftOperand(const QString& text, qsizetype from)
{
  for (qsizetype pos = from; pos < text.size(); ++pos) {
    if (IsAccountLetter(text[pos])) {
      CFormulaOperand operand = AccountWithDigits(text, pos);
      if (TwoCharacterNumber(text, pos) < 1)
        operand.number = 0;
      return operand;
    }
    // A word must not end the text.
    if (const QString word = WordAt(text, pos, Left); !word.isEmpty() && pos + 3 < text.size())
      return NamedWord(word, pos);
  }
  return {};
}

FormulaComparison ReadComparison(const QString& text, qsizetype& pos)
{
  static const struct {
    const char* sign;
    FormulaComparison comparison;
  } kSigns[] = {
    {"<=", FormulaComparison::LessOrEqual},    {"=<", FormulaComparison::LessOrEqual},
    {">=", FormulaComparison::GreaterOrEqual}, {"=>", FormulaComparison::GreaterOrEqual},
    {"<", FormulaComparison::Less},            {">", FormulaComparison::Greater},
    {"=", FormulaComparison::Equal},
  };
  const QStringView rest = QStringView(text).mid(pos);
  for (const auto& sign : kSigns) {
    const QLatin1String signText(sign.sign);
    if (rest.startsWith(signText)) {
      pos += signText.size();
      return sign.comparison;
    }
  }
  return FormulaComparison::None;
}

bool Compare(FormulaComparison comparison, double left, double right)
{
  switch (comparison) {
  case FormulaComparison::Less:
    return left < right;
  case FormulaComparison::LessOrEqual:
    return left <= right;
  case FormulaComparison::Equal:
    return left == right;
  case FormulaComparison::GreaterOrEqual:
    return left >= right;
  case FormulaComparison::Greater:
    return left > right;
  case FormulaComparison::None:
    break;
  }
  return false;
}

CFormulaOperand ReadRightOperand(const QString& text, qsizetype pos)
{
  if (pos >= text.size())
    return Nothing(pos);
  const QChar c = text[pos];
  // C and T take their number from the two characters after the letter.
  if (c == u'C' || c == u'T')
    return Account(c, TwoCharacterNumber(text, pos), pos, std::min(pos + 3, text.size()));
  if (c == u'F')
    return AccountWithDigits(text, pos);
  if (const QString word = WordAt(text, pos, Right); !word.isEmpty() && pos + 3 < text.size())
    return NamedWord(word, pos);
  const qsizetype end = LiteralEnd(text, pos, IsDigit);
  if (end == pos)
    return Nothing(pos);
  return Literal(LeadingInt(QStringView(text).mid(pos, end - pos)), pos, end);
}

CFormulaOperand ReadExpressionOperand(const QString& text, qsizetype pos)
{
  if (pos >= text.size())
    return Nothing(pos);
  if (IsAccountLetter(text[pos]))
    return AccountWithDigits(text, pos);
  if (const QString word = WordAt(text, pos, Expression); !word.isEmpty())
    return NamedWord(word, pos);
  const qsizetype end = LiteralEnd(text, pos, [](QChar c) { return IsDigit(c) || c == u'.'; });
  if (end == pos)
    return Nothing(pos);
  // Digits and points: what reads as a number up to the second point.
  return Literal(text.mid(pos, end - pos).section(u'.', 0, 1).toDouble(), pos, end);
}
