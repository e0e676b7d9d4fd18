/*
 * Decides whether a simulated call gets through, makes slow calls wait, and turns demo files into
 * words, numbers and dates for the device loaders. The wait function is the only state kept here,
 * under its own mutex; the call counters belong to the devices.
 */
#include "platform/SimFaults.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>
#include <QThread>

namespace {
QMutex g_waitMutex;
std::function<void(int)> g_wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
} // namespace

bool SimCallAllowed(const CSimFaults& faults, int& calls)
{
  // Refused calls count too, so refuseCall fails one call and the next can pass. The count starts
  // at 1, so a refuseCall of 0 never matches. With loseLinkAfter at 2, calls 1 and 2 pass and call
  // 3 onwards fail.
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
    // Copied so that the wait runs without the lock; otherwise slow devices would hold each other
    // up.
    wait = g_wait;
  }
  wait(milliseconds);
}

// The function must be callable, as SimWait does not check for an empty one.
void SetSimWait(std::function<void(int)> wait)
{
  QMutexLocker lock(&g_waitMutex);
  g_wait = std::move(wait);
}

std::vector<std::vector<QStringList>> ReadDemoFiles(const QString& folder, const QString& pattern)
{
  std::vector<std::vector<QStringList>> files;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
      continue;
    std::vector<QStringList> lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
      // Splits at blanks only, and runs of them count as one.
      const QStringList words = in.readLine().section(QLatin1Char('#'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (!words.isEmpty())
        lines.push_back(words);
    }
    files.push_back(lines);
  }
  return files;
}

std::optional<int> DemoNumber(const QString& word, int low, int high)
{
  bool ok = false;
  const int value = word.toInt(&ok);
  return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

QDateTime DemoMoment(const QString& date, const QString& time)
{
  // In UTC, so that no local clock change makes a written moment invalid.
  const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
  // Five characters mean a time without seconds.
  const QTime clock = QTime::fromString(time, time.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
  return day.isValid() && clock.isValid() ? QDateTime(day, clock, Qt::UTC) : QDateTime();
}

QByteArray DateBytes(const QDate& day)
{
  const QDate shown = day.isValid() ? day : QDate(2024, 2, 1);
  QByteArray bytes;
  // 2024-03-15 gives 20, 24, 3, 15. An invalid day takes year and month from the substitute and
  // gives 20, 24, 2, 31.
  for (int value : {shown.year() / 100, shown.year() % 100, shown.month(), day.isValid() ? day.day() : 31})
    bytes += static_cast<char>(value);
  return bytes;
}
