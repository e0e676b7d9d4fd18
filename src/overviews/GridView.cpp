/*
 * Lays a grid snapshot out on pages and paints them. GridLayout::Compute runs once, in the view's
 * constructor: it sorts the columns into parts, which are runs of pages side by side, and finds
 * the row that starts each page. DrawPage turns a page number into a row page and a part, then
 * paints the frame, the head and the rows from that layout. Compute and DrawRows must step through
 * the rows in the same way, or rows would be painted past the frame.
 */
#include "overviews/GridView.h"

#include "common/data/LangText.h"
#include "common/gui/ArialFont.h"
#include "overviews/GridDoc.h"
#include "overviews/ListDoc.h"
#include "overviews/ListPainting.h"
#include "shell/ShellRegistry.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {
// The layout's lengths were given in dots of a 300 dpi printer: three to a
// hundredth of an inch. A grid column of w screen pixels takes w hundredths.
constexpr int kFrameInset = 33;
constexpr int kHeadGap = 8;
constexpr int kPad = 3;
constexpr int kColumnGap = 7;
// A band is rowHeight + 7 high while rows follow each other at rowHeight + 3, so it reaches 4 into
// the next row, whose own band then covers that strip. This leaves no gap between bands.
constexpr int kBandExtra = 7;
constexpr int kDefaultSize = 14;
constexpr int kDefaultTitleSize = 18;
const QColor kGreyBand(230, 230, 230);

// A height in screen pixels as hundredths of an inch.
int Hundredths(int pixels) { return qRound(pixels * 100.0 / 96.0); }

QString PeriodText(const CGridDoc& document)
{
  // One missing day leaves the whole period out; two equal days are printed as one.
  if (document.m_strFirstDay.isEmpty() || document.m_strLastDay.isEmpty())
    return QString();
  if (document.m_strFirstDay == document.m_strLastDay)
    return document.m_strFirstDay;
  return document.m_strFirstDay + QStringLiteral(" - ") + document.m_strLastDay;
}
} // namespace

// The font size is in screen pixels: 14 becomes 14.58 and is rounded to 15 hundredths.
QFont GridLayout::Font(int weight) const { return ArialFont(Hundredths(fontSize), weight); }

QFont GridLayout::TitleFont() const
{
  // Keeps the title in the proportion 18 to 14 to the list font, in whole numbers: a font size of
  // 10 gives 180 / 14 = 12.
  return ArialFont(Hundredths(fontSize * kDefaultTitleSize / kDefaultSize), QFont::Bold, true);
}

// Leaves room for the heading line between the table's top rule and the first row.
int GridLayout::FirstRowTop() const { return tableTop + kPad + rowHeight; }

int GridLayout::NextRowTop(int top) const { return top + rowHeight + kPad; }

GridLayout GridLayout::Compute(const GridSnapshot& snapshot, QSize page, int listFontSize)
{
  GridLayout layout;
  // Must be set before the heights are measured, because TitleFont() and Font() read it.
  layout.fontSize = listFontSize;
  layout.frame = QRect(QPoint(kFrameInset, kFrameInset),
                       QPoint(page.width() - kFrameInset, page.height() - kFrameInset));
  layout.titleHeight = QFontMetrics(layout.TitleFont()).height();
  layout.lineHeight = QFontMetrics(layout.Font(QFont::Normal)).height();
  layout.rowHeight = layout.lineHeight + kPad;
  // Under the title, and under the time and period lines beside it.
  layout.tableTop = layout.frame.top() + kHeadGap + std::max(layout.titleHeight, 2 * layout.lineHeight) + kHeadGap;

  // A column that would end beyond the frame starts the next run of pages;
  // one wider than a page is cut at the frame.
  const int right = layout.frame.right() - kPad;
  int x = layout.frame.left();
  int part = 0;
  // Stays false until a visible column is placed. Without it, a first column wider than the page
  // would move on to part 1 and leave part 0 empty.
  bool partUsed = false;
  for (int column = 0; column < snapshot.m_nColumns; ++column) {
    const int width = snapshot.m_widths[size_t(column)];
    if (width <= 0) {
      // The empty entry keeps columns[i] in step with snapshot column i; DrawRows passes over a
      // span of width 0.
      layout.columns.push_back({});
      continue;
    }
    if (partUsed && x + kPad + width > right) {
      ++part;
      x = layout.frame.left();
    }
    // In a frame starting at 33, a first column of width 100 lies at 36 and the next x is 36 + 100
    // + 7 = 143, so the second column starts at 146.
    const int left = x + kPad;
    layout.columns.push_back({left, std::min(width, right - left), part});
    partUsed = true;
    x = left + layout.columns.back().width + kColumnGap;
  }
  layout.parts = part + 1;

  // A page ends after a row when the next one would reach the frame's bottom.
  layout.pageStarts.push_back(0);
  const int rows = snapshot.RowCount();
  int top = layout.FirstRowTop();
  // Row + 1 is the row being placed, so the last row never opens an empty page after it. With a
  // first top of 100, a row height of 20 and the frame's bottom at 190, the tops are 100, 123, 146
  // and 169; 169 + 20 + 7 = 196 reaches the bottom, so row 3 starts the next page.
  for (int row = 0; row + 1 < rows; ++row) {
    top = layout.NextRowTop(top);
    if (top + layout.rowHeight + kBandExtra >= layout.frame.bottom()) {
      layout.pageStarts.push_back(row + 1);
      top = layout.FirstRowTop();
    }
  }
  return layout;
}

// Columns 0 and 2 decide the look. The rows (A, x), (A, x), (A, y), (B, y) come out white with
// both texts, grey with neither, white with only the third column's text, and white with both. The
// comparison starts empty on each call, so a group that runs over a page break shows its texts
// again on the new page.
std::vector<GridRowLook> ShadeRows(const GridSnapshot& snapshot, int first, int end)
{
  std::vector<GridRowLook> looks;
  QString first0, first2; // of the last row on a white band
  for (int row = first; row < end; ++row) {
    const QString text0 = snapshot.Text(0, row);
    const QString text2 = snapshot.Text(2, row);
    if (text0 == first0 && text2 == first2) {
      looks.push_back({true, false, false});
      continue;
    }
    looks.push_back({false, text0 != first0, true});
    first0 = text0;
    first2 = text2;
  }
  return looks;
}

CGridView::CGridView(CGridDoc* document, QWidget* parent)
    : CListPageView(parent)
    , m_pDocument(document)
    , m_strPageLabel(LangTextOr("ID000153", QStringLiteral("Seite")) + QStringLiteral(": "))
{
  // DrawPage only reads this layout, so the document's snapshot must be filled before the view is
  // created.
  m_layout = GridLayout::Compute(document->m_snapshot, PageSize(), ListFontSize());
  setWindowTitle(document->m_snapshot.m_strTitle);
}

void CGridView::DrawPage(QPainter& painter, int page)
{
  const int rowPages = int(m_layout.pageStarts.size());
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(m_layout.frame);
  DrawPageHeader(painter, page);
  // All row pages of one part come before the next part: with 3 row pages, page 5 is row page 4 %
  // 3 + 1 = 2 of part 4 / 3 = 1.
  DrawRows(painter, (page - 1) % rowPages + 1, (page - 1) / rowPages);
}

void CGridView::DrawPageHeader(QPainter& painter, int page)
{
  const GridSnapshot& snapshot = m_pDocument->m_snapshot;
  const QRect& frame = m_layout.frame;
  const int h = m_layout.lineHeight;
  // The same rectangle serves the left and the right text of a line, and moved down by h it serves
  // the second line; tableTop reserves these two heights.
  const QRect line(frame.left() + kPad, frame.top() + kHeadGap, frame.width() - 2 * kPad, h);
  painter.setFont(m_layout.TitleFont());
  painter.drawText(QRect(frame.left(), line.top(), frame.width(), m_layout.titleHeight),
                   Qt::AlignHCenter | Qt::AlignTop, snapshot.m_strTitle);
  painter.setFont(m_layout.Font(QFont::Normal));
  painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, snapshot.m_strDateLine);
  painter.drawText(line, Qt::AlignRight | Qt::AlignTop, m_strPageLabel + QString::number(page));
  painter.drawText(line.translated(0, h), Qt::AlignLeft | Qt::AlignTop, snapshot.m_strTimeLine);
  painter.drawText(line.translated(0, h), Qt::AlignRight | Qt::AlignTop, PeriodText(*m_pDocument));
  painter.drawLine(frame.left(), m_layout.tableTop, frame.right(), m_layout.tableTop);
}

void CGridView::DrawRows(QPainter& painter, int rowPage, int part)
{
  const GridSnapshot& snapshot = m_pDocument->m_snapshot;
  const QRect& frame = m_layout.frame;
  const int r = m_layout.rowHeight;
  painter.setFont(m_layout.Font(QFont::Normal));
  // The looks are computed for this page's rows only, hence the index row - first below.
  const auto [first, end] = PageRows(rowPage, snapshot.RowCount());
  const std::vector<GridRowLook> looks = ShadeRows(snapshot, first, end);
  int top = m_layout.FirstRowTop();
  for (int row = first; row < end; ++row) {
    const GridRowLook& look = looks[size_t(row - first)];
    // Starts one unit inside the frame on both sides, because the frame is already drawn and the
    // band would cover its side lines.
    painter.fillRect(QRect(frame.left() + 1, top, frame.width() - 2, r + kBandExtra),
                     look.grey ? kGreyBand : QColor(Qt::white));
    for (size_t column = 0; column < m_layout.columns.size(); ++column) {
      const GridLayout::Column& span = m_layout.columns[column];
      // The texts of columns 0 and 2 are left out where they repeat, but the shading follows them
      // on every part, even one that does not show these columns.
      if (span.width == 0 || span.part != part || (column == 0 && !look.showFirst) ||
          (column == 2 && !look.showThird))
        continue;
      const int align = snapshot.m_alignments[column] == GridSnapshot::kAlignRight ? Qt::AlignRight : Qt::AlignLeft;
      DrawClipped(painter, QRect(span.left, top + kPad, span.width, r), align, snapshot.Text(int(column), row));
    }
    top = m_layout.NextRowTop(top);
  }

  // Headings and rules last: the bands would cover the rules.
  painter.setFont(m_layout.Font(QFont::Bold));
  // Each page repeats the headings of its part, centred whatever the alignment of the column's
  // cells.
  for (size_t column = 0; column < m_layout.columns.size(); ++column) {
    const GridLayout::Column& span = m_layout.columns[column];
    if (span.width == 0 || span.part != part)
      continue;
    DrawClipped(painter, QRect(span.left, m_layout.tableTop + kPad, span.width, r), Qt::AlignHCenter,
                snapshot.m_texts[column].value(0));
    // The rule stands 3 right of the column and 7 before the next one, and runs down to the frame
    // even when the rows end earlier.
    const int rule = span.left + span.width + kPad;
    painter.drawLine(rule, m_layout.tableTop, rule, frame.bottom());
  }
}

void RegisterGridWindows()
{
  // The name must match the one OpenGridPrint asks for, and registration has to come first. The
  // cast relies on this pairing: the view's factory is meant for documents made by the factory
  // beside it.
  ShellRegistry().RegisterDocument(QStringLiteral("CGridDoc"), {[] { return new CGridDoc; }, [](CDocument* document) {
                                     return new CGridView(static_cast<CGridDoc*>(document));
                                   }});
}
