#include "platform/Journal.h"

#include "platform/TextCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <mutex>

namespace {
std::mutex g_journalLock;
}

QString JournalPath() { return QStringLiteral("Log/logfile.txt"); }

void WriteJournalLine(const QString& text)
{
  const QString line = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss ")) + text
                       + QLatin1Char('\n');
  const std::lock_guard guard(g_journalLock);
  QDir().mkpath(QStringLiteral("Log"));
  QFile file(JournalPath());
  if (file.open(QIODevice::Append))
    file.write(ToCp1252(line));
}
