#pragma once
// The two services of the calculation engine that terminal functions call.
// The engine binds itself through SetCalcEngineFactory; tests bind a
// recording stand-in.

#include <QString>
#include <functional>
#include <memory>

class ITermCalcEngine {
public:
  virtual ~ITermCalcEngine() = default;
  // Recalculates the person (FileNr) over the period, YYYYMMDD dates; 1 when
  // done, a negative code when refused.
  virtual int Calc(const QString& from, const QString& to, const QString& person) = 0;
  // The person's running balance in minutes for today.
  virtual int GetSaldoToday(const QString& person) = 0;
};

using CalcEngineFactory = std::function<std::unique_ptr<ITermCalcEngine>()>;
void SetCalcEngineFactory(CalcEngineFactory factory);
// A new engine for one run; nullptr while no engine is bound.
std::unique_ptr<ITermCalcEngine> MakeCalcEngine();
