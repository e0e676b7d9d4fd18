#include "overviews/VisualManager.h"

#include "shell/FrameAccess.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLayout>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QWidget>

namespace {
constexpr std::uint32_t kAutomatic = 0xFFFFFFFFu;

// The style in force; the kit starts with the blue scheme and no tint.
VisualStyle g_style{0, false, kAutomatic};

// Window and highlight colours of the schemes 0 blue, 1 black, 2 aqua, 3 silver.
struct Scheme {
  QColor window;
  QColor highlight;
};

Scheme SchemeColours(int scheme)
{
  switch (scheme) {
  case 1:
    return {QColor(83, 83, 83), QColor(255, 190, 80)};
  case 2:
    return {QColor(206, 220, 232), QColor(100, 160, 200)};
  case 3:
    return {QColor(221, 224, 227), QColor(140, 150, 170)};
  default:
    return {QColor(191, 219, 255), QColor(49, 106, 197)};
  }
}

// A Windows colour value: red in the lowest byte.
QColor FromColourRef(std::uint32_t value)
{
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QColor Blend(const QColor& a, const QColor& b)
{
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// The colour for the active and inactive windows; a disabled control gets
// it dimmed halfway to the window colour, so that a refused action shows.
void SetRoleColour(QPalette& palette, QPalette::ColorRole role, const QColor& colour, const QColor& window)
{
  palette.setColor(QPalette::Active, role, colour);
  palette.setColor(QPalette::Inactive, role, colour);
  palette.setColor(QPalette::Disabled, role, Blend(colour, window));
}

// The kit makes a disabled icon from the window colour: black to it, then
// on to white. On the dark scheme that turns an icon's dark lines into the
// face and leaves its light parts bright, so a disabled button looked partly
// enabled and partly gone. Here a disabled icon is the icon in grey, faded
// into whatever face it is drawn on, the same in every scheme.
class CDimmedIconStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;

  QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override
  {
    if (mode != QIcon::Disabled)
      return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        const int grey = qGray(line[x]);
        line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
      }
    }
    QPixmap dimmed = QPixmap::fromImage(image);
    dimmed.setDevicePixelRatio(pixmap.devicePixelRatio());
    return dimmed;
  }
};

// Once, before the first palette: a new style would repolish every widget.
void UseDimmedIcons()
{
  if (!dynamic_cast<CDimmedIconStyle*>(QApplication::style()))
    QApplication::setStyle(new CDimmedIconStyle(QApplication::style()->name()));
}

void SetApplicationPalette(const VisualStyle& style)
{
  Scheme colours = SchemeColours(style.scheme);
  if (style.custom) {
    colours.window = Blend(colours.window, FromColourRef(style.colour));
    colours.highlight = FromColourRef(style.colour);
  }
  const QColor text = colours.window.lightness() < 128 ? Qt::white : Qt::black;
  QPalette palette = QApplication::palette();
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
    SetRoleColour(palette, role, colours.window, colours.window);
  SetRoleColour(palette, QPalette::Highlight, colours.highlight, colours.window);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
    SetRoleColour(palette, role, text, colours.window);
  QApplication::setPalette(palette);
}

// The main window lays its bars and panes out again and repaints itself
// with all its children now, not at the next idle moment.
void RestyleMainWindow()
{
  const IMainFrame* frame = TheMainFrame();
  QWidget* window = frame ? frame->MainWindow() : nullptr;
  if (!window || !window->isVisible())
    return;
  if (QLayout* layout = window->layout())
    layout->activate();
  window->updateGeometry();
  window->repaint();
}
} // namespace

void ApplyVisualStyle(const VisualStyle& style)
{
  const bool tinted = style.custom && style.colour != kAutomatic;
  if (style.custom)
    g_style.scheme = 0;
  g_style.custom = tinted;
  g_style.colour = tinted ? style.colour : kAutomatic;
  if (style.scheme >= 0)
    g_style.scheme = style.scheme;
  UseDimmedIcons();
  SetApplicationPalette(g_style);
  RestyleMainWindow();
}

VisualStyle CurrentVisualStyle()
{
  return g_style;
}
