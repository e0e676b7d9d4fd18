#include "common/gui/ZoomView.h"

#include "common/gui/PrinterChoice.h"
#include "platform/MessageBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>

namespace {
constexpr float kMinZoom = 0.2f;
constexpr float kMaxZoom = 10.0f;
} // namespace

CZoomView::CZoomView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
  UpdateScrollSizes();
}

void CZoomView::SetZoom(float zoom)
{
  m_fZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  UpdateScrollSizes();
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

QSize CZoomView::TotalSize() const
{
  return {qRound(kPageWidth * m_fZoom), qRound(kPageHeight * m_fZoom)};
}

int CZoomView::ViewportExtent() const
{
  return qRound(m_fZoom * 100);
}

void CZoomView::PrepareZoomDC(QPainter& painter) const
{
  const qreal scale = ViewportExtent() / 100.0;
  painter.scale(scale, scale);
}

void CZoomView::UpdateScrollSizes()
{
  const QSize total = TotalSize();
  const QSize client = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, total.width() - client.width()));
  verticalScrollBar()->setRange(0, std::max(0, total.height() - client.height()));
  horizontalScrollBar()->setPageStep(kPageWidth / 2);
  verticalScrollBar()->setPageStep(kPageHeight / 2);
  horizontalScrollBar()->setSingleStep(kPageWidth / 50);
  verticalScrollBar()->setSingleStep(kPageHeight / 50);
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
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  const qreal scale = std::min(page.width() / kPageWidth, page.height() / kPageHeight);
  for (int n = 1; n <= GetPageCount(); ++n) {
    if (n > 1)
      printer.newPage();
    painter.save();
    painter.scale(scale, scale);
    OnPrint(painter, n);
    painter.restore();
  }
  return painter.end();
}

bool CZoomView::Print(const QString& documentName)
{
  QPrinter printer(QPrinter::HighResolution);
  if (!AskPrinter(printer, documentName, this))
    return false;
  if (PrintTo(printer))
    return true;
  ShowMessage(QStringLiteral("Der Ausdruck konnte nicht erstellt werden."), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void CZoomView::PrintPreview()
{
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer, this);
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { PrintTo(*target); });
  preview.exec();
}

void CZoomView::OnDraw(QPainter&)
{
}

void CZoomView::OnPrint(QPainter& painter, int)
{
  OnDraw(painter);
}

void CZoomView::paintEvent(QPaintEvent* event)
{
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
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
  viewport()->update();
}
