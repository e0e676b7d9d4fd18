#pragma once
// The program's text journal Log/logfile.txt under the data folder: the
// working folder is wherever the program was started from.

#include <QString>

// Appends "DD.MM.YYYY HH:MM:SS text" as one line (Windows-1252).
void WriteJournalLine(const QString& text);
QString JournalPath();
// The folder Log under the data folder, created (for its owner only) when missing.
QString LogFolder();
