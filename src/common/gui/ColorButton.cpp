/*
 * Paints a stored colour as a swatch on a push button and lets the user pick another from a menu.
 * The first click builds the menu and later clicks reuse it. Every choice ends in Choose, which
 * hides the menu, stores the value and emits colorChosen, while SetColor alone emits nothing. A
 * stored value that gives no valid colour is held as kAutomaticColor and painted in
 * kAutomaticShown.
 */
#include "common/gui/ColorButton.h"

#include "common/format/StoredColor.h"
#include "platform/ColorDialog.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>

namespace {
// Four rows of ten: greys, then dark, full and light hues.
constexpr unsigned kPalette[] = {
  0x000000, 0x333333, 0x555555, 0x777777, 0x999999, 0xAAAAAA, 0xC0C0C0, 0xDDDDDD, 0xEEEEEE, 0xFFFFFF,
  0x800000, 0x804000, 0x808000, 0x008000, 0x008080, 0x000080, 0x400080, 0x800080, 0x804040, 0x404000,
  0xFF0000, 0xFF8000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0x8000FF, 0xFF00FF, 0xFF8080, 0x80FF80,
  0xFFC0C0, 0xFFE0C0, 0xFFFFC0, 0xC0FFC0, 0xC0FFFF, 0xC0C0FF, 0xE0C0FF, 0xFFC0FF, 0xDCFFDC, 0xDCE6FF,
};
constexpr int kSwatch = 16;
constexpr int kSwatchMargin = 8;  // between the swatch and the button's right edge
} // namespace

const QColor CColorButton::kAutomaticShown(255, 0, 255);

CColorButton::CColorButton(QWidget* parent)
    : QPushButton(parent)
{
  connect(this, &QPushButton::clicked, this, &CColorButton::ShowPalette);
}

void CColorButton::SetColor(int stored)
{
  m_nColor = ColorFromStored(stored).isValid() ? stored : kAutomaticColor;
  update();
}

void CColorButton::ChooseAutomatic() { Choose(kAutomaticColor); }

void CColorButton::ChooseColor(const QColor& color) { Choose(StoredFromColor(color)); }

void CColorButton::ChooseOther()
{
  const QColor current = ColorFromStored(m_nColor);
  ColorDialogRequest request;
  // The dialog needs a real colour to start from, so the automatic one opens it at 255,0,255.
  request.initial = (current.isValid() ? current : kAutomaticShown).rgb();
  // text() returns a copy, so the button keeps its mnemonic mark while the title goes without it.
  request.title = text().remove(QLatin1Char('&'));
  if (const auto chosen = AskColor(request))
    ChooseColor(QColor::fromRgb(*chosen));
}

void CColorButton::Choose(int stored)
{
  // A click on a swatch inside a QWidgetAction does not close the menu by itself. The pointer is
  // null when a choice is made before the palette was ever opened.
  if (m_pPalette)
    m_pPalette->hide();
  SetColor(stored);
  emit colorChosen(m_nColor);
}

void CColorButton::ShowPalette()
{
  if (!m_pPalette)
    BuildPalette();
  // popup returns at once; the choice arrives later through the connected slots.
  m_pPalette->popup(mapToGlobal(rect().bottomLeft()));
}

void CColorButton::BuildPalette()
{
  m_pPalette = new QMenu(this);
  m_pPalette->addAction(QStringLiteral("Automatisch"), this, &CColorButton::ChooseAutomatic);
  auto* swatches = new QWidget(m_pPalette);
  auto* grid = new QGridLayout(swatches);
  grid->setSpacing(2);
  int index = 0;
  for (const unsigned rgb : kPalette) {
    const QColor color = QColor::fromRgb(rgb);
    auto* swatch = new QToolButton(swatches);
    swatch->setFixedSize(kSwatch, kSwatch);
    swatch->setToolTip(color.name());
    swatch->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
    // The colour is captured by value because the loop variable is gone when the click comes.
    connect(swatch, &QToolButton::clicked, this, [this, color] { ChooseColor(color); });
    // Index 23 lands in row 2, column 3.
    grid->addWidget(swatch, index / kColumns, index % kColumns);
    ++index;
  }
  auto* action = new QWidgetAction(m_pPalette);
  action->setDefaultWidget(swatches);
  m_pPalette->addAction(action);
  m_pPalette->addAction(QStringLiteral("Andere ..."), this, &CColorButton::ChooseOther);
}

QSize CColorButton::sizeHint() const
{
  return QPushButton::sizeHint() + QSize(kSwatch + kSwatchMargin, 0);
}

void CColorButton::paintEvent(QPaintEvent* event)
{
  QPushButton::paintEvent(event);
  // A swatch of the colour at the button's right end.
  QPainter painter(this);
  const QColor color = ColorFromStored(m_nColor);
  // On a button 100 wide and 24 high the swatch starts at x 76, y 4.
  const QRect swatch(width() - kSwatch - kSwatchMargin, (height() - kSwatch) / 2, kSwatch, kSwatch);
  painter.fillRect(swatch, color.isValid() ? color : kAutomaticShown);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(swatch);
}
