#pragma once
// A day plan (DayProg row) as its editor holds it, without widgets: the
// plain values, the account-window block, the overtime-sum block and the
// 150 formula lines, and their stored forms. The engine's loader reads the
// same row, so the encodings here are the ones it resolves:
// - clock times with sign before midnight are stored as 9999 plus the time
//   and read back above 5000;
// - Break holds the codes of the chosen break plans in "%3d", closed up;
// - FreeDay is "H" (holiday plan, also a free day), "T" or "F";
// - black is stored as 12632256, the automatic colour as -1.

#include "calc/FormulaLine.h"
#include "common/data/DbTable.h"
#include "common/data/MasterDataStore.h"
#include "rules/OvertimeSum.h"

#include <QString>
#include <array>

// One account window: the accounts text (five fields of five characters:
// two ">" accounts, two "<" accounts, the factor), its clock times with
// sign and three durations as decimal minutes.
struct CAccountWindowEntry {
  QString accounts; // C00..C04
  int from = 0;     // CTime0..CTime4
  int to = 0;       // CTime5..CTime9
  QString threshold; // H00..H04
  QString lower;     // shown as "Min", stored in MAX0..MAX4
  QString cap;       // shown as "Max", stored in MIN0..MIN4

  bool operator==(const CAccountWindowEntry&) const = default;
};

// The five windows and their ten event fields (window k div 2; even k is
// line ">", odd k line "<"), five characters each.
struct CAccountWindowBlock {
  std::array<CAccountWindowEntry, 5> windows;
  std::array<QString, 10> events;

  bool operator==(const CAccountWindowBlock&) const = default;
};

constexpr int kDayPlanFormulaCount = 150;
constexpr int kDayPlanBreakChoices = 4;
constexpr int kNoCode = -1;                 // "<keine>" / "<kein>"
constexpr int kStoredBlack = 12632256;      // black is shown as light grey

struct CDayProgRecord {
  int code = 0;
  QString name;
  QString shortName;
  // Durations in minutes.
  int sollZeit = 0;
  int saldoMax = 0;
  int dayMin = 0;
  int dayStart = 0;
  int dayEnd = 0;
  // Clock times with sign, negative before midnight.
  int kernStart = 0;
  int kernEnde = 0;
  int standStart = 0;
  int standEnde = 0;
  int frameStart = 0;
  int frameEnde = 0;
  // Times of day; 0 no limit.
  int breakMin = 0;
  int breakMax = 0;
  bool freeDay = false;
  bool holiday = false; // "Feiertag": stored as "H", wins over freeDay
  std::array<int, kDayPlanBreakChoices> breakPlans{kNoCode, kNoCode, kNoCode, kNoCode};
  int functionCode = kNoCode; // MC
  int rounding = kNoCode;
  int color = -1;             // -1 automatic
  CAccountWindowBlock accounts;
  COvertimeSumBlock sums;
  std::array<CFormulaLine, kDayPlanFormulaCount> formulas;

  bool operator==(const CDayProgRecord&) const = default;
};

// The table of the day plans for CMasterDataStore.
MasterTableDef DayProgTable();

// A clock time with sign in its stored form and back.
int StoredSignedTime(int minutes);
int SignedTimeFromStored(int stored);

// The Break text of the chosen codes; kNoCode choices contribute nothing.
QString BreakText(const std::array<int, kDayPlanBreakChoices>& codes);

// Every column but Code as the editor writes it, for one whole-row save.
FieldValues DayProgValues(const CDayProgRecord& record);
// The record of a row as read. Break plans, function code and rounding
// plan whose rows are gone read as kNoCode, so the next save drops them.
CDayProgRecord ReadDayProgRecord(const MasterRecord& row);

// Saves the record under its code in one statement (kSaveUpdated or
// kSaveAppended), creating the table when missing; kSaveRefused on failure,
// with error set.
SaveResult SaveDayProgRecord(const CDayProgRecord& record, DbError* error = nullptr);
// The record of the plan; false when there is none.
bool LoadDayProgRecord(int code, CDayProgRecord& record);
