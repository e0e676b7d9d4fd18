/*
 * Shows a page laid out in hundredths of an inch in a scrollable viewport and prints the same
 * drawing at the printer's resolution. Page size, zoom and viewport size together determine the
 * scroll ranges, so a change to one of them goes through UpdateScrollSizes. Painting shifts by the
 * scroll position, scales by the zoom and calls OnDraw, while printing and preview share PrintTo,
 * which scales by the printer's dots and calls OnPrint per page. The last orientation asked for is
 * kept for the PDF page that stands in where no printer exists.
 */
#include "common/gui/ZoomView.h"

#include "common/gui/PrinterChoice.h"
#include "platform/MessageBox.h"

#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <algorithm>

namespace {
constexpr float kMinZoom = 0.2f;
constexpr float kMaxZoom = 10.0f;

QPrinter* g_pPrinterOverride = nullptr;

// One page of hundredths of an inch in the printer's dots.
qreal DotsPerHundredth(const QPrinter& printer, bool vertical)
{
  // At 600 dpi this gives 6 dots per hundredth; the two axes are taken apart because their
  // resolutions may differ.
  return (vertical ? printer.logicalDpiY() : printer.logicalDpiX()) / 100.0;
}

// The PDF file that printing writes where there is no printer: A4, turned
// as the view asks.
void SetUpPdfPage(QPrinter& pdf, QPageLayout::Orientation orientation)
{
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(orientation);
}

// The printable area in hundredths of an inch.
QSize PrintableArea(const QPrinter& printer)
{
  // The paint rectangle leaves out the margins: a printable width of 7.5 inches becomes 750.
  const QRectF area = printer.pageLayout().paintRect(QPageLayout::Inch);
  return {qRound(area.width() * 100), qRound(area.height() * 100)};
}
} // namespace

QPrinter* DefaultPrinter()
{
  if (g_pPrinterOverride)
    return g_pPrinterOverride;
  static QPrinter* printer = nullptr;
  // Only a printer that was found is kept. While there is none, each call asks again, so a printer
  // added later is picked up.
  if (!printer) {
    if (QPrinterInfo::defaultPrinter().isNull())
      return nullptr;
    printer = new QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  }
  return printer;
}

void SetDefaultPrinter(QPrinter* printer)
{
  g_pPrinterOverride = printer;
}

CZoomView::CZoomView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
  UpdateScrollSizes();
}

void CZoomView::SetZoom(float zoom)
{
  // The ranges must follow the new zoom before the bars are set to 0 and the viewport is
  // repainted.
  m_fZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  UpdateScrollSizes();
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

void CZoomView::SetPageSize(QSize size)
{
  m_pageSize = size;
  UpdateScrollSizes();
  viewport()->update();
}

bool CZoomView::TakePrinterPage(QPageLayout::Orientation orientation)
{
  // Kept even when no printer is found, since Print and PrintPreview turn their PDF page by it.
  m_orientation = orientation;
  QPrinter* printer = DefaultPrinter();
  if (!printer)
    return false;
  // This turns the shared printer itself, so the setting stays for later jobs on it.
  printer->setPageOrientation(orientation);
  SetPageSize(PrintableArea(*printer));
  return true;
}

void CZoomView::TakePrintedPage(QPageLayout::Orientation orientation)
{
  if (TakePrinterPage(orientation))
    return;
  // This printer serves only to measure the page; nothing is printed on it.
  QPrinter pdf(QPrinter::HighResolution);
  SetUpPdfPage(pdf, orientation);
  SetPageSize(PrintableArea(pdf));
}

void CZoomView::SetCurrentPage(int page)
{
  // std::clamp needs its lower bound not above the upper one, so a page count of 0 is raised to 1.
  // Stepping past either end therefore stays on the first or last page.
  m_nCurrentPage = std::clamp(page, 1, std::max(1, GetPageCount()));
  viewport()->update();
}

bool CZoomView::OnPageCommand(int id)
{
  switch (id) {
  case ID_PAGE_FIRST:
    SetCurrentPage(1);
    return true;
  case ID_PAGE_PREV:
    SetCurrentPage(m_nCurrentPage - 1);
    return true;
  case ID_PAGE_NEXT:
    SetCurrentPage(m_nCurrentPage + 1);
    return true;
  case ID_PAGE_LAST:
    SetCurrentPage(GetPageCount());
    return true;
  case ID_ZOOM_IN:
    // The steps are not inverses: from zoom 1, one step in and one out gives 1.5 and then 1.125.
    SetZoom(m_fZoom * 1.5f);
    return true;
  case ID_ZOOM_OUT:
    SetZoom(m_fZoom * 0.75f);
    return true;
  case ID_PAGE_WIDTH:
    // A viewport 1400 pixels wide and a page of 700 give zoom 2. The lower bound of 1 prevents a
    // division by zero for a page without width.
    SetZoom(static_cast<float>(viewport()->width()) / static_cast<float>(std::max(1, m_pageSize.width())));
    return true;
  case ID_FILE_PRINT:
    Print(windowTitle());
    return true;
  case ID_FILE_PRINT_PREVIEW:
    PrintPreview();
    return true;
  default:
    return false;
  }
}

bool CZoomView::TakesPageCommand(int id) const
{
  // Must list the same commands as the switch in OnPageCommand, or a button's state and its effect
  // part ways.
  static const int commands[] = {ID_PAGE_FIRST, ID_PAGE_PREV,  ID_PAGE_NEXT,  ID_PAGE_LAST,         ID_ZOOM_IN,
                                 ID_ZOOM_OUT,   ID_PAGE_WIDTH, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW};
  return std::find(std::begin(commands), std::end(commands), id) != std::end(commands);
}

QSize CZoomView::TotalSize() const
{
  return {qRound(m_pageSize.width() * m_fZoom), qRound(m_pageSize.height() * m_fZoom)};
}

int CZoomView::ViewportExtent() const
{
  return qRound(m_fZoom * 100);
}

void CZoomView::PrepareZoomDC(QPainter& painter) const
{
  // The painter scales in whole hundredths: zoom 1.125 becomes extent 113 and draws at 1.13.
  const qreal scale = ViewportExtent() / 100.0;
  painter.scale(scale, scale);
}

void CZoomView::UpdateScrollSizes()
{
  const QSize total = TotalSize();
  const QSize client = viewport()->size();
  // A page 700 wide at zoom 2 in a viewport of 500 scrolls from 0 to 900; a page that fits gets
  // the range 0 to 0.
  horizontalScrollBar()->setRange(0, std::max(0, total.width() - client.width()));
  verticalScrollBar()->setRange(0, std::max(0, total.height() - client.height()));
  // The steps come from the page without the zoom: a width of 700 gives 350 pixels per page step
  // and 14 per single step.
  horizontalScrollBar()->setPageStep(m_pageSize.width() / 2);
  verticalScrollBar()->setPageStep(m_pageSize.height() / 2);
  horizontalScrollBar()->setSingleStep(m_pageSize.width() / 50);
  verticalScrollBar()->setSingleStep(m_pageSize.height() / 50);
}

QPoint CZoomView::GetCenterPoint() const
{
  return {horizontalScrollBar()->value() + viewport()->width() / 2,
          verticalScrollBar()->value() + viewport()->height() / 2};
}

bool CZoomView::PrintTo(QPrinter& printer)
{
  QPainter painter;
  if (!painter.begin(&printer))
    return false;
  const qreal scaleX = DotsPerHundredth(printer, false);
  const qreal scaleY = DotsPerHundredth(printer, true);
  // A font in points would take the printer's resolution and then the
  // page's scale as well: the default font gets the size in hundredths it
  // has on the screen.
  QFont font = viewport()->font();
  // Qt reports -1 as pixel size for a font set in points. At 96 dpi, 9 points become 12 units.
  if (font.pixelSize() <= 0)
    font.setPixelSize(qRound(font.pointSizeF() * viewport()->logicalDpiY() / 72.0));
  painter.setFont(font);
  for (int n = 1; n <= GetPageCount(); ++n) {
    // begin() has already opened the first sheet, so a new one is needed only between pages.
    if (n > 1)
      printer.newPage();
    // Restoring after each page keeps the scale from multiplying and drops whatever OnPrint
    // changed on the painter.
    painter.save();
    painter.scale(scaleX, scaleY);
    OnPrint(painter, n);
    painter.restore();
  }
  return painter.end();
}

bool CZoomView::Print(const QString& documentName)
{
  QPrinter* printer = DefaultPrinter();
  // Declared outside the branch because printer may point to it until PrintTo returns.
  QPrinter pdf(QPrinter::HighResolution);
  if (!printer) {
    if (!AskPdfFile(pdf, documentName))
      return false;
    SetUpPdfPage(pdf, m_orientation);
    printer = &pdf;
  }
  printer->setDocName(documentName);
  if (PrintTo(*printer))
    return true;
  ShowMessage(QStringLiteral("Der Ausdruck konnte nicht erstellt werden."), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void CZoomView::PrintPreview()
{
  QPrinter fallback(QPrinter::HighResolution);
  SetUpPdfPage(fallback, m_orientation);
  QPrinter* printer = DefaultPrinter() ? DefaultPrinter() : &fallback;
  QPrintPreviewDialog preview(printer, this);
  // The dialog asks for the pages again whenever its settings change, so PrintTo may run several
  // times per preview.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { PrintTo(*target); });
  preview.exec();
}

void CZoomView::OnDraw(QPainter&)
{
}

void CZoomView::OnPrint(QPainter& painter, int)
{
  // The page number is ignored here, so a view with several differing pages has to override
  // OnPrint.
  OnDraw(painter);
}

void CZoomView::paintEvent(QPaintEvent* event)
{
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
  // Filled before the shift, as the event's rectangle is in viewport coordinates. The shift
  // precedes the scale because the bars count pixels, not page units.
  painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  PrepareZoomDC(painter);
  OnDraw(painter);
}

void CZoomView::resizeEvent(QResizeEvent* event)
{
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollSizes();
}

void CZoomView::scrollContentsBy(int, int)
{
  // The scroll offset is applied in paintEvent, so a full repaint is what moves the page.
  viewport()->update();
}
