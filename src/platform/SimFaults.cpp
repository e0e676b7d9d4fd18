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
      const QStringList words = in.readLine().section(QLatin1Char('#'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (!words.isEmpty())
        lines.push_back(words);
    }
    files.push_back(lines);
  }
  return files;
}
