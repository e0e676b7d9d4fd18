#pragma once
// The program's text journal Log/logfile.txt under the data folder: the
// working folder is wherever the program was started from.

#include <QByteArray>
#include <QString>

// Appends "DD.MM.YYYY HH:MM:SS text" as one line (Windows-1252).
void WriteJournalLine(const QString& text);
// Appends the text as it stands (Windows-1252): the caller supplies date,
// time and line end.
void AppendJournalText(const QString& text);
// Appends bytes unchanged to a file of the Log folder, creating it when
// missing; a file that cannot be written is skipped without a message.
void AppendToLogFile(const QString& fileName, const QByteArray& bytes);
QString JournalPath();
// The folder Log under the data folder, created (for its owner only) when missing.
QString LogFolder();
