#pragma once
// Stand-ins for what a terminal function talks to: the calculation engine
// (records every call, answers balances from a script), a clock that stands
// still until a wait lets time pass, and a communication dialog that keeps
// what it is shown.

#include "terminals/CalcEngine.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

struct CalcCall {
  QString from, to, person;
  bool operator==(const CalcCall&) const = default;
};

// Binds itself as the engine while it lives.
class RecordingCalc {
public:
  RecordingCalc();
  ~RecordingCalc();

  std::vector<CalcCall> calls;
  std::map<QString, int> results;  // Calc's result per person; 1 when not scripted
  std::map<QString, int> balances; // GetSaldoToday per person; 0 when not scripted
  std::function<void()> duringCalc; // runs inside each calculation, while the worker waits for it
  int enginesBuilt = 0;
};

// Fixes the local clock of the whole system while it lives; waits move it on.
class TestClock : public IClock {
public:
  explicit TestClock(const QDateTime& start);
  ~TestClock() override;
  void Wait(int milliseconds) override;
  void Set(const QDateTime& now);

private:
  QDateTime m_now;
};

class RecordingCommLink : public ITermCommLink {
public:
  void AddStatusLines(const QString& text) override { statusTexts.append(text); }
  void TickBusyIcon(int state) override { busyTicks.push_back(state); }
  bool IsCancelled() const override { return cancelled; }
  bool IsConnected() const override { return connected; }
  void SetConnected(bool value) override { connected = value; }
  void Pump() override { ++pumps; }

  QStringList statusTexts;
  std::vector<int> busyTicks;
  bool cancelled = false;
  bool connected = false;
  int pumps = 0;
};
