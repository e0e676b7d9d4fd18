#include "overviews/ListPainting.h"

#include <QPainter>
#include <algorithm>

QFont ListFont(int height, int weight, bool underline)
{
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(std::max(1, height));
  font.setWeight(QFont::Weight(weight));
  font.setUnderline(underline);
  // The substitute of Arial here runs wider: condensed, the lists' columns
  // hold what they were laid out for.
  font.setStretch(QFont::Condensed);
  return font;
}

void DrawClipped(QPainter& painter, const QRect& cell, int flags, const QString& text)
{
  painter.save();
  painter.setClipRect(cell);
  painter.drawText(cell, flags | Qt::AlignTop, text);
  painter.restore();
}
