/*
 * Draws one landscape page per person, with the same code for screen and printer. Each part
 * returns the height where it ended and the next starts from there: header, calendar, then
 * summary. The scale, the ten-dot spacing and the fonts are members that must be set before
 * drawing; OnPrint changes them for the printer and puts the screen's values back. Pages count
 * from 1 and persons from 0.
 */
#include "overviews/YearOVPrintView.h"

#include "common/gui/ArialFont.h"
#include "overviews/YearOVPrint.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {
// A4 landscape, where there is no printer.
const QSize kNoPrinterPage(1169, 827);
constexpr qreal kMargin = 33;
constexpr qreal kCharWidth = 6;
constexpr int kNameColumnChars = 20;
constexpr int kCountColumnChars = 4;

qreal TextHeight(const QFont& font) { return QFontMetricsF(font).height(); }

// The alignment decides what x means: the left edge, the right edge or the centre of the text. The
// box is far wider than a page so that it does not cut the text; centred at x = 100 it runs from
// -1900 to 2100.
void DrawTextAt(QPainter& painter, qreal x, qreal y, const QString& text, Qt::Alignment align = Qt::AlignLeft)
{
  constexpr qreal kWide = 4000;
  QRectF box(x, y, kWide, TextHeight(painter.font()) * 2);
  if (align & Qt::AlignRight)
    box.moveRight(x);
  else if (align & Qt::AlignHCenter)
    box.moveLeft(x - kWide / 2);
  painter.drawText(box, (align | Qt::AlignTop).toInt(), text);
}
} // namespace

CYearOVPrintView::CYearOVPrintView(CYearOVPrint* document, QWidget* parent)
    : CZoomView(parent)
    , m_pDocument(document)
{
  CreateFonts();
}

void CYearOVPrintView::OnInitialUpdate()
{
  if (!TakePrinterPage(QPageLayout::Landscape))
    SetPageSize(kNoPrinterPage);
  m_fScale = 1;
  m_fTenDots = 10;
  CreateFonts();
  setWindowTitle(m_pDocument->m_header.m_strTitle);
  SetCurrentPage(1);
}

// The sizes go through S, so this has to run again after each change of m_fScale.
void CYearOVPrintView::CreateFonts()
{
  m_titleFont = ArialFont(qRound(S(22)), QFont::Bold, true);
  m_normalFont = ArialFont(qRound(S(14)));
  m_boldFont = ArialFont(qRound(S(14)), QFont::Bold);
}

// Gives null for a person out of range, and the drawing methods then draw the page without that
// person's data. The pointer is into the document's page list and holds only until that list
// changes.
const CYearPrintRow* CYearOVPrintView::Page(int person) const
{
  const auto& pages = m_pDocument->m_pages;
  return person >= 0 && size_t(person) < pages.size() ? &pages[size_t(person)] : nullptr;
}

// At least one page, so a document without persons still shows its title and headings.
int CYearOVPrintView::GetPageCount() const { return std::max<int>(1, int(m_pDocument->m_pages.size())); }

bool CYearOVPrintView::OnPageCommand(int id)
{
  // Reported as handled without doing anything, so the base class does not get these commands.
  if (id == ID_ZOOM_IN || id == ID_ZOOM_OUT || id == ID_PAGE_WIDTH)
    return true;
  return CZoomView::OnPageCommand(id);
}

void CYearOVPrintView::OnDraw(QPainter& painter)
{
  painter.fillRect(QRectF(QPointF(0, 0), PageSize()), Qt::white);
  DrawPage(painter, CurrentPerson());
}

// The printer's scale, then the screen's again.
void CYearOVPrintView::OnPrint(QPainter& painter, int page)
{
  const int dpi = painter.device()->logicalDpiX();
  const qreal exact = dpi / 100.0;
  // The inner division is between integers: 250 dpi gives 2 / 2.5 = 0.8, 600 dpi gives 6 / 6 = 1.
  // Below 100 dpi the quotient is 0 and is raised to 1, so 96 dpi gives 1 / 0.96, about 1.04.
  m_fScale = std::max(1, dpi / 100) / exact;
  m_fTenDots = 10 / exact;
  CreateFonts();
  DrawPage(painter, page - 1);
  m_fScale = 1;
  m_fTenDots = 10;
  CreateFonts();
}

void CYearOVPrintView::DrawPage(QPainter& painter, int person)
{
  // The edges are set anew for each page, because the scale can differ from the last drawing and
  // all three parts read them.
  m_fLeft = S(kMargin);
  m_fTop = S(kMargin);
  m_fRight = PageSize().width() - S(kMargin);
  m_fBottom = PageSize().height() - S(kMargin);
  // Width 0 is a cosmetic pen: lines stay one device pixel wide at every scale.
  painter.setPen(QPen(Qt::black, 0));
  const qreal header = DrawHeader(painter, person);
  // The calendar is drawn while the argument is evaluated, so its last line is known before the
  // summary starts.
  DrawSummary(painter, person, DrawCalendar(painter, person, header));
}

// Draws the page frame, the title block and the line with the person's name, and returns the
// height of the rule below the name.
qreal CYearOVPrintView::DrawHeader(QPainter& painter, int person)
{
  const CYearPrintRow* page = Page(person);
  const QString name = page ? page->name : QString();
  const qreal y0 = m_fTop + S(8);
  painter.drawRect(QRectF(m_fLeft, m_fTop, m_fRight - m_fLeft, m_fBottom - m_fTop));
  painter.setFont(m_titleFont);
  DrawTextAt(painter, (m_fLeft + m_fRight) / 2, y0, m_pDocument->m_header.m_strTitle, Qt::AlignHCenter);
  painter.setFont(m_normalFont);
  const qreal normal = TextHeight(m_normalFont);
  DrawTextAt(painter, m_fLeft + S(3), y0, QStringLiteral("Seite: %1").arg(person + 1));
  DrawTextAt(painter, m_fLeft + S(3), y0 + normal, m_pDocument->m_header.m_strDateLine);
  DrawTextAt(painter, m_fRight - S(3), y0 + normal, name, Qt::AlignRight);
  const qreal y1 = y0 + TextHeight(m_titleFont) + S(8);
  painter.drawLine(QPointF(m_fLeft, y1), QPointF(m_fRight, y1));
  painter.setFont(m_boldFont);
  DrawTextAt(painter, m_fLeft + m_fTenDots, y1 + S(8), name);
  const qreal y2 = y1 + S(8) + TextHeight(m_boldFont) + S(8);
  painter.drawLine(QPointF(m_fLeft, y2), QPointF(m_fRight, y2));
  return y2;
}

// Returns the height of the last line drawn, which lies higher when not all the months fit.
qreal CYearOVPrintView::DrawCalendar(QPainter& painter, int person, qreal a)
{
  const auto& columns = m_pDocument->m_columns;
  const CYearPrintRow* page = Page(person);
  const qreal x0 = m_fLeft + S(3);
  const qreal r = TextHeight(m_boldFont) + m_fTenDots;
  // The columns that fit, with their left edges.
  std::vector<std::pair<int, qreal>> drawn;
  qreal x = x0;
  for (int col = 0; col < kYearPrintColumns; ++col) {
    const qreal width = columns[size_t(col)].width * S(kCharWidth);
    // A column that does not fit takes no space, and narrower ones after it are still tried.
    // Before scaling, the month column is 17 * 6 = 102 wide and each day 30, which makes 1032 in
    // all.
    if (x + width > m_fRight)
      continue;
    drawn.emplace_back(col, x);
    x += width;
  }
  // Gives the x position and alignment that DrawTextAt needs for a cell, with a small gap at the
  // left or right edge.
  const auto place = [&](int col, qreal x) {
    const YearPrintColumn& column = columns[size_t(col)];
    const qreal width = column.width * S(kCharWidth);
    if (column.align & Qt::AlignLeft)
      return std::pair(x + S(3), Qt::Alignment(Qt::AlignLeft));
    if (column.align & Qt::AlignRight)
      return std::pair(x + width - S(3), Qt::Alignment(Qt::AlignRight));
    return std::pair(x + width / 2, Qt::Alignment(Qt::AlignHCenter));
  };

  painter.setFont(m_boldFont);
  for (const auto& [col, x] : drawn)
    DrawTextAt(painter, x + columns[size_t(col)].width * S(kCharWidth) / 2, a + S(3), columns[size_t(col)].heading,
               Qt::AlignHCenter);
  qreal line = a + S(3) + r;
  painter.drawLine(QPointF(m_fLeft, line), QPointF(m_fRight, line));
  painter.setFont(m_normalFont);
  // Without a person no month rows are drawn and the heading line closes the table.
  for (int month = 0; page && month < kYearMonths; ++month) {
    const qreal y = line + S(3);
    for (const auto& [col, x] : drawn) {
      const QColor& color = page->colors[size_t(month)][size_t(col)];
      // The fill comes before the text, which it would otherwise cover.
      if (color.isValid())
        painter.fillRect(QRectF(x, y, columns[size_t(col)].width * S(kCharWidth), r), color);
      const auto [textX, align] = place(col, x);
      DrawTextAt(painter, textX, y, page->texts[size_t(col)][size_t(month)], align);
    }
    line = y + r + S(3);
    painter.drawLine(QPointF(m_fLeft, line), QPointF(m_fRight, line));
    // Stops when another row's height below this one would reach the frame. This row is already
    // closed by its line.
    if (y + r + r >= m_fBottom)
      break;
  }
  // The column lines come last, as their length depends on how many months were drawn.
  for (const auto& [col, x] : drawn) {
    const qreal edge = x + columns[size_t(col)].width * S(kCharWidth);
    painter.drawLine(QPointF(edge, a), QPointF(edge, line));
  }
  return line;
}

qreal CYearOVPrintView::DrawSummary(QPainter& painter, int person, qreal a)
{
  const CYearPrintRow* page = Page(person);
  const qreal x1 = m_fLeft + S(30);
  const qreal r = TextHeight(m_boldFont) + m_fTenDots;
  // The name column, the twelve months and the total, as far as they fit.
  std::vector<std::pair<qreal, qreal>> cells;  // left edge, width
  qreal x = x1;
  for (int col = 0; col < 14; ++col) {
    const qreal width = S(kCharWidth) * (col == 0 ? kNameColumnChars : kCountColumnChars);
    // Stopping at the first column that does not fit keeps the index in cells equal to the column
    // number: 0 is the name, 1 to 12 are the months and 13 is the total.
    if (x + width > m_fRight)
      break;
    cells.emplace_back(x, width);
    x += width;
  }
  const qreal top = a + S(47);
  // 432 is the full table width: 20 * 6 = 120 for the name and 13 * 4 * 6 = 312 for the counts.
  painter.drawLine(QPointF(x1, top), QPointF(x1 + S(432), top));
  painter.setFont(m_boldFont);
  for (size_t col = 0; col < cells.size(); ++col) {
    const QString heading = col == 0 ? QStringLiteral("Abwesenheit")
                            : col == 13 ? QStringLiteral("Gs.")
                                        : QString::number(col);
    DrawTextAt(painter, cells[col].first + cells[col].second / 2, a + S(50), heading, Qt::AlignHCenter);
  }
  qreal line = a + S(50) + r;
  painter.drawLine(QPointF(x1, line), QPointF(x1 + S(432), line));
  // The conditional makes a copy of the sums, or an empty list without a person, and the loop
  // keeps it alive until it ends.
  for (const CYearAbsenceSum& sum : page ? page->sums : std::vector<CYearAbsenceSum>{}) {
    const qreal y = line + S(3);
    for (size_t col = 0; col < cells.size(); ++col) {
      const auto [left, width] = cells[col];
      if (col == 0) {
        if (sum.color.isValid())
          painter.fillRect(QRectF(left, y, width, r), sum.color);
        painter.setFont(m_normalFont);
        DrawTextAt(painter, left + S(3), y, sum.text.left(kNameColumnChars));
        continue;
      }
      // Column 13 is tested first, because as a month it would read index 12, past the end of the
      // twelve.
      const int count = col == 13 ? sum.total : sum.days[col - 1];
      painter.setFont(col == 13 ? m_boldFont : m_normalFont);
      // A month without such a day stays blank instead of showing 0.
      if (count != 0)
        DrawTextAt(painter, left + width / 2, y, QString::number(count), Qt::AlignHCenter);
    }
    line = y + r + S(3);
    painter.drawLine(QPointF(x1, line), QPointF(x1 + S(432), line));
  }
  // The vertical lines wait until the last row has set the table's lower end.
  painter.drawLine(QPointF(x1, top), QPointF(x1, line));
  for (const auto& [left, width] : cells)
    painter.drawLine(QPointF(left + width, top), QPointF(left + width, line));
  return line;
}
