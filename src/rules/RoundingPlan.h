#pragma once
// The rounding plans as the editor keeps them (RndGroup): one row per
// entry, found by Code in stored order, EntryNo counting the entries of a
// plan from 0. Rows are read through the engine's reader
// (ReadRoundingRule); a plan is replaced whole in one transaction.

#include "calc/PlanData.h"
#include "common/data/Database.h"
#include "common/data/MasterDataStore.h"

#include <vector>

// An entry without a row: Code -1, no name, 0 elsewhere.
CRoundingRule ResetRoundingRule();
void ResetRoundingPlan(CRoundingPlan& plan);
// Whether the entry is stored: one whose window is empty ("von" equal to
// "bis") is dropped.
inline bool IsKeptRoundingEntry(const CRoundingRule& rule) { return rule.From != rule.To; }

// One row per plan in number order, with the name of the plan's first row.
std::vector<MasterListRow> RoundingPlanList();
// The plan's first ten rows in stored order; the entries after its last
// row are reset. False (all reset) without the table or a row.
bool ReadRoundingPlan(int code, CRoundingPlan& plan);
// Replaces the rows of the plan by the kept entries, numbered from 0,
// with the number and the name given; creates the table when missing.
// One transaction: on failure the old rows stay and error says why.
bool SaveRoundingPlan(int code, const QString& name, const CRoundingPlan& plan, DbError* error = nullptr);
bool DeleteRoundingPlan(int code, DbError* error = nullptr);

// The four time columns of the editor: the time without a leading zero
// (" 7:00"); -1, an empty or unreadable cell when saved, shows empty.
QString RoundingTimeText(int minutes);
// Reads a time cell ("H:MM" or "HH:MM", blanks around it): -1 for an
// empty cell; false for a text that is no time (hours 0..98, minutes
// 0..59).
bool ReadRoundingTime(const QString& text, int& minutes);
