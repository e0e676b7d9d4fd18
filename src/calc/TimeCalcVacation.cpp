// The vacation account in the calculation: the computed figures of a
// vacation year stored in the person's Vacation row, and planned vacation
// on future days marked in their day rows with the planned totals in step.
#include "calc/TimeCalc.h"

#include "calc/CalcHelper.h"
#include "calc/RowValues.h"
#include "calc/VacationYear.h"
#include "common/data/DayBalance.h"
#include "common/data/GeneralOptions.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

namespace {
// Positions the rows a query read on the first of the year; false when none is.
bool FirstOfYear(CDbTable& rows, int year)
{
  // Starts from the first row because the cursor may stand anywhere after earlier reads.
  for (bool row = rows.First(); row; row = rows.Next())
    if (FieldInt(rows, QStringLiteral("year")) == year)
      return true;
  return false;
}
} // namespace

std::optional<CTimeCalc::VacationPerson> CTimeCalc::ReadVacationPerson(const QString& person)
{
  // The last person read is kept while m_pDayRows is set; without it the row is read anew. A
  // person not found is not remembered.
  if (m_pDayRows && m_runReads.vacationPerson && m_runReads.vacationPerson->fileNr == person)
    return m_runReads.vacationPerson;
  CDbTable persons;
  if (!persons.Query(PersonRowQuery(person, {"Birthday", "Entry", "StartCyc", "Probation", "HCT", "Dptmt"}), true)
      || persons.NotFound())
    return std::nullopt;
  const VacationPerson read{person,
                            persons.GetField(QStringLiteral("Birthday")),
                            persons.GetField(QStringLiteral("Entry")),
                            persons.GetField(QStringLiteral("StartCyc")),
                            persons.GetField(QStringLiteral("Probation")),
                            FieldInt(persons, QStringLiteral("HCT")),
                            FieldInt(persons, QStringLiteral("Dptmt"))};
  if (m_pDayRows)
    m_runReads.vacationPerson = read;
  return read;
}

CVacationSettings CTimeCalc::ReadVacationSettings()
{
  if (!m_pDayRows)
    return CVacationSettings::Read();
  if (!m_runReads.vacationSettings)
    m_runReads.vacationSettings = CVacationSettings::Read();
  return *m_runReads.vacationSettings;
}

// Computes the person's vacation years anew and stores the one the date falls in, by the person's
// own year mode. If the calculation yields no such year, nothing is stored.
void CTimeCalc::UpdateVacationAccount(const QString& person, const QString& date)
{
  const std::optional<VacationPerson> who = ReadVacationPerson(person);
  if (!who)
    return;
  const int mode = VacationYearMode(who->yearMode, who->birthday, who->entry);
  const CVacationDeadline deadline = m_cache.VacationDeadline(who->department);
  const int year = VacationYearOf(date, mode, who->birthday, who->entry);

  CDbTable vacation;
  if (!OpenOrCreateTable(vacation, QStringLiteral("Vacation")))
    return;
  std::vector<CVacationYear> years;
  CCalcHelper::CalcVacation(&vacation, who->startCyc, person, who->birthday, who->entry, who->probation,
                            deadline.monthDay, deadline.minimum, years, mode, ReadVacationSettings());
  const auto found = std::find_if(years.begin(), years.end(), [year](const CVacationYear& y) { return y.year == year; });
  if (found == years.end())
    return;
  // The year's row is among the person's rows just read.
  if (vacation.QueryRan() ? FirstOfYear(vacation, year) : SeekVacationRow(vacation, person, year))
    WriteVacationResults(vacation, *found);
}

void CTimeCalc::PlanVacationDays(const QString& first, const QString& last, const QString& person)
{
  if (!IsPlainInteger(person) || first.size() != 8 || !IsAllDigits(first) || last.size() != 8 || !IsAllDigits(last))
    return;
  QString date = first;
  while (date <= last) {
    PlanVacationDay(date, person);
    QString next = date;
    // NextDay gives 1 when it enters a new month, so the account is brought up to date at month
    // ends inside the range and once more at the end: 20240130 to 20240202 updates for 20240131
    // and 20240202. A range that ends with its month does not do it twice.
    if (NextDay(next) == 1 && next <= last)
      UpdateVacationAccount(person, date);
    date = next;
  }
  UpdateVacationAccount(person, last);
}

// The day's planned vacation from its absences, marked in its day row.
void CTimeCalc::PlanVacationDay(const QString& date, const QString& person)
{
  CDayResult scratch;
  ResetDayAccounts(scratch, Carried::Keep);
  m_day.code = m_day.previousCode = -1;
  LoadDayPlanOfDate(person, date, nullptr, nullptr);
  // Only the scratch record takes the credit: the splits, flex slots and
  // carried sums belong to the days the calculation evaluates.
  const std::deque<CDayResult> splits = m_splits;
  const FlexTable flex = m_flex;
  const CCarriedValues carried = m_carried;
  const int code = EvalAbsences(scratch, date, 1);
  m_splits = splits;
  m_flex = flex;
  m_carried = carried;
  // Hard[4], stored as column Hard5, holds the vacation credited to the day: 0.5 is marked H, 1 is
  // marked P, and 0 gets no mark.
  const double days = scratch.Hard[4];
  const QString mark = days <= 0 ? QString() : days < 1 ? QStringLiteral("H") : QStringLiteral("P");

  CDbTable row;
  if (!OpenOrCreateTable(row, MonthTableName(QStringLiteral("ct"), date)))
    return;
  // Saldo is set to kNoBalance on an existing row too, so ReadLastValidRow skips the day when it
  // looks for a balance.
  FieldValues values = {{QStringLiteral("MC"), code}, {QStringLiteral("Saldo"), kNoBalance}};
  bool changed = false;
  bool removed = false;
  bool half = mark == QLatin1String("H");
  if (row.SeekKey(person, date)) {
    const QString stored = row.GetField(QStringLiteral("Hard5"));
    // A day already marked that still has vacation keeps its mark and leaves changed false, so
    // planning it again does not count it twice.
    const bool planned = stored.startsWith(QLatin1Char('P')) || stored.startsWith(QLatin1Char('H'));
    if (planned && days == 0) {
      values.emplace_back(QStringLiteral("Hard5"), QStringLiteral("0"));
      changed = removed = true;
      // The new mark is empty here, so whether half a day is to be taken back has to come from the
      // stored one.
      half = stored.startsWith(QLatin1Char('H'));
    } else if (!planned && days != 0) {
      values.emplace_back(QStringLiteral("Hard5"), mark);
      changed = true;
    }
    row.UpdateRow(values);
  } else {
    if (days != 0)
      values.emplace_back(QStringLiteral("Hard5"), mark);
    values.emplace_back(QStringLiteral("all"), QStringLiteral("F"));
    values.emplace_back(QStringLiteral("Datum"), date);
    values.emplace_back(QStringLiteral("correction"), QStringLiteral("F"));
    values.emplace_back(QStringLiteral("CardNr"), person);
    row.AppendRow(values);
    // Set even for a day without vacation; the change worked out below is then 0.0.
    changed = true;
  }
  if (!changed)
    return;

  // With a target of 480 minutes a whole day is 8.0 hours and a half one 4.0; counted in days it
  // is 1.0 and 0.5.
  double amount = m_cache.VacationInHours() ? m_day.targetTime / 60.0 : 1.0;
  if (half)
    amount /= 2;
  // Department, year mode, birthday and entry come from m_person, so it must already hold the
  // person whose number is passed in.
  const QString column = BeforeDeadline(m_cache.VacationDeadline(m_person.department), date) ? QStringLiteral("PlanedBef")
                                                                                          : QStringLiteral("Planed");
  const double change = removed ? -amount : days > 0 ? amount : 0.0;
  const int year = VacationYearOf(date, m_person.vacationYearMode, m_person.Birthday, m_person.Entry);
  CDbTable vacation;
  // A row is added when the query ran and found none; after a failed query nothing is appended, as
  // the year's row may exist.
  if (SeekVacationRow(vacation, person, year))
    vacation.UpdateRow({{column, vacation.GetField(column).toDouble() + change}});
  else if (vacation.QueryRan())
    vacation.AppendRow({{QStringLiteral("PersId"), person}, {QStringLiteral("Year"), year}, {column, change}});
}
