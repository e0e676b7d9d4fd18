/*
 * Keeps the last sign of life as milliseconds in one atomic, so readers need no lock; the smallest
 * qint64 stands for no renewal yet.
 */
#include "terminals/Watchdog.h"

#include "common/format/DateUtil.h"

#include <atomic>
#include <limits>

namespace {
constexpr qint64 kNever = std::numeric_limits<qint64>::min();
std::atomic<qint64> g_stampMs{kNever};
} // namespace

void RenewWatchdogStamp() { g_stampMs.store(CurrentLocalDateTime().toMSecsSinceEpoch()); }

QDateTime WatchdogStamp()
{
  const qint64 stamp = g_stampMs.load();
  return stamp == kNever ? QDateTime() : QDateTime::fromMSecsSinceEpoch(stamp);
}
