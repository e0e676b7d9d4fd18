#include "calc/HolidayRows.h"

#include "calc/CalcHelper.h"
#include "common/data/DbTable.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"

#include <QDate>
#include <vector>

namespace {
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

QDate StandardDate(const StandardHoliday& holiday, int year)
{
  switch (holiday.rule) {
  case HolidayRule::Fixed:
    return QDate(year, holiday.month, holiday.day);
  case HolidayRule::Easter:
    return EasterDate(year).addDays(holiday.day);
  case HolidayRule::Repentance:
    break;
  }
  return RepentanceDate(year);
}

// One stored row of a group; a row the group lacks reads all empty.
struct HolidayRowValues {
  QString name;
  QString enable;
  QString type;
  QString halfDay;
  QString date;
};

// The group's first rows in storage order (the seek gives them by
// rec_num); empty when the group has none.
std::vector<HolidayRowValues> ReadGroupRows(const QString& group)
{
  std::vector<HolidayRowValues> rows;
  CDbTable table;
  // The seek by "%3d" of the key's Code part matches the number itself.
  if (!table.Open(QStringLiteral("Holiday")) || !table.SeekInt(LeadingInt(group)))
    return rows;
  do
    rows.push_back({table.GetField(QStringLiteral("Name")), table.GetField(QStringLiteral("Enable")),
                    table.GetField(QStringLiteral("Type")), table.GetField(QStringLiteral("HalfDay")),
                    table.GetField(QStringLiteral("Holiday"))});
  while (static_cast<int>(rows.size()) < kHolidayRows && table.Next());
  return rows;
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

// An own holiday for the engine: in force with "T" or "1", on its month
// and day in the year asked.
void InsertOwnHoliday(HolidayList& list, const HolidayRowValues& row, int year, bool withName)
{
  if (!row.enable.startsWith(QLatin1Char('T')) && !row.enable.startsWith(QLatin1Char('1')))
    return;
  auto node = std::make_unique<HolidayNode>();
  node->date = QString::number(year) + row.date.right(4);
  node->halfDay = LeadingInt(row.halfDay);
  node->type = LeadingInt(row.type);
  if (withName)
    node->text = row.name;
  InsertByDate(list, std::move(node));
}
} // namespace

HolidayList BuildHolidayList(int year, const QString& group, const HolidayListOptions& options)
{
  const std::vector<HolidayRowValues> rows = ReadGroupRows(group);
  if (rows.empty() && !options.defaultsWithoutGroup)
    return {};
  const HolidayRowValues defaults{QString(), QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("0"), QString()};
  HolidayList list;
  HolidayNode* last = nullptr;
  for (int k = 0; k < kStandardHolidays; ++k) {
    const HolidayRowValues& row = rows.empty() ? defaults : k < static_cast<int>(rows.size()) ? rows[k] : HolidayRowValues{};
    last = AddHolidayNode(list, last, options.names ? row.name : QString(), StandardHolidayDate(k, year), row.enable,
                          row.type, row.halfDay, options.listAll);
  }
  for (int k = kStandardHolidays; k < static_cast<int>(rows.size()); ++k) {
    const HolidayRowValues& row = rows[k];
    if (options.ownDatesAsStored)
      last = AddHolidayNode(list, last, options.names ? row.name : QString(), row.date, row.enable, row.type,
                            row.halfDay, options.listAll);
    else
      InsertOwnHoliday(list, row, year, options.names);
  }
  return list;
}

HolidayNode* AddHolidayNode(HolidayList& list, HolidayNode* last, const QString& name, const QString& date,
                            const QString& enable, const QString& type, const QString& halfDay, bool listAll)
{
  const bool inForce = enable == QLatin1String("T");
  if (!inForce && !listAll)
    return last;
  auto node = std::make_unique<HolidayNode>();
  node->date = date;
  node->enabled = inForce ? 1 : 0;
  node->halfDay = LeadingInt(halfDay);
  node->type = LeadingInt(type);
  node->text = name;
  HolidayNode* appended = node.get();
  (last ? last->next : list) = std::move(node);
  return appended;
}

QString StandardHolidayDate(int row, int year) { return DateText(StandardDate(kStandardRows[row], year)); }

QString EasterSunday(int year) { return DateText(EasterDate(year)); }

QString RepentanceDay(int year) { return DateText(RepentanceDate(year)); }

QString DateFromTime(const QDateTime& time) { return DateText(time.toLocalTime().date()); }

int FindHolidayThisYear(const HolidayNode* list, const QString& date, int* type)
{
  const QString moved = GetToday().left(4) + date.right(4);
  return CCalcHelper::FindHoliday(list, moved, type);
}
