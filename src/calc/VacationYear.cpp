/*
 * Works out the vacation year a date falls into and its side of a department's deadline, and finds
 * and fills a person's Vacation row. Dates are YYYYMMDD text, so the year is cut from the front
 * and month and day are compared as strings. ReadVacationDeadline supplies the deadline that
 * BeforeDeadline tests. WriteVacationResults updates the row its table stands on, so a seek such
 * as SeekVacationRow has to come first.
 */
#include "calc/VacationYear.h"

#include "calc/RowValues.h"
#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <QSet>

namespace {
QString MonthAndDay(const QString& date) { return date.mid(4, 4); }
} // namespace

int VacationYearMode(int mode, const QString& birthday, const QString& entry)
{
  if (mode == 1)
    return birthday.mid(4, 2) == QLatin1String("01") ? 0 : 1;
  if (mode == 2)
    return entry.mid(4, 2) == QLatin1String("01") ? 0 : 2;
  return 0;
}

int VacationYearOf(const QString& date, int mode, const QString& birthday, const QString& entry)
{
  const int year = LeadingInt(QStringView(date).left(4));
  switch (VacationYearMode(mode, birthday, entry)) {
  case 1:
    // With a birthday of 19800620, 20240619 gives 2023 and 20240620 gives 2024. An empty birthday
    // sorts before any date, so the calendar year stays.
    return MonthAndDay(date) < MonthAndDay(birthday) ? year - 1 : year;
  case 2:
    return MonthAndDay(date) < MonthAndDay(entry) ? year - 1 : year;
  default:
    return year;
  }
}

CVacationDeadline ReadVacationDeadline(int department)
{
  // Returned as it stands when the query fails or the department has no row; the empty monthDay
  // then makes BeforeDeadline false.
  CVacationDeadline deadline;
  CDbTable row;
  if (!row.Query(QStringLiteral("select holidayto,holidaymin from Deps where code =%1").arg(department), true)
      || row.NotFound())
    return deadline;
  const QString holidayTo = row.GetField(QStringLiteral("holidayto"));
  if (!holidayTo.trimmed().isEmpty())
    deadline.monthDay = holidayTo.right(4);
  deadline.minimum = FieldInt(row, QStringLiteral("holidaymin"));
  return deadline;
}

bool BeforeDeadline(const CVacationDeadline& deadline, const QString& date)
{
  return !deadline.monthDay.isEmpty() && date.right(4) <= deadline.monthDay;
}

CVacationSettings CVacationSettings::Read()
{
  CVacationSettings settings;
  settings.start = ReadVacationStart();
  settings.rule.LoadHolidayDef();
  return settings;
}

bool SeekVacationRow(CDbTable& table, const QString& person, int year)
{
  // A failed query gives false just as a missing row does; BookVacationChange asks QueryRan before
  // it appends a row.
  return OpenOrCreateTable(table, QStringLiteral("Vacation"))
         && table.Query(QStringLiteral("select * from vacation where ") + PersonKeyEquals(QStringLiteral("persid"), person)
                            + QStringLiteral(" and year=") + QString::number(year),
                        true)
         && !table.NotFound();
}

namespace {
// "%f" cut after the second decimal.
QString TwoDecimals(double value)
{
  // Cut, not rounded: 1.239 becomes 1.239000, then 1.23. The six decimals of %f round first, so
  // 0.9999999 still gives 1.00.
  QString text = QString::asprintf("%f", value);
  CutToTwoDecimals(text);
  return text;
}
} // namespace

FieldValues VacationResultValues(const CVacationYear& year)
{
  return {
    {QStringLiteral("r_takeover"), TwoDecimals(year.takeover)},
    {QStringLiteral("r_holidays"), TwoDecimals(year.entitlement)},
    {QStringLiteral("r_addextra"), TwoDecimals(year.serviceExtra + year.ageExtra)},
    {QStringLiteral("r_add"), TwoDecimals(year.Add)},
    {QStringLiteral("r_corr"), TwoDecimals(year.Correction)},
    {QStringLiteral("r_all"), TwoDecimals(year.total)},
    {QStringLiteral("r_taken"), TwoDecimals(year.Taken + year.TakenBef)},
    {QStringLiteral("r_fromleft"), TwoDecimals(year.fromLeft)},
    {QStringLiteral("r_planned"), TwoDecimals(year.Planed + year.PlanedBef)},
    {QStringLiteral("r_left"), TwoDecimals(year.left)},
    {QStringLiteral("date_time"), CurrentLocalDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
  };
}

bool WriteVacationResults(CDbTable& row, const CVacationYear& year)
{
  const FieldValues values = VacationResultValues(year);
  QSet<QString> names;
  // Lowered to match the names in VacationResultValues; a name with a capital there would not be
  // found and its column would be left out.
  for (int column = 0; column < row.FieldCount(); ++column)
    names.insert(row.GetFieldName(column).toLower());
  FieldValues present;
  for (const auto& value : values)
    if (names.contains(value.first))
      present.push_back(value);
  return row.UpdateRow(present);
}
