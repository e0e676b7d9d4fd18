/*
 * Derives the seconds, day and month from the virtual Now(), so overriding that one method moves
 * them together, while Wait blocks the calling thread and treats a negative time as zero.
 */
#include "terminals/TermClock.h"

#include "common/format/DateUtil.h"

#include <QThread>

QDateTime IClock::Now() const { return CurrentLocalDateTime(); }

qint64 IClock::Seconds() const { return Now().toSecsSinceEpoch(); }

void IClock::Wait(int milliseconds) { QThread::msleep(static_cast<unsigned long>(std::max(0, milliseconds))); }

QString IClock::Today() const { return Now().toString(QStringLiteral("yyyyMMdd")); }

QString IClock::CurrentMonth() const { return Now().toString(QStringLiteral("yyyyMM")); }

IClock& SystemClock()
{
  static IClock clock;
  return clock;
}
