#include "calc/CalcHelper.h"

#include "calc/RowValues.h"
#include "common/format/DateUtil.h"
#include "common/data/GroupMembers.h"
#include "common/data/LangText.h"
#include "common/format/NumberFormat.h"
#include "common/data/PasswordDigest.h"
#include "common/format/TextUtil.h"

#include <QDate>
#include <QTime>

namespace {
// Rows 1 to 18 of a holiday group are the standard holidays, rows 19 to 30
// holidays of the group's own.
constexpr int kStandardHolidays = 18;
constexpr int kOwnHolidays = 12;

enum class HolidayRule { Fixed, Easter, Repentance };

// The date of each standard holiday row: a fixed month and day, or days
// from Easter Sunday, or Repentance Day.
struct StandardHoliday {
  HolidayRule rule;
  int month;
  int day; // days after Easter Sunday for HolidayRule::Easter
};

constexpr StandardHoliday kStandardRows[kStandardHolidays] = {
  {HolidayRule::Fixed, 1, 1},       {HolidayRule::Fixed, 1, 6},   {HolidayRule::Easter, 0, -48},
  {HolidayRule::Easter, 0, -2},     {HolidayRule::Easter, 0, 0},  {HolidayRule::Easter, 0, 1},
  {HolidayRule::Fixed, 5, 1},       {HolidayRule::Easter, 0, 39}, {HolidayRule::Easter, 0, 49},
  {HolidayRule::Easter, 0, 50},     {HolidayRule::Easter, 0, 60}, {HolidayRule::Fixed, 8, 15},
  {HolidayRule::Fixed, 10, 3},      {HolidayRule::Fixed, 10, 31}, {HolidayRule::Fixed, 11, 1},
  {HolidayRule::Repentance, 0, 0},  {HolidayRule::Fixed, 12, 25}, {HolidayRule::Fixed, 12, 26},
};

QString DateText(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }

// Knuth's algorithm (TAOCP vol. 1, 1.3.2, exercise 14), with C's integer
// division; Gregorian from 1583 on.
QDate EasterDate(int year)
{
  const int golden = year % 19 + 1;
  const int century = year / 100 + 1;
  const int skippedLeapYears = 3 * century / 4 - 12;
  const int moonCorrection = (8 * century + 5) / 25 - 5;
  const int sunday = 5 * year / 4 - skippedLeapYears - 10;
  int epact = (11 * golden + 20 + moonCorrection - skippedLeapYears) % 30;
  if ((epact == 25 && golden > 11) || epact == 24)
    ++epact;
  int day = 44 - epact;
  if (day < 21)
    day += 30;
  day += 7 - (sunday + day) % 7;
  return day <= 31 ? QDate(year, 3, day) : QDate(year, 4, day - 31);
}

// Back from 24 December (counted when it is a Sunday) to the fifth Sunday,
// then on to the Wednesday before it.
QDate RepentanceDate(int year)
{
  QDate day(year, 12, 24);
  int sundays = day.dayOfWeek() == Qt::Sunday ? 1 : 0;
  while (sundays < 5) {
    day = day.addDays(-1);
    if (day.dayOfWeek() == Qt::Sunday)
      ++sundays;
  }
  do
    day = day.addDays(-1);
  while (day.dayOfWeek() != Qt::Wednesday);
  return day;
}

QDate StandardHolidayDate(const StandardHoliday& holiday, int year, const QDate& easter)
{
  switch (holiday.rule) {
  case HolidayRule::Fixed:
    return QDate(year, holiday.month, holiday.day);
  case HolidayRule::Easter:
    return easter.addDays(holiday.day);
  case HolidayRule::Repentance:
    break;
  }
  return RepentanceDate(year);
}

// In front of the first node whose date is not earlier, or at the end.
void InsertByDate(HolidayList& list, std::unique_ptr<HolidayNode> node)
{
  HolidayList* place = &list;
  while (*place && (*place)->date < node->date)
    place = &(*place)->next;
  node->next = std::move(*place);
  *place = std::move(node);
}

// A holiday of the group's own: in force with "T" or "1", on its month and
// day in the year asked.
void InsertOwnHoliday(HolidayList& list, CDbTable& row, int year)
{
  const QString enable = row.GetField(QStringLiteral("Enable"));
  if (!enable.startsWith(QLatin1Char('T')) && !enable.startsWith(QLatin1Char('1')))
    return;
  auto node = std::make_unique<HolidayNode>();
  node->date = QString::number(year) + row.GetField(QStringLiteral("Holiday")).right(4);
  node->halfDay = FieldInt(row, QStringLiteral("HalfDay"));
  node->type = FieldInt(row, QStringLiteral("Type"));
  InsertByDate(list, std::move(node));
}

// The caller's open table, or one opened for the call.
CDbTable& GivenOrOpened(CDbTable* given, CDbTable& own, const QString& name)
{
  if (given)
    return *given;
  own.Open(name);
  return own;
}

// The cycle's day plan of the date with the shift and holiday rules.
int PlannedDayPlan(const CPeriodPlanData& plan, const QString& date, CDbTable* dayProg,
                   const CTimeGroupPlans& plans, const HolidayNode* holidays, int* shiftFlag, QString* toTimes,
                   QString* tp)
{
  int code = plan.CodeAt(date);
  if (code < 0)
    return code;
  CShiftPlan shift;
  if (plan.shiftFlag == 1 && LoadShiftPlan(code, shift)) {
    code = shift.StdTp;
    if (shiftFlag) {
      *shiftFlag = 1;
      if (toTimes)
        *toTimes = shift.toTimes;
      if (tp)
        *tp = shift.Tp;
    }
  }
  int type = 0;
  switch (CCalcHelper::FindHoliday(holidays, date, &type)) {
  case 1:
    if (const int holidayPlan = plans.HolidayPlan(type))
      code = holidayPlan;
    break;
  case 2: {
    CDbTable own;
    CDbTable& table = GivenOrOpened(dayProg, own, QStringLiteral("DayProg"));
    if (plans.TpPreHol != 0 && DayPlanTargetTime(table, code) != 0)
      code = plans.TpPreHol;
    break;
  }
  default:
    break;
  }
  return code;
}
} // namespace

int CCalcHelper::GetDayPlanOfDate(const QString& date, const QString& cardNr, CDbTable* dayProg, CDbTable* dpChange,
                                  CDbTable* dayResults, const CTimeGroupPlans& plans, const HolidayNode* holidays,
                                  int* shiftFlag, QString* toTimes, QString* tp)
{
  const bool recorded = dayResults && dayResults->SeekKey(cardNr, date);
  CDbTable ownChanges;
  CDbTable& changes = GivenOrOpened(dpChange, ownChanges, QStringLiteral("DpChange"));
  if (changes.SeekKey(cardNr, date)) {
    if (shiftFlag)
      *shiftFlag = 0;
    return FieldInt(changes, QStringLiteral("DP"));
  }
  if (recorded)
    return FieldInt(*dayResults, QStringLiteral("Hard9"));
  CDbTable cyclus;
  if (!cyclus.Query(QStringLiteral("select * from Cyclus where Code=") + SqlNumber(plans.periodPlan), true)
      || cyclus.NotFound())
    return -3;
  return PlannedDayPlan(ReadPeriodPlan(cyclus), date, dayProg, plans, holidays, shiftFlag, toTimes, tp);
}

QString CCalcHelper::GetFunctionCodeShort(int code)
{
  const QString text = SeekFunctionCode(code) ? m_mcDef.GetField(QStringLiteral("Short")) : QString();
  m_mcDef.Close();
  return text.rightJustified(2, QLatin1Char(' '));
}

QDateTime CCalcHelper::DateTextToTime(const QString& date, bool noon)
{
  return QDateTime(StoredToQDate(date), QTime(noon ? 12 : 8, 0), Qt::LocalTime);
}

int CCalcHelper::FindHoliday(const HolidayNode* list, const QString& date, int* type)
{
  QString following = date;
  NextDay(following);
  for (const HolidayNode* node = list; node; node = node->next.get()) {
    if (node->date == date) {
      if (type)
        *type = node->type;
      return 1;
    }
    if (node->date == following)
      return 2;
  }
  return 0;
}

QString CCalcHelper::GetEasterSunday(int year) { return DateText(EasterDate(year)); }

HolidayNode* CCalcHelper::AppendHoliday(HolidayList& list, HolidayNode* previous, const QString& text,
                                        const QString& date, const QString& enable, const QString& type,
                                        const QString& halfDay)
{
  if (enable != QLatin1String("T"))
    return previous;
  auto node = std::make_unique<HolidayNode>();
  node->date = date;
  node->halfDay = LeadingInt(halfDay);
  node->type = LeadingInt(type);
  node->text = text;
  HolidayNode* appended = node.get();
  (previous ? previous->next : list) = std::move(node);
  return appended;
}

HolidayList CCalcHelper::BuildHolidays(int year, const QString& group)
{
  const QDate easter = EasterDate(year);
  CDbTable table;
  if (!table.Open(QStringLiteral("Holiday")) || !table.SeekInt(LeadingInt(group)))
    return {};
  HolidayList list;
  HolidayNode* last = nullptr;
  for (int row = 0; row < kStandardHolidays; ++row) {
    // A group with fewer rows reads empty values here, which make no node.
    if (row > 0)
      table.Next();
    last = AppendHoliday(list, last, QString(), DateText(StandardHolidayDate(kStandardRows[row], year, easter)),
                         table.GetField(QStringLiteral("Enable")), table.GetField(QStringLiteral("Type")),
                         table.GetField(QStringLiteral("HalfDay")));
  }
  for (int row = 0; row < kOwnHolidays && table.Next(); ++row)
    InsertOwnHoliday(list, table, year);
  return list;
}

QString CCalcHelper::TimeToDateText(const QDateTime& time) { return DateText(time.toLocalTime().date()); }

QString CCalcHelper::GetRepentanceDay(int year) { return DateText(RepentanceDate(year)); }

void CCalcHelper::CutToTwoDecimals(QString& text) { ::CutToTwoDecimals(text); }

QString CCalcHelper::FormatNumberMask(double value, const QString& mask) { return ::FormatNumberMask(value, mask); }

void CCalcHelper::GetMonthNameByNumber(int month, CLangText* texts, QString& name)
{
  if (month < 1 || month > 12)
    return;
  TextLookup lookup;
  if (texts)
    lookup = [texts](QString& text) { return texts->Lookup(text); };
  name = MonthName(month, lookup);
}

int CCalcHelper::GetFunctionCodeCtrl1(int code)
{
  const int value = SeekFunctionCode(code) ? FieldInt(m_mcDef, QStringLiteral("Ctrl1")) : 0;
  m_mcDef.Close();
  return value;
}

int CCalcHelper::GetGroupMembers(int code, QStringList& fileNumbers, QStringList* names)
{
  const QStringList members = ReadGroupMembers(code);
  fileNumbers << members;
  QStringList conditions;
  for (const QString& member : members)
    conditions << QStringLiteral("filenr=") + member;
  if (conditions.isEmpty() || !names)
    return 1;
  CDbTable persons;
  if (!persons.Query(QStringLiteral("select filenr,name,disabled from persstam where ")
                         + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(" order by name"),
                     true)
      || persons.NotFound())
    return 1;
  fileNumbers.clear();
  for (bool row = true; row; row = persons.Next()) {
    if (persons.GetField(QStringLiteral("disabled")).startsWith(QLatin1Char('T')))
      continue;
    fileNumbers << persons.GetField(QStringLiteral("filenr"));
    *names << persons.GetField(QStringLiteral("name"));
  }
  return 1;
}

QString CCalcHelper::QueryPasswordHash(const QString& text) { return HashPassword(text); }

bool CCalcHelper::SeekFunctionCode(int code)
{
  const bool exists = m_mcDef.Exists() || m_mcDef.Open(QStringLiteral("McDef"));
  return exists && m_mcDef.SeekInt(code);
}
