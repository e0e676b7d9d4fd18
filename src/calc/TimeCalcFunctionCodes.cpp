// Function codes of bookings in the day evaluation: what a booking's code
// changes (day plan, shift, period plan, how an absence counts), how often
// and how long one code may count per day, the absence spans posted to the
// code's accounts, and at the day end the crediting of the day's code and
// of the listed absences.
#include "calc/TimeCalc.h"

#include "common/format/TextUtil.h"

#include <algorithm>

namespace {
constexpr int kSick = 3;     // Hard4: sick days
constexpr int kVacation = 4; // Hard5: vacation days
constexpr int kPriorityNever = 9;

CAccountTexts TextsOf(const CFunctionCodeData& code) { return {code.C_Count, code.T_Count, code.f_count}; }

// The fifth group of a code-group text holds a limit per day; 0 none.
int DayLimit(const QString& text) { return text.size() > 20 ? LeadingInt(QStringView(text).mid(20, 5)) : 0; }
} // namespace

bool CTimeCalc::FunctionCodeStep(const QString& date, const QString& cardNr, BookingList& bookings, size_t index)
{
  if (!m_eval.errand) {
    m_eval.slot = -1;
    m_eval.slotMaxMinutes = 0;
  }
  const CFunctionCodeData* code = m_cache.FunctionCode(bookings[index].functionCode);
  if (!code)
    return true;
  bool inForce = false;
  switch (code->Function) {
  case 0:
    inForce = AbsenceCodeStep(*code);
    break;
  case 1:
    if (!ChangeDayPlan(*code, date, cardNr, bookings))
      return false;
    inForce = true;
    break;
  case 4:
    // Shift and period plan only change the day at its first booking.
    if (m_eval.firstBooking) {
      ChangeShift(*code);
      inForce = true;
    }
    break;
  case 5:
    if (m_eval.firstBooking)
      ChangePeriodPlan(*code, date, cardNr);
    break;
  default:
    break;
  }
  if (!inForce || !TakeSlot(*code)) {
    m_eval.absenceMode = kNoAbsenceMode;
    return true;
  }
  m_eval.code = code;
  m_eval.dayEndCode = code->Code;
  if (code->Function == 0) {
    m_eval.pairPending = true;
    m_eval.pairTexts = TextsOf(*code);
  }
  return true;
}

// false when the new plan's day end leaves the day without bookings; the
// list read anew goes on at the same position.
bool CTimeCalc::ChangeDayPlan(const CFunctionCodeData& code, const QString& date, const QString& cardNr,
                              BookingList& bookings)
{
  m_day.code = code.AbsCode;
  const int dayEnd = m_dayPlan.dayEnd;
  LoadDayProg(code.AbsCode);
  if (dayEnd != m_dayPlan.dayEnd) {
    ReadBookings(date, cardNr, bookings);
    if (bookings.empty())
      return false;
  }
  ApplyPriority(code);
  return true;
}

// The shift's standard plan becomes the day's plan (and is loaded, so that
// the day is evaluated by the plan it records); its time table may choose
// another one by the first booking's time.
void CTimeCalc::ChangeShift(const CFunctionCodeData& code)
{
  m_day.shiftMode = 1;
  CShiftPlan shift;
  if (LoadShiftPlan(code.AbsCode, shift)) {
    m_day.code = shift.StdTp;
    m_day.shiftTimes = shift;
    LoadDayProg(shift.StdTp);
  }
  ApplyPriority(code);
}

// The period plan counts for this day only; the day plan is decided anew from it.
void CTimeCalc::ChangePeriodPlan(const CFunctionCodeData& code, const QString& date, const QString& cardNr)
{
  m_eval.restoredPeriodPlan = m_timeGroup.plans.periodPlan;
  m_eval.periodPlanSwitched = true;
  m_day.code = -1;
  LoadPeriodPlan(QString::number(code.AbsCode));
  int holiday = 0;
  int preHoliday = 0;
  LoadDayPlanOfDate(cardNr, date, &holiday, &preHoliday);
  ApplyPriority(code);
}

// false when the code is dropped and the booking counts as an ordinary one.
bool CTimeCalc::AbsenceCodeStep(const CFunctionCodeData& code)
{
  m_eval.absenceMode = code.AbsCalc;
  m_eval.slotMaxMinutes = DayLimit(code.T_Count);
  if (code.AbsValid3)
    m_nRememberedCode = code.Code;
  if (code.AbsCalc >= 2 && code.AbsCalc <= 6 && !code.AbsValid1)
    return false;
  ApplyPriority(code);
  if (code.IllStat)
    m_dayRecord.Hard[kSick] += 1.0;
  if (code.HolStat)
    m_dayRecord.Hard[kVacation] += 1.0;
  return true;
}

// The slot holding the code, else the first free one. A code at its limit
// of uses or minutes is dropped; a sixth code of the day goes without a
// slot and touches none.
bool CTimeCalc::TakeSlot(const CFunctionCodeData& code)
{
  auto slot = std::find_if(m_eval.codeSlots.begin(), m_eval.codeSlots.end(),
                           [&](const CFunctionCodeSlot& s) { return s.code == code.Code; });
  if (slot == m_eval.codeSlots.end())
    slot = std::find_if(m_eval.codeSlots.begin(), m_eval.codeSlots.end(),
                        [](const CFunctionCodeSlot& s) { return s.code == -1; });
  if (slot == m_eval.codeSlots.end()) {
    m_eval.slot = -1;
    return true;
  }
  const int maxUses = DayLimit(code.C_Count);
  if (slot->code == code.Code
      && ((maxUses > 0 && slot->uses >= maxUses)
          || (m_eval.slotMaxMinutes > 0 && slot->minutes >= m_eval.slotMaxMinutes)))
    return false;
  slot->code = code.Code;
  ++slot->uses;
  m_eval.slot = static_cast<int>(slot - m_eval.codeSlots.begin());
  return true;
}

// Among equal priorities the later code wins; priority 9 never does.
void CTimeCalc::ApplyPriority(const CFunctionCodeData& code)
{
  if (code.Priority < m_eval.priority || code.Priority == kPriorityNever)
    return;
  m_dayRecord.MC = code.Code;
  m_eval.priority = code.Priority;
}

int CTimeCalc::EffectiveTime(int rounded, bool come)
{
  switch (m_eval.absenceMode) {
  case kNoAbsenceMode:
  case 0:
  case 7:
    return rounded;
  case 1:
    if (m_eval.firstBooking)
      return std::min(m_dayPlan.standStart, rounded);
    // The time since the previous go counts as presence.
    if (!come)
      m_eval.errand = true;
    return m_eval.previousTime;
  default:
    break;
  }
  m_eval.pairPending = false;
  const CFunctionCodeData& code = *m_eval.code;
  switch (m_eval.absenceMode) {
  case 2:
    TakeFromPools(m_day.targetTime, code);
    AddSlotMinutes(m_day.targetTime);
    break;
  case 3:
    m_eval.fillUp = true;
    m_eval.fillUpTexts = TextsOf(code);
    break;
  case 4:
    AddSlotMinutes(TakeFromPools(m_day.targetTime / 2, code));
    break;
  case 5:
  case 6:
    CreditAtBooking(code, m_eval.absenceMode == 5);
    break;
  default:
    break;
  }
  return rounded;
}

// AbsHours credited (or deducted) at once, on a working day or where the
// code counts on free days too. Either way the code is used up: a booking
// that is the day's last must not credit or debit it again at the day end.
void CTimeCalc::CreditAtBooking(const CFunctionCodeData& code, bool credit)
{
  if (m_day.freeDay && !code.AbsValid4)
    return;
  m_eval.dayEndCode = -1;
  if (!credit) {
    m_dayRecord.Ist -= code.AbsHours;
    PostFunctionAccounts(-code.AbsHours, code.C_Count, code.T_Count, code.f_count);
    AddSlotMinutes(code.AbsHours);
    return;
  }
  const int minutes = TakeFromPools(code.AbsHours, code);
  m_dayRecord.Absent += minutes;
  m_dayRecord.Ist += minutes;
  PostFunctionAccounts(minutes, code.C_Count, code.T_Count, code.f_count);
  AddSlotMinutes(minutes);
}

void CTimeCalc::AddSlotMinutes(int minutes)
{
  if (m_eval.slot >= 0)
    m_eval.codeSlots[m_eval.slot].minutes += minutes;
}

void CTimeCalc::PostAtCome(int rounded, const BookingList& bookings, size_t index)
{
  // The span since the last go: the absence that the go's code, or this
  // come's, stands for.
  if (m_eval.pairPending && m_eval.lastGo >= 0)
    m_dayRecord.Absent +=
        PostAbsenceSpan(m_eval.lastGo, rounded, m_eval.lastCome, m_eval.gapBreak, m_eval.pairTexts);
  m_eval.pairPending = false;
  if (m_eval.absenceMode == 7 && index + 1 < bookings.size())
    PostAbsenceSpan(rounded, bookings[index + 1].time, m_eval.lastCome, m_eval.gapBreak, TextsOf(*m_eval.code));
}

// The end is where an errand that is the day's last booking is taken to end.
void CTimeCalc::PostAtLastGo(int rounded, int end)
{
  const int target = m_day.targetTime;
  if (m_eval.code) {
    const CAccountTexts texts = TextsOf(*m_eval.code);
    switch (m_eval.absenceMode) {
    case 0:
      // One use of the code; the rest of the day was the absence.
      PostFunctionAccounts(0, texts.counts, texts.times, texts.flex);
      m_eval.dayEndCode = -1;
      if (m_dayRecord.Ist < target)
        m_dayRecord.Absent += target - m_dayRecord.Ist;
      break;
    case 1:
      m_dayRecord.Absent += PostAbsenceSpan(rounded, end, m_eval.lastCome, m_eval.gapBreak, texts);
      break;
    case 7:
      PostAbsenceSpan(rounded, rounded, m_eval.lastCome, m_eval.gapBreak, texts);
      break;
    default:
      break;
    }
  }
  if (m_eval.fillUp && m_dayRecord.Ist < target) {
    const int missing = target - m_dayRecord.Ist;
    PostFunctionAccounts(missing, m_eval.fillUpTexts.counts, m_eval.fillUpTexts.times, m_eval.fillUpTexts.flex);
    m_dayRecord.Ist = target;
    if (m_eval.code && m_eval.code->Function == 0)
      m_dayRecord.Absent += missing;
  }
}

int CTimeCalc::PostAbsenceSpan(int from, int to, int lastCome, int gapBreak, const CAccountTexts& texts)
{
  // The break slots inside the span were no absence, less what the gap
  // already counted as break.
  int breaks = 0;
  for (int i = 0; i < m_dayPlan.breakCount; ++i) {
    const CBreakWindow& window = m_dayPlan.breaks[i];
    const int slotStart = window.To - window.MinToTake;
    if (slotStart >= to || from >= window.To)
      continue;
    if (lastCome < window.From)
      gapBreak = 0;
    int share = Overlap(from, to, slotStart, window.To);
    if (share + gapBreak > window.MinToTake)
      share = window.MinToTake - gapBreak;
    breaks += std::max(share, 0);
  }
  int minutes = std::max(to - from - breaks, 0);
  if (m_eval.slot >= 0) {
    CFunctionCodeSlot& slot = m_eval.codeSlots[m_eval.slot];
    if (m_eval.slotMaxMinutes > 0 && slot.minutes + minutes > m_eval.slotMaxMinutes) {
      const int counted = std::max(m_eval.slotMaxMinutes - slot.minutes, 0);
      m_dayRecord.Ist -= minutes - counted;
      minutes = counted;
    }
    slot.minutes += minutes;
  }
  PostFunctionAccounts(minutes, texts.counts, texts.times, texts.flex);
  return minutes;
}

void CTimeCalc::CreditDayCodes(bool withBookings)
{
  int first = -1;
  if (m_dayPlan.functionCode > 0) {
    first = m_dayPlan.functionCode;
  } else if (withBookings) {
    first = m_eval.dayEndCode;
  } else if (m_nRememberedCode > 0) {
    const CFunctionCodeData* remembered = m_cache.FunctionCode(m_nRememberedCode);
    if (remembered && remembered->AbsValid3)
      first = m_nRememberedCode;
    else
      m_nRememberedCode = -1;
  }
  if (first > 0)
    CreditDayCode(first, m_nAbsenceMinutes);
  for (size_t n = 0; n < m_absenceCodes.size(); ++n)
    CreditDayCode(m_absenceCodes[n], m_absenceMinutes[n]);
}

void CTimeCalc::CreditDayCode(int codeNumber, int given)
{
  const CFunctionCodeData* code = m_cache.FunctionCode(codeNumber);
  if (!code || code->Function != 0 || (m_day.freeDay && !code->AbsValid4))
    return;
  ApplyPriority(*code);
  CDayResult& record = m_dayRecord;
  const int target = m_day.targetTime;
  const int minutes = given > 0 ? given : 0;
  QString counts = code->C_Count;
  int amount = 0;      // posted
  int credit = 0;      // what the target time becomes with AbsValid2
  double days = 1.0;
  switch (code->AbsCalc) {
  case 0:
    amount = target - record.Ist;
    days = 0.0;
    break;
  case 2:
    credit = target;
    break;
  case 3:
    credit = TakeFromPools(minutes > 0 ? minutes : std::max(target - record.Ist, 0), *code);
    break;
  case 4:
    credit = TakeFromPools(minutes > 0 ? minutes : target / 2, *code);
    counts.prepend(QLatin1Char('H'));
    days = 0.5;
    break;
  case 5:
    credit = TakeFromPools(minutes > 0 ? minutes : code->AbsHours, *code);
    break;
  case 6:
    amount = -(minutes > 0 ? minutes : code->AbsHours);
    record.Ist += amount;
    days = 0.0;
    break;
  default:
    days = 0.0;
    break;
  }
  if (code->AbsCalc >= 2 && code->AbsCalc <= 5) {
    amount = credit;
    if (code->AbsCalc != 5 || code->Ctrl1 == 0)
      record.Ist += credit;
    record.Absent += credit;
  }
  if (code->AbsCalc == 0 || (code->AbsCalc >= 2 && code->AbsCalc <= 6)) {
    PostFunctionAccounts(amount, counts, code->T_Count, code->f_count);
    FindOrAddSplit().Ist += code->AbsCalc == 6 ? -amount : amount;
  }
  if (code->IllStat)
    record.Hard[kSick] += days;
  if (code->HolStat)
    record.Hard[kVacation] += days;
  if (code->AbsValid2)
    m_day.targetTime = credit;
}
