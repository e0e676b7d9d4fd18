// The day plan routes worked time into accounts besides function codes:
// five account windows (the worked minutes of a presence inside a time
// window, split at a threshold of the day's gross presence) and four
// overtime bands (consecutive ranges of the day's actual time).
#include "calc/TimeCalc.h"

#include "common/format/TextUtil.h"

#include <algorithm>

namespace {
constexpr int kTargetTime = -100; // a band threshold that stands for the target time
constexpr int kOpenBand = 99999;

// The accounts that the minutes below the threshold are taken from (the
// groups above 50) as accounts they are posted to.
QString FinalBelowText(const QString& below)
{
  QString text;
  for (int group = 0; group < 4; ++group) {
    const int account = LeadingInt(QStringView(below).mid(5 * group, 5));
    if (account > 50)
      text += QString::number(account - 50).leftJustified(5, QLatin1Char(' '));
  }
  return text;
}
} // namespace

void CTimeCalc::PostAccountWindows(int come, int go, bool final)
{
  int taken = 0;
  for (const CBreakWindow& window : m_dayPlan.breaks)
    taken += window.taken;
  for (int i = 0; i < static_cast<int>(m_dayPlan.windows.size()); ++i) {
    const CAccountWindow& window = m_dayPlan.windows[i];
    if (window.end < come)
      continue;
    int minutes = std::min(go, window.end) - std::max(come, window.start);
    if (window.threshold == 0)
      minutes = std::max(minutes, 0);
    int gross = m_dayRecord.Ist + taken;
    if (go > window.end)
      gross -= go - window.end;
    const QString above = window.accounts.left(10);
    const QString below = window.accounts.mid(10, 10);
    if (gross < window.threshold) {
      if (gross - window.lower >= 0)
        PostFunctionAccounts(gross - window.lower, QString(), below, m_dayPlan.flexGroups[2 * i + 1]);
      if (final)
        PostFunctionAccounts(std::max(gross, window.lower) - window.threshold, QString(), FinalBelowText(below),
                             QString());
      continue;
    }
    if (minutes <= 0)
      continue;
    if (gross != window.threshold)
      minutes = std::min(minutes, gross - window.threshold);
    if (window.cap > 0 && window.cap < gross)
      minutes -= gross - window.cap;
    if (minutes > 0)
      PostFunctionAccounts(minutes, QString(), above, m_dayPlan.flexGroups[2 * i]);
  }
}

void CTimeCalc::PostOvertimeBands()
{
  std::array<CSumRule, 5>& sums = m_dayPlan.sums;
  const int target = m_day.targetTime;
  if (sums[0].threshold == kTargetTime)
    sums[0].threshold = target;
  int deducted = 0;
  for (int i = 0; i < 4; ++i) {
    const int lower = sums[i].threshold;
    const int upper = sums[i + 1].threshold == kTargetTime ? target : sums[i + 1].threshold;
    const int width = upper - lower > 0 ? upper - lower : kOpenBand;
    if (m_dayRecord.Ist <= lower)
      continue;
    const int minutes = std::min(width, m_dayRecord.Ist - lower);
    PostFunctionAccounts(minutes, QString(40, QLatin1Char(' ')), sums[i].text, QString());
    if (LeadingInt(sums[i].flag) != 0)
      deducted += minutes;
  }
  m_dayRecord.deduction += deducted;
}
