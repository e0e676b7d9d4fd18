/*
 * Splits each block of a computed report into pages and draws them. Pages and Draw both go through
 * Run, the first with a null painter, so measuring and drawing follow the same steps and the page
 * breaks agree. Run passes a Cursor through Head, the label blocks and Lines; its y moves down as
 * each part takes its height, whether or not anything is painted. A change to a height must
 * therefore never depend on the painter being there.
 */
#include "reports/ReportPainter.h"

#include "common/data/GeneralOptions.h"
#include "common/gui/ArialFont.h"
#include "reports/TestDoc.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int kMargin = 33;
constexpr int kDefaultFontSize = 14;
// Lines compares cell texts with this label to find the week sums, so it must match the cell
// exactly, trailing blank included.
const QString kWeekSumLabel = QStringLiteral("Wochensumme: ");
const QString kCarryLabel = QStringLiteral("Übertrag aus Vormonat: ");
const QString kCarryOnLabel = QStringLiteral("Übertrag in Folgemonat: ");

// Measures a sample with a tall letter and a descender, so the row height does not depend on the
// text shown.
int TextHeight(const QFont& font) { return QFontMetrics(font).boundingRect(QStringLiteral("Wq")).height(); }
int TextWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

// QStringList::value gives an empty string for an index outside the list, so a column with fewer
// entries than column 0 shows blank cells.
QString Cell(const CReportRow& block, int column, int line) { return block.m_Cells[column].value(line); }
// Column 0 alone decides how many lines a block has.
int LineCount(const CReportRow& block) { return static_cast<int>(block.m_Cells[0].size()); }
} // namespace

// Where the painter is null the page is only laid out.
struct CReportPainter::Cursor {
  QPainter* painter;
  int y;

  void Text(int x, int top, const QString& text, const QFont& font, Qt::Alignment align = Qt::AlignLeft) const
  {
    if (!painter || text.isEmpty())
      return;
    painter->setFont(font);
    // The box is far wider than any page so that long text is not clipped. For right alignment it
    // is shifted so that x becomes its right edge; otherwise x is the left edge.
    constexpr int kWide = 100000;
    const QFontMetrics metrics(font);
    QRect box(x, top, kWide, metrics.height());
    if (align & Qt::AlignRight)
      box.moveRight(x);
    painter->drawText(box, static_cast<int>(align | Qt::AlignTop) | Qt::TextSingleLine, text);
  }
  void Centred(int left, int right, int top, const QString& text, const QFont& font) const
  {
    if (!painter)
      return;
    painter->setFont(font);
    painter->drawText(QRect(left, top, right - left, QFontMetrics(font).height()), Qt::AlignHCenter | Qt::AlignTop,
                      text);
  }
  void Line(int x1, int y1, int x2, int y2) const
  {
    if (!painter)
      return;
    // Width 0 is Qt's cosmetic pen: one device pixel wide at any zoom or printer resolution.
    painter->setPen(QPen(Qt::black, 0));
    painter->drawLine(x1, y1, x2, y2);
  }
};

int ReportFontSize()
{
  bool number = false;
  const int size = ReadGeneralOption(QStringLiteral("FONTSIZE")).trimmed().toInt(&number);
  return number && size >= 4 ? size : kDefaultFontSize;
}

// Members are initialised in the order of their declaration: the line height comes before the
// title font that takes it as its size, and the fonts before the heights measured from them. A
// font size of 14 gives a title size of 18, and 10 gives 12. The document is held by reference and
// must outlive the painter.
CReportPainter::CReportPainter(const CTestDoc& document, QSize page, int fontSize)
    : m_doc(document)
    , m_nLeft(kMargin)
    , m_nTop(kMargin)
    , m_nRight(page.width() - kMargin)
    , m_nBottom(page.height() - kMargin)
    , m_nLineHeight(static_cast<int>(fontSize * 18.0 / 14.0))
    , m_titleFont(ArialFont(m_nLineHeight, QFont::Bold, true))
    , m_normalFont(ArialFont(fontSize))
    , m_boldFont(ArialFont(fontSize, QFont::Bold))
    , m_hTitle(TextHeight(m_titleFont))
    , m_hNormal(TextHeight(m_normalFont))
    , m_hBold(TextHeight(m_boldFont))
{
}

std::vector<ReportPage> CReportPainter::Pages() const
{
  std::vector<ReportPage> pages;
  for (CReportRow* block = m_doc.m_pFirstRow; block; block = block->m_pNext) {
    const int count = LineCount(*block);
    int first = 0;
    int index = 0;
    // The body runs before the test, so a block without lines still gets one page with its head.
    // Lines takes at least one line while some are left, so the loop ends. With 50 lines and room
    // for 30 on the first page, the pages are (first 0, 30 lines) and (first 30, 20 lines), if the
    // rest fits.
    do {
      const int lines = Run(nullptr, *block, index, first, count);
      pages.push_back({block, index++, first, lines});
      first += lines;
    } while (first < count);
  }
  return pages;
}

void CReportPainter::Draw(QPainter& painter, const ReportPage& page, bool screen) const
{
  if (!page.block)
    return;
  painter.save();
  // The right and bottom edges plus the margin give back the full page size.
  if (screen)
    painter.fillRect(QRect(0, 0, m_nRight + kMargin, m_nBottom + kMargin), Qt::white);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setPen(Qt::black);
  // The line range comes from the layout, so this draws just the lines that Pages counted for the
  // page.
  Run(&painter, *page.block, page.index, page.firstLine, page.firstLine + page.lines);
  painter.restore();
}

int CReportPainter::Run(QPainter* painter, const CReportRow& block, int index, int firstLine, int lastLine) const
{
  Cursor cursor{painter, 0};
  Head(cursor, block, index);
  // The summary blocks stand on the first page of a block only, which leaves later pages more room
  // for lines. The page index is thus needed for measuring too.
  if (index == 0) {
    if (m_doc.m_bSums) {
      LabelBlock(cursor, QStringLiteral("Summen :"), {{QStringLiteral("Soll-Stunden:"), block.m_strTargetTotal}},
                 {{QStringLiteral("Ist-Stunden"), block.m_strActualTotal}}, 1);
      cursor.y += 3;
    }
    if (m_doc.m_bBalances) {
      const auto& b = block.m_strBalances;
      LabelBlock(cursor, QStringLiteral("Salden :"),
                 {{kCarryLabel, b[CReportRow::Opening]},
                  {QStringLiteral("aktueller Monat: "), b[CReportRow::CurrentMonth]},
                  {QStringLiteral("Korrektur:"), b[CReportRow::Correction]},
                  {QStringLiteral("Gesamt : "), b[CReportRow::Closing]}},
                 {{kCarryOnLabel, b[CReportRow::ClosingCapped]}, {QStringLiteral("Kappung:"), b[CReportRow::Forfeited]}},
                 4);
    }
    if (m_doc.m_bAbsence) {
      // The indexes follow the order in which the figures are stored, not the order shown: v[4] is
      // the remainder and v[2] the planned days.
      const auto& v = block.m_strVacation;
      LabelBlock(cursor, QStringLiteral("Urlaub :"),
                 {{QStringLiteral("Urlaubsanspruch: "), v[0]}, {QStringLiteral("genommen: "), v[1]},
                  {QStringLiteral("Resturlaub: "), v[4]}},
                 {{QStringLiteral("davon alter Urlaub: "), v[3]}, {QStringLiteral("verplant:"), v[2]}}, 3);
    }
  }
  return Lines(cursor, block, index, firstLine, lastLine);
}

void CReportPainter::Head(Cursor& cursor, const CReportRow& block, int index) const
{
  const int l = m_nLeft, t = m_nTop, r = m_nRight, b = m_nBottom;
  if (cursor.painter) {
    QPen shadow(QColor(228, 228, 228), 10, Qt::SolidLine, Qt::SquareCap);
    cursor.painter->setPen(shadow);
    // An angle along the top and right edges, drawn before the frame so that the frame lies over
    // it.
    cursor.painter->drawPolyline(QPolygon({QPoint(l + 15, t - 5), QPoint(r + 5, t - 5), QPoint(r + 5, b - 15)}));
    // This black pen also colours the texts that follow, since Text sets a font but no pen; with
    // the shadow pen still active they would be grey.
    cursor.painter->setPen(QPen(Qt::black, 2));
    cursor.painter->drawRect(QRect(QPoint(l, t), QPoint(r, b)));
  }
  cursor.y = t + 8;
  if (Placed(m_doc.m_nFilterHeader, index, false, false)) {
    cursor.Text(l + 3, cursor.y, m_doc.m_strHeaderText, m_boldFont);
    cursor.y += m_hBold + 8;
    cursor.Line(l, cursor.y, r, cursor.y);
    cursor.y += 8;
  }
  // Title, date line, page number and period share one band and are all placed from this y; the
  // cursor moves past the band once, by the title's height plus 16.
  const int y = cursor.y;
  cursor.Centred(l, r, y, block.m_Header.m_strTitle, m_titleFont);
  cursor.Text(l + 3, y, block.m_Header.m_strDateLine, m_normalFont);
  cursor.Text(l + 3, y + m_hNormal, block.m_Header.m_strThirdLine, m_normalFont);
  cursor.Text(r - 3, y, QStringLiteral("Seite: %1").arg(index + 1), m_normalFont, Qt::AlignRight);
  if (!m_doc.m_strFromText.isEmpty() && !m_doc.m_strToText.isEmpty()) {
    // A period of a single day shows its date once.
    const QString period = m_doc.m_strFromText == m_doc.m_strToText
                               ? m_doc.m_strFromText
                               : m_doc.m_strFromText + QStringLiteral(" - ") + m_doc.m_strToText;
    cursor.Text(r - 3, y + m_hNormal, period, m_normalFont, Qt::AlignRight);
  }
  cursor.y += m_hTitle + 16;
  cursor.Line(l, cursor.y, r, cursor.y);
  if (!m_doc.m_bPersHead)
    return;
  cursor.y += 3;
  const auto& head = block.m_strPersHead;
  const QString nameLabel = QStringLiteral("Name: ");
  cursor.Text(l + 3, cursor.y, nameLabel, m_normalFont);
  cursor.Text(l + 3 + TextWidth(m_normalFont, nameLabel), cursor.y, head[CReportRow::NameLine], m_boldFont);
  // The person's data stand in three columns of equal width. The right one has three lines, so the
  // band below is three rows high.
  const int third = (r - l) / 3;
  cursor.Text(l + third, cursor.y, head[CReportRow::CardLine], m_normalFont);
  cursor.Text(l + third, cursor.y + m_hNormal, head[CReportRow::DepartmentLine], m_normalFont);
  cursor.Text(l + 2 * third, cursor.y, head[CReportRow::TimeGroupLine], m_normalFont);
  cursor.Text(l + 2 * third, cursor.y + m_hNormal, head[CReportRow::PartTimeLine], m_normalFont);
  cursor.Text(l + 2 * third, cursor.y + 2 * m_hNormal, head[CReportRow::PersNrLine], m_normalFont);
  cursor.y += 3 * m_hNormal;
  cursor.Line(l, cursor.y, r, cursor.y);
}

void CReportPainter::LabelBlock(Cursor& cursor, const QString& title,
                                const std::vector<std::pair<QString, QString>>& left,
                                const std::vector<std::pair<QString, QString>>& middle, int rows) const
{
  cursor.y += 3;
  const int x0 = m_nLeft + 3;
  const int x1 = m_nLeft + (m_nRight - m_nLeft) / 2;
  // Measured from one fixed title instead of the block's own, and the value columns from the two
  // carry labels, so that the values of all blocks line up below each other.
  const int w = TextWidth(m_boldFont, QStringLiteral("Summen :")) + kMargin;
  const int leftValues = x0 + w + TextWidth(m_normalFont, kCarryLabel);
  const int middleValues = x1 + TextWidth(m_normalFont, kCarryOnLabel);
  cursor.Text(x0, cursor.y, title, m_boldFont);
  for (std::size_t n = 0; n < left.size(); ++n) {
    const int y = cursor.y + static_cast<int>(n) * m_hNormal;
    cursor.Text(x0 + w, y, left[n].first, m_normalFont);
    cursor.Text(leftValues, y, left[n].second, m_normalFont);
  }
  for (std::size_t n = 0; n < middle.size(); ++n) {
    const int y = cursor.y + static_cast<int>(n) * m_hNormal;
    cursor.Text(x1, y, middle[n].first, m_normalFont);
    cursor.Text(middleValues, y, middle[n].second, m_normalFont);
  }
  // The caller gives the number of rows of the longer list; a smaller number would let the next
  // part overlap the last pairs.
  cursor.y += rows * m_hNormal + 3;
  cursor.Line(m_nLeft, cursor.y, m_nRight, cursor.y);
}

std::vector<CReportPainter::Column> CReportPainter::DrawnColumns() const
{
  std::vector<Column> columns;
  int x = m_nLeft + 3;
  // m_nLastColumn is the index of the last column and is itself included.
  for (int j = 0; j <= m_doc.m_nLastColumn && j < CTestDoc::kColumns; ++j) {
    const CReportColumn& column = m_doc.m_Columns[j];
    if (column.m_strFormat == QLatin1String("\"\""))
      continue;
    // A column width of 10 takes (10 + 2) * 6 = 72 units.
    const int width = (column.m_nWidth + 2) * 6;
    // A column that does not fit is left out without moving x, so a narrower one after it may
    // still take the space. At x 700 with the right edge at 794, a width of 20 (132 units) is
    // skipped and a width of 8 (60 units) fits.
    if (x + width > m_nRight)
      continue;
    columns.push_back({j, x, width});
    x += width;
  }
  return columns;
}

int CReportPainter::Lines(Cursor& cursor, const CReportRow& block, int index, int firstLine, int lastLine) const
{
  const int l = m_nLeft, r = m_nRight;
  // Kept for the headings and the vertical rules, which are drawn last because the rules reach
  // down to the final cursor position.
  const int top = cursor.y;
  const int c = m_hNormal + 3;
  const std::vector<Column> columns = DrawnColumns();
  auto drawRow = [&](auto textOf, const QFont& font) {
    for (const Column& column : columns) {
      const bool right = m_doc.m_Columns[column.index].m_bRightAlign;
      cursor.Text(right ? column.left + column.width - 3 : column.left + 3, cursor.y, textOf(column.index), font,
                  right ? Qt::AlignRight : Qt::AlignLeft);
    }
  };
  // Leaves room for the heading row, which is filled in at the end.
  cursor.y = top + 3 + c;
  cursor.Line(l, cursor.y, r, cursor.y);
  cursor.y += 3;
  int line = firstLine;
  const int count = LineCount(block);
  while (line < std::min(count, lastLine)) {
    const bool weekSum = Cell(block, 0, line) == kWeekSumLabel;
    // A week sum is framed by two rules and takes 6 units more than a plain row; this counts
    // towards the page break.
    if (weekSum) {
      cursor.Line(l, cursor.y, r, cursor.y);
      cursor.y += 3;
    }
    drawRow([&](int j) { return Cell(block, j, line); }, m_normalFont);
    cursor.y += c;
    if (weekSum) {
      cursor.Line(l, cursor.y, r, cursor.y);
      cursor.y += 3;
    }
    ++line;
    // Checked after the row is placed, so even a crowded page takes one line. With a row height of
    // 20 and the bottom at 1000, the page is full once y reaches 940.
    if (cursor.y + 3 * c >= m_nBottom) {
      cursor.Line(l, cursor.y, r, cursor.y);
      break;
    }
  }
  // Compared with the block's full count, not with lastLine: when a middle page is drawn, lastLine
  // is reached as well, and the totals would appear on every page.
  const bool blockEnds = line >= count;
  if (blockEnds && m_doc.m_bFirm) {
    if (!m_doc.m_bWeekSum) {
      cursor.Line(l, cursor.y, r, cursor.y);
      cursor.y += 3;
    }
    drawRow([&](int j) { return block.m_strTotals[j]; }, m_boldFont);
    cursor.y += c;
    cursor.Line(l, cursor.y, r, cursor.y);
  }
  if (Placed(m_doc.m_nFilterFooter, index, blockEnds, true)) {
    // The footer is measured up from the bottom edge, independent of where the lines ended.
    const int footerTop = m_nBottom - 16 - m_hBold;
    cursor.Text(l + 3, footerTop, m_doc.m_strFooter, m_boldFont);
    cursor.Line(l, footerTop - 16, r, footerTop - 16);
  }
  for (const Column& column : columns) {
    cursor.Centred(column.left, column.left + column.width, top + 3, block.m_strHeadings[column.index], m_boldFont);
    const int rule = m_doc.m_Columns[column.index].m_nLine;
    if (rule == 1 || rule == 2)
      cursor.Line(column.left + column.width, top, column.left + column.width, cursor.y);
  }
  return line - firstLine;
}

// Header and footer placements: 1 first page, 2 every page, 3 every page
// but the first; 4 the pages after the first (header) or the block's last
// page (footer).
bool CReportPainter::Placed(int placement, int index, bool blockEnds, bool footer)
{
  switch (placement) {
  case 1:
    return index == 0;
  case 2:
    return true;
  case 3:
    return index > 0;
  case 4:
    // A block of one page thus has its footer but no header under placement 4. The header call
    // passes false for blockEnds, which is not used there.
    return footer ? blockEnds : index > 0;
  default:
    return false;
  }
}
