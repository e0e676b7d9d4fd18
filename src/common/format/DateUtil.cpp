/*
 * Converts dates between the stored eight digits and the texts users see or type, and steps them
 * day by day. Stored dates are mostly split into three numbers by ReadStoredDate, changed with
 * plain arithmetic and written back by StoredDate. DaysInMonth sets the month ends for stepping
 * and for typed dates, while QDate decides on weekdays and on whether a stored date is real. The
 * current time comes from CurrentLocalDateTime, whose replaceable clock is the one state kept
 * between calls.
 */
#include "common/format/DateUtil.h"

#include "common/format/TextUtil.h"

#include <QDate>
#include <QStringView>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
constexpr QStringView kWeekdayNames[7] = {
  u"Sonntag", u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag"};
constexpr QStringView kMonthNames[12] = {
  u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni",
  u"Juli", u"August", u"September", u"Oktober", u"November", u"Dezember"};

struct DateParts {
  int year;
  int month;
  int day;
};

// Splits by position without checking, so callers that need a real day must test the parts
// themselves.
DateParts ReadStoredDate(const QString& date)
{
  return {LeadingInt(QStringView(date).left(4)), LeadingInt(QStringView(date).mid(4, 2)),
          LeadingInt(QStringView(date).mid(6, 2))};
}

// Always eight digits, so the year 0000 of a date without a year stays one.
// Written as "%04d%02d%02d" writes it, without reading a format: the
// calculation steps through dates by the thousand.
QString StoredDate(int year, int month, int day)
{
  // The digit loop below holds only for parts that fit their places: year 10000 would turn its
  // first digit into a colon. Such values, or the year -1 after stepping back from year 0, take
  // the printf form.
  if (year < 0 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99)
    return QString::asprintf("%04d%02d%02d", year, month, day);
  QString text(8, Qt::Uninitialized);
  QChar* digit = text.data();
  for (const int value : {year / 1000, year / 100 % 10, year / 10 % 10, year % 10, month / 10, month % 10, day / 10,
                          day % 10})
    *digit++ = QChar(u'0' + value);
  return text;
}

// Two-digit years from the pivot on are 19YY, below it 20YY.
constexpr int kYearPivot = 90;

// Only puts the century in front: "89" gives 2089 and "90" gives 1990. Text that is not digits
// passes through and is left for ComposeDate to refuse.
QString FourDigitYear(const QString& twoDigits)
{
  return (LeadingInt(twoDigits) < kYearPivot ? QStringLiteral("20") : QStringLiteral("19")) + twoDigits;
}

// Year + month (places 3-4) + day (places 0-1) of a display text, or empty
// when a field is not digits or the day does not exist in that month.
QString ComposeDate(const QString& year, const QString& text)
{
  const QString day = text.mid(0, 2);
  const QString month = text.mid(3, 2);
  // The sizes are tested too, because mid() returns a shorter text when the input ends early.
  if (!IsAllDigits(year) || day.size() != 2 || !IsAllDigits(day) || month.size() != 2
      || !IsAllDigits(month))
    return {};
  const int m = month.toInt();
  const int d = day.toInt();
  // The year 0000 divides by four, so 29.02. typed without a year is accepted.
  if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(m, year.toInt()))
    return {};
  return year + month + day;
}

QString DisplayDay(int day, int month, int year, bool longForm)
{
  QString text = QString::asprintf("%02d.%02d.", day, month);
  if (longForm)
    text += QString::asprintf("%02d", year);
  return text;
}

DateParts ReadDisplayDate(const QString& text)
{
  return {LeadingInt(QStringView(text).right(2)), LeadingInt(QStringView(text).mid(3, 2)),
          LeadingInt(QStringView(text).left(2))};
}

// The function object is created on the first call, so the clock can be used even while other
// globals are still being set up. Returning a reference lets reader and setter share it.
std::function<QDateTime()>& ClockOverride()
{
  static std::function<QDateTime()> clock;
  return clock;
}
} // namespace

QString DateToDisplay(const QString& date)
{
  // A leading blank marks an unset date just as an empty text does.
  if (date.isEmpty() || date[0] == u' ')
    return QStringLiteral("__.__.__");
  QString text = date.mid(6, 2) + u'.' + date.mid(4, 2) + u'.';
  if (date[0] != u'0')
    text += date.mid(2, 2);
  return text;
}

QString DisplayToDate(const QString& text)
{
  // An underscore is a place of the input mask not yet filled in.
  if (text.contains(u'_') || text.size() < 5)
    return {};
  const QString year = text.size() < 6 ? QStringLiteral("0000") : FourDigitYear(text.right(2));
  return ComposeDate(year, text);
}

QString DisplayToFullDate(const QString& text)
{
  const QString date = DisplayToDate(text);
  return date.startsWith(QLatin1String("0000")) ? QString() : date;
}

QString FormatDateMask(const QString& date, const QString& mask)
{
  const QString m = CutTrailingBlanks(mask);
  if (m.isEmpty())
    return DateToDisplay(date);
  // Each letter stands for a field of two mask characters (four for YYYY).
  QString text;
  // 20240305 under "DD.MM.YYYY" gives 05.03.2024. A D or M always uses up two mask characters, so
  // a single letter also swallows the one after it.
  for (qsizetype i = 0; i < m.size();) {
    switch (m[i].toLatin1()) {
    case 'D':
    case 'd':
      text += date.mid(6, 2);
      i += 2;
      break;
    case 'M':
    case 'm':
      text += date.mid(4, 2);
      i += 2;
      break;
    case 'Y':
    case 'y':
      // Four places count as one year field only if the fourth letter has the same case as the
      // first; otherwise two are taken.
      if (i + 3 < m.size() && m[i + 3] == m[i]) {
        text += date.left(4);
        i += 4;
      } else {
        text += date.mid(2, 2);
        i += 2;
      }
      break;
    default:
      text += m[i++];
    }
  }
  return text;
}

int TypedYear(const QString& digits)
{
  if (!IsAllDigits(digits))
    return -1;
  if (digits.size() == 2)
    return FourDigitYear(digits).toInt();
  if (digits.size() != 4)
    return -1;
  const int year = digits.toInt();
  // Four digits must survive being cut to two: 2024 gives 24 and again 2024, but 1985 gives 85 and
  // then 2085, so it is refused. The inner call has two digits and goes no deeper.
  return year == TypedYear(digits.right(2)) ? year : -1;
}

QDate FirstFieldDay() { return QDate(TypedYear(QString::number(kYearPivot)), 1, 1); }

QDate LastFieldDay() { return QDate(TypedYear(QString::number(kYearPivot - 1)), 12, 31); }

// IsRealDate comes first, so TypedYear gets exactly four digits.
bool IsFieldYearDate(const QString& date) { return IsRealDate(date) && TypedYear(date.left(4)) > 0; }

QString DateEditTextToDate(const QString& text, bool longForm)
{
  if (text.contains(u'_') || text.size() < 5)
    return {};
  // 2000 is a leap year, which keeps 29.02. valid in the short form.
  if (!longForm)
    return ComposeDate(QStringLiteral("2000"), text);
  if (text.size() < 8 || text[2] != u'.' || text[5] != u'.')
    return {};
  // Takes everything after the second dot, so trailing text makes the length wrong and TypedYear
  // returns -1.
  const int year = TypedYear(text.mid(6));
  return year < 0 ? QString() : ComposeDate(QString::number(year), text);
}

QString DateFieldDate(const QString& text, bool longForm, const QString& shownDate)
{
  // The typed text must be a date in its own right before shownDate can win, so an unfilled mask
  // yields empty and not the old date.
  const QString typed = DateEditTextToDate(text, longForm);
  // The field shows DD.MM.YY, the short form DD.MM. only.
  const bool shown = !typed.isEmpty() && text == DateToDisplay(shownDate).left(longForm ? 8 : 6);
  return shown ? shownDate : typed;
}

// An empty text counts as blank too, as does "__.__.__".
bool IsBlankDateText(const QString& text)
{
  return std::none_of(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); });
}

// In the short form the "year" read from the last two places is the
// month's last digit, so February has 28 days there.
QString IncrementDisplayDay(const QString& text, bool longForm)
{
  auto [year, month, day] = ReadDisplayDate(text);
  // Two year digits are enough for the leap-year test, since 100 is divisible by four. 31.12.99
  // becomes 01.01.00.
  if (day < DaysInMonth(month, year)) {
    ++day;
  } else {
    day = 1;
    if (++month > 12) {
      month = 1;
      year = (year + 1) % 100;
    }
  }
  return DisplayDay(day, month, year, longForm);
}

QString DecrementDisplayDay(const QString& text, bool longForm)
{
  auto [year, month, day] = ReadDisplayDate(text);
  if (day > 1) {
    --day;
  } else {
    // The length is read before the month is lowered. In January this asks for month 0, which
    // DaysInMonth answers with December's 31.
    day = DaysInMonth(month - 1, year);
    if (--month < 1) {
      month = 12;
      // Adding 99 instead of subtracting 1 keeps the value from going negative: 0 becomes 99.
      year = (year + 99) % 100;
    }
  }
  return DisplayDay(day, month, year, longForm);
}

QString GetMonthName(const QString& date, const TextLookup& lookup)
{
  return MonthName(LeadingInt(QStringView(date).mid(4, 2)), lookup);
}

QString MonthName(int month, const TextLookup& lookup)
{
  if (month < 1 || month > 12)
    return {};
  if (lookup) {
    // January is 17 and December 28, so the number always has two digits. The lookup overwrites
    // the key with the text it finds.
    QString text = QStringLiteral("ID0000%1").arg(16 + month);
    if (lookup(text))
      return text;
  }
  return kMonthNames[month - 1].toString();
}

int DaysInMonth(int month, int year)
{
  switch (month) {
  case 2:
    // Stepping, typed dates and week numbers share this rule; QDate also applies the century rule,
    // so the two differ for a year such as 2100.
    return year % 4 == 0 ? 29 : 28;
  case 4:
  case 6:
  case 9:
  case 11:
    return 30;
  default:
    return month >= 0 && month <= 12 ? 31 : 0;
  }
}

int DaysInMonthOfDate(const QString& date)
{
  const DateParts parts = ReadStoredDate(date);
  return DaysInMonth(parts.month, parts.year);
}

QString FirstDayOfNextMonth(const QString& date)
{
  // QDate carries December into the next year. A month or year it cannot represent, such as year
  // 0000, gives an empty text.
  return QDate(date.left(4).toInt(), date.mid(4, 2).toInt(), 1).addMonths(1).toString(u"yyyyMMdd");
}

int NextDay(QString& date)
{
  auto [year, month, day] = ReadStoredDate(date);
  int changed = 0;
  // A day at or past the month's end moves on to the first: 20231231 becomes 20240101 and the
  // result is 1.
  if (day < DaysInMonth(month, year)) {
    ++day;
  } else {
    day = 1;
    changed = 1;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  date = StoredDate(year, month, day);
  return changed;
}

int PrevDay(QString& date)
{
  auto [year, month, day] = ReadStoredDate(date);
  int changed = 0;
  if (day >= 2) {
    --day;
  } else {
    // Needs the old month and year, so it runs before both are lowered: 20240301 asks for February
    // 2024 and becomes 20240229.
    day = DaysInMonth(month - 1, year);
    changed = 1;
    if (--month < 1) {
      month = 12;
      --year;
    }
  }
  date = StoredDate(year, month, day);
  return changed;
}

int AddDaysForward(QString& date, int count)
{
  // Goes through NextDay for each day, so month ends follow DaysInMonth; a count of zero or less
  // leaves the date alone.
  for (int i = 0; i < count; ++i)
    NextDay(date);
  return 0;
}

int SubtractDays(QString& date, int count)
{
  // The sign is dropped, so 3 and -3 both go back three days; AddDays relies on this when it hands
  // on its negative count.
  for (int i = 0; i < std::abs(count); ++i)
    PrevDay(date);
  return 0;
}

int AddDays(QString& date, int count)
{
  return count >= 0 ? AddDaysForward(date, count) : SubtractDays(date, count);
}

QString& GetTodayStr(QString& buffer)
{
  const QDate today = CurrentLocalDateTime().date();
  buffer = StoredDate(today.year(), today.month(), today.day());
  return buffer;
}

QString GetToday()
{
  QString today;
  // The reference to the local text is copied into the return value before that text is destroyed.
  return GetTodayStr(today);
}

QDate StoredToQDate(const QString& date)
{
  const DateParts parts = ReadStoredDate(date);
  return QDate(parts.year, parts.month, parts.day);
}

bool IsRealDate(const QString& date)
{
  // The digit test is needed because StoredToQDate reads its parts leniently and would not notice
  // stray characters.
  return date.size() == 8 && std::all_of(date.begin(), date.end(), [](QChar c) { return c.isDigit(); })
         && StoredToQDate(date).isValid();
}

QDateTime CurrentLocalDateTime()
{
  const auto& clock = ClockOverride();
  return clock ? clock() : QDateTime::currentDateTime();
}

void SetClockOverride(std::function<QDateTime()> clock)
{
  ClockOverride() = std::move(clock);
}

int GetWeekdayName(const QString& date, QString* pName)
{
  if (date.isEmpty())
    return -1;
  const DateParts parts = ReadStoredDate(date);
  if (parts.year == 0)
    return -1;
  const QDate day(parts.year, parts.month, parts.day);
  if (!day.isValid())
    return 0;
  // Sunday 7 becomes 1, Monday 1 becomes 2 and Saturday 6 becomes 7; the name table starts at
  // Sunday to match. On the earlier returns pName is left untouched.
  const int weekday = day.dayOfWeek() % 7 + 1; // Qt counts Monday 1 .. Sunday 7
  if (pName)
    *pName = kWeekdayNames[weekday - 1].toString();
  return weekday;
}

int GetWeekdayText(const QString& date, QString* pName)
{
  return GetWeekdayName(date, pName);
}

int GetWeekOfYear(const QString& date)
{
  // Month and day have fixed width, so comparing them as text orders them like numbers.
  if (date.right(4) >= QLatin1String("1229"))
    return 1;
  const DateParts parts = ReadStoredDate(date);
  // By the weekday of 1 January (Qt's 1 Monday .. 7 Sunday; 0 when it
  // cannot be formed): the days before the first Monday join week 1.
  constexpr int kOffsets[8] = {0, 0, 1, 2, 3, -3, -2, -1};
  const int offset = kOffsets[QDate(parts.year, 1, 1).dayOfWeek()];
  int dayOfYear = parts.day - 1;
  for (int month = 1; month < parts.month; ++month)
    dayOfYear += DaysInMonth(month, parts.year);
  // With 1 January on a Friday the offset is -3. That day gives -3 / 7, which integer division
  // cuts to 0, so week 1; Monday the 4th gives 0, still week 1, and the 11th gives 7, week 2.
  return (dayOfYear + offset) / 7 + 1;
}
