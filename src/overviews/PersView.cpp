/*
 * Lays out and draws the personnel list as framed pages. The whole geometry is computed once, when
 * the view is constructed, from the document's widths and row count and the page size; drawing
 * only reads it, so the document must be filled before its view is made. A page is drawn as frame,
 * page head, headings with their rules, and then its own range of rows. A column of width 0 keeps
 * its place in the layout and is passed over when drawing.
 */
#include "overviews/PersView.h"

#include "common/gui/ArialFont.h"
#include "overviews/ListPainting.h"
#include "overviews/PersDoc.h"
#include "shell/ShellRegistry.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {
// The layout's lengths were given in dots of a 300 dpi printer and its
// fonts in screen pixels: here in hundredths of an inch.
constexpr int kFrameInset = 33;
constexpr int kHeadGap = 8;
constexpr int kPad = 3;
constexpr int kTextHeight = 14;  // 13 screen pixels
constexpr int kTitleHeight = 21; // 20 screen pixels

QFont TitleFont() { return ArialFont(kTitleHeight, QFont::Bold, true); }
QFont NormalFont() { return ArialFont(kTextHeight, QFont::Normal); }
QFont BoldFont() { return ArialFont(kTextHeight, QFont::Bold); }
} // namespace

PersLayout PersLayout::Compute(const CPersDoc& document, QSize page)
{
  PersLayout layout;
  // QRect includes both corner points: a page 1100 wide gives a frame from 33 to 1067, which is
  // 1035 wide.
  layout.frame = QRect(QPoint(kFrameInset, kFrameInset),
                       QPoint(page.width() - kFrameInset, page.height() - kFrameInset));
  const QFontMetrics normal(NormalFont());
  layout.titleHeight = QFontMetrics(TitleFont()).height();
  layout.lineHeight = normal.height();
  layout.charWidth = normal.horizontalAdvance(QStringLiteral("Wqnjl")) / 5;
  // Where the font runs wider than the list was laid out for, the character
  // narrows until every column keeps its place.
  int characters = 0;
  // Counts the same gaps as the placing loop below: one pad at the left and one after each shown
  // column. The widths 30, 12, 12, 20, 0, 20 and 10 make 110 characters and 21 of gaps, so in a
  // frame 1035 wide a character gets at most 1014 / 110, cut to 9.
  int gaps = kPad;
  for (int column = 0; column <= document.m_nLastColumn; ++column) {
    if (document.m_widths[size_t(column)] > 0) {
      characters += document.m_widths[size_t(column)] + 1;
      gaps += kPad;
    }
  }
  if (characters > 0)
    layout.charWidth = std::min(layout.charWidth, (layout.frame.width() - gaps) / characters);
  layout.rowStep = layout.lineHeight + kPad;
  // With a title height of 24 and a line height of 16 the list starts at 33 + 8 + 24 + 8 = 73, the
  // rule under the headings lies at 95 and the first row at 98.
  layout.listTop = layout.frame.top() + kHeadGap + layout.titleHeight + kHeadGap;
  layout.headRule = layout.listTop + layout.rowStep + kPad;
  layout.firstRowTop = layout.headRule + kPad;

  int x = layout.frame.left() + kPad;
  for (int column = 0; column <= document.m_nLastColumn; ++column) {
    const int characters = document.m_widths[size_t(column)];
    const int width = (characters + 1) * layout.charWidth;
    // A hidden column, or one that would cross the right edge, still gets an entry of width 0,
    // since drawing uses the same index for layout, headings and texts. x stays put, so a narrower
    // column after it may still fit.
    if (characters == 0 || x + width > layout.frame.right()) {
      layout.columns.push_back({});
      continue;
    }
    layout.columns.push_back({x, width});
    x += width + kPad;
  }

  // A page takes rows while the next one still ends above the bottom edge.
  layout.pageStarts.push_back(0);
  int top = layout.firstRowTop;
  for (int row = 0; row < document.RowCount(); ++row) {
    // The second condition gives a page at least one row. Without it, a frame too low for a single
    // row would start a page at row 0 twice and leave the first one empty.
    if (top + layout.rowStep >= layout.frame.bottom() && row > layout.pageStarts.back()) {
      layout.pageStarts.push_back(row);
      top = layout.firstRowTop;
    }
    top += layout.rowStep;
  }
  return layout;
}

CPersView::CPersView(CPersDoc* document, QWidget* parent)
    : CListPageView(parent)
    , m_pDocument(document)
{
  SetDoublingZoom(true);
  // The layout is a snapshot: rows or widths changed in the document afterwards do not reach it.
  m_layout = PersLayout::Compute(*document, PageSize());
  setWindowTitle(document->m_header.m_strTitle);
}

void CPersView::DrawPage(QPainter& painter, int page)
{
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(m_layout.frame);
  DrawPageHeader(painter, page);
  DrawRows(painter, page);
}

void CPersView::DrawPageHeader(QPainter& painter, int page)
{
  const QRect& frame = m_layout.frame;
  const int top = frame.top() + kHeadGap;
  const QRect line(frame.left() + kPad, top, frame.width() - 2 * kPad, m_layout.lineHeight);
  painter.setFont(TitleFont());
  painter.drawText(QRect(frame.left(), top, frame.width(), m_layout.titleHeight), Qt::AlignHCenter | Qt::AlignTop,
                   m_pDocument->m_header.m_strTitle);
  painter.setFont(NormalFont());
  // Page number and date stand as two lines at the left, starting at the same height as the
  // centred title.
  painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Seite: %1").arg(page));
  painter.drawText(line.translated(0, m_layout.lineHeight), Qt::AlignLeft | Qt::AlignTop,
                   m_pDocument->m_header.m_strDateLine);
  painter.drawLine(frame.left(), m_layout.listTop, frame.right(), m_layout.listTop);
}

void CPersView::DrawRows(QPainter& painter, int page)
{
  const QRect& frame = m_layout.frame;
  const int step = m_layout.rowStep;
  // The last shown column gets no rule at its right, where the frame closes the list. It has to be
  // searched for, because the last entries may be hidden ones.
  int lastShown = -1;
  for (size_t column = 0; column < m_layout.columns.size(); ++column)
    if (m_layout.columns[column].width > 0)
      lastShown = int(column);
  painter.setFont(BoldFont());
  for (size_t column = 0; column < m_layout.columns.size(); ++column) {
    const PersLayout::Column& span = m_layout.columns[column];
    if (span.width == 0)
      continue;
    DrawClipped(painter, QRect(span.left, m_layout.listTop + kPad, span.width, step), Qt::AlignLeft,
                m_pDocument->m_heads1[column]);
    if (int(column) != lastShown) {
      // The rule falls into the gap between two columns: one at 36 with width 279 ends at 315, its
      // rule is at 316 and the next column starts at 318.
      const int rule = span.left + span.width + 1;
      painter.drawLine(rule, m_layout.listTop, rule, frame.bottom());
    }
  }
  painter.drawLine(frame.left(), m_layout.headRule, frame.right(), m_layout.headRule);

  painter.setFont(NormalFont());
  // The range is half open: end is the first row no longer on this page.
  const auto [first, end] = PageRows(page, m_pDocument->RowCount());
  int top = m_layout.firstRowTop;
  for (int row = first; row < end; ++row) {
    for (size_t column = 0; column < m_layout.columns.size(); ++column) {
      const PersLayout::Column& span = m_layout.columns[column];
      if (span.width > 0)
        DrawClipped(painter, QRect(span.left, top, span.width, step), Qt::AlignLeft,
                    m_pDocument->m_columns[column][row]);
    }
    top += step;
  }
}

void RegisterPersWindows()
{
  // The cast relies on the view factory being given a document made by the factory beside it; the
  // two belong together under one name.
  ShellRegistry().RegisterDocument(QStringLiteral("CPersDoc"), {[] { return new CPersDoc; }, [](CDocument* document) {
                                     return new CPersView(static_cast<CPersDoc*>(document));
                                   }});
}
