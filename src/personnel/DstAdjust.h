#pragma once
// The daylight-saving adjustment without its window: the booking times of
// every person within a period moved by one hour, in the booking table of
// the first day's month only. Times are not carried into another day, and
// nobody is recalculated: the results follow at the next recalculation.

#include <QString>

struct DstPeriod {
  QString first;      // YYYYMMDD
  int firstTime = 0;  // minutes; bookings of the first day before it stay
  QString last;       // YYYYMMDD
  int lastTime = 0;   // minutes; bookings of the last day after it stay
  bool forward = true;  // + 1h (summer time), else - 1h
};

// The bookings shifted; 0 when the first day is no real date or its month
// has no booking table; -1 when the update failed.
int AdjustDaylightSaving(const DstPeriod& period);
