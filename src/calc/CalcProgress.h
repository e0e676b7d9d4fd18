#pragma once
// How the engine reports its progress to a window, without knowing windows.
// Without a receiver set, nothing is shown.

#include <QString>

class ICalcProgress {
public:
  virtual ~ICalcProgress() = default;

  // A person's period begins: the name, the period as
  // "vom: DD.MM.YY bis: DD.MM.YY" and the number of days to calculate.
  virtual void Begin(const QString& person, const QString& period, int daysTotal) = 0;
  // Called once per day with the days done so far.
  virtual void SetDaysDone(int daysDone) = 0;
  // The period is done; the window goes away.
  virtual void End() = 0;
  // The user asked to stop: a run over several persons ends before the next.
  virtual bool IsCancelled() const { return false; }
};
