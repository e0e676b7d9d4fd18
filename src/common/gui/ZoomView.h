#pragma once
// The base of the page-like screen views (overviews, lists, reports): a
// logical page of 700 x 1000 units shown at a zoom between 0.2 and 10.
// Derived views draw their page in logical units in OnDraw and may print
// more pages; printing scales each page onto the printer's page and is not
// affected by the zoom.

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>
#include <QString>

class QPainter;
class QPrinter;

class CZoomView : public QAbstractScrollArea {
  Q_OBJECT
public:
  static constexpr int kPageWidth = 700;
  static constexpr int kPageHeight = 1000;

  explicit CZoomView(QWidget* parent = nullptr);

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
  // Prints every page on the printer; one page per sheet. False when the
  // printer (or the PDF file) cannot be written.
  bool PrintTo(QPrinter& printer);
  // Asks for a printer, or, where there is none, for a PDF file; false when
  // the user cancels or nothing could be printed (with a message).
  bool Print(const QString& documentName);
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
};
