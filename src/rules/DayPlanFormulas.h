#pragma once
// The stored formula lines of the day plans (DayProg Formel1..Formel150),
// copied from one plan to all plans.

#include "common/data/Database.h"

enum class FormulaCopyResult { NotStored, Copied, Failed };

// Sets the first count formula columns of every day plan, this one
// included, to the stored values of the plan: one UPDATE, values bound.
// NotStored, changing nothing, when the plan has no row.
FormulaCopyResult CopyFormulasToAllDayPlans(int code, int count, DbError* error = nullptr);
