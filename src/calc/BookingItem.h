#pragma once
// One booking of a list that the booking readers fill: a row of a month's
// booking table, or one inserted where the clock state shows a missing come
// or go (those have no row and are never written back).

#include <QString>
#include <vector>

class CDbTable;

struct BookingItem {
  int kind = 0;          // Id (job bookings)
  QString timeText;      // the minute as a time edit shows it
  QString date;          // YYYYMMDD
  int time = 0;          // minutes of the booking's own date
  int clockState = 0;    // 50 come, 51 go, 0 or less none; -1 inserted come, -51 inserted go
  int terminalTime = 0;  // OrgTime; 0 when entered by hand
  int roundedTime = 0;   // RndTime
  bool roundedTimeStored = false; // the row's RndTime holds a value
  int diff = 0;          // Diff
  int partDiff = 0;      // PartDiff (job bookings)
  double cost = 0.0;     // Cost as a number
  double count1 = 0.0;   // job bookings
  double count2 = 0.0;
  int manual = 0;        // 1 when entered by hand
  int dayPosition = 1;   // 0 the previous date, 1 the date itself, 2 the following date
  QString status;        // Sft
  int functionCode = 0;  // Mc
  QString functionText;  // the code's short text, when asked for
  int recNo = -1;        // rec_num; -1 for an inserted booking
  int GsTn = 0;
  int GtTn = 0;
  QString costText;      // Cost as text
  QString project;
  QString jobText;       // JobStr, at most 50 characters

  bool HasRow() const { return recNo >= 0; }
};

using BookingList = std::vector<BookingItem>;

// The booking of the table's current row (a bk or jb row): the columns
// every booking has, with the manual flag of a terminal time of 0.
BookingItem ReadBookingItem(CDbTable& row);
