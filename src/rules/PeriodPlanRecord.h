#pragma once
// A period plan (Cyclus row) as its editor holds it, without widgets: the
// cycle of day codes from its start date, whether the codes name day plans
// or shift plans, the five overtime sums and the fifteen week formulas, and
// their stored forms. The engine (CPeriodPlanData::CodeAt) reads the same
// week texts:
// - week w holds days 7w+1 .. 7w+7 of the cycle, each code left-aligned in
//   a field of three characters, or of four after the mark "4-"; blanks
//   stand for a day without a plan;
// - the week with the last days of a cycle that is no multiple of 7 holds
//   only those days; week columns beyond the cycle keep their old text;
// - the writer's field width comes from programlen (4 and above: "4-" and
//   four characters, since readers know no wider field; else three), a
//   reader's from the text itself.

#include "calc/FormulaLine.h"
#include "common/data/DbTable.h"
#include "common/data/MasterDataStore.h"
#include "rules/OvertimeSum.h"

#include <QString>
#include <array>
#include <vector>

constexpr int kCycleWeeks = 25;
constexpr int kMaxCycleDays = 7 * kCycleWeeks;
constexpr int kPeriodFormulaCount = 15;

struct CCyclusRecord {
  int code = 0;
  QString name;
  int nrDays = 0;
  QString startDate;      // YYYYMMDD
  int shiftDp = 0;        // 1: the days name shift plans, 0 day plans
  std::vector<int> days;  // the code of each day of the cycle; 0 none
  COvertimeSumBlock sums;
  std::array<CFormulaLine, kPeriodFormulaCount> formulas;

  bool operator==(const CCyclusRecord&) const = default;
};

MasterTableDef CyclusTable();
// The table whose codes the days name: DayProg, or Shift for shiftDp 1.
MasterTableDef DayCodeTable(int shiftDp);

// The weeks a cycle of the length uses.
int CycleWeeks(int nrDays);
// The text of week w (from 0) of the days.
QString WeekText(const std::vector<int>& days, int week, int programLen);
// The codes of a cycle of nrDays days from its week texts.
std::vector<int> DayCodes(const std::array<QString, kCycleWeeks>& weeks, int nrDays);

// Why the record cannot be stored, in the order the editor checks.
enum class CyclusFault { None, NoDays, TooManyDays, BlankName, BadCode, BadStartDate };
CyclusFault CheckCyclusRecord(const CCyclusRecord& record);
QString CyclusFaultMessage(CyclusFault fault);

// Every column but Code as the editor writes it: the weeks of the cycle
// only, so those beyond it keep their text.
FieldValues CyclusValues(const CCyclusRecord& record, int programLen);
CCyclusRecord ReadCyclusRecord(const MasterRecord& row);

// Widens the week columns to the 30 characters of the four-digit form
// before it is written (the catalog gives 28, older databases 21); true
// when nothing needed it.
bool PrepareWeekColumns(int programLen);

// Saves the record under its code in one statement, creating the table
// when missing; kSaveRefused (with error) when the record has a fault or
// the statement fails.
SaveResult SaveCyclusRecord(const CCyclusRecord& record, int programLen, DbError* error = nullptr);
// The record of the plan; false when there is none.
bool LoadCyclusRecord(int code, CCyclusRecord& record);
