// Core time and breaks of the evaluated day. In break mode 0 the breaks
// lie in the gaps between the bookings: a gap counts as break where it
// overlaps a break window, and a presence owes what the window's latest
// slot still lacks. In break mode 1 breaks are deducted automatically once
// the day's worked time passes a window's threshold; a gap counts toward them.
#include "calc/TimeCalc.h"

#include <algorithm>

namespace {
constexpr int kDay = 1440;
} // namespace

int CTimeCalc::IsInCoreTime(int time) const
{
  // A plan without a core time (both 0) has none; an inserted come at
  // 00:00 is no violation.
  if (m_dayPlan.coreStart == 0 && m_dayPlan.coreEnd == 0)
    return 0;
  if (time < m_dayPlan.coreStart || time > m_dayPlan.coreEnd)
    return 0;
  for (int i = 0; i < m_dayPlan.breakCount; ++i)
    if (m_dayPlan.breaks[i].From <= time && time <= m_dayPlan.breaks[i].To)
      return 0;
  return 1;
}

int CTimeCalc::CountBreakGap(int lastGo, int come)
{
  const int gap = come - lastGo;
  if ((m_dayPlan.breakMax != 0 && gap > m_dayPlan.breakMax) || (m_dayPlan.breakMin != 0 && gap < m_dayPlan.breakMin))
    return 0;
  auto* windows = m_dayPlan.breaks.data();
  const int count = m_dayPlan.breakCount;
  if (m_dayPlan.breakMode == 0) {
    for (int i = 0; i < count; ++i)
      windows[i].taken += Overlap(lastGo, come, windows[i].From, windows[i].To);
    return 0;
  }
  if (m_dayPlan.breakMode != 1)
    return 0;
  int counted = 0;
  for (int i = 0; i < count && counted < gap; ++i) {
    CBreakWindow& window = windows[i];
    if (window.taken >= window.MinToTake)
      continue;
    if (window.From == 0 && window.To == 0) {
      // A window without times lasts the day's frame.
      window.From = m_dayPlan.frameStart;
      window.To = m_dayPlan.frameEnd != 0 ? m_dayPlan.frameEnd : kDay;
    }
    const int share = Overlap(lastGo, come, window.From, window.To);
    counted += share;
    if (share + window.taken <= window.MinToTake) {
      window.taken += share;
      continue;
    }
    // What exceeds this window's break goes to the following ones; the
    // last window takes all that remains.
    int excess = share + window.taken - window.MinToTake;
    window.taken = window.MinToTake;
    for (int next = i + 1; next < count && excess > 0; ++next) {
      const int take = next == count - 1 ? excess : std::min(excess, windows[next].MinToTake);
      windows[next].taken = take;
      excess -= take;
    }
    break;
  }
  return counted;
}

void CTimeCalc::DeductBreaks(int come, int go)
{
  auto* windows = m_dayPlan.breaks.data();
  const int count = m_dayPlan.breakCount;
  if (m_dayPlan.breakMode == 0) {
    for (int i = 0; i < count; ++i) {
      CBreakWindow& window = windows[i];
      const int slotStart = window.To - window.MinToTake;
      if (slotStart >= go || come >= window.To)
        continue;
      int due = window.MinToTake + go - window.To;
      if (go > window.To)
        due = come == m_eval.firstCome && come > slotStart ? window.To - come : window.MinToTake;
      const int missing = std::max(due - window.taken, 0);
      window.taken += missing;
      m_dayRecord.Ist -= missing;
    }
    return;
  }
  if (m_dayPlan.breakMode != 1)
    return;
  for (int i = m_dayPlan.nextAutoBreak; i < count; ++i) {
    CBreakWindow& window = windows[i];
    if (m_dayRecord.Ist <= window.AfterMin)
      continue;
    int due = std::max(window.MinToTake - window.taken, 0);
    if (m_dayRecord.Ist < window.AfterMin + window.MinToTake)
      due = std::min(due, m_dayRecord.Ist - window.AfterMin);
    else
      m_dayPlan.nextAutoBreak = i + 1;
    window.taken += due;
    m_dayRecord.Ist -= due;
  }
}
