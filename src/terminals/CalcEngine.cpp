#include "terminals/CalcEngine.h"

namespace {
CalcEngineFactory& Factory()
{
  static CalcEngineFactory factory;
  return factory;
}
} // namespace

void SetCalcEngineFactory(CalcEngineFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<ITermCalcEngine> MakeCalcEngine() { return Factory() ? Factory()() : nullptr; }
