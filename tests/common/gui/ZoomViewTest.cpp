// The zoomable page view: the zoom and its scroll sizes, painting at the
// zoom, and printing every page to PDF.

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
  void OnDraw(QPainter& painter) override { DrawPage(painter, 1); }
  void OnPrint(QPainter& painter, int page) override { DrawPage(painter, page); }

private:
  static void DrawPage(QPainter& painter, int page)
  {
    painter.fillRect(10, 10, 20, 20, Qt::black);
    QFont font = painter.font();
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(50, 100, QStringLiteral("Seite %1 von 2").arg(page));
  }
};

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
  EXPECT_EQ(view.TotalSize(), QSize(1050, 1500));
  EXPECT_EQ(view.ViewportExtent(), 150);
}

TEST(ZoomViewTest, ZoomChangeScrollsBackToTheTopLeft)
{
  CZoomView view;
  view.resize(300, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.SetZoom(2.0f);
  view.horizontalScrollBar()->setValue(200);
  view.verticalScrollBar()->setValue(300);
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
  const QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite 1 von 2")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite 2 von 2")));
}

TEST(ZoomViewTest, UnwritablePdfIsReportedNotPrinted)
{
  QTemporaryDir dir;
  MessageScript script;
  script.ExpectFile(dir.filePath(QStringLiteral("missing/pages.pdf")));
  script.Expect(IDOK, QStringLiteral("nicht erstellt"));
  CTwoPageView view;
  EXPECT_FALSE(view.Print(QStringLiteral("Seiten")));
}
