// The zoomable page view: the zoom and its scroll sizes, painting at the
// zoom, the printer's page in hundredths of an inch, the page commands, and
// printing every page to PDF.

#include "common/gui/ZoomView.h"
#include "support/MessageScript.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Two pages, each with its number and a black square at (10, 10).
class CTwoPageView : public CZoomView {
public:
  int GetPageCount() const override { return 2; }

protected:
  // The screen shows page 1 whatever the current page is, so the pixel tests can count on one
  // fixed picture.
  void OnDraw(QPainter& painter) override { DrawPage(painter, 1); }
  void OnPrint(QPainter& painter, int page) override { DrawPage(painter, page); }

private:
  // Screen and printer share this code and pass no scale, so the coordinates are page units and
  // the painter handed in must already carry the zoom or the printer's resolution. At zoom 2 the
  // square from 10 to 30 lands on viewport pixels 20 to 60.
  static void DrawPage(QPainter& painter, int page)
  {
    painter.fillRect(10, 10, 20, 20, Qt::black);
    QFont font = painter.font();
    // A pixel size is measured in the painter's own units and so grows with its scale. A point
    // size would also depend on the device's dots per inch.
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(50, 100, QStringLiteral("Seite %1 von 2").arg(page));
  }
};

// Two landscape pages taken from the default printer, each with a frame
// from (100, 50) to (300, 150) hundredths of an inch and its number.
class CFramedPageView : public CZoomView {
public:
  // The page is read here, once, so a test that wants a certain printer must install it before it
  // creates the view.
  CFramedPageView() { TakePrinterPage(QPageLayout::Landscape); }
  int GetPageCount() const override { return 2; }

protected:
  void OnPrint(QPainter& painter, int page) override
  {
    // The pen is centred on the outline: the left edge at 100 covers 98 to 102. Samples at 100
    // therefore hit the line, while 90 and 310 lie well clear of it.
    painter.setPen(QPen(Qt::black, 4));
    painter.drawRect(100, 50, 200, 100);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(100, 300, QStringLiteral("Blatt %1").arg(page));
  }
};

// Writes a line at the default font and keeps its width in hundredths of an
// inch, on the screen and on paper.
class CDefaultFontView : public CZoomView {
public:
  static inline const QString kLine = QStringLiteral("Personalnummer  Name  Datum  Soll  Ist  Saldo");
  qreal screenWidth = 0;
  qreal printedWidth = 0;

protected:
  // The width is a side effect of painting and stays 0 until the view has been painted once.
  void OnDraw(QPainter& painter) override { screenWidth = Draw(painter); }
  void OnPrint(QPainter& painter, int) override { printedWidth = Draw(painter); }

private:
  // The width is measured with the painter that drew the line, in its logical units, so screen and
  // paper can be compared directly. The rectangle is far wider than the line and does not limit
  // it.
  static qreal Draw(QPainter& painter)
  {
    painter.drawText(10, 50, kLine);
    return painter.boundingRect(QRectF(0, 0, 5000, 500), Qt::AlignLeft, kLine).width();
  }
};

// A PDF printer at 300 dots per inch without margins as the default printer.
class PdfDefaultPrinter {
public:
  explicit PdfDefaultPrinter(const QString& path)
  {
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(path);
    m_printer.setResolution(300);
    m_printer.setPageSize(QPageSize(QPageSize::A4));
    // With the full page and no margins the origin is the corner of the paper, so a frame drawn at
    // (100, 50) is found at that distance from the edge.
    m_printer.setFullPage(true);
    m_printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    SetDefaultPrinter(&m_printer);
  }
  // The default printer is registered by address. It is taken back before the member is destroyed,
  // and copying is ruled out because a copy's end would unregister a printer still in use.
  ~PdfDefaultPrinter() { SetDefaultPrinter(nullptr); }
  PdfDefaultPrinter(const PdfDefaultPrinter&) = delete;
  PdfDefaultPrinter& operator=(const PdfDefaultPrinter&) = delete;

private:
  QPrinter m_printer{QPrinter::HighResolution};
};

// The point is in viewport pixels, after zoom and scrolling, and not in page units. Grabbing makes
// the viewport paint itself first.
QColor PixelAt(CZoomView& view, QPoint point)
{
  return view.viewport()->grab().toImage().pixelColor(point);
}
} // namespace

TEST(ZoomViewTest, ZoomIsClampedAndSizesFollowIt)
{
  CZoomView view;
  view.SetZoom(0.1f);
  EXPECT_FLOAT_EQ(view.Zoom(), 0.2f);
  view.SetZoom(25.0f);
  EXPECT_FLOAT_EQ(view.Zoom(), 10.0f);
  view.SetZoom(1.5f);
  // The built-in page of 700 by 1000 times 1.5 gives 1050 by 1500.
  EXPECT_EQ(view.TotalSize(), QSize(1050, 1500));
  EXPECT_EQ(view.ViewportExtent(), 150);
}

TEST(ZoomViewTest, ZoomChangeScrollsBackToTheTopLeft)
{
  CZoomView view;
  view.resize(300, 300);
  view.show();
  // The scroll ranges depend on the real size of the viewport, so the window has to be up before
  // they are used. At zoom 2 the page is 1400 by 2000, which leaves room for the positions 200 and
  // 300 in a window of 300.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.SetZoom(2.0f);
  view.horizontalScrollBar()->setValue(200);
  view.verticalScrollBar()->setValue(300);
  // The centre is counted in zoomed pixels: the scroll position plus half the viewport.
  EXPECT_EQ(view.GetCenterPoint(), QPoint(200 + view.viewport()->width() / 2, 300 + view.viewport()->height() / 2));
  view.SetZoom(3.0f);
  EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
  EXPECT_EQ(view.verticalScrollBar()->value(), 0);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 3000 - view.viewport()->height());
}

TEST(ZoomViewTest, PaintsThePageAtTheZoom)
{
  CTwoPageView view;
  view.resize(300, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_EQ(PixelAt(view, {45, 45}), view.palette().color(QPalette::Base));
  view.SetZoom(2.0f);
  // At zoom 2 the square covers 20 to 60, so 45 is now inside it. Pixel 15, which was black at
  // zoom 1, must be background again, which shows that the square moved as well as grew.
  EXPECT_EQ(PixelAt(view, {45, 45}), QColor(Qt::black));
  EXPECT_EQ(PixelAt(view, {15, 15}), view.palette().color(QPalette::Base));
}

TEST(ZoomViewTest, PrintsEveryPageToPdf)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("pages.pdf"));
  CTwoPageView view;
  view.SetZoom(3.0f);  // printing does not depend on the zoom
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  ASSERT_TRUE(view.PrintTo(printer));

  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  ASSERT_TRUE(pdftotext.waitForFinished(10000));
  // pdftotext ends a page with a form feed. Skipping empty parts drops the piece after the last
  // one, so the count equals the number of pages.
  const QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite 1 von 2")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite 2 von 2")));
}

TEST(ZoomViewTest, UnwritablePdfIsReportedNotPrinted)
{
  QTemporaryDir dir;
  MessageScript script;
  // The folder "missing" is not created, so no PDF can be written at the path given as the answer.
  // The message about it is expected after the file question.
  script.ExpectFile(dir.filePath(QStringLiteral("missing/pages.pdf")));
  script.Expect(IDOK, QStringLiteral("nicht erstellt"));
  CTwoPageView view;
  EXPECT_FALSE(view.Print(QStringLiteral("Seiten")));
}

TEST(ZoomViewTest, PageIsTheDefaultPrintersTurnedAsAskedOrTheBuiltInOne)
{
  {
    // The built-in page is checked before a default printer is installed further down.
    CZoomView view;
    EXPECT_EQ(view.PageSize(), QSize(700, 1000));
  }
  QTemporaryDir dir;
  PdfDefaultPrinter printer(dir.filePath(QStringLiteral("page.pdf")));
  CFramedPageView view;
  // A4 is 297 by 210 mm: 297 / 25.4 * 100 is 1169.3 and 210 / 25.4 * 100 is 826.8, rounded to 1169
  // and 827.
  EXPECT_EQ(view.PageSize(), QSize(1169, 827));  // A4 landscape in hundredths of an inch
  EXPECT_EQ(view.TotalSize(), QSize(1169, 827));
}

TEST(ZoomViewTest, PageCommandsMoveZoomAndStayWithinThePages)
{
  CFramedPageView view;
  view.resize(400, 300);
  // The steps build on each other. The second "next" stays on page 2 and "previous" on page 1
  // stays there, yet both commands still count as handled.
  const struct {
    int command;
    int page;
  } steps[] = {{ID_PAGE_NEXT, 2}, {ID_PAGE_NEXT, 2}, {ID_PAGE_FIRST, 1}, {ID_PAGE_PREV, 1}, {ID_PAGE_LAST, 2}};
  for (const auto& step : steps) {
    EXPECT_TRUE(view.OnPageCommand(step.command));
    EXPECT_EQ(view.CurrentPage(), step.page) << step.command;
  }
  EXPECT_TRUE(view.OnPageCommand(ID_ZOOM_IN));
  EXPECT_FLOAT_EQ(view.Zoom(), 1.5f);
  EXPECT_TRUE(view.OnPageCommand(ID_ZOOM_OUT));
  // Zooming in multiplies by 1.5 and zooming out by 0.75, so the two do not cancel out: 1.5 * 0.75
  // is 1.125.
  EXPECT_FLOAT_EQ(view.Zoom(), 1.125f);
  EXPECT_FALSE(view.OnPageCommand(32800));
}

TEST(ZoomViewTest, PrintsLandscapePagesScaledByTheResolution)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("framed.pdf"));
  PdfDefaultPrinter printer(path);
  CFramedPageView view;
  view.SetZoom(4.0f);  // printing does not depend on the zoom
  ASSERT_TRUE(view.Print(QStringLiteral("Rahmen")));

  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  ASSERT_TRUE(pdftotext.waitForFinished(10000));
  const QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Blatt 2")));

  // Rendered at 100 dots per inch one pixel is one hundredth of an inch.
  QProcess pdftoppm;
  const QString stem = dir.filePath(QStringLiteral("page"));
  pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                             QStringLiteral("-png"), path, stem});
  ASSERT_TRUE(pdftoppm.waitForFinished(10000));
  // pdftoppm adds the page number to the stem. With fewer than ten pages it is a single digit,
  // hence "page-1.png".
  const QImage page(stem + QStringLiteral("-1.png"));
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 1169, 1);  // landscape
  EXPECT_NEAR(page.height(), 827, 1);
  // Half grey is the limit, so smoothed edges of the pen still count as drawn or not drawn.
  const auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
  EXPECT_TRUE(dark(100, 100));   // left edge of the frame
  EXPECT_TRUE(dark(300, 100));   // right edge
  EXPECT_TRUE(dark(200, 50));    // top edge
  EXPECT_TRUE(dark(200, 150));   // bottom edge
  EXPECT_FALSE(dark(200, 100));  // inside
  EXPECT_FALSE(dark(90, 100));
  EXPECT_FALSE(dark(310, 100));
}

TEST(ZoomViewTest, TextAtTheDefaultFontHasTheScreensSizeOnPaper)
{
  QTemporaryDir dir;
  CDefaultFontView view;
  view.resize(400, 300);
  // Grabbing paints the view without showing it, which fills in screenWidth.
  view.grab();
  // With a width of 0 the tolerance below would be 0 too, and two empty measurements would pass.
  ASSERT_GT(view.screenWidth, 0);
  for (const int dpi : {300, 1200}) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page%1.pdf").arg(dpi)));
    printer.setResolution(dpi);
    ASSERT_TRUE(view.PrintTo(printer));
    EXPECT_NEAR(view.printedWidth, view.screenWidth, view.screenWidth * 0.1) << dpi;
    EXPECT_LT(view.printedWidth, CZoomView::kPageWidth) << dpi;
  }
}
