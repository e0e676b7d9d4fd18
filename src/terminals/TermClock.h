#pragma once
// Time as the terminal functions see it: the local date and time of the
// system clock (which tests fix through SetClockOverride), whole seconds for
// measuring waits, and the waits themselves, so that a test can run a
// time-out without waiting for it.

#include <QDateTime>
#include <QString>

class IClock {
public:
  virtual ~IClock() = default;
  // The local date and time.
  virtual QDateTime Now() const;
  // Seconds since the epoch, as the C library's time gives them.
  virtual qint64 Seconds() const;
  // Lets the given time pass.
  virtual void Wait(int milliseconds);

  // Today as YYYYMMDD, the month as YYYYMM.
  QString Today() const;
  QString CurrentMonth() const;
};

// The clock of the running program.
IClock& SystemClock();
