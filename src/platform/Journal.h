#pragma once
// The program's text journal Log/logfile.txt in the working folder.

#include <QString>

// Appends "DD.MM.YYYY HH:MM:SS text" as one line (Windows-1252).
void WriteJournalLine(const QString& text);
QString JournalPath();
