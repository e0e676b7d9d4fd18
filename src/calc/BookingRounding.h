#pragma once
// Rounding a booking time by a rounding plan: the one rule that the
// calculation applies and the rounding-plan editor shows.

#include "calc/PlanData.h"

// Booking kinds, as the BookType of a rounding entry names them.
enum BookingKind { kBookFirstCome = 0, kBookCome = 1, kBookGo = 2, kBookLastGo = 3 };

// The time rounded by the first entry (in slot order) whose window holds it
// and whose BookType applies to the kind; unchanged when none applies or
// the plan is not loaded (first Code -1).
int RoundTimeByPlan(const CRoundingPlan& plan, int time, int kind);
// The time rounded by one entry: zone rounding to From or To, interval
// rounding to the nearer grid point by Value. A time on a grid point, or
// beyond the last interval, stays; so does any time of an entry whose
// interval cannot step.
int RoundTimeByRule(const CRoundingRule& rule, int time);
// Whether an entry of the BookType applies to a booking of the kind.
bool BookTypeApplies(int bookType, int kind);
