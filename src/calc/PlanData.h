#pragma once
// The plan records of the engine and how they are read from the rows that
// the editors of the time models store: day plans (DayProg) with their break
// plans (Breakgrp) and rounding plans (RndGroup), time groups (Departm),
// period plans (Cyclus) and shift plans (Shift).
//
// Stored encodings the readers resolve:
// - clock times before midnight are stored as the time plus 9999;
// - Break holds up to four "%3d" codes one after the other;
// - a day-plan formula is "remark#day#formula" and the engine keeps what
//   follows the first "#"; time-group and period-plan formulas have an
//   18-character remark in front, which the engine drops;
// - a period-plan week holds seven codes of three digits, or of four after
//   the prefix "4-"; a field beyond the end of the text is code 0.

#include <QString>
#include <QStringList>
#include <array>

class CDbTable;

// An overtime sum: account text, threshold in minutes (-100 stands for the
// target time) and its flag character.
struct CSumRule {
  QString text;
  int threshold = 0;
  QString flag;

  bool operator==(const CSumRule&) const = default;
};

// A time window of a day plan with the accounts it books into.
struct CAccountWindow {
  QString accounts;  // C00..C04 without its last fifth (the factor)
  int threshold = 0; // H00..H04
  int lower = 0;     // MAX0..MAX4 (the editor shows it as "Min")
  int cap = 0;       // Min0, MIN1..MIN4 (the editor shows it as "Max")
  int start = 0;     // CTime0..CTime4
  int end = 0;       // CTime5..CTime9
};

// A break window of the day, from a Breakgrp row.
struct CBreakWindow {
  int AutoBreak = 0; // 0 breaks lie in the gaps of the bookings, 1 deducted automatically
  int From = 0;
  int To = 0;
  int MinToTake = 0;
  int AfterMin = 0;
  int taken = 0;     // minutes of this break accounted on the evaluated day
};

// One DayProg row with its encodings resolved; times in minutes of the day.
struct CDayPlanData {
  int standStart = 0;
  int standEnd = 0;
  int frameStart = 0;
  int frameEnd = 0;   // 0 stands for the day end
  int coreStart = 0;
  int coreEnd = 0;
  int breakMin = 0;
  int breakMax = 0;
  int functionCode = 0; // MC
  int saveTime = 0;
  int dayStart = 0;
  int dayEnd = 0;
  int maxDayTime = 0;   // SaldoMax
  int addTime = 0;
  int addMode = 0;      // AddSel: 0 added to the actual time, 1 a minimum
  QString breakPlans;   // Break
  QString rounding;     // RndGroup code
  std::array<QString, 2> flexTexts;    // C05, C06
  std::array<QString, 10> flexGroups;  // their ten 5-character groups, two per window
  std::array<QString, 150> formulas;
  std::array<CAccountWindow, 5> windows;
  std::array<CSumRule, 5> sums;        // flag "0" when the text has no 26th character
  std::array<CBreakWindow, 4> breaks;
  int breakCount = 0;
  int breakMode = 0;     // AutoBreak of the last break window loaded
  int nextAutoBreak = 0; // index of the next automatic break
};

// One entry of a rounding plan (RndGroup row).
struct CRoundingRule {
  int BookType = 0;  // 0 first come, 1 every come, 2 every go, 3 last go
  int RoundType = 0; // 0 interval rounding, 1 zone rounding
  int Value = 0;
  int IntervSize = 0;
  int From = 0;
  int To = 0;
  int Code = -1;     // -1 in the first slot: no rounding plan
  QString Name;
};
using CRoundingPlan = std::array<CRoundingRule, 10>;

// The day plans that a time group puts in place of the cycle's, and its
// period plan.
struct CTimeGroupPlans {
  std::array<int, 6> TpHol{}; // holiday types 1..6: TpHol, TpHol2..TpHol6; 0 none
  int TpPreHol = 0;
  QString periodPlan;         // Departm Cyclus

  // The day plan for a holiday of the type; 0 when none.
  int HolidayPlan(int type) const;
};

// One Departm row.
struct CTimeGroupData {
  CTimeGroupPlans plans;
  int flex = 0; // 1 when Flex is 1
  long SaldoMax = 0;
  long SaldoMin = 0;
  int CalcType = 0;
  QString holidayGroup; // HolGroup
  int endCalc = 0;      // EndCalc plus 1
  std::array<CSumRule, 5> sums; // flag from Check00..Check04
  std::array<QString, 15> formulas;
};

// One Cyclus row.
struct CPeriodPlanData {
  QString StartDate; // day 0 of the cycle
  int NrDays = 0;
  int shiftFlag = 0; // Shift_Dp: 1 the cycle names shift plans
  std::array<QString, 25> Week;
  std::array<CSumRule, 5> sums; // flag empty when the text has no 26th character
  std::array<QString, 15> formulas;

  // The code that the cycle gives the date; -4 before StartDate (or
  // without one), -3 when the cycle has no days.
  int CodeAt(const QString& date) const;
};

// A Shift row: the day plan of the shift and its time table.
struct CShiftPlan {
  int StdTp = 0;
  QString toTimes;
  QString Tp;
};

// Readers of the current row of an open table.
void ReadDayPlan(CDbTable& row, CDayPlanData& plan); // all but the break windows
// What ReadDayPlan gave read, into plan; its break windows stay.
void TakeDayPlanRow(CDayPlanData& plan, const CDayPlanData& read);
CBreakWindow ReadBreakWindow(CDbTable& row);
CRoundingRule ReadRoundingRule(CDbTable& row);
CTimeGroupPlans ReadTimeGroupPlans(CDbTable& row);
CTimeGroupData ReadTimeGroup(CDbTable& row);
CPeriodPlanData ReadPeriodPlan(CDbTable& row);

// The Shift row of the code; false when there is none.
bool LoadShiftPlan(int code, CShiftPlan& plan);
// SollZeit of a day plan, sought in an open DayProg table; 0 without a row.
int DayPlanTargetTime(CDbTable& dayProg, int code);

// The break-plan codes of a Break text, as the 3-character pieces it holds.
QStringList BreakPlanCodes(const QString& text);
// The code of day 0..6 of a period-plan week text.
int WeekRowCode(const QString& week, int day);
