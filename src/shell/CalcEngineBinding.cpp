#include "shell/CalcEngineBinding.h"

#include "calc/TimeCalc.h"
#include "terminals/CalcEngine.h"

namespace {
// One engine object per run, as the terminal functions ask for one.
class CTimeCalcEngine : public ITermCalcEngine {
public:
  int Calc(const QString& from, const QString& to, const QString& person) override
  {
    return m_calc.Calc(from, to, person);
  }
  int GetSaldoToday(const QString& person) override { return m_calc.GetSaldoToday(person); }

private:
  CTimeCalc m_calc;
};
} // namespace

void BindCalcEngine()
{
  SetCalcEngineFactory([] { return std::make_unique<CTimeCalcEngine>(); });
}
