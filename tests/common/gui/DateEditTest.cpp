// The date and number edits, driven by key events as a user types.

#include "ControlTest.h"
#include "common/gui/DateEdit.h"
#include "common/gui/NumberEdit.h"

#include <QTest>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace {
class DateEditTest : public ::testing::Test {
protected:
  // The length is set before the first key because it decides how many places the field has.
  // Nothing is cleared here: a filled field is selected on entering and typed over, and loops that
  // stay in the field clear it themselves.
  void Type(const QString& text, int length = 8)
  {
    edit.m_nLength = length;
    FocusControl(&edit);
    TypeText(&edit, text);
  }

  // The window must stand before the edit: it is the edit's parent, so it is built first and
  // destroyed last. In the other order the window would delete a member as its child.
  CNoticeWindow window;
  CDateEdit edit{&window};
};
} // namespace

// A year typed with four digits is kept whole, never cut to another year;
// one the field could not show again as the same year is no date.
TEST_F(DateEditTest, TypedYearIsKeptWholeOrIsNoDate)
{
  // The digits 071226 fill day, month and year and read as 2026. In 071220261 the ninth digit
  // finds no place, so 2026 stays. 30111985 would show 85 later, which reads as 2085, so it gives
  // no date, and neither does the three-digit year 202.
  const struct {
    const char* typed;
    const char* shown;
    const char* date;
  } cases[] = {
    {"24122009", "24.12.2009", "20091224"},   {"071226", "07.12.26", "20261207"},
    {"15.12.26", "15.12.26", "20261215"},     {"0712202", "07.12.202", ""},
    {"30.11.2026", "30.11.2026", "20261130"}, {"071220261", "07.12.2026", "20261207"},
    {"30111985", "30.11.1985", ""},
  };
  for (const auto& c : cases) {
    edit.clear();
    Type(QString::fromLatin1(c.typed));
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(edit.GetDate(), QString::fromLatin1(c.date)) << c.typed;
  }
}

// A point typed after one digit of the day or the month ends it with that
// digit as its value; a point anywhere else changes nothing. The short form
// and a four-digit year take it alike.
TEST_F(DateEditTest, APointEndsADayOrMonthOfOneDigit)
{
  const struct {
    const char* typed;
    int length;
    const char* shown;
    const char* date;
  } cases[] = {
    {"1.1.89", 8, "01.01.89", "20890101"},     {"12.3.26", 8, "12.03.26", "20260312"},
    {"1.12.26", 8, "01.12.26", "20261201"},    {"01.01.89", 8, "01.01.89", "20890101"},
    {"1.1.2026", 8, "01.01.2026", "20260101"}, {".1.1.89", 8, "01.01.89", "20890101"},
    {"1..1..89", 8, "01.01.89", "20890101"},   {"1.1.8.9", 8, "01.01.89", "20890101"},
    {"1.1\b2.26", 8, "01.02.26", "20260201"},   {"7.", 8, "07.__.__", ""},
    {"1.1.", 6, "01.01.", "20000101"},         {"3.11.1", 6, "03.11.", "20001103"},
  };
  for (const auto& c : cases) {
    edit.clear();
    Type(QString::fromLatin1(c.typed), c.length);
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(edit.GetDate(), QString::fromLatin1(c.date)) << c.typed;
    // Leaving the field makes the next FocusControl a real entry, with the selection and cursor
    // that go with it.
    edit.clearFocus();
  }

  edit.m_nLength = 8;
  // The date is set while the field has no focus, so that the entry inside Type selects it and the
  // 3 replaces all of it.
  edit.SetDate(QStringLiteral("20261215"));
  Type(QStringLiteral("3.1.27"));
  EXPECT_EQ(edit.text(), QStringLiteral("03.01.27")) << "typed over the date entering selected";
}

// A date set and left as it is comes back whole, whatever year the two
// digits show; typing over it gives the date typed.
TEST_F(DateEditTest, ADateSetAndLeftComesBackWhole)
{
  // 19850101 shows 85 but comes back as 1985 while untouched; typing 02.01.85 drops the remembered
  // century and gives 2085. 20240231 is no calendar day, so even a date merely set can come back
  // empty.
  const struct {
    const char* set;
    const char* typed;  // nullptr: the field is left as set
    const char* date;
  } cases[] = {
    {"19850101", nullptr, "19850101"},     {"20261215", nullptr, "20261215"},
    {"19850101", "02.01.85", "20850102"},  {"19850101", "01.01.2026", "20260101"},
    {"19850101", "01.01.1985", ""},        {"20240231", nullptr, ""},
  };
  edit.m_nLength = 8;
  for (const auto& c : cases) {
    edit.SetDate(QString::fromLatin1(c.set));
    if (c.typed) {
      FocusControl(&edit);
      TypeText(&edit, QString::fromLatin1(c.typed));
      edit.clearFocus();
    }
    EXPECT_EQ(edit.GetDate(), QString::fromLatin1(c.date)) << c.set << " " << (c.typed ? c.typed : "left");
  }
}

TEST_F(DateEditTest, TypingATwoDigitYearOverAFourDigitOneLeavesNoneOfItBehind)
{
  Type(QStringLiteral("30112026"));
  // Home puts the cursor on the first place with nothing selected, so the six digits overwrite one
  // by one. If the last two digits of 2026 stayed behind, the text would read 31.12.2626.
  QTest::keyClick(&edit, Qt::Key_Home);
  TypeText(&edit, QStringLiteral("311226"));
  EXPECT_EQ(edit.text(), QStringLiteral("31.12.26"));
  EXPECT_EQ(edit.GetDate(), QStringLiteral("20261231"));
}

// A clerk retypes a filled date: entering the field selects it, and the
// usual keys select, delete and move; typing over a selection replaces it.
TEST_F(DateEditTest, FilledDateIsRetypedAsInAnyEdit)
{
  const auto key = [this](Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(&edit, k, mods); };
  const struct {
    const char* name;
    // These keys run after the field is entered, with the whole date selected, and before the text
    // is typed. A case that needs a bare cursor therefore starts with Home or End.
    std::function<void()> keys;
    const char* typed;
    const char* shown;
  } cases[] = {
    {"entered", [] {}, "18.12.26", "18.12.26"},
    {"entered, a four-digit year", [] {}, "18.12.2026", "18.12.2026"},
    {"Ctrl+A", [&] { key(Qt::Key_Home); key(Qt::Key_A, Qt::ControlModifier); }, "181126", "18.11.26"},
    {"Home, Shift+End", [&] { key(Qt::Key_Home); key(Qt::Key_End, Qt::ShiftModifier); }, "1", "1_.__.__"},
    {"Shift+arrows over the month", [&] {
       // From place 0 the two Rights go to 1 and, over the dot, to 3; the shifted ones then select
       // the month, so 11 replaces 12 and nothing else.
       key(Qt::Key_Home); key(Qt::Key_Right); key(Qt::Key_Right);
       key(Qt::Key_Right, Qt::ShiftModifier); key(Qt::Key_Right, Qt::ShiftModifier);
     }, "11", "15.11.26"},
    {"Delete of the selection", [&] { key(Qt::Key_Delete); }, "", "__.__.__"},
    {"Delete at the cursor closes up", [&] { key(Qt::Key_Home); key(Qt::Key_Delete); }, "", "51.22.6_"},
    {"Backspace of the selection", [&] { key(Qt::Key_Backspace); }, "3", "3_.__.__"},
    {"End, then typing goes on into a four-digit year", [&] { key(Qt::Key_End); }, "9", "15.12.269"},
  };
  edit.m_nLength = 8;
  for (const auto& c : cases) {
    // Each case starts from the same filled date, set before the focus so that entering selects
    // it.
    edit.SetDate(QStringLiteral("20261215"));
    FocusControl(&edit);
    c.keys();
    TypeText(&edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.name;
    edit.clearFocus();
  }
}

TEST_F(DateEditTest, EnteringAnEmptyOrPartDatePutsTheCursorOnTheFirstFreePlace)
{
  edit.m_nLength = 8;
  // The cursor goes to the first underscore: in "15.1_.__" that is place 4, after two day digits,
  // a dot and one month digit. Unlike a complete date, a part date is not selected, so typing
  // continues it.
  for (const auto& [date, cursor] : {std::pair{"", 0}, {"__.__.__", 0}, {"15.1_.__", 4}}) {
    edit.setText(QString::fromLatin1(date));
    FocusControl(&edit);
    EXPECT_EQ(edit.cursorPosition(), cursor) << date;
    EXPECT_FALSE(edit.hasSelectedText()) << date;
    edit.clearFocus();
  }
}

TEST_F(DateEditTest, TypedLongDateGivesStoredDate)
{
  Type(QStringLiteral("241209"));
  EXPECT_EQ(edit.text(), QStringLiteral("24.12.09"));
  EXPECT_EQ(edit.GetDate(), QStringLiteral("20091224"));
  QString name;
  // 24 December 2009 was a Thursday; 5 fits a week counted from Sunday as 1.
  EXPECT_EQ(edit.GetWeekday(&name), 5);
  EXPECT_EQ(name, QStringLiteral("Donnerstag"));
}

TEST_F(DateEditTest, IncompleteTypingLeavesPlaceholders)
{
  Type(QStringLiteral("2412"));
  EXPECT_EQ(edit.text(), QStringLiteral("24.12.__"));
  EXPECT_EQ(edit.GetDate(), QString());
}

TEST_F(DateEditTest, ShortFormEndsWithDotAndReadsYear2000)
{
  Type(QStringLiteral("2902"), 6);
  EXPECT_EQ(edit.text(), QStringLiteral("29.02."));
  // 2000 is a leap year, so 29.02. is a valid day in the form without a year.
  EXPECT_EQ(edit.GetDate(), QStringLiteral("20000229"));
  TypeText(&edit, QStringLiteral("1"));  // no place left
  EXPECT_EQ(edit.text(), QStringLiteral("29.02."));
}

TEST_F(DateEditTest, ImpossibleDatesGiveNoDate)
{
  edit.m_nLength = 8;
  // setText goes past the key handling, so GetDate itself has to refuse these. 29.02.09 fails
  // because 2009 is no leap year, while 29.02.08 below passes; "24.12.8_" still has an open place.
  for (const char* text : {"31.04.09", "29.02.09", "00.01.09", "24.12.8_"}) {
    edit.setText(QString::fromLatin1(text));
    EXPECT_EQ(edit.GetDate(), QString()) << text;
  }
  edit.setText(QStringLiteral("29.02.08"));
  EXPECT_EQ(edit.GetDate(), QStringLiteral("20080229"));
}

TEST_F(DateEditTest, BackspaceClosesUpAcrossTheDots)
{
  // Typing nothing still sets the length and gives the field the focus.
  Type(QString());
  const struct {
    int cursor;
    const char* text;
    int cursorAfter;
  } cases[] = {{4, "12.45.6_", 3}, {5, "12.35.6_", 4}};  // 5 is a dot: the key moves it to 6 first
  // With the cursor at 4 the 3 is removed and the digits 1 2 4 5 6 move up into 12.45.6_, leaving
  // the last place open. The dots keep their places.
  for (const auto& c : cases) {
    edit.setText(QStringLiteral("12.34.56"));
    edit.setCursorPosition(c.cursor);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.text)) << c.cursor;
    EXPECT_EQ(edit.cursorPosition(), c.cursorAfter) << c.cursor;
  }
}

TEST_F(DateEditTest, ArrowsJumpOverDotsAndLettersDoNothing)
{
  Type(QString());
  edit.setText(QStringLiteral("12.34.56"));
  edit.setCursorPosition(1);
  // Place 2 is in front of the first dot, so Right goes from 1 straight to 3 and Left comes back
  // the same way.
  QTest::keyClick(&edit, Qt::Key_Right);
  EXPECT_EQ(edit.cursorPosition(), 3);
  QTest::keyClick(&edit, Qt::Key_Left);
  EXPECT_EQ(edit.cursorPosition(), 1);
  QTest::keyClick(&edit, Qt::Key_A);
  EXPECT_EQ(edit.text(), QStringLiteral("12.34.56"));
  EXPECT_EQ(edit.cursorPosition(), 1);
}

TEST_F(DateEditTest, StepsDayAcrossYearAndLeapDay)
{
  edit.m_nLength = 8;
  edit.SetDate(QStringLiteral("19991231"));
  EXPECT_EQ(edit.text(), QStringLiteral("31.12.99"));
  // Both steps return the new text as shown and keep it in the field, so DecrementDay starts from
  // 01.01.00.
  EXPECT_EQ(edit.IncrementDay(), QStringLiteral("01.01.00"));
  EXPECT_EQ(edit.DecrementDay(), QStringLiteral("31.12.99"));
  edit.setText(QStringLiteral("01.03.08"));
  EXPECT_EQ(edit.DecrementDay(), QStringLiteral("29.02.08"));
}

TEST_F(DateEditTest, ShortFormShowsDayAndMonth)
{
  // The length is not set here, so this checks the control's default, the form without a year.
  edit.SetDate(QStringLiteral("20091224"));
  EXPECT_EQ(edit.text(), QStringLiteral("24.12."));
}

TEST(NumberEditTest, RefusesNumbersAboveTheMaximum)
{
  CNoticeWindow window;
  CNumberEdit edit(&window);
  FocusControl(&edit);
  TypeText(&edit, QStringLiteral("41"));
  // The second key is refused because 41 is above the default maximum; the 4 already typed stays.
  EXPECT_EQ(edit.text(), QStringLiteral("4"));
  edit.clear();
  TypeText(&edit, QStringLiteral("-40"));
  EXPECT_EQ(edit.text(), QStringLiteral("-40"));
  edit.m_nMaximum = 999;
  edit.clear();
  TypeText(&edit, QStringLiteral("999"));
  EXPECT_EQ(edit.text(), QStringLiteral("999"));
}

TEST(NumberEditTest, TextIsPaddedAndZeroShowsEmpty)
{
  CNumberEdit edit;
  edit.setText(QStringLiteral("7"));
  // The blanks fill the text up to five characters, and an empty field reads as 0. In the other
  // direction 0 is shown as an empty field. With width 3 the text 12 comes back without a blank.
  EXPECT_EQ(edit.GetText(), QStringLiteral("7    "));
  edit.clear();
  EXPECT_EQ(edit.GetText(), QStringLiteral("0    "));
  edit.SetNumberText(QStringLiteral("0    "));
  EXPECT_EQ(edit.text(), QString());
  edit.SetNumberText(QStringLiteral("12   "));
  EXPECT_EQ(edit.text(), QStringLiteral("12"));
  edit.m_nWidth = 3;
  EXPECT_EQ(edit.GetText(), QStringLiteral("12"));
}

TEST(NumberEditTest, DisabledFieldIsGreyOnButtonFace)
{
  CNumberEdit edit;
  edit.SetColors(Qt::red, Qt::yellow);
  EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), QColor(Qt::yellow));
  EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
  // Two roles of one palette are compared, so the check does not depend on the colours of the
  // style in use.
  EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Base),
            edit.palette().color(QPalette::Disabled, QPalette::Button));
}
