// The account formulas that day plans, period plans and time groups carry:
// an optional condition, then an assignment, a jump or the end of the set.
// Expressions run strictly from left to right and store every step in their
// target at once, so a later operand that names the target reads the step.
#include "calc/TimeCalc.h"

#include "calc/FormulaOperand.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "platform/Journal.h"

#include <QDate>
#include <QStringView>

namespace {
// A stored cycle of jumps would otherwise never end.
constexpr int kMaxJumps = 1000;
constexpr int kEndOfSet = 999;

// Empty lines of the editors: nothing, "#" of a day plan, or blanks.
bool IsEmptyFormula(const QString& text)
{
  return text.trimmed().isEmpty() || text == QLatin1String("#");
}

// One step of an expression; false for a division by zero (the result is 0).
bool Compute(QChar op, double& accumulator, double operand)
{
  switch (op.unicode()) {
  case u'+':
    accumulator += operand;
    break;
  case u'-':
    accumulator -= operand;
    break;
  case u'*':
    accumulator *= operand;
    break;
  case u'/':
    if (operand == 0.0) {
      accumulator = 0.0;
      return false;
    }
    accumulator /= operand;
    break;
  default:
    break; // anything else computes nothing
  }
  return true;
}

// The day filter's weekday codes, Sunday first.
const char* const kWeekdayCodes[] = {"SO", "MO", "DI", "MI", "DO", "FR", "SA"};

// The kind 1..6 of a code such as "F3" with the given letter; 0 for none.
int HolidayKind(QStringView code, QChar letter)
{
  return code.size() == 2 && code[0] == letter && code[1] >= u'1' && code[1] <= u'6' ? code[1].unicode() - u'0' : 0;
}
} // namespace

int CTimeCalc::RunFormula(QString text, const QString& date, CDayResult* record, int filterMode)
{
  text = text.toUpper();
  QString dayFilter;
  if (const qsizetype hash = text.indexOf(QLatin1Char('#')); hash >= 0) {
    dayFilter = text.left(hash);
    text.remove(0, hash + 1);
  }
  if (!EvalCondition(text, dayFilter, date, record, filterMode))
    return -1;
  if (text.contains(QLatin1String("END")))
    return kEndOfSet;
  if (const qsizetype jump = text.indexOf(QLatin1String("JMP")); jump >= 0)
    return LeadingInt(QStringView(text).mid(jump + 3));
  const qsizetype equals = text.indexOf(QLatin1Char('='));
  if (equals <= 0)
    return -1;
  const CFormulaCell target = FormulaCell(FindTarget(text, equals), record, true);
  if (target.Valid())
    RunExpression(text, equals + 1, target, date, record);
  return -1;
}

bool CTimeCalc::EvalCondition(QString& text, const QString& dayFilter, const QString& date, CDayResult* record,
                              int filterMode)
{
  const qsizetype condition = text.indexOf(QLatin1String("IF"));
  if (condition >= 0 && !ConditionHolds(text, condition + 2, date, record))
    return false;
  return DayFilterHolds(dayFilter, date, filterMode);
}

// Compares the operands behind "IF" and leaves the statement in text: from
// a named right operand on, or behind a literal.
bool CTimeCalc::ConditionHolds(QString& text, qsizetype from, const QString& date, CDayResult* record)
{
  const CFormulaOperand left = FindLeftOperand(text, from);
  if (!left.Found())
    return false;
  qsizetype pos = SkipBlanks(text, left.end);
  const FormulaComparison comparison = ReadComparison(text, pos);
  if (comparison == FormulaComparison::None)
    return false;
  pos = SkipBlanks(text, pos);
  const CFormulaOperand right = ReadRightOperand(text, pos);
  const bool holds = Compare(comparison, FormulaValue(left, date, record), FormulaValue(right, date, record));
  text = text.mid(right.literal ? right.end : pos);
  return holds;
}

bool CTimeCalc::DayFilterHolds(const QString& dayFilter, const QString& date, int filterMode) const
{
  const QDate day = StoredToQDate(date);
  if (const int number = LeadingInt(dayFilter); number > 0) {
    // 31 stands for the last day of every month.
    if (filterMode == 0 && day.day() != (number == 31 ? DaysInMonthOfDate(date) : number))
      return false;
    if (filterMode == 2 && day.month() != number)
      return false;
  }
  const QStringView code = QStringView(dayFilter).left(2);
  const int weekday = GetWeekdayName(date);
  for (int i = 0; i < 7; ++i)
    if (code == QLatin1String(kWeekdayCodes[i]))
      return weekday == i + 1;
  if (code == QLatin1String("FT"))
    return m_day.holiday != 0;
  if (code == QLatin1String("VF"))
    return m_day.preHoliday != 0;
  if (const int kind = HolidayKind(code, u'F'))
    return m_day.holiday && m_day.holidayType == kind;
  if (const int kind = HolidayKind(code, u'V'))
    return m_day.preHoliday && m_day.nextHolidayType == kind;
  return true;
}

void CTimeCalc::RunExpression(const QString& text, qsizetype from, const CFormulaCell& target, const QString& date,
                              CDayResult* record)
{
  CFormulaOperand operand = ReadExpressionOperand(text, SkipBlanks(text, from));
  double accumulator = FormulaValue(operand, date, record);
  qsizetype pos = SkipBlanks(text, operand.end);
  if (pos >= text.size())
    target.Set(accumulator); // no operator: the first operand alone
  while (pos < text.size()) {
    const QChar op = text[pos];
    operand = ReadExpressionOperand(text, SkipBlanks(text, pos + 1));
    if (!Compute(op, accumulator, FormulaValue(operand, date, record)))
      WriteJournalLine(QStringLiteral("Kontenformel \"%1\" teilt durch 0 (Person %2, %3): Ergebnis 0")
                           .arg(text, m_person.fileNr, date));
    target.Set(accumulator);
    accumulator = target.Get();
    pos = SkipBlanks(text, operand.end);
  }
}

void CTimeCalc::RunFormulaSet(std::span<const QString> formulas, const QString& date, CDayResult* record,
                              int filterMode)
{
  int jumps = 0;
  for (size_t i = 0; i < formulas.size();) {
    const int result = IsEmptyFormula(formulas[i]) ? -1 : RunFormula(formulas[i], date, record, filterMode);
    if (result <= 0) {
      ++i;
      continue;
    }
    if (static_cast<size_t>(result) > formulas.size())
      return; // END, or a jump beyond the last formula
    if (++jumps > kMaxJumps) {
      WriteJournalLine(QStringLiteral("Kontenformeln: mehr als %1 Sprünge (Person %2, %3), Formel %4 bricht ab")
                           .arg(kMaxJumps)
                           .arg(m_person.fileNr, date)
                           .arg(i + 1));
      return;
    }
    i = static_cast<size_t>(result) - 1;
  }
}

CFormulaCell CTimeCalc::FormulaCell(const CFormulaOperand& operand, CDayResult* record, bool newFlexSlot)
{
  const QString& name = operand.name;
  const int index = operand.number - 1;
  if (name == QLatin1String("C"))
    return operand.number ? CFormulaCell{&record->Count[index]} : CFormulaCell{};
  if (name == QLatin1String("T"))
    return operand.number ? CFormulaCell{nullptr, &record->Time[index]} : CFormulaCell{};
  if (name == QLatin1String("F")) {
    CFlexSlot* slot = operand.number ? FindFlexSlot(m_flex, operand.number, newFlexSlot) : nullptr;
    return slot ? CFormulaCell{&slot->value} : CFormulaCell{};
  }
  if (name == QLatin1String("REG"))
    return {nullptr, &record->Ist};
  if (name == QLatin1String("NOR"))
    return {nullptr, &record->Soll};
  if (name == QLatin1String("BAL"))
    return {nullptr, &record->DSaldo};
  if (name == QLatin1String("SBL") || name == QLatin1String("GBA"))
    return {nullptr, &record->Saldo};
  if (name == QLatin1String("KAP"))
    return {nullptr, &m_carried.cappingSum};
  if (name == QLatin1String("SPA"))
    return {nullptr, &m_carried.savedTimeSum};
  if (name == QLatin1String("NPT"))
    return {nullptr, &m_nPresenceSpan};
  if (name == QLatin1String("PTF"))
    return {&m_person.PTF};
  if (name.startsWith(QLatin1String("PF")))
    return {&m_person.PF[name.back().unicode() - u'1']};
  return {};
}

double CTimeCalc::FormulaValue(const CFormulaOperand& operand, const QString& date, CDayResult* record)
{
  if (operand.literal)
    return operand.value;
  if (operand.name == QLatin1String("DAT"))
    return date.toInt();
  return FormulaCell(operand, record, false).Get();
}
