#pragma once
// The two services of the calculation engine that terminal functions call.
// The engine binds itself through SetCalcEngineFactory; tests bind a
// recording stand-in.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ITermCommLink;

// One person's run over its own period, YYYYMMDD dates.
struct CCalcRun {
  QString person; // FileNr
  QString from;
  QString to;
};

// What became of a run given to the workers: its result, or none and why it
// was not made (empty when a cancel ended the run before it); and what the
// worker said of a run it could not store, when it said anything.
struct CCalcOutcome {
  std::optional<int> result;
  QString notMade;
  QString error;
};

class ITermCalcEngine {
public:
  virtual ~ITermCalcEngine() = default;
  // Recalculates the person (FileNr) over the period, YYYYMMDD dates; 1 when
  // done, a negative code when refused.
  virtual int Calc(const QString& from, const QString& to, const QString& person) = 0;
  // Why the last Calc could not store its run, as the server said it; empty
  // when it said nothing.
  virtual QString NotStoredReason() const { return {}; }
  // The person's running balance in minutes for today.
  virtual int GetSaldoToday(const QString& person) = 0;
  // The runs spread over worker processes when there are persons enough to
  // share: what became of each run in order; a run that could not be stored
  // or made stops none of the others, a cancel on the link stops them all.
  // Empty when the runs stay in the caller's process, as they do by default.
  virtual std::vector<CCalcOutcome> CalcInWorkers(const std::vector<CCalcRun>& /*runs*/, ITermCommLink& /*link*/)
  {
    return {};
  }
};

// Why a run that keeps its queue rows was not made, in words: a run not
// stored with what the engine or its worker said of it, else the engine's
// result.
QString CalcFailureReason(const CCalcOutcome& outcome);
// The journal line of a queued person left queued, and why (no line end).
QString StaysQueuedLine(const QString& person, const QString& reason);

using CalcEngineFactory = std::function<std::unique_ptr<ITermCalcEngine>()>;
void SetCalcEngineFactory(CalcEngineFactory factory);
// A new engine for one run; nullptr while no engine is bound.
std::unique_ptr<ITermCalcEngine> MakeCalcEngine();
