#pragma once
// The picture of the log-in and about boxes, read from the file "sort.set"
// of the working folder, and how both boxes place themselves.

#include <QImage>

class QWidget;

// The control whose place the picture takes.
constexpr int IDC_PICTURE_FRAME = 1249;

// The picture; empty when the file is missing or unreadable.
QImage ReadPicture();
// Draws the picture into the place of control 1249, 10 pixels right and
// down, cut to the control's size, and hides the control.
void PaintPicture(QWidget* dialog, const QImage& picture);
// Centres the dialog on the desktop, 20 pixels higher than its client area.
void CentreOnDesktop(QWidget* dialog);
