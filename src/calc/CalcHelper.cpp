/*
 * Gathers lookups for the calculation: which day plan holds on a date, what a function code says,
 * holidays, and the members of a group. For a day plan, GetDayPlanOfDate asks the sources in order
 * of rank and falls back on PlannedDayPlan, which derives the code from the period plan, the shift
 * plan and the holidays. The function-code getters share the member table m_mcDef, which
 * SeekFunctionCode opens and each getter closes again.
 */
#include "calc/CalcHelper.h"

#include "calc/HolidayRows.h"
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
// The caller's open table, or one opened for the call.
CDbTable& GivenOrOpened(CDbTable* given, CDbTable& own, const QString& name)
{
  // The reference may point to own, so own is the caller's and has to live as long as the result
  // is used.
  if (given)
    return *given;
  own.Open(name);
  return own;
}
} // namespace

int PlannedDayPlan(const CPeriodPlanData& plan, const QString& date, CDbTable* dayProg,
                   const CTimeGroupPlans& plans, const HolidayNode* holidays, int* shiftFlag, QString* toTimes,
                   QString* tp)
{
  int code = plan.CodeAt(date);
  // A negative code means no plan and is returned before shifts or holidays can replace it.
  if (code < 0)
    return code;
  CShiftPlan shift;
  // When the shift plan does not load, the code is used as a day plan itself.
  if (plan.shiftFlag == 1 && LoadShiftPlan(code, shift)) {
    code = shift.StdTp;
    // toTimes and tp are filled only when shiftFlag is passed too. Without a shift none of the
    // three is touched, so the caller must give them start values.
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
    // A holiday plan of 0 means none is set for the type, and the planned code stays.
    if (const int holidayPlan = plans.HolidayPlan(type))
      code = holidayPlan;
    break;
  case 2: {
    CDbTable own;
    CDbTable& table = GivenOrOpened(dayProg, own, QStringLiteral("DayProg"));
    // The plan for the day before a holiday replaces only a day with target time. With TpPreHol
    // 30, a plan 12 of 480 minutes becomes 30, but a plan 12 with target 0 stays 12.
    if (plans.TpPreHol != 0 && DayPlanTargetTime(table, code) != 0)
      code = plans.TpPreHol;
    break;
  }
  default:
    break;
  }
  return code;
}

int CCalcHelper::GetDayPlanOfDate(const QString& date, const QString& cardNr, CDbTable* dayProg, CDbTable* dpChange,
                                  CDbTable* dayResults, const CTimeGroupPlans& plans, const HolidayNode* holidays,
                                  int* shiftFlag, QString* toTimes, QString* tp)
{
  // Sought first, so the caller's table is moved to this day even when a change row decides. The
  // order of rank is change row, recorded day, period plan.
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
  // -3 tells the caller that the period plan has no row or could not be read.
  if (!cyclus.Query(QStringLiteral("select * from Cyclus where Code=") + SqlNumber(plans.periodPlan), true)
      || cyclus.NotFound())
    return -3;
  return PlannedDayPlan(ReadPeriodPlan(cyclus), date, dayProg, plans, holidays, shiftFlag, toTimes, tp);
}

QString CCalcHelper::GetFunctionCodeShort(int code)
{
  const QString text = SeekFunctionCode(code) ? m_mcDef.GetField(QStringLiteral("Short")) : QString();
  m_mcDef.Close();
  // Pads on the left to two characters: "A" becomes " A" and an unknown code two blanks. Longer
  // texts are not cut.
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
  // Returns 1 for a holiday and 2 for the day before one; the first matching node decides. With
  // holidays on 20251225 and 20251226, asking for the 25th gives 1 only if its node comes before
  // that of the 26th, so the list has to be in date order. The type is set for 1 only.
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

QString CCalcHelper::GetEasterSunday(int year) { return EasterSunday(year); }

HolidayList CCalcHelper::BuildHolidays(int year, const QString& group)
{
  return BuildHolidayList(year, group, kEngineHolidayList);
}

QString CCalcHelper::TimeToDateText(const QDateTime& time) { return DateFromTime(time); }

QString CCalcHelper::GetRepentanceDay(int year) { return RepentanceDay(year); }

// The leading :: picks the free function; without it the method would call itself. The same holds
// for FormatNumberMask.
void CCalcHelper::CutToTwoDecimals(QString& text) { ::CutToTwoDecimals(text); }

QString CCalcHelper::FormatNumberMask(double value, const QString& mask) { return ::FormatNumberMask(value, mask); }

void CCalcHelper::GetMonthNameByNumber(int month, CLangText* texts, QString& name)
{
  // A month outside 1 to 12 leaves name as it was.
  if (month < 1 || month > 12)
    return;
  TextLookup lookup;
  if (texts)
    lookup = [texts](QString& text) { return texts->Lookup(text); };
  name = MonthName(month, lookup);
}

int CCalcHelper::GetFunctionCodeCtrl1(int code)
{
  // An unknown code gives 0, which callers cannot tell from a stored 0.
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
  // Without names the members stay appended in the order read, disabled persons included.
  if (conditions.isEmpty() || !names)
    return 1;
  CDbTable persons;
  if (!persons.Query(QStringLiteral("select filenr,name,disabled from persstam where ")
                         + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(" order by name"),
                     true)
      || persons.NotFound())
    return 1;
  // Refilled in name order without disabled persons, so that each number stands beside its name.
  // This also drops numbers the caller had in the list, while names is only appended to and should
  // come in empty.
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
  // Opens the table only if it is not open yet. The caller reads its field from the row found and
  // then closes the table.
  const bool exists = m_mcDef.Exists() || m_mcDef.Open(QStringLiteral("McDef"));
  return exists && m_mcDef.SeekInt(code);
}
