#pragma once
// The journal lines that a test and its child programs wrote.

#include "platform/Journal.h"

#include <QFile>
#include <QString>
#include <QStringList>

// The lines of the journal that name a path under folder and hold text.
inline QStringList JournalLinesHolding(const QString& folder, const QString& text)
{
  QFile journal(JournalPath());
  if (!journal.open(QIODevice::ReadOnly))
    return {};
  return QString::fromLatin1(journal.readAll()).split(QLatin1Char('\n')).filter(folder).filter(text);
}

// How many lines of the journal name a path under folder and hold text.
inline qsizetype JournalLinesOf(const QString& folder, const QString& text)
{
  return JournalLinesHolding(folder, text).size();
}
