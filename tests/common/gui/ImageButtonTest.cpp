// The image buttons: text and tooltip from the dialog's caption and the
// language caption, and EnableButton's answer.

#include "common/gui/ImageButton.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(ImageButtonTest, CaptionsSplitIntoTextAndTooltip)
{
  const struct {
    const char* dialogCaption;
    const char* languageCaption;
    const char* text;
    const char* toolTip;
  } cases[] = {
    {"\nDrucken", "", "", "Drucken"},      // image only, German tooltip
    {"\nDrucken", "Print", "", "Print"},   // image only, translated tooltip
    {"&Hinzufügen", "Add", "Add", ""},      // translated text
    {"&Hinzufügen", "", "&Hinzufügen", ""},
    {"OK\nÜbernehmen", "", "OK", "Übernehmen"},
  };
  for (const auto& c : cases) {
    const ButtonTexts texts = ButtonTextsFor(QString::fromUtf8(c.dialogCaption), QString::fromUtf8(c.languageCaption));
    EXPECT_EQ(texts.text, QString::fromUtf8(c.text)) << c.dialogCaption;
    EXPECT_EQ(texts.toolTip, QString::fromUtf8(c.toolTip)) << c.dialogCaption;
  }
}

TEST(ImageButtonTest, ShownButtonWithoutLanguageTableKeepsDialogCaptionSplit)
{
  CButtonPrint button;
  button.setText(QStringLiteral("\nDrucken"));
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  EXPECT_EQ(button.text(), QString());
  EXPECT_EQ(button.toolTip(), QStringLiteral("Drucken"));
  button.hide();
  button.setText(QStringLiteral("\nNeu"));
  button.show();  // decided once, at the first showing
  EXPECT_EQ(button.text(), QStringLiteral("\nNeu"));
}

TEST(ImageButtonTest, EnableButtonAnswersAsEnableWindow)
{
  CButtonOk button;
  EXPECT_FALSE(button.EnableButton(false));  // was enabled
  EXPECT_FALSE(button.isEnabled());
  EXPECT_TRUE(button.EnableButton(true));    // was disabled
  EXPECT_TRUE(button.isEnabled());
}
