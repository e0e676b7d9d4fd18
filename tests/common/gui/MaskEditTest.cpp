// The mask, digit and auto-complete edits, driven by key events.

#include "ControlTest.h"
#include "common/gui/AutoCompleteEdit.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/MaskedEdit.h"

#include <QLineEdit>
#include <QTest>
#include <memory>
#include <gtest/gtest.h>

namespace {
// A second field, to take the focus away.
struct TwoFields {
  // Declared before the second field, because members are destroyed in reverse order: the field
  // leaves its parent while the window still exists.
  CNoticeWindow window;
  QLineEdit other{&window};
};
} // namespace

TEST(MaskEditTest, ShowsPlaceholdersOnlyWhileFocused)
{
  TwoFields form;
  CMaskEdit edit(&form.window);
  edit.m_nLength = 5;
  // The two letters come with three trailing blanks. Without the focus the field shows only the
  // letters, since blanks at the end count as empty places.
  edit.SetText(QStringLiteral("AB   "));
  EXPECT_EQ(edit.text(), QStringLiteral("AB"));
  FocusControl(&edit);
  EXPECT_EQ(edit.text(), QStringLiteral("AB___"));
  edit.setCursorPosition(2);
  TypeText(&edit, QStringLiteral("X"));
  // The X takes over the placeholder at place 2 instead of pushing the rest along, so the text
  // stays five places long.
  EXPECT_EQ(edit.text(), QStringLiteral("ABX__"));
  FocusControl(&form.other);
  EXPECT_EQ(edit.text(), QStringLiteral("ABX"));
  // GetText pads to m_nLength with blanks, whereas text() gives only what is on screen.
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
  // Leaving drops the placeholders, the inner one included, so B moves from place 2 to place 1 and
  // the gap is lost.
  EXPECT_EQ(edit.text(), QStringLiteral("AB"));
}

TEST(MaskEditTest, IgnoresPlaceBeyondLengthAndUmlauts)
{
  CNoticeWindow window;
  CMaskEdit edit(&window);
  edit.m_nLength = 3;
  FocusControl(&edit);
  // The D finds no fourth place and is dropped; it does not overwrite the C.
  TypeText(&edit, QStringLiteral("ABCD"));
  EXPECT_EQ(edit.text(), QStringLiteral("ABC"));
  edit.setCursorPosition(1);
  TypeText(&edit, QStringLiteral("\u00e4"));
  EXPECT_EQ(edit.text(), QStringLiteral("ABC"));
  // Backspace at cursor 1 turns place 0 into a placeholder and steps onto it; B and C do not move
  // up. This also shows that the refused umlaut left the cursor where it was.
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
  // The letter, the blank and the minus are refused without using up a place, so 1, 2, the colon
  // and 9 fill exactly four. The colon passes because it follows the 9 in the character table,
  // before the @.
  TypeText(&edit, QStringLiteral("1a -2:9"));
  EXPECT_EQ(edit.text(), QStringLiteral("12:9"));
}

TEST(AutoCompleteEditTest, LearnsWordsAtBlankAndFocusLossAndCompletes)
{
  TwoFields form;
  CAutoCompleteEdit edit(&form.window);
  FocusControl(&edit);
  TypeText(&edit, QStringLiteral("Meyer Miller"));
  // The blank ended the first word. The second is still being typed and is learned only when the
  // focus goes.
  EXPECT_EQ(edit.Words(), QStringList{QStringLiteral("Meyer")});
  FocusControl(&form.other);
  EXPECT_EQ(edit.Words(), (QStringList{QStringLiteral("Meyer"), QStringLiteral("Miller")}));

  FocusControl(&edit);
  edit.clear();
  TypeText(&edit, QStringLiteral("Mi"));
  EXPECT_EQ(edit.text(), QStringLiteral("Miller"));
  // The completed rest is selected, so the next key typed would replace it.
  EXPECT_EQ(edit.selectedText(), QStringLiteral("ller"));
  edit.clear();
  TypeText(&edit, QStringLiteral("mi"));
  // Completion compares upper and lower case: the small m does not match the learned word.
  EXPECT_EQ(edit.text(), QStringLiteral("mi"));
}

TEST(AutoCompleteEditTest, ProgramTextTeachesOnlyItsLastWordOnFocusLoss)
{
  TwoFields form;
  CAutoCompleteEdit edit(&form.window);
  // No key event brings these blanks, so the first word is never learned. On focus loss the blanks
  // at the end are skipped and the word before them is taken.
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
  // Fills the list to its limit of 129 with word000 to word128. The three-digit padding makes the
  // names distinct and of equal length.
  for (int i = 0; i < 129; ++i)
    EXPECT_TRUE(edit.AddWord(QStringLiteral("word%1").arg(i, 3, 10, QLatin1Char('0'))));
  // A word not yet in the list, so the refusal comes from the limit and not from a duplicate.
  EXPECT_FALSE(edit.AddWord(QStringLiteral("word999")));
  EXPECT_EQ(edit.Words().size(), 129);
  EXPECT_TRUE(std::is_sorted(edit.Words().begin(), edit.Words().end()));
}

TEST(MaskedEditTest, LettersAndDigitsFillThePlacesAroundFixedCharacters)
{
  CNoticeWindow window;
  CMaskedEdit edit(&window);
  edit.SetMask(QStringLiteral("AAA:AA"));
  // Free places read as blanks, and the mask's colon is there before anything is entered.
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("   :  "));
  FocusControl(&edit);
  edit.setCursorPosition(0);
  TypeText(&edit, QStringLiteral("Sol"));
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("Sol:  "));
  // Refused: signs, punctuation, blanks; a place beyond the mask.
  edit.setCursorPosition(0);
  // The six leading characters are refused at place 0 without moving the cursor. Then x, 1 and 2
  // fill places 0 to 2, the cursor passes the colon, 3 and 4 fill places 4 and 5, and the 5 has no
  // place left.
  TypeText(&edit, QStringLiteral("-+ .,:x 12345"));
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("x12:34"));
  // Going back from the end, this empties places 5 and 4, passes over the colon and empties place
  // 2.
  TypeText(&edit, QStringLiteral("\b\b\b"));
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("x1 :  "));
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, Qt::Key_Delete);
  // Delete blanks the place under the cursor; the 1 behind it does not move up.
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
  // The cursor stands on the fixed sign, so the digit goes to place 1, the first free one, and
  // replaces the 1 there.
  TypeText(&edit, QStringLiteral("9"));
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("-923:45"));
  EXPECT_EQ(edit.cursorPosition(), 2);
}

// Entered from the keyboard, a field puts the cursor on its first free
// place or selects what fills it; Ctrl+A selects, Delete empties, and
// typing over a selection replaces it.
TEST(FixedLayoutEditTest, EnteringSelectingAndDeleting)
{
  const struct {
    const char* name;
    const char* mask;  // empty: a CMaskEdit of length 5
    const char* text;
    int cursor;        // after entering; -1: all selected
    // Pressed before the text is typed. Home first drops the selection made on entering, so that
    // Delete hits one place only, or so that Ctrl+A has something to select again.
    QList<QKeyCombination> keys;
    const char* typed;
    const char* shown;
  } cases[] = {
    {"code: first free place", "", "AB", 2, {}, "X", "ABX__"},
    {"code: Delete at the cursor", "", "ABCDE", -1, {Qt::Key_Home, Qt::Key_Delete}, "", "_BCDE"},
    {"code: Ctrl+A, Delete", "", "ABCDE", -1, {Qt::Key_Home, Qt::ControlModifier | Qt::Key_A, Qt::Key_Delete}, "", "_____"},
    {"masked: first empty place", "AA.AA.AAAA", "01.0 .    ", 4, {}, "3", "01.03.    "},
    {"masked: full date replaced", "AA.AA.AAAA", "01.03.2026", -1, {}, "0204", "02.04.    "},
    {"masked: Delete of the selection", "AA.AA.AAAA", "01.03.2026", -1, {Qt::Key_Delete}, "", "  .  .    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoFields form;
    // Declared after the form, so the edit is deleted before its parent window, which would
    // otherwise delete it as a child too.
    std::unique_ptr<QLineEdit> edit;
    if (*c.mask) {
      auto* masked = new CMaskedEdit(&form.window);
      masked->SetMask(QString::fromLatin1(c.mask));
      masked->SetInputText(QString::fromLatin1(c.text));
      edit.reset(masked);
    } else {
      auto* code = new CMaskEdit(&form.window);
      code->m_nLength = 5;
      code->SetText(QString::fromLatin1(c.text));
      edit.reset(code);
    }
    FocusControl(edit.get());
    if (c.cursor < 0)
      EXPECT_EQ(edit->selectedText(), edit->text());
    else
      EXPECT_EQ(edit->cursorPosition(), c.cursor);
    for (const QKeyCombination key : c.keys)
      QTest::keyClick(edit.get(), key.key(), key.keyboardModifiers());
    // Typing over the selected date empties all its free places first: 0204 fills day and month,
    // and the old year is gone while the dots stay.
    TypeText(edit.get(), QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
  }
}
