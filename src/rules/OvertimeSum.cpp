/*
 * Converts overtime sums between their stored text, the numbers behind it and what the editor
 * shows. Account fields and factor have fixed places, so the writers pad with blanks and the
 * readers cut by position. The functions share no state.
 */
#include "rules/OvertimeSum.h"

#include "common/format/TextUtil.h"

namespace {
// 4 * 5 = 20: the accounts fill places 0 to 19, the factor 20 to 24.
constexpr int kFactorPlace = kSumAccountCount * kSumFieldWidth;

// True for an empty text, which lets a blank threshold read as 0; IsSumFactor therefore tests for
// emptiness itself.
bool IsDigits(const QString& text)
{
  for (const QChar ch : text)
    if (ch < u'0' || ch > u'9')
      return false;
  return true;
}
} // namespace

QString SumAccountField(const QString& text, int k)
{
  const int start = k * kSumFieldWidth;
  return start < text.size() ? text.mid(start, kSumFieldWidth) : QString();
}

QString SumFactor(const QString& text) { return CutTrailingBlanks(text.mid(kFactorPlace, kSumFieldWidth)); }

QString WriteSumText(const std::array<int, kSumAccountCount>& accounts, const QString& factor)
{
  QString text;
  for (const int account : accounts)
    text += QString::number(account).leftJustified(kSumFieldWidth, u' ');
  return text + factor.leftJustified(kSumFieldWidth, u' ', true);
}

bool IsSumFactor(const QString& factor)
{
  const QString trimmed = factor.trimmed();
  if (trimmed.isEmpty())
    return true;
  const QString digits = trimmed.startsWith(u'-') || trimmed.startsWith(u'+') ? trimmed.mid(1) : trimmed;
  return !digits.isEmpty() && IsDigits(digits);
}

QString SumThresholdText(int minutes)
{
  if (minutes == kSumTargetTime)
    return QStringLiteral("Sol");
  // The sign is kept apart because the hours alone can lose it: -30 gives 0 hours and shows "
  // -0:30".
  const int hours = std::abs(minutes) / 60;
  const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
  return (sign + QString::number(hours)).rightJustified(3, u' ') + QLatin1Char(':')
         + QString::number(std::abs(minutes) % 60).rightJustified(2, u'0');
}

bool ReadSumThreshold(const QString& text, int& minutes)
{
  const QString hoursPart = text.left(3);
  if (hoursPart == u"Sol") {
    minutes = kSumTargetTime;
    return true;
  }
  // " -1:30" gives hours 1, minutes 30 and the result -90. On a false return minutes keeps its old
  // value.
  QString hours = hoursPart.trimmed();
  const bool negative = hours.startsWith(u'-');
  if (negative)
    hours.remove(0, 1);
  const QString minutePart = text.size() > 3 ? text.right(2).trimmed() : QString();
  if (!IsDigits(hours) || !IsDigits(minutePart) || minutePart.toInt() > 59)
    return false;
  const int value = hours.toInt() * 60 + minutePart.toInt();
  minutes = negative ? -value : value;
  return true;
}

QString StoredSumColumn(const CSumRule& sum)
{
  if (sum.text.isEmpty())
    return QString();
  // A blank stands in for a missing flag, keeping the column at 26 characters.
  const QString flag = sum.flag.isEmpty() ? QStringLiteral(" ") : sum.flag.left(1);
  return sum.text.leftJustified(kFactorPlace + kSumFieldWidth, u' ', true) + flag;
}

CSumRule SumFromColumn(const QString& stored, int threshold)
{
  const int textWidth = kFactorPlace + kSumFieldWidth;
  return {stored.left(textWidth), threshold, stored.mid(textWidth, 1)};
}
