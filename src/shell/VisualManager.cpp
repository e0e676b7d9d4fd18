/*
 * Works out a window and a highlight colour from a scheme number and an optional custom colour and
 * sets them, with a readable text colour, in the application's palette.
 */
#include "shell/VisualManager.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace {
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
    // Scheme 0 and unknown numbers both end here.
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
  // The integer mean of each channel: 191 and 255 give 223.
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}
} // namespace

void ApplyVisualStyle(const VisualStyle& style)
{
  if (style.scheme < 0 && !style.custom)
    return;
  // A custom colour alone tints the blue scheme.
  Scheme colours = SchemeColours(style.scheme >= 0 ? style.scheme : 0);
  // The window takes only half of the custom colour, the highlight all of it.
  if (style.custom) {
    colours.window = Blend(colours.window, FromColourRef(style.colour));
    colours.highlight = FromColourRef(style.colour);
  }
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, colours.window);
  palette.setColor(QPalette::Button, colours.window);
  palette.setColor(QPalette::Highlight, colours.highlight);
  // Judged after the tint, which can shift it. The black scheme's 83 gets white text, the silver
  // scheme's (227 + 221) / 2 = 224 black.
  const bool dark = colours.window.lightness() < 128;
  palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
  palette.setColor(QPalette::ButtonText, dark ? Qt::white : Qt::black);
  QApplication::setPalette(palette);
}
