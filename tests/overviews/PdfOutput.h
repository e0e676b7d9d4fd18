#pragma once
// The print lists' tests print into a PDF file that stands in for the
// default printer, and read it back with poppler's tools.

#include "common/gui/ZoomView.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStringList>

inline QString RunTool(const QString& program, const QStringList& arguments)
{
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// A page's pixels at 100 dots per inch, addressed in the page's hundredths
// of an inch (the printable area's).
struct PagePicture {
  QImage image;
  QPoint origin;

  int Gray(int x, int y) const { return qGray(image.pixel(origin.x() + x, origin.y() + y)); }
  // A line passes within a hundredth of the point (the frame's thin line
  // comes out light grey).
  bool DarkNear(int x, int y) const { return Gray(x - 1, y) < 250 || Gray(x, y) < 250 || Gray(x + 1, y) < 250; }
};

// A PDF printer (A4 unless told) that is the default printer while it lives.
class PdfPrinter {
public:
  explicit PdfPrinter(const QString& path, QPageSize::PageSizeId size = QPageSize::A4)
  {
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(path);
    m_printer.setPageSize(QPageSize(size));
    SetDefaultPrinter(&m_printer);
  }
  ~PdfPrinter() { SetDefaultPrinter(nullptr); }
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;
  QPrinter& Printer() { return m_printer; }

  // The text of each page, laid out as on the paper.
  QStringList Pages() const
  {
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), m_printer.outputFileName(), QStringLiteral("-")})
      .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  }
  // The first page at 100 dots per inch: one pixel per hundredth of an inch.
  QImage FirstPage(const QString& folder) const
  {
    const QString stem = folder + QStringLiteral("/page");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                                         m_printer.outputFileName(), stem});
    QImage image(stem + QStringLiteral("-1.png"));
    if (image.isNull())
      image.load(stem + QStringLiteral("-01.png"));
    return image;
  }
  // Where the page's hundredths begin on the paper, in hundredths.
  QPoint PaintOrigin() const
  {
    const QRectF paint = m_printer.pageLayout().paintRect(QPageLayout::Inch);
    return {qRound(paint.left() * 100), qRound(paint.top() * 100)};
  }
  PagePicture FirstPagePicture(const QString& folder) const { return {FirstPage(folder), PaintOrigin()}; }

private:
  QPrinter m_printer{QPrinter::HighResolution};
};
