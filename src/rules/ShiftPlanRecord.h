#pragma once
// A shift plan (Shift row) as its editor holds it, without widgets: ten
// rows of an until time and a day plan, and the standard day plan. Stored
// forms, as the engine (LoadShiftPlan and the day's evaluation) reads them:
// - toTimes: ten fields of four characters, the minutes "%4d";
// - tp: ten fields of four characters, the day-plan code left-aligned, or
//   "   0" for a row without a day plan; the schema upgrade wrote "%4d",
//   so a reader takes the number wherever it stands in its field;
// - stdTp: the code as digits, empty without a standard day plan.
// A field beyond the end of a text reads as 0; ten tp fields need 40
// characters, so a narrower tp (the catalog's 30) is widened to 50 and
// stdTp to 5 before a write, as the upgrade does.

#include "common/data/DbTable.h"
#include "common/data/MasterDataStore.h"

#include <QString>
#include <array>

constexpr int kShiftRows = 10;
constexpr int kShiftFieldWidth = 4;
constexpr int kNoShiftTime = -1;  // stored for a time the row does not have

struct CShiftRecord {
  int code = 0;
  QString name;
  std::array<int, kShiftRows> toTimes{};  // minutes of the day; kNoShiftTime none
  std::array<int, kShiftRows> tp{};       // day-plan codes; 0 none
  int stdTp = 0;                          // 0 none

  bool operator==(const CShiftRecord&) const = default;
};

MasterTableDef ShiftTable();

QString ShiftTimesText(const std::array<int, kShiftRows>& times);
QString ShiftDayPlansText(const std::array<int, kShiftRows>& codes);
// The number of field k of a toTimes or tp text; 0 beyond its end.
int ShiftField(const QString& text, int k);

// Every column but Code as the editor writes it.
FieldValues ShiftValues(const CShiftRecord& record);
CShiftRecord ReadShiftRecord(const MasterRecord& row);

// Opens Shift, creating it when missing, and widens tp and stdTp where
// they are narrower than the fields need.
bool PrepareShiftTable();
// Why the record cannot be stored: "Fehlerhafte Eingabe" for a code outside
// 1..999, "Bitte einen Bezeichner eingeben." for a blank name; empty when
// it can.
QString ShiftRecordFault(const CShiftRecord& record);
// Saves the record under its code in one statement; kSaveRefused (with
// error) for a fault or a failed statement.
SaveResult SaveShiftRecord(const CShiftRecord& record, DbError* error = nullptr);
bool LoadShiftRecord(int code, CShiftRecord& record);

// Whether a period plan of shift plans (Shift_Dp 1) names the code in any
// of its 25 weeks, also beyond its cycle.
bool ShiftPlanInUse(int code);
