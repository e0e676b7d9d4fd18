/*
 * Counts up a number kept in a text file. AdvanceExportCounter takes the lock, reads the last
 * number through LastNumber and replaces the file with the next one. Both steps have to stay under
 * the one lock, or two callers could get the same number.
 */
#include "reports/ExportCounter.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace {
constexpr int kMaxWord = 120;
constexpr int kLockWaitMs = 10000;

qlonglong LastNumber(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return 0;
  // One byte beyond the limit is read, so that a word of 121 characters can be told from one of
  // 120.
  const QByteArray head = file.read(kMaxWord + 1).trimmed();
  qsizetype end = 0;
  while (end < head.size() && !QChar::isSpace(static_cast<uchar>(head[end])))
    ++end;
  if (end > kMaxWord)
    return 0;
  bool ok = false;
  const qlonglong number = head.left(end).toLongLong(&ok);
  return ok ? number : 0;
}
} // namespace

QString ExportCounterPath() { return DataFilesFolder() + QStringLiteral("/db/exportCnt.txt"); }

QString AdvanceExportCounter(const QString& path)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QLockFile lock(path + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockWaitMs))
    return QString();
  const QString next = QString::number(LastNumber(path) + 1);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(next.toLatin1()) != next.size() || !file.commit())
    return QString();
  return next;
}
