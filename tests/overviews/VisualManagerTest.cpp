// The program's visual style as the application palette: in every scheme,
// tinted or not, the active and inactive windows share their colours and a
// disabled control is drawn dimmed, so that a refused action shows.
#include "overviews/VisualManager.h"

#include "common/gui/ImageButton.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr std::uint32_t kAutomatic = 0xFFFFFFFFu;

// The button as it is drawn, enabled or not.
QImage Drawn(QPushButton& button, bool enabled)
{
  button.setEnabled(enabled);
  return button.grab().toImage();
}
} // namespace

TEST(VisualManagerTest, DisabledButtonsAreDrawnDimmedInEveryScheme)
{
  const QPalette palette = QApplication::palette();
  const VisualStyle style = CurrentVisualStyle();
  const struct {
    VisualStyle style;
    QColor text;
  } cases[] = {
    {{0, false, kAutomatic}, Qt::black}, {{1, false, kAutomatic}, Qt::white}, {{2, false, kAutomatic}, Qt::black},
    {{3, false, kAutomatic}, Qt::black}, {{0, true, 0x0000FFu}, Qt::black},  // blue tinted red
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scheme " << c.style.scheme << (c.style.custom ? " tinted" : ""));
    ApplyVisualStyle(c.style);
    const QPalette styled = QApplication::palette();
    for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText}) {
      EXPECT_EQ(styled.color(QPalette::Active, role).name(), c.text.name()) << role;
      EXPECT_EQ(styled.color(QPalette::Inactive, role).name(), c.text.name()) << role;
      EXPECT_NE(styled.color(QPalette::Disabled, role).name(), c.text.name()) << role;
    }
    EXPECT_EQ(styled.color(QPalette::Disabled, QPalette::Button).name(),
              styled.color(QPalette::Active, QPalette::Button).name())
        << "the face stays, the text dims";

    // The program's flat image button and a plain push button.
    CButtonOk image;
    QPushButton plain;
    for (QPushButton* button : {static_cast<QPushButton*>(&image), &plain}) {
      button->setText(QStringLiteral("&Übernehmen"));
      button->resize(110, 28);
      EXPECT_FALSE(Drawn(*button, true) == Drawn(*button, false))
          << button->metaObject()->className() << " drawn alike enabled and disabled";
    }
  }
  ApplyVisualStyle(style);
  QApplication::setPalette(palette);
}
