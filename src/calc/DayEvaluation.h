#pragma once
// The working state of one day's evaluation: where the pairing of the
// bookings stands, the function codes met so far and the postings that
// wait for a later booking. It lives for one day; CTimeCalc::EvaluateDay
// starts every day with a fresh one.

#include <QString>
#include <array>

struct CFunctionCodeData;

// A function code counted on the day, with its uses and minutes, against
// the limits of its C_Count and T_Count.
struct CFunctionCodeSlot {
  int code = -1; // -1 free
  int uses = 0;
  int minutes = 0;
};

// The count, time and flex account texts that a posting goes to.
struct CAccountTexts {
  QString counts;
  QString times;
  QString flex;
};

// How a booking's function code makes it count; none for an ordinary booking.
constexpr int kNoAbsenceMode = -1;

// The minutes that [a, b] and [from, to] have in common.
inline int Overlap(int a, int b, int from, int to)
{
  const int length = (b < to ? b : to) - (a > from ? a : from);
  return length > 0 ? length : 0;
}

struct CDayEvaluation {
  bool present = false;
  bool firstBooking = true;
  bool lastBooking = false;
  bool followingDateMet = false; // a booking of the following date was met
  int previousTime = -1;         // of the last come or go; the start of the running presence
  int lastCome = 0;
  int firstCome = 0;
  int firstBookingTime = -1;
  int lastGo = -1;               // rounded time of the last go
  bool goViolation = false;      // the last go left during the core time
  bool errand = false;           // a go of an errand keeps the presence open
  int gapBreak = 0;              // of the last gap, in automatic break mode

  // Function codes.
  std::array<CFunctionCodeSlot, 5> codeSlots;
  int slot = -1;                 // of the current booking's code
  int slotMaxMinutes = 0;
  int priority = 0;              // of the code the day record holds
  int absenceMode = kNoAbsenceMode; // of the current booking
  const CFunctionCodeData* code = nullptr; // of the current booking while in force
  int dayEndCode = -1;           // the last booking's code while in force, credited at the day end
  bool pairPending = false;      // an absence span waits for the next come
  CAccountTexts pairTexts;
  bool fillUp = false;           // the last go fills the day up to the target time
  CAccountTexts fillUpTexts;
  QString restoredPeriodPlan;    // the period plan before a period-plan booking
  bool periodPlanSwitched = false;
};
