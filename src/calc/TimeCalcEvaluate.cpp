// One person's day: the bookings of the date paired by alternation into
// presences. Each closed presence adds its length to the actual time, is
// checked against the core time, loses the breaks it owes and is offered
// to the account windows. At the day end the function codes and absences
// are credited, and the plan's added time, cap and overtime bands apply.
#include "calc/TimeCalc.h"

#include "calc/CalcHelper.h"
#include "calc/RowValues.h"
#include "common/data/TableCatalog.h"
#include "common/format/TextUtil.h"

#include <algorithm>

namespace {
constexpr int kDay = 1440;
constexpr int kViolations = 1; // Hard2: core-time violations of the day
constexpr int kDayEnd = 10;    // Hard11
constexpr int kDayStart = 11;  // Hard12
} // namespace

void CTimeCalc::EvaluateDay(const QString& date, const QString& cardNr)
{
  m_dayRecord.cardNr = cardNr;
  StartDayEvaluation();
  if (!LoadDayPlanOfDate(cardNr, date, &m_day.holiday, &m_day.preHoliday) || EvaluatePlannedDay(date, cardNr))
    CarryDayEnd();
  // A period-plan booking switched the plan for this day only.
  if (m_eval.periodPlanSwitched)
    LoadPeriodPlan(m_eval.restoredPeriodPlan);
}

void CTimeCalc::StartDayEvaluation()
{
  m_eval = CDayEvaluation();
  m_nPresenceSpan = 0;
  for (CBreakWindow& window : m_dayPlan.breaks)
    window.taken = 0;
  m_dayPlan.nextAutoBreak = 0;
  m_flex = {};
  m_day.holidayCredit = 0;
  m_frameOverrides = {};
}

bool CTimeCalc::EvaluatePlannedDay(const QString& date, const QString& cardNr)
{
  m_dayRecord.Hard[kDayEnd] = m_dayPlan.dayEnd;
  BookingList bookings;
  ReadBookings(date, cardNr, bookings);
  const bool withBookings = !bookings.empty();
  if (withBookings) {
    // The extend flag has found its day with bookings.
    m_bUntilToday = false;
    m_nRememberedCode = -1;
  }
  ReadFrameOverrides(cardNr, date);
  if (withBookings && !EvaluateBookings(date, cardNr, bookings)) {
    // A new day plan left the day without bookings.
    m_dayRecord.Ist = 0;
    m_dayRecord.Soll = m_day.targetTime;
    return false;
  }
  if (StatusChanged())
    RewriteBookingStatus(bookings);
  EndDay(date, withBookings);
  return true;
}

void CTimeCalc::ReadBookings(const QString& date, const QString& cardNr, BookingList& bookings)
{
  CCalcHelper().ReadDayBookings(date, cardNr, m_carried.previousDayEnd, m_dayPlan.dayStart, m_dayPlan.dayEnd,
                                bookings, false, QString(), m_pDayRows);
}

bool CTimeCalc::EvaluateBookings(const QString& date, const QString& cardNr, BookingList& bookings)
{
  for (size_t index = 0; index < bookings.size(); ++index) {
    if (!m_eval.present && !m_eval.errand)
      SetCurrentCostAndProject(bookings[index].costText, bookings[index].project);
    m_eval.absenceMode = kNoAbsenceMode;
    m_eval.code = nullptr;
    m_eval.dayEndCode = -1;
    if (bookings[index].functionCode > 0 && !FunctionCodeStep(date, cardNr, bookings, index))
      return false;
    if (m_eval.firstBooking && index < bookings.size()
        && !RefineFirstBooking(date, cardNr, bookings, EvaluationTime(bookings[index], date)))
      return false;
    // A day plan read anew may have shortened the list.
    if (index >= bookings.size())
      break;
    EvaluateBooking(bookings, index, EvaluationTime(bookings[index], date));
  }
  return true;
}

// The booking's time on the clock of the evaluated date; once a booking of
// the following date was met, every later one lies on that date too.
int CTimeCalc::EvaluationTime(const BookingItem& booking, const QString& date)
{
  if (booking.date < date)
    return booking.time - kDay;
  if (booking.date > date)
    m_eval.followingDateMet = true;
  return m_eval.followingDateMet ? booking.time + kDay : booking.time;
}

void CTimeCalc::EvaluateBooking(BookingList& bookings, size_t index, int time)
{
  BookingItem& booking = bookings[index];
  m_eval.lastBooking = index + 1 == bookings.size();
  m_dayRecord.Hard[kDayEnd] = m_dayPlan.dayEnd;
  m_dayRecord.Hard[kDayStart] = m_dayPlan.dayStart;
  const int kind = BookingKindOf(m_eval.firstBooking, m_eval.lastBooking, m_eval.present);
  const int rounded = RoundAndFrameBooking(booking, time, kind, !m_eval.present, m_eval.lastCome);
  // The return from an errand as the day's last booking closes the presence.
  if (m_eval.errand && m_eval.lastBooking && !m_eval.present) {
    m_eval.present = true;
    m_eval.errand = false;
  }
  if (m_eval.firstBookingTime < 0)
    m_eval.firstBookingTime = rounded;
  m_nPresenceSpan = rounded - m_eval.firstBookingTime;
  const int effective = EffectiveTime(rounded, !m_eval.present);
  const bool first = m_eval.firstBooking;
  if (first) {
    m_eval.previousTime = m_eval.firstCome = effective;
    m_eval.firstBooking = false;
  }
  if (m_eval.present)
    EvaluateGo(booking, rounded, effective);
  else
    EvaluateCome(booking, rounded, effective, first, bookings, index);
}

// The first booking may choose the day's shift plan by its time, and the
// date's DP row is read again; a changed day end changes the day's bookings.
bool CTimeCalc::RefineFirstBooking(const QString& date, const QString& cardNr, BookingList& bookings, int time)
{
  const CFunctionCodeData* code = m_cache.FunctionCode(bookings.front().functionCode);
  if (m_day.dpChange || (m_day.holiday && m_day.replacedCode != 0) || (code && code->Function == 1))
    return true;
  const int dayEnd = m_dayPlan.dayEnd;
  if (m_day.shiftMode == 1) {
    const int shiftPlan = ShiftPlanByTime(time);
    if (shiftPlan > 0) {
      m_day.code = shiftPlan;
      LoadDayProg(shiftPlan);
    }
  }
  RereadDayPlanRow(cardNr, date);
  if (dayEnd == m_dayPlan.dayEnd)
    return true;
  ReadBookings(date, cardNr, bookings);
  return !bookings.empty();
}

void CTimeCalc::RereadDayPlanRow(const QString& cardNr, const QString& date)
{
  CDbTable row;
  const QString table = MonthTableName(QStringLiteral("DP"), date);
  if (IsPlainInteger(date) && m_cache.TableExists(table)
      && row.Query(QStringLiteral("select * from ") + table
                       + QStringLiteral(" where ") + PersonKeyEquals(QStringLiteral("persid"), cardNr)
                       + QStringLiteral(" AND date=") + SqlLiteral(date),
                   true)
      && !row.NotFound()) {
    TakeDayPlanDetails(DayPlanDetailsOfRow(row));
    m_dayRecord.Soll = m_day.targetTime;
  } else {
    m_day.plannedGrid = {};
  }
}

int CTimeCalc::ShiftPlanByTime(int time) const
{
  const CShiftPlan& shift = m_day.shiftTimes;
  if (shift.toTimes.trimmed().isEmpty())
    return -1;
  for (int position = 0; position <= 36 && position < shift.toTimes.size(); position += 4) {
    const int until = LeadingInt(QStringView(shift.toTimes).mid(position, 4));
    if (until >= time && until >= 0 && time >= 0)
      return LeadingInt(QStringView(shift.Tp).mid(position, 4));
  }
  return -1;
}

void CTimeCalc::EvaluateGo(BookingItem& booking, int rounded, int effective)
{
  m_eval.present = false;
  m_eval.lastGo = rounded;
  m_eval.goViolation = IsInCoreTime(rounded) == 1;
  if (m_eval.goViolation)
    MarkViolation(booking);
  if (m_eval.errand) {
    if (m_eval.lastBooking)
      CloseErrandAtDayEnd(rounded, booking.diff);
    return;
  }
  AddWorkedTime(effective - m_eval.previousTime);
  DeductBreaks(m_eval.previousTime, effective);
  if (m_eval.lastBooking)
    PostAtLastGo(rounded, rounded);
  PostAccountWindows(m_eval.previousTime, effective, false);
  m_eval.previousTime = effective;
}

// An errand that nobody returns from ends at the booking's Diff, or at the
// standard end, when it left before the standard end.
void CTimeCalc::CloseErrandAtDayEnd(int rounded, int diff)
{
  int end = rounded;
  if (rounded < m_dayPlan.standEnd)
    end = diff != 0 ? diff : m_dayPlan.standEnd;
  AddWorkedTime(end - m_eval.previousTime);
  DeductBreaks(m_eval.previousTime, end);
  PostAtLastGo(rounded, end);
}

void CTimeCalc::EvaluateCome(BookingItem& booking, int rounded, int effective, bool first,
                             const BookingList& bookings, size_t index)
{
  const bool errandReturn = m_eval.errand && m_eval.goViolation;
  if (!first && (errandReturn || (m_eval.absenceMode == 1 && !m_eval.goViolation))) {
    // Leaving on an errand during the core time was no violation after all.
    m_dayRecord.Hard[kViolations] -= IsInCoreTime(m_eval.previousTime);
  } else if (IsInCoreTime(rounded) == 1) {
    if (m_eval.absenceMode == kNoAbsenceMode && !m_eval.goViolation)
      m_dayRecord.Hard[kViolations] += 1;
    SetBookingStatus(booking, 1);
  }
  if (!m_eval.errand) {
    m_eval.gapBreak = CountBreakGap(m_eval.previousTime, effective);
    m_eval.previousTime = m_eval.lastCome = effective;
  }
  PostAtCome(rounded, bookings, index);
  m_eval.present = true;
  m_eval.errand = false;
}

// A go during the core time: an ordinary booking is marked and counted.
void CTimeCalc::MarkViolation(BookingItem& booking)
{
  if (m_eval.absenceMode != kNoAbsenceMode) {
    m_bStatusChanged = true;
    return;
  }
  SetBookingStatus(booking, 1);
  m_dayRecord.Hard[kViolations] += 1;
}

void CTimeCalc::AddWorkedTime(int minutes)
{
  m_dayRecord.Ist += minutes;
  FindOrAddSplit().Ist += minutes;
}

void CTimeCalc::EndDay(const QString& date, bool withBookings)
{
  m_dayRecord.Ist += m_day.holidayCredit;
  CreditDayCodes(withBookings);
  PostAccountWindows(0, 0, true);
  if (m_dayPlan.addMode == 0)
    m_dayRecord.Ist += m_dayPlan.addTime;
  else if (m_dayPlan.addMode == 1)
    m_dayRecord.Ist = std::max(m_dayRecord.Ist, m_dayPlan.addTime);
  ApplyAccountCorrections(&m_dayRecord, date);
  if (m_dayPlan.maxDayTime > 0 && m_dayPlan.maxDayTime < m_dayRecord.Ist)
    m_dayRecord.Ist = m_dayPlan.maxDayTime;
  PostOvertimeBands();
  m_dayRecord.Soll = m_day.targetTime;
}

// The next day's booking window begins where this one ended.
void CTimeCalc::CarryDayEnd()
{
  const int previous = m_carried.previousDayEnd;
  if (previous > 0)
    m_dayRecord.Hard[kDayStart] = previous >= kDay ? previous - kDay : previous;
  m_carried.previousDayEnd = static_cast<int>(m_dayRecord.Hard[kDayEnd]);
}
