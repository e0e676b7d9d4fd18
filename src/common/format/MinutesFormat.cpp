#include "common/format/MinutesFormat.h"

#include "common/format/DateUtil.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <QStringView>
#include <QTime>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <optional>

int g_nDecimalHours = 0;

namespace {
bool DecimalHours()
{
  return g_nDecimalHours == 1;
}

// The minutes of an hour (0..59) as the two-digit part: themselves, or
// hundredths of an hour, cut.
int TwoDigitPart(int minutesOfHour, bool decimal)
{
  return decimal ? minutesOfHour * 100 / 60 : minutesOfHour;
}

// As printf's "%02d" writes the number; the times of every day row are
// written so, and a formatted print costs many times more.
char* AppendTwoDigits(char* out, char* end, int number)
{
  if (number >= 0 && number < 10)
    *out++ = '0';
  return std::to_chars(out, end, number).ptr;
}

QString TwoDigits(int number)
{
  char buffer[16];
  return QString::fromLatin1(buffer, AppendTwoDigits(buffer, std::end(buffer), number) - buffer);
}

// "-" for a negative value, `pad` below 10 hours, the hours, the separator
// and the two-digit part.
QString HoursAndPart(int minutes, const char* pad, bool decimal, int part)
{
  const int hours = std::abs(minutes) / 60;
  char buffer[48];
  char* out = buffer;
  if (minutes < 0)
    *out++ = '-';
  if (hours < 10)
    for (const char* c = pad; *c; ++c)
      *out++ = *c;
  out = std::to_chars(out, std::end(buffer), hours).ptr;
  *out++ = decimal ? ',' : ':';
  out = AppendTwoDigits(out, std::end(buffer), part);
  return QString::fromLatin1(buffer, out - buffer);
}

QString SignedHours(int minutes, bool decimal)
{
  const int a = std::abs(minutes);
  return QString::asprintf("%c%3d%c%02d", minutes < 0 ? '-' : '+', a / 60, decimal ? ',' : ':',
                           TwoDigitPart(a % 60, decimal));
}

// The number of characters from `from` on that are among `letters`.
qsizetype RunOf(const QString& mask, qsizetype from, QStringView letters)
{
  qsizetype end = from;
  while (end < mask.size() && letters.contains(mask[end]))
    ++end;
  return end - from;
}

bool IsMinutesPair(const QString& mask, qsizetype i)
{
  return RunOf(mask, i, u"Mm") >= 2;
}

// A number right-aligned in a field, padded in front and never cut.
QString Padded(int number, qsizetype width, QChar fill)
{
  return QString::number(number).rightJustified(width, fill);
}

// What remains of the mask after a leading condition (a double quote, ">",
// a number N, a double quote); nothing when the value is not above N.
std::optional<QString> AfterCondition(int minutes, const QString& mask)
{
  const qsizetype open = mask.indexOf(QLatin1String("\">"));
  if (open < 0)
    return mask;
  qsizetype close = mask.indexOf(u'"', open + 2);
  if (close < 0)
    close = mask.size();
  if (minutes <= LeadingInt(QStringView(mask).mid(open + 2, close - open - 2)))
    return std::nullopt;
  return mask.mid(close + 1);
}

bool HasMinutesForm(const QString& mask)
{
  return mask.contains(QLatin1String("MIN"), Qt::CaseInsensitive);
}

// The value in plain minutes in place of "MIN"; nothing else is read.
QString MinutesForm(int minutes, const QString& mask)
{
  const qsizetype at = mask.indexOf(QLatin1String("MIN"), 0, Qt::CaseInsensitive);
  return mask.left(at) + QString::asprintf("%5d", minutes) + mask.mid(at + 3);
}

// Report columns: a run of upper-case H gives the sign and the absolute
// hours, cut to the run; M or m takes two mask places; "()" is dropped.
QString ReportFields(int minutes, const QString& mask)
{
  const int a = std::abs(minutes);
  QString text;
  for (qsizetype i = 0; i < mask.size();) {
    const QChar c = mask[i];
    if (c == u'H') {
      const qsizetype run = RunOf(mask, i, u"H");
      text += QChar(minutes < 0 ? u'-' : u'+');
      text += QString::number(a / 60).rightJustified(run, u' ', true);
      i += run;
    } else if (c == u'M' || c == u'm') {
      text += TwoDigits(TwoDigitPart(a % 60, DecimalHours()));
      i += 2;
    } else if (c == u'(' && i + 1 < mask.size() && mask[i + 1] == u')') {
      i += 2;
    } else {
      text += c;
      ++i;
    }
  }
  return text;
}

// The time edit: a run of H or h gives the hours with their own sign, MM
// the absolute minutes (never hundredths).
QString TimeFields(int minutes, const QString& mask)
{
  QString text;
  for (qsizetype i = 0; i < mask.size();) {
    if (const qsizetype run = RunOf(mask, i, u"Hh")) {
      text += Padded(minutes / 60, run, u' ');
      i += run;
    } else if (IsMinutesPair(mask, i)) {
      text += TwoDigits(std::abs(minutes) % 60);
      i += 2;
    } else {
      text += mask[i++];
    }
  }
  return text;
}

// The account edit's '#' places: hours up to the first other character
// or the next-to-last place, minutes from then on (##:## is HH:MM, #### is
// HHMM).
QString DigitPlacesToFields(QString mask)
{
  const qsizetype first = mask.indexOf(u'#');
  if (first < 0)
    return mask;
  bool hours = true;
  for (qsizetype i = first; i < mask.size(); ++i) {
    if (mask[i] != u'#') {
      hours = false;
      continue;
    }
    if (i == mask.size() - 2)
      hours = false;
    mask[i] = hours ? u'H' : u'M';
  }
  return mask;
}

// The account edit: H runs give the hours (signed and blank-padded, or
// absolute and zero-padded in zero mode), MM the minutes, "_" a blank; a
// sign place switches zero mode on and fills a non-negative value's sign
// place with "0" ("+0" for "+") unless it ends the mask.
QString AccountFields(int minutes, const QString& mask, bool zeroMode)
{
  const int a = std::abs(minutes);
  QString text;
  for (qsizetype i = 0; i < mask.size();) {
    const QChar c = mask[i];
    if (const qsizetype run = RunOf(mask, i, u"Hh")) {
      text += zeroMode ? Padded(a / 60, run, u'0') : Padded(minutes / 60, run, u' ');
      i += run;
      continue;
    }
    if (IsMinutesPair(mask, i)) {
      text += TwoDigits(TwoDigitPart(a % 60, DecimalHours()));
      i += 2;
      continue;
    }
    if (c == u'_') {
      text += u' ';
    } else if (c == u'+' || c == u'-') {
      zeroMode = true;
      if (minutes < 0) {
        text += u'-';
      } else {
        if (c == u'+')
          text += u'+';
        if (i != mask.size() - 1)
          text += u'0';
      }
    } else {
      text += c;
    }
    ++i;
  }
  return text;
}
} // namespace

QString FormatSignedMinutes(int minutes)
{
  return SignedHours(minutes, false);
}

QString FormatSignedMinutesEx(int minutes)
{
  return SignedHours(minutes, DecimalHours());
}

QString FormatMinutesByMask(int minutes, const QString& mask)
{
  const QString m = CutTrailingBlanks(mask);
  if (m.isEmpty())
    return FormatSignedMinutesEx(minutes);
  const std::optional<QString> rest = AfterCondition(minutes, m);
  if (!rest)
    return {};
  return HasMinutesForm(*rest) ? MinutesForm(minutes, *rest) : ReportFields(minutes, *rest);
}

QString FormatTimeMinutes(int minutes, bool leadingZero, bool decimal)
{
  return HoursAndPart(minutes, leadingZero ? "0" : " ", decimal,
                      TwoDigitPart(std::abs(minutes) % 60, decimal));
}

QString FormatTimeByMask(int minutes, const QString& mask, bool decimal)
{
  const QString m = CutTrailingBlanks(mask);
  if (m.isEmpty())
    return FormatTimeMinutes(minutes, false, decimal);
  return HasMinutesForm(m) ? MinutesForm(minutes, m) : TimeFields(minutes, m);
}

QString FormatExtendedByMask(int minutes, const QString& mask)
{
  const QString m = CutTrailingBlanks(mask);
  if (m.isEmpty())
    return FormatTimeMinutes(minutes, false);
  if (HasMinutesForm(m))
    return MinutesForm(minutes, m);
  QString text;
  for (QChar c : m) {
    if (c == u'H' || c == u'h')
      text += QString::asprintf("%2d", minutes / 60);
    else if (c == u'M' || c == u'm')
      text += TwoDigits(std::abs(minutes) % 60);
    else
      text += c;
  }
  return text;
}

QString FormatAccountMinutesRounded(int minutes)
{
  const int minutesOfHour = std::abs(minutes) % 60;
  const int part = DecimalHours() ? RoundHalfDown(minutesOfHour * 1.6666666666666667) : minutesOfHour;
  return HoursAndPart(minutes, " ", DecimalHours(), part);
}

QString FormatAccountByMaskEx(int minutes, const QString& mask, int zeroMode)
{
  const QString m = CutTrailingBlanks(mask);
  if (m.isEmpty())
    return FormatAccountMinutesRounded(minutes);
  const std::optional<QString> rest = AfterCondition(minutes, m);
  if (!rest)
    return {};
  if (HasMinutesForm(*rest))
    return MinutesForm(minutes, *rest);
  return AccountFields(minutes, DigitPlacesToFields(*rest), zeroMode != 0);
}

QString ExtendedTimeText(int value)
{
  const int minutes = FromStoredMinutes(value);
  const int a = std::abs(minutes);
  return QString::asprintf("%c%2d:%02d", minutes < 0 ? '-' : ' ', a / 60, a % 60);
}

int ToStoredMinutes(int minutes)
{
  return minutes < 0 ? minutes + 9999 : minutes;
}

int FromStoredMinutes(int stored)
{
  return stored > 5000 ? stored - 9999 : stored;
}

int NowMinutes()
{
  const QTime now = CurrentLocalDateTime().time();
  return now.hour() * 60 + now.minute();
}

QString NowHms()
{
  const QTime now = CurrentLocalDateTime().time();
  return QString::asprintf("%02d:%02d:%02d", now.hour(), now.minute(), now.second());
}
