/*
 * Draws a list document as framed, ruled pages. Compute fixes the fonts, column spans and page
 * starts once, when the view is constructed, and the drawing methods then only read that layout.
 * The document must therefore be fully built before the view exists. Compute and DrawRows advance
 * down the page by the same steps, so a change to the row spacing in one has to be made in the
 * other.
 */
#include "overviews/WeekListView.h"

#include "common/gui/ArialFont.h"
#include "overviews/ListPainting.h"
#include "overviews/WeekList.h"
#include "shell/ShellRegistry.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kFrameInset = 33;
constexpr int kPad = 3;
// Width of one character position at kDefaultSize; Compute scales it to the font in use.
constexpr int kColumnUnit = 6;
constexpr int kDefaultSize = 14;
constexpr int kWeekBlockRows = 3;

// The period of the week list's head: one day, or the first and the last.
QString PeriodText(const CWeekList& document)
{
  // With either day missing, or both the same, the first day stands alone; it may itself be empty.
  if (document.m_strFirstDay.isEmpty() || document.m_strLastDay.isEmpty()
      || document.m_strFirstDay == document.m_strLastDay)
    return document.m_strFirstDay;
  return document.m_strFirstDay + QStringLiteral(" - ") + document.m_strLastDay;
}
} // namespace

QFont WeekListLayout::Font(int weight, bool title) const
{
  // The title grows in proportion, in whole numbers: at font size 11 it adds 44 / 14 = 3 and
  // becomes 14.
  return ArialFont(title ? fontSize + 4 * fontSize / kDefaultSize : fontSize, weight, title);
}

WeekListLayout WeekListLayout::Compute(const CListDoc& document, QSize page, int listFontSize, int blockRows,
                                       bool description)
{
  WeekListLayout layout;
  // The font size must be set before the line height is measured, because Font() reads it.
  layout.fontSize = listFontSize - 3;
  layout.blockRows = blockRows;
  layout.frame = QRect(QPoint(kFrameInset, kFrameInset),
                       QPoint(page.width() - kFrameInset, page.height() - kFrameInset));
  layout.lineHeight = QFontMetrics(layout.Font(QFont::Normal)).height();
  layout.rowStep = layout.lineHeight + kPad;
  // The head takes two text lines, or three with a description, plus 16 for spacing. Below its
  // rule come two heading rows with padding above and below.
  layout.listTop = layout.frame.top() + 16 + (description ? 3 : 2) * layout.lineHeight;
  layout.rowsTop = layout.listTop + kPad + 2 * layout.rowStep + kPad;

  // The unit is cut to a whole number: at size 11, 6 * 11 / 14 gives 4, so a column of 5
  // characters becomes (5 + 1) * 4 = 24 wide.
  const int unit = int(kColumnUnit * (double(layout.fontSize) / kDefaultSize));
  int x = layout.frame.left() + kPad;
  for (int column = 0; column < document.m_nColumns; ++column) {
    const int width = (document.m_widths[size_t(column)] + 1) * unit;
    // A column that is switched off or too wide for the rest of the frame still gets an empty
    // entry, so indexes keep matching the document's columns. x stays put, so a narrower column
    // after it can still be shown.
    if (document.m_widths[size_t(column)] == 0 || x + width > layout.frame.right()) {
      layout.columns.push_back({});
      continue;
    }
    layout.columns.push_back({x, width});
    x += width + kPad;
  }

  // A page ends after a person block when the next block might not fit.
  const int rows = document.RowCount();
  // Even a list without rows has one page, starting at row 0.
  layout.pageStarts.push_back(0);
  int y = layout.rowsTop;
  for (int row = 0; row < rows; ++row) {
    y += layout.rowStep;
    if (row % blockRows != blockRows - 1 || row == rows - 1)
      continue;
    y += kPad;
    // With blocks of three the test runs after rows 2, 5, 8 and so on. It always asks for room for
    // a full block, even if only the single totals row follows, and a block that would just touch
    // the frame's bottom moves on too.
    if (y + blockRows * layout.rowStep >= layout.frame.bottom()) {
      layout.pageStarts.push_back(row + 1);
      y = layout.rowsTop;
    }
  }
  return layout;
}

CWeekListView::CWeekListView(CWeekList* document, QWidget* parent)
    : CWeekListView(document, PeriodText(*document), kWeekBlockRows, document->m_strDescription, parent)
{
}

CWeekListView::CWeekListView(CListDoc* document, QString period, int blockRows, QString description,
                             QWidget* parent)
    : CListPageView(parent)
    , m_pDocument(document)
    , m_strPeriod(std::move(period))
    , m_strDescription(std::move(description))
{
  // The parameter has been moved from by now, so the member is the one to test.
  m_layout = WeekListLayout::Compute(*document, PageSize(), ListFontSize(), blockRows, !m_strDescription.isEmpty());
  setWindowTitle(document->m_header.m_strTitle);
}

void CWeekListView::DrawPage(QPainter& painter, int page)
{
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(m_layout.frame);
  DrawPageHeader(painter, page);
  DrawRows(painter, page);
}

void CWeekListView::DrawPageHeader(QPainter& painter, int page)
{
  const QRect& frame = m_layout.frame;
  const int h = m_layout.lineHeight;
  const int left = frame.left() + kPad;
  const int width = frame.width() - 2 * kPad;
  int y = frame.top() + 8;
  painter.setFont(m_layout.Font(QFont::Normal));
  painter.drawText(QRect(left, y, width, h), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Seite: %1").arg(page));
  painter.setFont(m_layout.Font(QFont::Bold, true));
  // Centred on the whole frame and given two lines of height, as the title font is larger than the
  // line height it is placed by.
  painter.drawText(QRect(frame.left(), y, frame.width(), 2 * h), Qt::AlignHCenter | Qt::AlignTop,
                   m_pDocument->m_header.m_strTitle);
  y += h;
  painter.setFont(m_layout.Font(QFont::Normal));
  painter.drawText(QRect(left, y, width, h), Qt::AlignLeft | Qt::AlignTop, m_pDocument->m_header.m_strDateLine);
  painter.drawText(QRect(left, y, width, h), Qt::AlignRight | Qt::AlignTop, m_strPeriod);
  // This line ends exactly at listTop, which Compute lowered by one line for it.
  if (!m_strDescription.isEmpty())
    painter.drawText(QRect(left, frame.top() + 16 + 2 * h, width, h), Qt::AlignLeft | Qt::AlignTop, m_strDescription);
  painter.drawLine(frame.left(), m_layout.listTop, frame.right(), m_layout.listTop);
}

void CWeekListView::DrawRows(QPainter& painter, int page)
{
  const QRect& frame = m_layout.frame;
  const int d = m_layout.rowStep;
  const int headTop = m_layout.listTop + kPad;
  for (size_t column = 0; column < m_layout.columns.size(); ++column) {
    const WeekListLayout::Column& span = m_layout.columns[column];
    if (span.width == 0)
      continue;
    painter.setFont(m_layout.Font(QFont::Bold));
    DrawClipped(painter, QRect(span.left, headTop, span.width, d), Qt::AlignHCenter, m_pDocument->m_heads1[column]);
    painter.setFont(m_layout.Font(QFont::Normal));
    DrawClipped(painter, QRect(span.left, headTop + d, span.width, d), Qt::AlignHCenter,
                m_pDocument->m_heads2[column]);
    // The rule lies in the gap of kPad between two columns: a column at 36 of width 124 has its
    // rule at 161, and the next one starts at 163.
    const int rule = span.left + span.width + 1;
    painter.drawLine(rule, m_layout.listTop, rule, frame.bottom());
  }
  painter.drawLine(frame.left(), headTop + 2 * d, frame.right(), headTop + 2 * d);

  const int rows = m_pDocument->RowCount();
  const auto [first, end] = PageRows(page, rows);
  int y = m_layout.rowsTop;
  for (int row = first; row < end; ++row) {
    for (size_t column = 0; column < m_layout.columns.size(); ++column) {
      const WeekListLayout::Column& span = m_layout.columns[column];
      if (span.width == 0)
        continue;
      const QString& text = m_pDocument->m_columns[column][row];
      if (column == 0)
        DrawClipped(painter, QRect(span.left, y, span.width, d), Qt::AlignLeft, text);
      else
        DrawClipped(painter, QRect(span.left, y, span.width - kPad, d), Qt::AlignRight, text);
    }
    y += d;
    // The padding after each block matches the one Compute counted when it chose the page starts.
    // The last row closes with a rule even when its block is incomplete, as with the totals row.
    if (row % m_layout.blockRows == m_layout.blockRows - 1 || row == rows - 1) {
      painter.drawLine(frame.left(), y, frame.right(), y);
      y += kPad;
    }
  }
}

void RegisterWeekListWindows()
{
  // The cast is unchecked, so the view factory must only be given a CWeekList.
  ShellRegistry().RegisterDocument(QStringLiteral("CWeekList"), {[] { return new CWeekList; }, [](CDocument* document) {
                                     return new CWeekListView(static_cast<CWeekList*>(document));
                                   }});
}
