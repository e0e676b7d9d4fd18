#include "platform/SimFaults.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace {
QMutex g_waitMutex;
std::function<void(int)> g_wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
} // namespace

bool SimCallAllowed(const CSimFaults& faults, int& calls)
{
  ++calls;
  return !faults.unreachable && calls != faults.refuseCall && (faults.loseLinkAfter == 0 || calls <= faults.loseLinkAfter);
}

void SimWait(int milliseconds)
{
  if (milliseconds <= 0)
    return;
  std::function<void(int)> wait;
  {
    QMutexLocker lock(&g_waitMutex);
    wait = g_wait;
  }
  wait(milliseconds);
}

void SetSimWait(std::function<void(int)> wait)
{
  QMutexLocker lock(&g_waitMutex);
  g_wait = std::move(wait);
}
