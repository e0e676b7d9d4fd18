#include "common/format/MinutesParse.h"

#include "common/format/MinutesFormat.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <QRegularExpression>
#include <QStringView>
#include <cstdlib>

namespace {
// The edits' layout: up to two hour places, the separator and two minute
// places, each place a digit, a blank or a placeholder. Anything else
// (letters, a missing separator) is no time, not 0:00.
bool HasClockShape(const QString& text)
{
  static const QRegularExpression shape(QStringLiteral("^[ _0-9]{0,2}[:,][ _0-9]{2}$"));
  return shape.match(text).hasMatch();
}

// Hours in places 0-1 up to maxHours, minutes in the last two places:
// 0..59, or hundredths without a range test in decimal mode. An empty
// field reads as 0.
int ReadClockText(const QString& text, int maxHours, bool decimal)
{
  if (text.trimmed().isEmpty())
    return 0;
  if (!HasClockShape(text))
    return -1;
  const int hours = LeadingInt(QStringView(text).left(2));
  if (hours < 0 || hours > maxHours)
    return -1;
  int minutes = LeadingInt(QStringView(text).right(2));
  if (decimal)
    minutes = minutes * 60 / 100;
  else if (minutes < 0 || minutes > 59)
    return -1;
  return hours * 60 + minutes;
}

bool IsMinuteOfHour(int minutes)
{
  return minutes >= 0 && minutes <= 59;
}
} // namespace

int ParseSignedMinutes(const QString& text)
{
  // Reading the hours stops at the colon.
  const int hours = LeadingInt(QStringView(text).mid(1));
  const int minutes = LeadingInt(QStringView(text).right(2));
  if (!IsMinuteOfHour(minutes))
    return -1;
  const int value = hours * 60 + minutes;
  return text.startsWith(u'-') ? -value : value;
}

int ParseMinutes(const QString& text, int* pError)
{
  if (pError)
    *pError = 0;
  const auto fail = [pError] {
    if (pError)
      *pError = -1;
    return -1;
  };
  if (text.trimmed().isEmpty())
    return 0;
  // Hours, or hours and minutes, with a sign in front: "x1" or "abc" is no
  // time, not 0:00.
  static const QRegularExpression shape(QStringLiteral("^\\s*([-+]?)\\s*([0-9]*)(:([0-9]*))?\\s*$"));
  const QRegularExpressionMatch match = shape.match(text);
  if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(4) == 0))
    return fail();
  const int hours = LeadingInt(match.capturedView(2));
  const int minutes = LeadingInt(match.capturedView(4));
  if (!IsMinuteOfHour(minutes))
    return fail();
  const int value = hours * 60 + minutes;
  return match.capturedView(1) == u"-" ? -value : value;
}

int ParseClockMinutes(const QString& text)
{
  static const QRegularExpression clock(QStringLiteral("^\\s*(\\d{1,2})(?::(\\d{2}))?\\s*$"));
  const QRegularExpressionMatch match = clock.match(text);
  if (!match.hasMatch())
    return -1;
  const int hours = match.captured(1).toInt();
  const int minutes = match.captured(2).toInt();
  if (hours > 23 || !IsMinuteOfHour(minutes))
    return -1;
  return hours * 60 + minutes;
}

int ParseAccountTime(const QString& text)
{
  if (text.size() <= 4 || text.contains(u'_'))
    return -1;
  const int part = LeadingInt(QStringView(text).right(2));
  const QStringView hoursText = QStringView(text).left(text.size() - 3);
  const bool negative = hoursText.startsWith(u'-');
  const int hours = LeadingInt(negative ? hoursText.mid(1) : hoursText);
  const bool decimal = g_nDecimalHours == 1;
  if (!decimal && !IsMinuteOfHour(part))
    return -1;
  const int minutes = RoundHalfDown(decimal ? part * 0.6 : part);
  return negative ? -(hours * 60) - minutes : hours * 60 + minutes;
}

int ParseTimeText(const QString& text, bool decimal)
{
  return ReadClockText(text, 23, decimal);
}

int TimeTextToMinutes(const QString& text, bool decimal)
{
  return text.contains(u'_') ? -1 : ParseTimeText(text, decimal);
}

int DurationTextToMinutes(const QString& text)
{
  return text.contains(u'_') ? -1 : ReadClockText(text, 99, false);
}

int ParseDuration(const QString& text)
{
  if (text.size() <= 4 || text.contains(u'_'))
    return -1;
  return ReadClockText(text, 98, false);
}

int ExtendedTextToMinutes(const QString& text)
{
  if (text.contains(u'_'))
    return -99999;
  const int hours = LeadingInt(QStringView(text).mid(1, 2));
  if (std::abs(hours) >= 48)
    return -99999;
  const int minutes = LeadingInt(QStringView(text).right(2));
  if (!IsMinuteOfHour(minutes))
    return -99;
  const int value = hours * 60 + minutes;
  return ToStoredMinutes(text.startsWith(u'-') ? -value : value);
}

int ParseExtendedDuration(const QString& text)
{
  const qsizetype colon = text.indexOf(u':');
  if (colon < 0)
    return -99999;
  // The sign is the text's first character; the hours are counted without it.
  const int hours = std::abs(LeadingInt(QStringView(text).left(colon)));
  const int minutes = LeadingInt(QStringView(text).right(2));
  if (!IsMinuteOfHour(minutes))
    return -99999;
  const int value = hours * 60 + minutes;
  return text.startsWith(u'-') ? -value : value;
}
