/*
 * Paints the absence list as a framed, paged table. The layout is measured once per print job and
 * shared by all its pages. On each page the y position is handed down: the header returns where it
 * ended, the table head starts there and returns the first row's y, and rows follow until the
 * frame is full. The row index runs on across pages, so each page continues where the last one
 * stopped.
 */
#include "bookings/gui/AbsencePrint.h"

#include "common/gui/ArialFont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <numeric>

namespace {
// Margins and insets are fixed counts of device units, while the fonts grow with the printer's
// resolution.
constexpr int kMargin = 100;     // device units on every side
constexpr int kInset = 10;       // texts from the frame and between columns
constexpr int kScreenDpi = 96;
// Widths in average characters, in the order name, reason, from, to. The headings and the cells of
// a row are indexed by the same column number, so a column added here needs an entry in both, or
// they are read past their end.
constexpr std::array<int, 4> kColumnChars{30, 30, 12, 12};

// A height in screen pixels at the device's resolution.
QFont DeviceFont(int height, int weight, const QPaintDevice& device)
{
  // Multiplying before dividing keeps the precision of the integers: height 20 at 600 dpi gives 20
  // * 600 / 96 = 125.
  return ArialFont(height * device.logicalDpiY() / kScreenDpi, weight);
}

struct PageLayout {
  QRect frame;
  QFont title;
  QFont text;
  QFont heading;
  int textHeight = 0;
  std::vector<std::pair<int, int>> columns;  // left and width of each printed column
};

PageLayout MakeLayout(QPrinter& printer)
{
  PageLayout layout;
  layout.frame = QRect(QPoint(kMargin, kMargin), QPoint(printer.width() - kMargin, printer.height() - kMargin));
  layout.title = DeviceFont(20, QFont::Bold, printer);
  layout.title.setUnderline(true);
  layout.text = DeviceFont(13, QFont::Normal, printer);
  layout.heading = DeviceFont(13, QFont::Bold, printer);
  const QFontMetrics metrics(layout.text, &printer);
  layout.textHeight = metrics.height();
  // The character narrows until every column fits between the margins,
  // rather than a column being left out.
  const int characters = std::accumulate(kColumnChars.begin(), kColumnChars.end(), int(kColumnChars.size()));
  // Four columns have five gaps, so 50 units go. Each column is one character wider than its
  // count, which makes 88 characters in all: a frame 4561 wide leaves 4511, so a character gets at
  // most 51 and the name column 31 * 51 = 1581.
  const int room = layout.frame.width() - int(kColumnChars.size() + 1) * kInset;
  const int average = std::min(metrics.horizontalAdvance(QStringLiteral("Wqnjl")) / 5, room / characters);
  int left = layout.frame.left() + kInset;
  for (const int chars : kColumnChars) {
    const int width = (chars + 1) * average;
    layout.columns.emplace_back(left, width);
    left += width + kInset;
  }
  return layout;
}

// The header of a page; the y below its last rule.
int PaintHeader(QPainter& painter, const PageLayout& layout, const AbsencePrintout& printout, int page)
{
  const QRect& frame = layout.frame;
  painter.drawRect(frame);
  const int titleHeight = QFontMetrics(layout.title, painter.device()).height();
  int y = frame.top() + 25;
  painter.setFont(layout.title);
  painter.drawText(QRect(frame.left(), y, frame.width(), titleHeight), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Abwesenheitsübersicht"));
  painter.setFont(layout.text);
  painter.drawText(QRect(frame.left() + kInset, y, frame.width() / 3, layout.textHeight), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Seite: %1").arg(page));
  y += layout.textHeight;
  // A period of a single day is printed as one date.
  const QString period = printout.periodFrom == printout.periodTo
                             ? printout.periodFrom
                             : printout.periodFrom + QStringLiteral(" - ") + printout.periodTo;
  const QRect line(frame.left() + kInset, y, frame.width() - 2 * kInset, layout.textHeight);
  painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, printout.today);
  painter.drawText(line, Qt::AlignRight | Qt::AlignTop, period);
  // Added to the top of the date line, which already lies one text line below the title's top, so
  // the rule clears both.
  y += titleHeight + 25;
  painter.drawLine(frame.left(), y, frame.right(), y);
  // Without a department this block takes no space and the table starts right at the first rule.
  if (!printout.department.isEmpty()) {
    y += kInset;
    painter.setFont(layout.heading);
    painter.drawText(QRect(frame.left() + kInset, y, frame.width() - 2 * kInset, layout.textHeight),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Abteilung: ") + printout.department);
    y += layout.textHeight + kInset;
    painter.drawLine(frame.left(), y, frame.right(), y);
  }
  return y;
}

// The column headings and the rules of the table; the y of the first row.
int PaintTableHead(QPainter& painter, const PageLayout& layout, int top)
{
  static const char* const headings[] = {"Name", "Grund", "Beginn", "Ende"};
  painter.setFont(layout.heading);
  const int y = top + kInset;
  for (size_t col = 0; col < layout.columns.size(); ++col) {
    const auto [left, width] = layout.columns[col];
    painter.drawText(QRect(left, y, width, layout.textHeight), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromUtf8(headings[col]));
    // The rule stands in the middle of the gap and runs to the frame's bottom, even below the last
    // row. The last column needs none, as the frame closes it.
    if (col < 3 && col + 1 < layout.columns.size()) {
      const int x = left + width + kInset / 2;
      painter.drawLine(x, top, x, layout.frame.bottom());
    }
  }
  const int below = y + layout.textHeight + kInset / 2;
  painter.drawLine(layout.frame.left(), below, layout.frame.right(), below);
  return below + kInset / 2;
}

// Dates are aligned right, texts left. Nothing wraps: a text wider than its column is cut at the
// cell's edge, so every row keeps the same height.
void PaintRow(QPainter& painter, const PageLayout& layout, const AbsencePrintRow& row, int y)
{
  const QString cells[] = {row.name, row.reason, row.from, row.to};
  for (size_t col = 0; col < layout.columns.size(); ++col) {
    const auto [left, width] = layout.columns[col];
    const Qt::Alignment align = col >= 2 ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(QRect(left, y, width, layout.textHeight), align | Qt::AlignTop, cells[col]);
  }
}
} // namespace

int PrintAbsences(QPrinter& printer, const AbsencePrintout& printout)
{
  // Checked before the painter begins, so an empty list starts no print job.
  if (printout.rows.empty())
    return 0;
  printer.setDocName(QStringLiteral("Abwesenheiten"));
  QPainter painter;
  if (!painter.begin(&printer))
    return 0;
  const PageLayout layout = MakeLayout(printer);
  // With a step of 60 and the frame's bottom at 1000, a row at 900 is still painted, while one at
  // 960 would end at 1020 and moves to the next page.
  const int rowStep = layout.textHeight + kInset;
  int pages = 0;
  size_t next = 0;
  while (next < printout.rows.size()) {
    // Beginning the painter already opened the first page; a call for it too would leave a blank
    // sheet in front.
    if (pages > 0)
      printer.newPage();
    ++pages;
    int y = PaintTableHead(painter, layout, PaintHeader(painter, layout, printout, pages));
    // The table head leaves the bold heading font set, so the row font is chosen again on every
    // page.
    painter.setFont(layout.text);
    const size_t first = next;
    // Every page takes at least one row, so a page too small for any still ends.
    while (next < printout.rows.size() && (next == first || y + rowStep <= layout.frame.bottom())) {
      PaintRow(painter, layout, printout.rows[next++], y);
      y += rowStep;
    }
    painter.drawLine(layout.frame.left(), y, layout.frame.right(), y);
  }
  painter.end();
  return pages;
}
