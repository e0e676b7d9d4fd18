#pragma once
// The strip beside the first menu of the menu bar: the logo at its foot and
// a gradient from blue to white above it.

#include <QImage>
#include <QMenu>

// The program's logo picture (resource 156): a narrow upright strip.
QImage MenuLogoImage();

// The picture with its red pixels made transparent.
QImage WithTransparentRed(const QImage& image);

// A drop-down menu with the logo strip on its left when a logo is set.
class CLogoMenu : public QMenu {
public:
  using QMenu::QMenu;
  void SetLogo(const QImage& logo);
  bool HasLogo() const { return !m_logo.isNull(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage m_logo;
};

// Draws the strip into the rectangle: the logo at the left edge with its
// lower edge on the rectangle's, the rest above it a horizontal gradient
// from RGB(4,50,165) to white.
void DrawMenuLogo(QPainter& painter, const QImage& logo, const QRect& strip);
