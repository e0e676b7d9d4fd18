// The mask, digit and auto-complete edits, driven by key events.

#include "ControlTest.h"
#include "common/gui/AutoCompleteEdit.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/MaskedEdit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A second field, to take the focus away.
struct TwoFields {
  CNoticeWindow window;
  QLineEdit other{&window};
};
} // namespace

TEST(MaskEditTest, ShowsPlaceholdersOnlyWhileFocused)
{
  TwoFields form;
  CMaskEdit edit(&form.window);
  edit.m_nLength = 5;
  edit.SetText(QStringLiteral("AB   "));
  EXPECT_EQ(edit.text(), QStringLiteral("AB"));
  FocusControl(&edit);
  EXPECT_EQ(edit.text(), QStringLiteral("AB___"));
  edit.setCursorPosition(2);
  TypeText(&edit, QStringLiteral("X"));
  EXPECT_EQ(edit.text(), QStringLiteral("ABX__"));
  FocusControl(&form.other);
  EXPECT_EQ(edit.text(), QStringLiteral("ABX"));
  EXPECT_EQ(edit.GetText(), QStringLiteral("ABX  "));
}

TEST(MaskEditTest, InnerBlankBecomesPlaceholderAndCloses)
{
  TwoFields form;
  CMaskEdit edit(&form.window);
  edit.m_nLength = 5;
  edit.SetText(QStringLiteral("A B"));
  FocusControl(&edit);
  EXPECT_EQ(edit.text(), QStringLiteral("A_B__"));
  FocusControl(&form.other);
  EXPECT_EQ(edit.text(), QStringLiteral("AB"));
}

TEST(MaskEditTest, IgnoresPlaceBeyondLengthDeleteAndUmlauts)
{
  CNoticeWindow window;
  CMaskEdit edit(&window);
  edit.m_nLength = 3;
  FocusControl(&edit);
  TypeText(&edit, QStringLiteral("ABCD"));
  EXPECT_EQ(edit.text(), QStringLiteral("ABC"));
  edit.setCursorPosition(1);
  QTest::keyClick(&edit, Qt::Key_Delete);
  TypeText(&edit, QStringLiteral("\u00e4"));
  EXPECT_EQ(edit.text(), QStringLiteral("ABC"));
  TypeText(&edit, QStringLiteral("\b"));
  EXPECT_EQ(edit.text(), QStringLiteral("_BC"));
  EXPECT_EQ(edit.cursorPosition(), 0);
  EXPECT_EQ(edit.GetText(), QStringLiteral("BC "));
}

TEST(DigitEditTest, TakesDigitsAndTheCharactersUpToAt)
{
  CNoticeWindow window;
  CDigitEdit edit(&window);
  edit.m_nLength = 4;
  FocusControl(&edit);
  TypeText(&edit, QStringLiteral("1a -2:9"));
  EXPECT_EQ(edit.text(), QStringLiteral("12:9"));
}

TEST(AutoCompleteEditTest, LearnsWordsAtBlankAndFocusLossAndCompletes)
{
  TwoFields form;
  CAutoCompleteEdit edit(&form.window);
  FocusControl(&edit);
  TypeText(&edit, QStringLiteral("Meyer Miller"));
  EXPECT_EQ(edit.Words(), QStringList{QStringLiteral("Meyer")});
  FocusControl(&form.other);
  EXPECT_EQ(edit.Words(), (QStringList{QStringLiteral("Meyer"), QStringLiteral("Miller")}));

  FocusControl(&edit);
  edit.clear();
  TypeText(&edit, QStringLiteral("Mi"));
  EXPECT_EQ(edit.text(), QStringLiteral("Miller"));
  EXPECT_EQ(edit.selectedText(), QStringLiteral("ller"));
  edit.clear();
  TypeText(&edit, QStringLiteral("mi"));
  EXPECT_EQ(edit.text(), QStringLiteral("mi"));
}

TEST(AutoCompleteEditTest, ProgramTextTeachesOnlyItsLastWordOnFocusLoss)
{
  TwoFields form;
  CAutoCompleteEdit edit(&form.window);
  edit.setText(QStringLiteral("Anna Berta  "));
  EXPECT_TRUE(edit.Words().isEmpty());
  FocusControl(&edit);
  FocusControl(&form.other);
  EXPECT_EQ(edit.Words(), QStringList{QStringLiteral("Berta")});
}

TEST(AutoCompleteEditTest, RefusesShortWordsAndTheHundredThirtiethWord)
{
  CAutoCompleteEdit edit;
  EXPECT_FALSE(edit.AddWord(QStringLiteral("ab")));
  for (int i = 0; i < 129; ++i)
    EXPECT_TRUE(edit.AddWord(QStringLiteral("word%1").arg(i, 3, 10, QLatin1Char('0'))));
  EXPECT_FALSE(edit.AddWord(QStringLiteral("word999")));
  EXPECT_EQ(edit.Words().size(), 129);
  EXPECT_TRUE(std::is_sorted(edit.Words().begin(), edit.Words().end()));
}

TEST(MaskedEditTest, LettersAndDigitsFillThePlacesAroundFixedCharacters)
{
  CNoticeWindow window;
  CMaskedEdit edit(&window);
  edit.SetMask(QStringLiteral("AAA:AA"));
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("   :  "));
  FocusControl(&edit);
  edit.setCursorPosition(0);
  TypeText(&edit, QStringLiteral("Sol"));
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("Sol:  "));
  // Refused: signs, punctuation, blanks; a place beyond the mask.
  edit.setCursorPosition(0);
  TypeText(&edit, QStringLiteral("-+ .,:x 12345"));
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("x12:34"));
  TypeText(&edit, QStringLiteral("\b\b\b"));
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("x1 :  "));
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.GetInputText(), QStringLiteral(" 1 :  "));
}

TEST(MaskedEditTest, TheSignOfATimeGroupMaskStandsFixed)
{
  CNoticeWindow window;
  CMaskedEdit edit(&window);
  edit.SetMask(QStringLiteral("-AAA:AA"));
  edit.SetInputText(QStringLiteral("-  8:30"));
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("-  8:30"));
  edit.SetInputText(QStringLiteral("+123x45"));  // fixed places keep the mask's characters
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("-123:45"));
  FocusControl(&edit);
  edit.setCursorPosition(0);
  TypeText(&edit, QStringLiteral("9"));
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("-923:45"));
  EXPECT_EQ(edit.cursorPosition(), 2);
}
