/*
 * Narrows a cell's text horizontally before drawing it and clips whatever still sticks out.
 */
#include "overviews/ListPainting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {
constexpr qreal kNarrowest = 2.0 / 3.0;
}

qreal FitFactor(const QFont& font, const QString& text, int width)
{
  const qreal needed = QFontMetricsF(font).horizontalAdvance(text);
  if (needed <= width || needed <= 0)
    return 1.0;
  return std::max(kNarrowest, std::max(width, 1) / needed);
}

void DrawClipped(QPainter& painter, const QRect& cell, int flags, const QString& text)
{
  painter.save();
  painter.setClipRect(cell);
  const qreal factor = FitFactor(painter.font(), text, cell.width());
  if (factor < 1.0) {
    painter.translate(cell.left(), 0);
    painter.scale(factor, 1.0);
    // The rectangle is widened by 1/factor because the scaling shrinks it again: a 100 wide cell
    // at 0.8 is drawn 125 wide and lands on 100.
    painter.drawText(QRectF(0, cell.top(), cell.width() / factor, cell.height()), flags | Qt::AlignTop, text);
  } else {
    painter.drawText(cell, flags | Qt::AlignTop, text);
  }
  painter.restore();
}
