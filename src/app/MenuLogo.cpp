/*
 * Paints a logo strip beside a drop-down menu. SetLogo makes the picture's red transparent and
 * reserves its width as the left margin, so that the items are laid out beside it. paintEvent then
 * draws the strip over the finished menu through DrawMenuLogo.
 */
#include "app/MenuLogo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

QImage MenuLogoImage()
{
  // Our own picture: the program's name upright on blue.
  QImage logo(22, 140, QImage::Format_ARGB32);
  logo.fill(QColor(4, 50, 165));
  QPainter painter(&logo);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(13);
  painter.setFont(font);
  // Turning by -90 degrees about this point makes the text run upwards from 6 pixels above the
  // foot.
  painter.translate(16, logo.height() - 6);
  painter.rotate(-90);
  painter.drawText(0, 0, QStringLiteral("Quorvalis"));
  painter.end();
  return logo;
}

QImage WithTransparentRed(const QImage& image)
{
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFF0000)
        line[x] = qRgba(255, 0, 0, 0);
  }
  return result;
}

void DrawMenuLogo(QPainter& painter, const QImage& logo, const QRect& strip)
{
  // QRect::bottom() is the last row inside, hence the + 1: a strip from 0 with height 200 and a
  // logo of 140 give 199 + 1 - 140 = 60.
  const int imageTop = strip.bottom() + 1 - logo.height();
  if (imageTop > strip.top()) {
    QLinearGradient gradient(strip.left(), 0, strip.right(), 0);
    gradient.setColorAt(0, QColor(4, 50, 165));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(QRect(strip.left(), strip.top(), strip.width(), imageTop - strip.top()), gradient);
  }
  painter.drawImage(QPoint(strip.left(), imageTop), logo);
}

void CLogoMenu::SetLogo(const QImage& logo)
{
  m_logo = logo.isNull() ? QImage() : WithTransparentRed(logo);
  setContentsMargins(m_logo.isNull() ? 0 : m_logo.width(), 0, 0, 0);
}

void CLogoMenu::paintEvent(QPaintEvent* event)
{
  QMenu::paintEvent(event);
  if (m_logo.isNull())
    return;
  QPainter painter(this);
  DrawMenuLogo(painter, m_logo, QRect(0, 0, m_logo.width(), height()));
}
