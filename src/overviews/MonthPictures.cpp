/*
 * Paints the month arrows and booking markers in code on transparent pixmaps, so no image files
 * are needed. MonthPicture picks shape, colour and sign by id and returns a new pixmap at each
 * call; as with every QPixmap, the GUI application must exist first.
 */
#include "overviews/MonthPictures.h"

#include <QPainter>
#include <QPolygon>

namespace {
constexpr int kArrowSize = 24;
constexpr int kMarkerSize = 12;

QPixmap Arrow(bool left)
{
  QPixmap picture(kArrowSize, kArrowSize);
  // A new pixmap has undefined contents, so it is cleared before drawing.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(192, 192, 192));
  // The two triangles mirror each other about x = 12: the tip lies at 5 or 19, the base at 17 or
  // 7.
  const QPolygon triangle = left ? QPolygon({QPoint(17, 4), QPoint(5, 12), QPoint(17, 20)})
                                 : QPolygon({QPoint(7, 4), QPoint(19, 12), QPoint(7, 20)});
  painter.drawPolygon(triangle);
  return picture;
}

QPixmap Marker(const QColor& colour, const QString& sign)
{
  QPixmap picture(kMarkerSize, kMarkerSize);
  picture.fill(Qt::transparent);
  if (sign.isEmpty())
    return picture;
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  // The circle is 11 pixels wide in the 12 pixel picture.
  painter.drawEllipse(picture.rect().adjusted(0, 0, -1, -1));
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(10);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(picture.rect(), Qt::AlignCenter, sign);
  return picture;
}
} // namespace

QPixmap MonthPicture(MonthPictureId id)
{
  switch (id) {
  case PICTURE_PREV_MONTH:
    return Arrow(true);
  case PICTURE_NEXT_MONTH:
    return Arrow(false);
  case PICTURE_ODD_BOOKINGS:
    return Marker(QColor(200, 0, 0), QStringLiteral("!"));
  case PICTURE_MANY_BOOKINGS:
    return Marker(QColor(0, 90, 180), QStringLiteral(">"));
  case PICTURE_EMPTY:
    break;
  }
  // Ids without a picture of their own end here too.
  return Marker(Qt::transparent, QString());
}
