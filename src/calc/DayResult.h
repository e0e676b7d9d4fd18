#pragma once
// The result of one person-day: what every step of the day evaluation
// writes into, and what is written into the row of the month table ct.
// A new record holds zeros; CTimeCalc::ResetDayAccounts clears one for a day.

#include <QString>
#include <array>

struct CDayResult {
  QString cardNr;     // the person's file number; identifies the row
  int Ist = 0;        // actual time
  int Soll = 0;       // target time
  int DSaldo = 0;     // day balance: Ist - deduction - Soll
  int Saldo = 0;      // running balance after the day
  int Absent = 0;     // minutes of absence credited
  int MC = -1;        // function code that marks the day; -1 none
  int deduction = 0;  // minutes of Ist taken out of the day balance
  std::array<double, 40> Count{}; // Count[0] is ct Count1
  std::array<int, 50> Time{};     // minutes; Time[0] is ct Time1
  std::array<double, 40> Hard{};  // Hard[0] is ct Hard1
  QString cost;       // cost centre of a split record
  QString project;    // project of a split record
};

// Every number back to 0 and the function code to none, as a new record.
inline void ClearDayResult(CDayResult& record) { record = CDayResult(); }
