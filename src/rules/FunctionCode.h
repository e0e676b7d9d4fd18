#pragma once
// The function-code record (McDef) as the editor and its tests need it
// without a window: account lists, the function values and their places in
// the dialog's list.

#include <QString>
#include <array>
#include <vector>

// The kinds of code by their place in the dialog's list "Funktion :".
enum FunctionPosition : int {
  kPosAbsence = 0,
  kPosDayPlan = 1,
  kPosShiftPlan = 2,
  kPosWeekPlan = 3,
  kPosAccess = 4,
  kPosOnlineStatus = 5,
};

// Stored Function value and list position differ: 4↔2, 5↔3, 2↔4, 3↔5.
int FunctionToPosition(int function);
int PositionToFunction(int position);

// An account list of five parts: four account numbers and the row's maximum.
// A part is its number text (empty for a part beyond the text's end).
using AccountParts = std::array<QString, 5>;

// Cuts a stored list into its five-character parts from the left; the
// fifth part of a time list is the rest of the text, read only when the
// text is longer than 20 characters.
AccountParts ReadAccountList(const QString& text, bool timeList);
// Four numbers padded to five characters ("0" for an empty one), then the
// maximum: padded the same way, or as it stands for a time list (minutes,
// "-1" for no valid time).
QString WriteAccountList(const AccountParts& parts, bool timeList);

// The McDef table may predate the column of approval steps: add it as the
// schema upgrade does.
void EnsureFunctionCodeColumns();

struct MasterListRow;

// The plans a code of the position switches to (day, shift or week plans),
// in name order by character code without regard to case; empty for the
// other positions or a missing table.
std::vector<MasterListRow> PlansOfPosition(int position);
