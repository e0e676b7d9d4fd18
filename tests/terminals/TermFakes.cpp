/*
 * Installs the test doubles through two global hooks, the engine factory and the clock override.
 * RecordingCalc keeps script and record, and its engines hold only a reference to it, so they must
 * not outlive it. Both destructors put an empty function in place, because the installed lambdas
 * capture this.
 */
#include "TermFakes.h"

#include "common/format/DateUtil.h"

namespace {
class RecordingEngine : public ITermCalcEngine {
public:
  explicit RecordingEngine(RecordingCalc& record) : m_record(record) {}
  int Calc(const QString& from, const QString& to, const QString& person) override
  {
    m_record.calls.push_back({from, to, person});
    // Runs before the result is looked up, so it can still change the answer.
    if (m_record.duringCalc)
      m_record.duringCalc();
    const auto result = m_record.results.find(person);
    return result == m_record.results.end() ? 1 : result->second;
  }
  int GetSaldoToday(const QString& person) override
  {
    const auto balance = m_record.balances.find(person);
    return balance == m_record.balances.end() ? 0 : balance->second;
  }

private:
  RecordingCalc& m_record;
};
} // namespace

RecordingCalc::RecordingCalc()
{
  SetCalcEngineFactory([this] {
    ++enginesBuilt;
    return std::make_unique<RecordingEngine>(*this);
  });
}

RecordingCalc::~RecordingCalc() { SetCalcEngineFactory({}); }

TestClock::TestClock(const QDateTime& start) : m_now(start)
{
  SetClockOverride([this] { return m_now; });
}

TestClock::~TestClock() { SetClockOverride({}); }

void TestClock::Wait(int milliseconds) { m_now = m_now.addMSecs(milliseconds); }

void TestClock::Set(const QDateTime& now) { m_now = now; }
