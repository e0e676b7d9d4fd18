#pragma once
// The base of the page-like screen views (overviews, lists, reports): a
// page laid out in hundredths of an inch, one hundredth per pixel at zoom 1,
// shown at a zoom between 0.2 and 10. The page is 700 x 1000 until the view
// takes the default printer's page (in the orientation it asks; without a
// printer, if it wants, the A4 page printing then writes) or sets its own.
// Derived views draw the current page in OnDraw and every page in OnPrint;
// printing scales a hundredth to dots per inch / 100 and is not affected by
// the zoom. All pages go to the printer in one job.

#include <QAbstractScrollArea>
#include <QPageLayout>
#include <QPoint>
#include <QSize>
#include <QString>

class QPainter;
class QPrinter;

// The program's printer: the one print set-up chose, else the computer's
// default printer; none when there is no printer. A test may put a PDF
// printer in its place (the caller keeps ownership; null restores the
// default).
QPrinter* DefaultPrinter();
void SetDefaultPrinter(QPrinter* printer);

// The commands of the page-navigation toolbar, which go to the active view.
enum PageCommand : int {
  ID_PAGE_FIRST = 32828,
  ID_PAGE_PREV = 1190,
  ID_PAGE_NEXT = 1191,
  ID_PAGE_LAST = 32829,
  ID_ZOOM_IN = 32815,
  ID_ZOOM_OUT = 32833,
  ID_PAGE_WIDTH = 32821,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_PREVIEW = 57609,
};

class CZoomView : public QAbstractScrollArea {
  Q_OBJECT
public:
  static constexpr int kPageWidth = 700;
  static constexpr int kPageHeight = 1000;

  explicit CZoomView(QWidget* parent = nullptr);

  // The page in hundredths of an inch.
  void SetPageSize(QSize size);
  QSize PageSize() const { return m_pageSize; }
  // Takes the printable area of the default printer, turned as asked, as
  // the page; false (the page unchanged) without a printer. No dialog.
  bool TakePrinterPage(QPageLayout::Orientation orientation);
  // The same, and without a printer the page of the PDF file that printing
  // then writes (A4, turned as asked), so that the pages laid out are the
  // pages printed.
  void TakePrintedPage(QPageLayout::Orientation orientation);

  // The page the screen shows, from 1.
  int CurrentPage() const { return m_nCurrentPage; }
  void SetCurrentPage(int page);
  // The toolbar's page, zoom, print and preview commands; false for others.
  virtual bool OnPageCommand(int id);
  // Whether OnPageCommand takes the command, so that its button is enabled.
  virtual bool TakesPageCommand(int id) const;

  // Clamped to 0.2 .. 10; scrolls back to the top left.
  void SetZoom(float zoom);
  float Zoom() const { return m_fZoom; }
  // The page's size in pixels at the current zoom.
  QSize TotalSize() const;
  // The zoom in hundredths, rounded: one logical unit is extent / 100 pixels.
  int ViewportExtent() const;
  // Scales a painter for the current zoom.
  void PrepareZoomDC(QPainter& painter) const;
  // Scroll ranges and steps for the current zoom and window size.
  void UpdateScrollSizes();
  // The middle of the visible area, in pixels of the zoomed page.
  QPoint GetCenterPoint() const;

  virtual int GetPageCount() const { return 1; }
  // Prints every page on the printer in one job, one page per sheet. False
  // when the printer (or the PDF file) cannot be written.
  bool PrintTo(QPrinter& printer);
  // Prints on the default printer, or, where there is none, into a PDF file
  // the user names; false when the user cancels or nothing could be printed
  // (with a message).
  bool Print(const QString& documentName);
  // Shows the pages as PrintTo draws them on the default printer.
  void PrintPreview();

protected:
  // Draws the page in logical units. Nothing here: the derived view draws.
  virtual void OnDraw(QPainter& painter);
  // Draws one page (from 1) for the printer; the default is the screen's page.
  virtual void OnPrint(QPainter& painter, int page);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  float m_fZoom = 1.0f;
  QSize m_pageSize{kPageWidth, kPageHeight};
  QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
  int m_nCurrentPage = 1;
};
