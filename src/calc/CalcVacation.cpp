// The vacation account of a person computed year by year, from the first
// vacation year to the next calendar year: the entitlement by the rule or
// the stored override, the extra days by age and service, and the
// remainder carried from year to year with its capped part.
#include "calc/CalcHelper.h"

#include "calc/RowValues.h"
#include "common/data/VacationRuleHolder.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"

#include <QDate>
#include <algorithm>
#include <map>

namespace {
// What a person's Vacation row holds for a year.
struct StoredYear {
  double Taken = 0.0;
  // Together with PlanedBef this uses up the carried remainder first: the sum reduces the part of
  // it that would lapse.
  double TakenBef = 0.0;
  double Planed = 0.0;
  double PlanedBef = 0.0;
  double Add = 0.0;
  double Correction = 0.0;
  // Above 0 it replaces the entitlement; 0 means that no override is stored.
  double Holidays = 0.0;
};

double FieldDouble(CDbTable& row, const char* column) { return row.GetField(QLatin1String(column)).toDouble(); }

// The query runs on the caller's table itself when one is given, so the caller must not count on
// its former position. A failed query gives an empty map, just like a person without rows. Of two
// rows for one year the later one read wins.
std::map<int, StoredYear> ReadStoredYears(CDbTable* given, const QString& person)
{
  CDbTable own;
  CDbTable& table = given ? *given : own;
  std::map<int, StoredYear> years;
  if (!table.Query(QStringLiteral("select * from vacation where ") + PersonKeyEquals(QStringLiteral("persid"), person),
                   true))
    return years;
  for (bool row = !table.NotFound(); row; row = table.Next())
    years[FieldInt(table, QStringLiteral("year"))] = {
      FieldDouble(table, "taken"),  FieldDouble(table, "takenbef"),   FieldDouble(table, "planed"),
      FieldDouble(table, "planedbef"), FieldDouble(table, "add"), FieldDouble(table, "correction"),
      FieldDouble(table, "holidays")};
  return years;
}

// Months of year*12+month counted from 0.
int MonthIndex(int year, int month) { return year * 12 + month - 1; }

// The months in probation of the vacation year i: of the twelve that begin
// with L's month in year i, those not after the month M.
int ProbationMonths(int year, int firstMonth, int lastIndex)
{
  // With firstMonth 3 and lastIndex at May 2024, the year 2024 gives 3 months (March to May), 2023
  // is cut from 15 to 12 and 2025 is raised from below zero to 0.
  return std::clamp(lastIndex - MonthIndex(year, firstMonth) + 1, 0, 12);
}
} // namespace

void CCalcHelper::CalcVacation(CDbTable* vacation, const QString& startDate, const QString& person,
                               const QString& birthday, const QString& entry, const QString& probationEnd,
                               const QString& holidayTo, int holidayMin, std::vector<CVacationYear>& years, int mode)
{
  CalcVacation(vacation, startDate, person, birthday, entry, probationEnd, holidayTo, holidayMin, years, mode,
               CVacationSettings::Read());
}

// Records are appended and years is not emptied, so it should come in empty: the first pass would
// otherwise write its lapsed days into a record left from before.
void CCalcHelper::CalcVacation(CDbTable* vacation, const QString& startDate, const QString& person,
                               const QString& birthday, const QString& entry, const QString& probationEnd,
                               const QString& holidayTo, int holidayMin, std::vector<CVacationYear>& years, int mode,
                               const CVacationSettings& settings)
{
  QString start = startDate;
  const QString& vacationStart = settings.start;
  // Comparing as text orders the dates correctly because YYYYMMDD has a fixed width.
  if (!vacationStart.isEmpty() && start < vacationStart)
    start = vacationStart;
  // Without a start there is no first year to count from.
  if (start.size() != 8 || !IsAllDigits(start))
    return;
  const CVacationRuleHolder& rule = settings.rule;

  const QDate today = CurrentLocalDateTime().date();
  const int firstYear = VacationYearOf(start, mode, birthday, entry);
  const int lastYear = today.year() + 1;
  const int birthYear = LeadingInt(QStringView(birthday).left(4));
  const int entryYear = LeadingInt(QStringView(entry).left(4));
  // A trailing blank would make a probation that ends today compare as later than today.
  const QString probation = CutTrailingBlanks(probationEnd);
  const bool inProbation = !probation.isEmpty() && probation > GetToday();
  const QString probationStart = start > entry ? start : entry;
  const int probationMonth = LeadingInt(QStringView(probationStart).mid(4, 2));
  // The month before the current one, so only completed months earn probation days; in January the
  // running index leads to last December by itself.
  const int lastMonthIndex = MonthIndex(today.year(), today.month()) - 1;
  const bool noCarryOver = holidayTo == QLatin1String("0101");
  const bool capped = !holidayTo.isEmpty() && !noCarryOver;
  const std::map<int, StoredYear> stored = ReadStoredYears(vacation, person);

  double baseDays = rule.BaseDays;
  double previousLeft = 0.0;
  double previousTaken = 0.0;
  for (int year = firstYear; year <= lastYear; ++year) {
    CVacationYear result;
    result.year = year;
    result.entitlement = inProbation ? ProbationMonths(year, probationMonth, lastMonthIndex) * rule.ProbationDaysPerMonth
                                     : baseDays;
    double cappedPart = 0.0;
    // The part of the remainder at risk is what the previous year's Taken lacks to holidayMin:
    // with 8 days left, a minimum of 20 and 15 taken it is 5. An overdrawn year has nothing to
    // lapse.
    if (capped && previousLeft > 0)
      cappedPart = std::min(previousLeft, std::max(0.0, holidayMin - previousTaken));
    // Age and service are differences of calendar years; the day and month of birth or entry play
    // no part.
    result.ageExtra = rule.AgeExtraDays(year - birthYear);
    result.serviceExtra = rule.ServiceExtraDays(year - entryYear);
    const auto found = stored.find(year);
    const StoredYear row = found != stored.end() ? found->second : StoredYear();
    if (row.Holidays > 0) {
      // Setting baseDays too keeps the override for later years without one of their own, though
      // only this year is marked overridden. It also replaces the probation entitlement of this
      // year.
      result.entitlement = baseDays = row.Holidays;
      result.overridden = 1;
    }
    if (!years.empty()) {
      // Days used before the deadline save carried days: of 5 at risk, 2 taken and 1 planned leave
      // 2 to lapse. They are noted in the previous year's record, which is still the last one
      // until push_back below.
      cappedPart = std::max(0.0, cappedPart - (row.TakenBef + row.PlanedBef));
      years.back().lapsed = cappedPart;
    }
    result.Taken = row.Taken;
    result.TakenBef = row.TakenBef;
    result.Planed = row.Planed;
    result.PlanedBef = row.PlanedBef;
    result.Add = row.Add;
    result.Correction = row.Correction;
    // A negative remainder is carried as well and lowers this year's total.
    result.takeover = noCarryOver ? 0.0 : previousLeft;
    result.total = result.entitlement + row.Correction + row.Add + result.serviceExtra + result.ageExtra
                   + result.takeover;
    // The takeover entered the total whole, so the lapsed days come off here: 30 + 8 carried, less
    // 10 taken, 3 before the deadline and 2 lapsed, leaves 23.
    result.left = result.total - row.Taken - row.Planed - (row.TakenBef + row.PlanedBef) - cappedPart;
    result.fromLeft = std::min(row.TakenBef + row.PlanedBef, result.takeover);
    previousLeft = result.left;
    previousTaken = row.Taken;
    years.push_back(result);
  }
}

void CCalcHelper::CalcVacationOfYear(CDbTable* vacation, int startDate, const QString& person, int birthday, int entry,
                                     const QString& holidayTo, int holidayMin, std::vector<CVacationYear>& years,
                                     int mode)
{
  // The empty probation end turns the monthly entitlement off. A start date of 0 fails the
  // eight-digit check, and no years are added.
  CalcVacation(vacation, QString::number(startDate), person, QString::number(birthday), QString::number(entry),
               QString(), holidayTo, holidayMin, years, mode);
}
