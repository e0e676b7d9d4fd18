/*
 * Reads one person's year from the database into cells for display and items for details.
 * LoadYearModel first checks that the person exists, then shades free days if asked, then loads
 * the twelve months, so that a code's colour replaces the shading. A failed query is treated like
 * an empty result, so the callers get a model or list with less in it instead of an error. The
 * menu and legend codes are read apart from the year, and SelectionPeriod works on its arguments
 * alone.
 */
#include "overviews/YearModel.h"

#include "calc/CalcHelper.h"
#include "common/data/Database.h"
#include "common/data/DayBalance.h"
#include "common/format/DateUtil.h"
#include "common/format/StoredColor.h"

#include <QDate>
#include <algorithm>
#include <map>

const QColor kYearHolidayColor(64, 100, 64);
const QColor kYearWeekendColor(64, 156, 64);

namespace {
const QString kNoAbsence = QStringLiteral("keine");
constexpr int kFirstMenuId = 1000;
constexpr int kLastMenuId = 1999;
constexpr int kCodesPerGroup = 5;

// The order must match the SELECT list in LoadMonth, as the values index its result rows.
enum DayColumn : int { DAY_SHORT, DAY_COLOR, DAY_DATUM, DAY_MC, DAY_SOLL, DAY_IST, DAY_DSALDO, DAY_SALDO, DAY_PLAN };

// A null becomes an empty text, which toInt then turns into 0.
QString Text(const std::optional<QString>& value) { return value.value_or(QString()).trimmed(); }

QString FirstValue(const QString& sql, const SqlParams& params, int column = 0)
{
  Snapshot result;
  if (!theDatabase.Query(sql, params, result) || result.rows.empty())
    return QString();
  return Text(result.rows[0][size_t(column)]);
}

// Zero padding gives eight digits, for example 20240307, so comparing the texts compares the
// dates. SelectionPeriod relies on this.
QString DateText(int year, int month, int day)
{
  return QStringLiteral("%1%2%3").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))
      .arg(day, 2, 10, QLatin1Char('0'));
}

// A day beyond the month's end counts as the day it rolls over to.
bool IsWeekend(int year, int month, int day)
{
  // For 31 April 2022, 30 days after 1 April is 1 May, a Sunday, so the cell counts as weekend.
  const int weekday = QDate(year, month, 1).addDays(day - 1).dayOfWeek();
  return weekday == 6 || weekday == 7;
}

void ShadeFreeDays(YearModel& model, const HolidayNode* holidays)
{
  for (int month = 1; month <= kYearMonths; ++month)
    for (int day = 1; day <= kYearDayColumns; ++day) {
      QColor& color = model.cells[size_t(month - 1)][size_t(day - 1)].color;
      // The holiday is tested first, so a holiday that falls on a weekend gets the holiday colour.
      if (CCalcHelper::FindHoliday(holidays, DateText(model.year, month, day)) == 1)
        color = kYearHolidayColor;
      else if (IsWeekend(model.year, month, day))
        color = kYearWeekendColor;
    }
}

// Read once per year and shared by the twelve months. If the query fails the map is empty and the
// days have no plan name.
std::map<int, QString> DayPlanNames()
{
  std::map<int, QString> names;
  Snapshot result;
  if (theDatabase.Query(QStringLiteral("SELECT `code`, `name` FROM dayprog"), {}, result))
    for (const auto& row : result.rows)
      names[Text(row[0]).toInt()] = Text(row[1]);
  return names;
}

// Leaves exactly 31 items in the month, so that item index day - 1 belongs to that day, whatever
// rows the table has. The cells are changed only for days with a visible code.
void LoadMonth(YearModel& model, int month, const QString& fileNr, const std::vector<int>& hiddenCodes,
               const std::map<int, QString>& plans)
{
  std::vector<CYearDayItem>& items = model.items[size_t(month - 1)];
  Snapshot result;
  // The table name is formed from numbers only; the person is bound.
  const QString table = QStringLiteral("ct%1").arg(DateText(model.year, month, 1).left(6));
  // The LEFT JOIN keeps days whose code has no mcdef row. The date order is needed because the
  // loop only appends items. If the query fails, the month consists of filler items.
  const bool read = theDatabase.Query(
      QStringLiteral("SELECT m.`short`, m.`color`, r.`datum`, r.`mc`, r.`soll`, r.`ist`, r.`dsaldo`, r.`saldo`,"
                     " r.`hard9` FROM %1 r LEFT JOIN mcdef m ON r.`mc` = m.`code`"
                     " WHERE CAST(r.`cardnr` AS CHAR) = ? ORDER BY r.`datum`")
          .arg(table),
      {fileNr}, result);
  for (size_t i = 0; read && i < result.rows.size() && items.size() < size_t(kYearDayColumns); ++i) {
    const auto& row = result.rows[i];
    const int day = Text(row[DAY_DATUM]).right(2).toInt();
    if (day < 1 || day > kYearDayColumns || day <= int(items.size()))
      continue;  // a foreign date or a second row of a day
    // Fills the gap before the day: with four items and a row for day 7, fillers for 5 and 6 come
    // first and the row lands at index 6.
    while (int(items.size()) < day - 1)
      items.push_back({QString(), kNoAbsence});
    const int code = Text(row[DAY_MC]).toInt();
    const QString shortText = Text(row[DAY_SHORT]);
    CYearDayItem item;
    item.absence = code < 1 ? kNoAbsence : shortText;
    item.target = Text(row[DAY_SOLL]).toInt();
    item.actual = Text(row[DAY_IST]).toInt();
    item.dayBalance = Text(row[DAY_DSALDO]).toInt();
    // A value that HasBalance rejects leaves the balance unset, which the pop-up shows as blank
    // rather than as a number.
    if (const int balance = Text(row[DAY_SALDO]).toInt(); HasBalance(balance))
      item.balance = balance;
    const auto plan = plans.find(Text(row[DAY_PLAN]).toInt());
    if (plan != plans.end())
      item.dayPlan = plan->second;
    items.push_back(item);
    // The item is already stored here, so hiding a code affects only the cell.
    if (!shortText.isEmpty() && std::find(hiddenCodes.begin(), hiddenCodes.end(), code) == hiddenCodes.end()) {
      YearCell& cell = model.cells[size_t(month - 1)][size_t(day - 1)];
      cell.text = shortText;
      const QColor color = ColorFromStored(StoredColorFromText(Text(row[DAY_COLOR])));
      // Without a valid stored colour the cell keeps its white or its free-day shading.
      if (color.isValid())
        cell.color = color;
    }
  }
  while (items.size() < size_t(kYearDayColumns))
    items.push_back({QString(), kNoAbsence});
}
} // namespace

QString GermanMonthName(int month)
{
  static const char* const kNames[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  return month >= 1 && month <= kYearMonths ? QString::fromUtf8(kNames[month - 1]) : QString();
}

YearModel LoadYearModel(int year, const QString& fileNr, bool shadeFreeDays, const std::vector<int>& hiddenCodes)
{
  YearModel model;
  model.year = year;
  // Other years would not fit the four digits of the date texts and the month table names.
  if (year < 1 || year > 9999 || fileNr.isEmpty())
    return model;
  Snapshot person;
  if (!theDatabase.Query(QStringLiteral("SELECT `time1` FROM persstam WHERE CAST(`filenr` AS CHAR) = ?"), {fileNr},
                         person)
      || person.rows.empty())
    return model;
  model.found = true;
  if (shadeFreeDays) {
    // The person's `time1` is used as the department code, and that department gives the holiday
    // group. If no department matches, the group is empty.
    const QString holidayGroup =
        FirstValue(QStringLiteral("SELECT `holgroup` FROM departm WHERE `code` = ?"), {Text(person.rows[0][0])});
    const HolidayList holidays = CCalcHelper::BuildHolidays(year, holidayGroup);
    ShadeFreeDays(model, holidays.get());
  }
  const std::map<int, QString> plans = DayPlanNames();
  for (int month = 1; month <= kYearMonths; ++month)
    LoadMonth(model, month, fileNr, hiddenCodes, plans);
  return model;
}

std::vector<AbsenceMenuItem> ReadAbsenceMenu()
{
  std::vector<AbsenceMenuItem> menu;
  Snapshot result;
  if (!theDatabase.Query(QStringLiteral("SELECT `code`, `name` FROM mcdef WHERE `function` = 0"
                                        " AND `abscalc` IN (0, 2, 3, 4, 5) ORDER BY `code`"),
                         {}, result))
    return menu;
  for (const auto& row : result.rows) {
    // Ids count up from 1000 by position in the menu, not by code. The list ends after id 1999, so
    // it holds at most 1000 items.
    const int id = kFirstMenuId + int(menu.size());
    if (id > kLastMenuId)
      break;
    menu.push_back({id, Text(row[0]).toInt(), Text(row[1])});
  }
  return menu;
}

std::vector<LegendCode> ReadLegendCodes()
{
  std::vector<LegendCode> codes;
  Snapshot result;
  if (theDatabase.Query(QStringLiteral("SELECT `code`, `name`, `color` FROM mcdef ORDER BY `name`"), {}, result))
    for (const auto& row : result.rows)
      codes.push_back({Text(row[0]).toInt(), Text(row[1]), ColorFromStored(StoredColorFromText(Text(row[2])))});
  return codes;
}

// Multiplying first means the result need not be a multiple of three: 12 codes give 36 / 5 = 7,
// plus 3 is 10, enough for the nine columns of three groups.
int LegendColumnCount(int codes) { return 3 * codes / kCodesPerGroup + 3; }

YearSelectionPeriod SelectionPeriod(int year, const std::vector<std::pair<int, int>>& cells)
{
  YearSelectionPeriod period;
  int firstRow = -1;
  for (const auto& [col, row] : cells) {
    if (col < 0 || row < 0 || col >= kYearDayColumns || row >= kYearMonths)
      continue;
    // The month is fixed before the date is checked, so a nonexistent day in another month also
    // counts as crossing months.
    if (firstRow < 0)
      firstRow = row;
    // The texts stay empty here, so no partial period is returned.
    if (row != firstRow)
      return {true, {}, {}};
    if (!QDate(year, row + 1, col + 1).isValid())
      continue;
    const QString date = DateText(year, row + 1, col + 1);
    // In 2023 the cells (29,1), (27,1), (4,1) give 20230205 to 20230228, since 30 February is
    // dropped below the month check.
    if (period.from.isEmpty() || date < period.from)
      period.from = date;
    if (period.to.isEmpty() || date > period.to)
      period.to = date;
  }
  return period;
}
