/*
 * Sends both screen painting and printing to the derived view's DrawPage, with the white page
 * filled in only on the screen, and turns a page number into a run of rows by way of PageStarts.
 */
#include "overviews/ListPageView.h"

#include <QMdiSubWindow>
#include <QPainter>

CListPageView::CListPageView(QWidget* parent)
    : CZoomView(parent)
{
  TakePrintedPage(QPageLayout::Landscape);
}

void CListPageView::OnInitialUpdate()
{
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
    frame->showMaximized();
  OnPageCommand(ID_PAGE_WIDTH);
}

bool CListPageView::OnPageCommand(int id)
{
  if (m_bDoublingZoom && (id == ID_ZOOM_IN || id == ID_ZOOM_OUT)) {
    SetZoom(Zoom() * (id == ID_ZOOM_IN ? 2.0f : 0.5f));
    return true;
  }
  return CZoomView::OnPageCommand(id);
}

void CListPageView::OnDraw(QPainter& painter)
{
  painter.fillRect(QRect(QPoint(0, 0), PageSize()), Qt::white);
  DrawPage(painter, CurrentPage());
}

void CListPageView::OnPrint(QPainter& painter, int page)
{
  DrawPage(painter, page);
}

std::pair<int, int> CListPageView::PageRows(int page, int rowCount) const
{
  const std::vector<int>& starts = PageStarts();
  if (page < 1 || page > int(starts.size()))
    return {0, 0};
  // With starts {0, 40, 80} and 100 rows, page 2 gives {40, 80} and the last page {80, 100}.
  return {starts[size_t(page - 1)], page < int(starts.size()) ? starts[size_t(page)] : rowCount};
}
