#pragma once
// A computed report as a CSV file: the first block's column headings, then
// every line of every block, fields separated by ";" and lines by CR LF, in
// Windows-1252. The first "_" of a text becomes ";"; the document's texts
// stay as they are.

#include <QByteArray>
#include <QString>

class CTestDoc;

QByteArray ReportCsvText(const CTestDoc& document);
// False when the file cannot be written; an existing file then stays whole.
bool WriteReportCsv(const CTestDoc& document, const QString& path);
