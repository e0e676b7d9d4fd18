/*
 * Loads a bitmap, paints it where a placeholder control sits, and sizes and centres a dialog.
 */
#include "app/DialogPicture.h"

#include "common/gui/Notify.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

QImage ReadPicture() { return QImage(QStringLiteral("sort.set"), "BMP"); }

void PaintPicture(QWidget* dialog, const QImage& picture)
{
  QWidget* frame = FindControl(dialog, IDC_PICTURE_FRAME);
  if (!frame)
    return;
  // The place is read before the frame is hidden; a frame at (9, 9) puts the picture at (19, 19).
  const QRect place = frame->geometry().translated(10, 10);
  const QSize size = frame->size();
  frame->hide();
  if (picture.isNull())
    return;
  QPainter painter(dialog);
  painter.drawImage(QRect(place.topLeft(), size), picture, QRect(QPoint(0, 0), size));
}

void CentreOnDesktop(QWidget* dialog)
{
  dialog->adjustSize();
  const QSize size = dialog->size();
  const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // A 300 x 200 dialog on a 1024 x 768 desktop gets left 362, top 284 and height 220.
  dialog->setGeometry(desktop.width() / 2 - size.width() / 2, desktop.height() / 2 - size.height() / 2,
                      size.width(), size.height() + 20);
}
