#pragma once
// A function code (McDef row) as the calculation reads it: what the code
// does to a day and which accounts it posts to.

#include <QString>

class CDbTable;

struct CFunctionCodeData {
  int Code = 0;
  int Function = 0;  // 0 absence, 1 day-plan change, 4 shift change, 5 period-plan change
  int AbsCode = 0;   // the plan that functions 1, 4 and 5 name
  int AbsCalc = 0;   // how an absence is credited
  int AbsHours = 0;  // minutes
  int Priority = 0;
  int Ctrl1 = 0;
  QString C_Count;   // count, time and flex account groups
  QString T_Count;
  QString f_count;
  bool FromPKapp = false; // taken from the capping sum
  bool FromSave = false;  // taken from the saved-time sum
  bool IllStat = false;   // a sick day
  bool HolStat = false;   // a vacation day
  bool AbsValid1 = false;
  bool AbsValid2 = false;
  bool AbsValid3 = false;
  bool AbsValid4 = false; // counts on a free day too
};

// The current row of an open McDef table.
CFunctionCodeData ReadFunctionCode(CDbTable& row);
