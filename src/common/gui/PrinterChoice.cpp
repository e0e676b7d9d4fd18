/*
 * Prepares a QPrinter for a document, through the print dialog where printers are installed and
 * otherwise through a file request that turns the output into a PDF.
 */
#include "common/gui/PrinterChoice.h"

#include "platform/FileDialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

bool AskPrinter(QPrinter& printer, const QString& documentName, QWidget* parent)
{
  printer.setDocName(documentName);
  if (!QPrinterInfo::availablePrinters().isEmpty()) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
  }
  // Without a printer the document name also serves as the title of the file request.
  return AskPdfFile(printer, documentName);
}

bool AskPdfFile(QPrinter& printer, const QString& title)
{
  FileDialogRequest request;
  request.save = true;
  request.filter = QStringLiteral("PDF (*.pdf)|*.pdf||");
  request.title = title;
  request.defaultExtension = QStringLiteral("pdf");
  request.mustExist = false;
  const QString path = AskFileName(request);
  // An empty path means no file was chosen; the printer's output format and file name stay
  // untouched.
  if (path.isEmpty())
    return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  return true;
}
