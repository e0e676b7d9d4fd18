/*
 * Draws the lines it was given page by page; the screen shows page 1, and printing uses the same
 * DrawPage for each page.
 */
#include "ExampleListView.h"

#include <QPainter>

namespace {
constexpr int kLinesPerPage = 30;
constexpr int kLineHeight = 25;
} // namespace

CExampleListView::CExampleListView(const QStringList& lines, QWidget* parent)
    : CZoomView(parent)
    , m_lines(lines)
{
}

int CExampleListView::GetPageCount() const
{
  // Rounds up: 30 lines give one page, 31 give two. An empty list still gives one page with its
  // heading.
  return qMax(1, int((m_lines.size() + kLinesPerPage - 1) / kLinesPerPage));
}

void CExampleListView::OnDraw(QPainter& painter)
{
  DrawPage(painter, 1);
}

void CExampleListView::OnPrint(QPainter& painter, int page)
{
  DrawPage(painter, page);
}

void CExampleListView::DrawPage(QPainter& painter, int page)
{
  QFont font = painter.font();
  font.setPixelSize(14);
  painter.setFont(font);
  painter.drawText(50, 50, QStringLiteral("Buchungen, Seite %1").arg(page));
  const int first = (page - 1) * kLinesPerPage;
  // Page 2 starts at index 30, and the last page stops at the end of the list.
  for (int i = first; i < qMin(first + kLinesPerPage, int(m_lines.size())); ++i)
    painter.drawText(50, 100 + (i - first) * kLineHeight, m_lines[i]);
}
