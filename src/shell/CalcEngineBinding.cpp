#include "shell/CalcEngineBinding.h"

#include "calc/CalcProgress.h"
#include "calc/TimeCalc.h"
#include "shell/CalcWorkers.h"
#include "terminals/CalcEngine.h"
#include "terminals/TermCommLink.h"

namespace {
// The workers' progress in the communication dialog: its busy icon, its
// events handled between results and its abort button.
class CLinkProgress : public ICalcProgress {
public:
  explicit CLinkProgress(ITermCommLink& link) : m_link(link) {}
  void Begin(const QString&, const QString&, int) override { m_link.TickBusyIcon(1); }
  void SetDaysDone(int) override { m_link.Pump(); }
  void End() override {}
  bool IsCancelled() const override { return m_link.IsCancelled(); }

private:
  ITermCommLink& m_link;
};

// One engine object per run, as the terminal functions ask for one.
class CTimeCalcEngine : public ITermCalcEngine {
public:
  int Calc(const QString& from, const QString& to, const QString& person) override
  {
    return m_calc.Calc(from, to, person);
  }
  QString NotStoredReason() const override { return m_calc.NotStoredReason(); }
  int GetSaldoToday(const QString& person) override { return m_calc.GetSaldoToday(person); }
  std::vector<CCalcOutcome> CalcInWorkers(const std::vector<CCalcRun>& runs, ITermCommLink& link) override
  {
    const int workers = CalcWorkersFor(static_cast<int>(runs.size()));
    if (workers < 2)
      return {};
    CLinkProgress busy(link);
    ICalcProgress* shown = link.RecalcProgress();
    return RecalculateRunsInWorkers(runs, workers, shown ? shown : &busy);
  }

private:
  CTimeCalc m_calc;
};
} // namespace

void BindCalcEngine()
{
  SetCalcEngineFactory([] { return std::make_unique<CTimeCalcEngine>(); });
}
