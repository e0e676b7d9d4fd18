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
  if (!QDir(folder).exists()) {
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  return folder;
}

QString JournalPath() { return LogFolder() + QStringLiteral("/logfile.txt"); }

void WriteJournalLine(const QString& text)
{
  const QString line = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss ")) + text
                       + QLatin1Char('\n');
  const std::lock_guard guard(g_journalLock);
  QFile file(JournalPath());
  if (file.open(QIODevice::Append))
    file.write(ToCp1252(line));
}
