#pragma once
// What a terminal function needs of the terminal-communication dialog that
// started it. The dialog implements it; time tasks and the background modes
// run without one, so every use is guarded by the link being set.

#include <QString>

class ICalcProgress;

class ITermCommLink {
public:
  virtual ~ITermCommLink() = default;
  // Adds the text to the status list, one entry per line (split at CR LF).
  virtual void AddStatusLines(const QString& text) = 0;
  // 1 while waiting on the terminal, 0 at a time-out.
  virtual void TickBusyIcon(int state) = 0;
  // Set by the dialog's abort button.
  virtual bool IsCancelled() const = 0;
  // A modem or network connection was opened earlier in the same run.
  virtual bool IsConnected() const = 0;
  virtual void SetConnected(bool connected) = 0;
  // Lets the dialog handle its pending events; does nothing when called
  // from a thread other than the dialog's.
  virtual void Pump() = 0;
  // The window a recalculation of many persons shows, when the link has one
  // (persons counted, its Cancel ends the run); none: the busy icon.
  virtual ICalcProgress* RecalcProgress() { return nullptr; }
};
