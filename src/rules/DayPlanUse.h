#pragma once
// Whether a day plan is still named by a period plan or a shift plan, so
// that deleting it would leave them pointing at nothing.

// A period plan of day plans (Shift_Dp 0) names the plan in one of the
// first seven fields of any of its 25 weeks (three digits, or four after
// "4-"), also beyond its cycle; a shift plan names it as its standard day
// plan (stdTp) or among its ten day plans (tp, four characters each).
// Blank fields name no plan.
bool DayPlanInUse(int code);

// Whether a period plan whose days name plans of the kind (Shift_Dp: 0 day
// plans, 1 shift plans) names the code in any of its 25 weeks, also beyond
// its cycle.
bool PeriodPlanNames(int shiftDp, int code);
