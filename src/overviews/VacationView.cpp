/*
 * Lays out and draws the vacation list as framed pages. All positions and page starts are computed
 * when the view is constructed, so the document must be complete by then. Each page is drawn as a
 * head with title, page number, date and a subtitle band, followed by the table with headings,
 * ruled rows and column lines. The row step assumed when breaking pages must match the one used
 * when drawing, or rows would run past the frame.
 */
#include "overviews/VacationView.h"

#include "common/gui/ArialFont.h"
#include "overviews/ListPainting.h"
#include "overviews/VacationDoc.h"
#include "shell/ShellRegistry.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kMargin = 33;
constexpr int kPad = 3;
constexpr int kCharWidth = 6;
constexpr int kNormalHeight = 14;
constexpr int kTitleHeight = 22;

QFont TitleFont() { return ArialFont(kTitleHeight, QFont::Bold, true); }
QFont NormalFont() { return ArialFont(kNormalHeight, QFont::Normal); }
QFont BoldFont() { return ArialFont(kNormalHeight, QFont::Bold); }
} // namespace

VacationLayout VacationLayout::Compute(const CVacationDoc& document, QSize page)
{
  VacationLayout layout;
  layout.frame = QRect(QPoint(kMargin, kMargin), QPoint(page.width() - kMargin, page.height() - kMargin));
  layout.titleHeight = QFontMetrics(TitleFont()).height();
  layout.normalHeight = QFontMetrics(NormalFont()).height();
  layout.rowHeight = QFontMetrics(BoldFont()).height();
  // Each line of text gets 8 above and below. A title height of 26 and a row height of 16 put the
  // first rule at 33 + 8 + 26 + 8 = 75, the second at 107 and the table at 110.
  layout.firstRule = layout.frame.top() + 8 + layout.titleHeight + 8;
  layout.secondRule = layout.firstRule + 8 + layout.rowHeight + 8;
  layout.tableTop = layout.secondRule + kPad;

  // A table wider than the page narrows every column alike rather than
  // leaving the last ones off the page.
  int x = layout.frame.left() + kPad;
  int characters = 0;
  for (int column = 0; column < document.m_nColumns; ++column)
    characters += document.m_widths[size_t(column)];
  // The overview's widths add up to 130 characters. On a page 800 wide, 731 are left for them, so
  // a character shrinks from 6 to about 5.62, the name column gets 168 and each other column 56.
  // The lower limit of 1 avoids dividing by zero in a document without columns.
  const double characterWidth =
    std::min<double>(kCharWidth, double(layout.frame.right() - x) / std::max(1, characters));
  for (int column = 0; column < document.m_nColumns; ++column) {
    // Cutting to whole units can only make the table narrower, so the columns together stay within
    // the frame.
    const int width = int(document.m_widths[size_t(column)] * characterWidth);
    // The columns adjoin without a gap; the padding is taken from inside the cell when it is
    // drawn.
    layout.columns.push_back({x, width});
    x += width;
  }

  // A page is full after a row whose top plus two rows reaches the margin.
  layout.pageStarts.push_back(0);
  int top = layout.FirstRowTop();
  for (int row = 0; row < document.RowCount(); ++row) {
    // The row tested still belongs to the current page and the next page begins with the one after
    // it. With a row height of 16 and the frame's bottom at 767, a row at 735 fills the page. The
    // second condition prevents an empty page after the last row.
    if (top + 2 * layout.rowHeight >= layout.frame.bottom() && row + 1 < document.RowCount()) {
      layout.pageStarts.push_back(row + 1);
      top = layout.FirstRowTop();
      continue;
    }
    // Has to advance as DrawTable() does, which moves from one row to the next by the row height
    // plus twice kPad, 22 for a height of 16.
    top = layout.NextRowTop(top);
  }
  return layout;
}

CVacationView::CVacationView(CVacationDoc* document, QWidget* parent)
    : CListPageView(parent)
    , m_pDocument(document)
{
  SetDoublingZoom(true);
  // Taken once: later changes to the document's rows or widths do not alter the pages.
  m_layout = VacationLayout::Compute(*document, PageSize());
  setWindowTitle(document->m_header.m_strTitle);
}

void CVacationView::DrawPage(QPainter& painter, int page)
{
  painter.setPen(QPen(Qt::black, 1));
  DrawHeader(painter, page);
  DrawTable(painter, page);
}

void CVacationView::DrawHeader(QPainter& painter, int page)
{
  const QRect& frame = m_layout.frame;
  // The same 8 that Compute() puts above the title; changed in one place only, the title would no
  // longer fit its rule.
  const int y0 = frame.top() + 8;
  const int left = frame.left() + kPad;
  painter.drawRect(frame);
  painter.setFont(TitleFont());
  painter.drawText(QRect(frame.left(), y0, frame.width(), m_layout.titleHeight), Qt::AlignHCenter | Qt::AlignTop,
                   m_pDocument->m_header.m_strTitle);
  painter.setFont(NormalFont());
  const int h = m_layout.normalHeight;
  painter.drawText(QRect(left, y0, frame.width(), h), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Seite: %1").arg(page));
  painter.drawText(QRect(left, y0 + h, frame.width(), h), Qt::AlignLeft | Qt::AlignTop,
                   m_pDocument->m_header.m_strDateLine);
  painter.drawLine(frame.left(), m_layout.firstRule, frame.right(), m_layout.firstRule);
  painter.setFont(BoldFont());
  // The band between the two rules keeps its height even when the subtitle is empty, because the
  // table's position includes it.
  painter.drawText(QRect(frame.left() + 10, m_layout.firstRule + 8, frame.width() - 10, m_layout.rowHeight),
                   Qt::AlignLeft | Qt::AlignTop, m_pDocument->m_strSubtitle);
  painter.drawLine(frame.left(), m_layout.secondRule, frame.right(), m_layout.secondRule);
}

void CVacationView::DrawTable(QPainter& painter, int page)
{
  const QRect& frame = m_layout.frame;
  const int a = m_layout.tableTop;
  const int h = m_layout.rowHeight;
  painter.setFont(BoldFont());
  for (size_t column = 0; column < m_layout.columns.size(); ++column)
    if (m_layout.columns[column].width > 0)
      DrawClipped(painter, QRect(m_layout.columns[column].left, a + kPad, m_layout.columns[column].width, h),
                  Qt::AlignHCenter, m_pDocument->m_heads1[column]);
  // Holds the position of the lowest horizontal rule drawn so far; each row moves it on, and the
  // column lines below end by it.
  int rule = a + kPad + h;
  painter.drawLine(frame.left(), rule, frame.right(), rule);

  painter.setFont(NormalFont());
  const auto [first, end] = PageRows(page, m_pDocument->RowCount());
  for (int row = first; row < end; ++row) {
    const int top = rule + kPad;
    for (size_t column = 0; column < m_layout.columns.size(); ++column) {
      const VacationLayout::Column& span = m_layout.columns[column];
      if (span.width == 0)
        continue;
      // The text stays kPad away from both column lines: a column 56 wide leaves 50 for it.
      const QRect cell(span.left + kPad, top, span.width - 2 * kPad, h);
      DrawClipped(painter, cell, m_pDocument->m_rightAligned[column] ? Qt::AlignRight : Qt::AlignLeft,
                  m_pDocument->m_columns[column][row]);
    }
    rule = top + h + kPad;
    painter.drawLine(frame.left(), rule, frame.right(), rule);
  }
  // Drawn last, since only now is the table's height on this page known. The lines begin at the
  // second rule of the head, a - kPad, and on a page without rows end just below the headings.
  for (const VacationLayout::Column& span : m_layout.columns)
    if (span.width > 0)
      painter.drawLine(span.left + span.width, a - kPad, span.left + span.width, rule + kPad);
}

void RegisterVacationWindows()
{
  ShellRegistry().RegisterDocument(QStringLiteral("CVacationDoc"),
                                   {[] { return new CVacationDoc; }, [](CDocument* document) {
                                      // The cast holds because the view factory is registered with
                                      // the factory that makes this document type.
                                      return new CVacationView(static_cast<CVacationDoc*>(document));
                                    }});
}
