#pragma once
// Asks the user for a printer; where the machine has none, for a PDF file
// to print into (through the file-dialog seam, so tests can answer).

#include <QString>

class QPrinter;
class QWidget;

// False when the user cancels.
bool AskPrinter(QPrinter& printer, const QString& documentName, QWidget* parent);
// Asks for a PDF file and makes the printer write into it; false when the
// user cancels.
bool AskPdfFile(QPrinter& printer, const QString& title);
