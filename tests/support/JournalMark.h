#pragma once
// The journal lines a step of a test wrote: those after the mark taken
// before the step.

#include "platform/Journal.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

class JournalMark {
public:
  JournalMark() : m_start(QFileInfo(JournalPath()).size()) {}

  QStringList NewLines() const
  {
    QFile journal(JournalPath());
    if (!journal.open(QIODevice::ReadOnly))
      return {};
    journal.seek(m_start);
    return FromCp1252(journal.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

private:
  qint64 m_start;
};
