/*
 * Prints a grid by measuring it once into GridPages and then drawing one page for each pair of a
 * column band and a row band. Screen pixels become printer pixels through Scaled, both when Cut
 * decides what fits and when DrawPage places the cells, so a page holds what was measured for it.
 * GridPageCount and PrintGrid build the same GridPages, so the count agrees with the printing as
 * long as grid and printer settings stay unchanged between the calls.
 */
#include "common/gui/GridPrint.h"

#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTableWidget>
#include <vector>

namespace {
constexpr double kScreenDpi = 96.0;

struct Band {
  int first = 0;
  int last = 0;  // inclusive
};

// The grid measured in printer pixels and cut into pages.
struct GridPages {
  double scale = 1.0;
  QRect page;
  int headingHeight = 0;
  int sideWidth = 0;
  std::vector<Band> columnBands;
  std::vector<Band> rowBands;

  GridPages(const QTableWidget& grid, QPrinter& printer)
  {
    // At 600 dpi the scale is 6.25, so a column of 80 screen pixels becomes 500 printer pixels
    // wide.
    scale = printer.resolution() / kScreenDpi;
    page = printer.pageLayout().paintRectPixels(printer.resolution());
    // DrawPage counts cell positions from 0, 0, so the rectangle that DrawCell cuts them to must
    // start there too.
    page.moveTo(0, 0);
    headingHeight = Scaled(grid.horizontalHeader()->isVisible() ? grid.horizontalHeader()->height() : 0);
    sideWidth = Scaled(grid.verticalHeader()->isVisible() ? grid.verticalHeader()->width() : 0);
    columnBands = Cut(grid.columnCount(), page.width() - sideWidth, [&](int c) { return Scaled(grid.columnWidth(c)); });
    // A grid without rows is measured as one row of 18 screen pixels; DrawPage checks rowCount, so
    // that row is not drawn and the page shows just the headings.
    rowBands = Cut(std::max(grid.rowCount(), 1), page.height() - headingHeight,
                   [&](int r) { return Scaled(grid.rowCount() ? grid.rowHeight(r) : 18); });
  }
  // Rounds each size by itself. Positions must therefore be summed from scaled sizes, as DrawPage
  // does, not scaled from a sum.
  int Scaled(int pixels) const { return int(pixels * scale + 0.5); }
  int Count() const { return int(columnBands.size() * rowBands.size()); }

  // Greedy: as many as fit, at least one per band.
  template <class Size>
  static std::vector<Band> Cut(int count, int room, Size size)
  {
    std::vector<Band> bands;
    // With room 100 and sizes 40, 50, 30 and 120 the bands are 0-1, 2-2 and 3-3: the last is too
    // wide but still gets a band, which also keeps the loop moving.
    for (int k = 0; k < count;) {
      Band band{k, k};
      int used = size(k);
      while (band.last + 1 < count && used + size(band.last + 1) <= room)
        used += size(++band.last);
      bands.push_back(band);
      k = band.last + 1;
    }
    // Without columns one empty band remains, its last below its first, so Count stays at least 1
    // and the drawing loops do nothing.
    if (bands.empty())
      bands.push_back({0, -1});
    return bands;
  }
};

// A cell wider than the page is drawn up to the page's edge: its text,
// centred or not, stays on the paper, cut at that edge.
void DrawCell(QPainter& painter, const QRect& page, const QRect& cell, const QString& text, bool heading)
{
  const QRect rect = cell & page;
  if (heading)
    painter.fillRect(rect, QColor(235, 235, 235));
  painter.drawRect(rect);
  const int margin = std::max(1, rect.height() / 8);
  painter.drawText(rect.adjusted(margin, 0, -margin, 0), Qt::AlignVCenter | (heading ? Qt::AlignHCenter : Qt::AlignLeft),
                   text);
}

void DrawPage(QPainter& painter, const QTableWidget& grid, const GridPages& pages, const Band& cols, const Band& rows)
{
  const auto heading = [&](int c) {
    const QTableWidgetItem* item = grid.horizontalHeaderItem(c);
    return item ? item->text() : QString::number(c + 1);
  };
  int x = pages.sideWidth;
  for (int c = cols.first; c <= cols.last; ++c) {
    const int width = pages.Scaled(grid.columnWidth(c));
    DrawCell(painter, pages.page, QRect(x, 0, width, pages.headingHeight), heading(c), true);
    int y = pages.headingHeight;
    for (int r = rows.first; r <= rows.last && r < grid.rowCount(); ++r) {
      const int height = pages.Scaled(grid.rowHeight(r));
      const QTableWidgetItem* item = grid.item(r, c);
      DrawCell(painter, pages.page, QRect(x, y, width, height), item ? item->text() : QString(), false);
      y += height;
    }
    x += width;
  }
  // The side headings are drawn in a pass of their own, which must step y by the same scaled
  // heights as the cells to stay level with them. A hidden side heading has width 0 and skips the
  // pass.
  int y = pages.headingHeight;
  for (int r = rows.first; r <= rows.last && r < grid.rowCount() && pages.sideWidth > 0; ++r) {
    const int height = pages.Scaled(grid.rowHeight(r));
    const QTableWidgetItem* item = grid.verticalHeaderItem(r);
    DrawCell(painter, pages.page, QRect(0, y, pages.sideWidth, height), item ? item->text() : QString::number(r + 1), true);
    y += height;
  }
}
} // namespace

int GridPageCount(const QTableWidget& grid, QPrinter& printer) { return GridPages(grid, printer).Count(); }

bool PrintGrid(const QTableWidget& grid, QPrinter& printer)
{
  const GridPages pages(grid, printer);
  QPainter painter;
  if (!painter.begin(&printer))
    return false;
  painter.setFont(grid.font());
  bool first = true;
  for (const Band& cols : pages.columnBands) {
    for (const Band& rows : pages.rowBands) {
      // The printer starts on its first page, so newPage is called just between pages; calling it
      // for the first would leave a blank sheet.
      if (!first && !printer.newPage())
        return false;
      first = false;
      DrawPage(painter, grid, pages, cols, rows);
    }
  }
  return painter.end();
}
