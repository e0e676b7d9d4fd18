/*
 * Journal lines are built whole and then pass through AppendToLogFile, which opens, appends and
 * closes under one lock, so threads of this process cannot mix their lines.
 */
#include "platform/Journal.h"

#include "platform/Folders.h"
#include "platform/TextCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <mutex>

namespace {
std::mutex g_journalLock;
}

QString LogFolder()
{
  const QString folder = DefaultDataFolder() + QStringLiteral("/Log");
  // The rights are set only on creation; an existing folder keeps its own.
  if (!QDir(folder).exists()) {
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  return folder;
}

QString JournalPath() { return LogFolder() + QStringLiteral("/logfile.txt"); }

void AppendToLogFile(const QString& fileName, const QByteArray& bytes)
{
  const QString path = LogFolder() + QLatin1Char('/') + fileName;
  const std::lock_guard guard(g_journalLock);
  // Declared after the guard, so it is flushed and closed before the lock is released.
  QFile file(path);
  if (file.open(QIODevice::Append))
    file.write(bytes);
}

void AppendJournalText(const QString& text) { AppendToLogFile(QStringLiteral("logfile.txt"), ToCp1252(text)); }

void WriteJournalLine(const QString& text)
{
  AppendJournalText(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss ")) + text
                    + QLatin1Char('\n'));
}
