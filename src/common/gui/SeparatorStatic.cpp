/*
 * Works out where a caption and its line pieces go, then paints them. LayOutSeparator is plain
 * geometry on a horizontal rectangle; paintEvent gives it the label's text size and alignment and
 * draws what comes back. A vertical caption uses the same layout, with width and height swapped
 * under a turned painter. Nothing of the layout is stored, so the setters only keep their value
 * and ask for a repaint.
 */
#include "common/gui/SeparatorStatic.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kGap = 6;
constexpr int kThickness = 2;

// A rectangle from x0 to x1 (exclusive) on the line; empty when x1 <= x0.
QRect LinePiece(int x0, int x1, int top)
{
  return {x0, top, x1 - x0, kThickness};
}

void DrawEtched(QPainter& painter, const QRect& r, const QColor& shadow, const QColor& highlight)
{
  // The shadow stops one unit short, and the highlight, painted last, takes the whole bottom and
  // right edges with their corners.
  painter.fillRect(r.left(), r.top(), r.width() - 1, 1, shadow);
  painter.fillRect(r.left(), r.top(), 1, r.height() - 1, shadow);
  painter.fillRect(r.left(), r.bottom(), r.width(), 1, highlight);
  painter.fillRect(r.right(), r.top(), 1, r.height(), highlight);
}
} // namespace

SeparatorLayout LayOutSeparator(const QRect& client, const QSize& textSize, Qt::Alignment alignment)
{
  const int left = client.left();
  const int end = client.left() + client.width();
  // Centres the line: with top 0 and height 20 this gives 9, so the line fills rows 9 and 10.
  const int lineTop = client.top() + (client.height() + 1) / 2 - 1;
  SeparatorLayout layout;
  if (textSize.isEmpty()) {
    layout.lines.push_back(LinePiece(left, end, lineTop));
    return layout;
  }
  int x = left;
  if (alignment & Qt::AlignHCenter)
    x = left + (client.width() - textSize.width()) / 2;
  else if (alignment & Qt::AlignRight)
    x = end - textSize.width();
  layout.text = QRect(QPoint(x, client.top() + (client.height() - textSize.height()) / 2), textSize);
  const int textEnd = x + textSize.width();
  // Centred text gets both pieces: 40 wide in a client of 100 it runs from 30 to 70, leaving 76 to
  // 100 after it and 0 to 24 before it.
  if (!(alignment & Qt::AlignRight))  // the line after the text
    layout.lines.push_back(LinePiece(textEnd + kGap, end, lineTop));
  if (alignment & (Qt::AlignRight | Qt::AlignHCenter))  // the line before it
    layout.lines.insert(layout.lines.begin(), LinePiece(left, x - kGap, lineTop));
  return layout;
}

CSeparatorStatic::CSeparatorStatic(const QString& text, QWidget* parent)
    : QLabel(text, parent)
    , m_shadow(palette().color(QPalette::Dark))
    , m_highlight(palette().color(QPalette::Light))
{
  setFrameStyle(QFrame::NoFrame);
}

void CSeparatorStatic::SetColors(const QColor& shadow, const QColor& highlight)
{
  m_shadow = shadow;
  m_highlight = highlight;
  update();
}

void CSeparatorStatic::SetVertical(bool vertical)
{
  m_bVertical = vertical;
  update();
}

void CSeparatorStatic::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  QRect client = rect();
  if (m_bVertical) {
    // Lay out along the height and turn it, so that the text reads upwards.
    painter.translate(0, height());
    painter.rotate(-90);
    client = QRect(0, 0, height(), width());
  }
  const QSize textSize = text().isEmpty() ? QSize() : QFontMetrics(font()).size(Qt::TextSingleLine, text());
  const SeparatorLayout layout = LayOutSeparator(client, textSize, alignment());
  painter.setPen(palette().color(QPalette::WindowText));
  if (!layout.text.isEmpty())
    painter.drawText(layout.text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text());
  // Text that fills the client leaves pieces of zero or negative width, which are skipped here.
  for (const QRect& line : layout.lines)
    if (!line.isEmpty())
      DrawEtched(painter, line, m_shadow, m_highlight);
}
