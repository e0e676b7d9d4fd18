// The time edits: typing, the values read back, leaving the field, and the
// key notice 2000 to the parent.

#include "ControlTest.h"
#include "common/gui/SignedTimeEdit.h"
#include "common/gui/TimeEdit.h"
#include "common/gui/VirtualKey.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A window with the edit under test and a second field to move the focus to. The window is
// declared first because both fields take it as their parent; they are destroyed before it and so
// are never deleted twice.
template <class Edit>
struct Form {
  Form()
  {
    // The key notices carry this id as idFrom.
    SetControlId(&edit, 1146);
    FocusControl(&edit);
  }
  void Leave() { FocusControl(&other); }

  CNoticeWindow window;
  Edit edit{&window};
  QLineEdit other{&window};
};
} // namespace

TEST(TimeEditTest, TypedDigitsFillThePatternAroundTheSeparator)
{
  Form<CTimeEdit> form;
  EXPECT_EQ(form.edit.text(), QStringLiteral("__:__"));
  TypeText(&form.edit, QStringLiteral("08"));
  EXPECT_EQ(form.edit.text(), QStringLiteral("08:__"));
  EXPECT_EQ(form.edit.GetMinutes(), -1);
  // ParseText is more lenient than GetMinutes: it reads the half-typed minutes as 3, giving 8 * 60
  // + 3 = 483, where GetMinutes answers -1 for the same text.
  EXPECT_EQ(form.edit.ParseText(QStringLiteral("08:3_")), 483);
  TypeText(&form.edit, QStringLiteral("304"));  // the last digit finds no place
  EXPECT_EQ(form.edit.text(), QStringLiteral("08:30"));
  EXPECT_EQ(form.edit.GetMinutes(), 510);
}

TEST(TimeEditTest, TheSeparatorTypedEndsTheHours)
{
  // A separator typed after one digit moves that digit to the units of the hours, with a blank
  // before it: "7:15" over "12:45" gives " 7:15", 7 * 60 + 15 = 435. After two digits it changes
  // nothing, and a second one is ignored. Typed first, it keeps the hours that are there. "7:5"
  // leaves a minute place open and reads as -1.
  const struct {
    const char* shown;  // before typing, the cursor at the start
    const char* typed;
    const char* text;
    int minutes;
  } cases[] = {
    {"__:__", "0:30", " 0:30", 30},  {" 0:00", "0:30", " 0:30", 30}, {"12:45", "7:15", " 7:15", 435},
    {" 0:00", ":30", " 0:30", 30},   {"__:__", "08:30", "08:30", 510}, {" 0:00", "7:5", " 7:5_", -1},
    {"__:__", "12::30", "12:30", 750},
  };
  for (const auto& c : cases) {
    Form<CDurationEdit> form;
    form.edit.setText(QString::fromLatin1(c.shown));
    form.edit.setCursorPosition(0);
    TypeText(&form.edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(form.edit.text(), QString::fromLatin1(c.text)) << c.shown << " " << c.typed;
    EXPECT_EQ(form.edit.GetMinutes(), c.minutes) << c.shown << " " << c.typed;
  }
}

TEST(TimeEditTest, DecimalModeTypesAndReadsHundredths)
{
  Form<CTimeEdit> form;
  form.edit.m_bDecimal = true;
  TypeText(&form.edit, QStringLiteral("0850"));
  EXPECT_EQ(form.edit.text(), QStringLiteral("08,50"));
  // The places after the comma are hundredths of an hour: 8 * 60 + 50 * 60 / 100 = 510.
  EXPECT_EQ(form.edit.GetMinutes(), 510);
  EXPECT_EQ(form.edit.FormatMinutes(510, true), QStringLiteral("08,50"));
}

TEST(TimeEditTest, BackspaceKeepsTheSeparatorInPlace)
{
  Form<CTimeEdit> form;
  form.edit.setText(QStringLiteral("12:34"));
  form.edit.setCursorPosition(1);
  TypeText(&form.edit, QStringLiteral("\b"));
  // The 1 is deleted and the digits behind it close up across the separator, which leaves the last
  // place open.
  EXPECT_EQ(form.edit.text(), QStringLiteral("23:4_"));
  EXPECT_EQ(form.edit.cursorPosition(), 0);
}

TEST(TimeEditTest, SignOnlyAtTheFirstPlace)
{
  Form<CAccountTimeEdit> form;
  form.edit.setCursorPosition(2);
  TypeText(&form.edit, QStringLiteral("-"));
  EXPECT_EQ(form.edit.text(), QStringLiteral("__:__"));
  form.edit.setCursorPosition(0);
  TypeText(&form.edit, QStringLiteral("-530"));
  // The minus takes the first hour place, so one digit remains for the hours: -(5 * 60 + 30) =
  // -330.
  EXPECT_EQ(form.edit.text(), QStringLiteral("-5:30"));
  EXPECT_EQ(form.edit.GetMinutes(), -330);
}

TEST(TimeEditTest, LeavingEmptiesOnlyTheUntouchedPatternAndKeepsAWrongTimeForTheCheck)
{
  // An untouched pattern becomes empty text and reads as 0, while an incomplete or impossible time
  // keeps its text and reads as -1. Callers can so tell "nothing entered" from "wrong".
  const struct {
    const char* text;
    const char* left;
    int minutes;  // read after leaving
  } cases[] = {{"__:__", "", 0},         {"24:00", "24:00", -1}, {"08:60", "08:60", -1},
               {"08:3_", "08:3_", -1},   {"08:30", "08:30", 510}};
  for (const auto& c : cases) {
    Form<CTimeEdit> form;
    form.edit.setText(QString::fromLatin1(c.text));
    form.Leave();
    EXPECT_EQ(form.edit.text(), QString::fromLatin1(c.left)) << c.text;
    EXPECT_EQ(form.edit.GetMinutes(), c.minutes) << c.text;
  }
}

TEST(TimeEditTest, SetMinutesShowsBlankBeforeSingleHour)
{
  CTimeEdit edit;
  edit.SetMinutes(510);
  EXPECT_EQ(edit.text(), QStringLiteral(" 8:30"));
  // FormatMinutes fills the hour with a zero here, where SetMinutes shows a blank.
  EXPECT_EQ(edit.FormatMinutes(-90, true), QStringLiteral("-01:30"));
}

TEST(DurationEditTest, ReadsHoursUpTo99WhileParseStopsAt98)
{
  Form<CDurationEdit> form;
  TypeText(&form.edit, QStringLiteral("9959"));
  // 99 * 60 + 59 = 5999 is read from the field, but ParseDuration refuses the same text; it still
  // takes 98:59, which is 98 * 60 + 59 = 5939.
  EXPECT_EQ(form.edit.GetMinutes(), 5999);
  EXPECT_EQ(form.edit.ParseDuration(form.edit.text()), -1);
  EXPECT_EQ(form.edit.ParseDuration(QStringLiteral("98:59")), 5939);
}

TEST(ExtendedTimeEditTest, TypesSignedTimesIntoSixPlaces)
{
  Form<CExtendedTimeEdit> form;
  TypeText(&form.edit, QStringLiteral("-0130"));
  EXPECT_EQ(form.edit.text(), QStringLiteral("-01:30"));
  // A negative time is returned with 9999 added, here 9909. SetMinutes takes this form back, so a
  // value read can be set again; positive times stay plain, as 47 * 60 + 59 = 2879 below.
  EXPECT_EQ(form.edit.GetMinutes(), -90 + 9999);
  form.edit.SetMinutes(form.edit.GetMinutes());
  EXPECT_EQ(form.edit.text(), QStringLiteral("- 1:30"));

  form.edit.clear();
  form.edit.setText(QStringLiteral("__:__"));
  form.edit.setCursorPosition(3);
  TypeText(&form.edit, QStringLiteral("+"));
  form.edit.setCursorPosition(0);
  TypeText(&form.edit, QStringLiteral("4759"));
  EXPECT_EQ(form.edit.text(), QStringLiteral(" 47:59"));
  EXPECT_EQ(form.edit.GetMinutes(), 2879);
}

TEST(ExtendedTimeEditTest, BackspaceOnlyFromThirdPlaceAndLeavingKeepsText)
{
  Form<CExtendedTimeEdit> form;
  form.edit.setText(QStringLiteral("_1:30"));
  form.edit.setCursorPosition(1);
  TypeText(&form.edit, QStringLiteral("\b"));
  EXPECT_EQ(form.edit.text(), QStringLiteral("_1:30"));
  // This edit answers -99999 for a text it cannot read, not the -1 of the others.
  EXPECT_EQ(form.edit.GetMinutes(), -99999);
  form.Leave();
  EXPECT_EQ(form.edit.text(), QStringLiteral("_1:30"));
}

TEST(SignedTimeEditTest, TypesSignHoursAndMinutes)
{
  Form<CSignedTimeEdit> form;
  EXPECT_EQ(form.edit.text(), QStringLiteral("+___:__"));
  TypeText(&form.edit, QStringLiteral("00530"));
  // Typing starts behind the sign and fills three hour places.
  EXPECT_EQ(form.edit.text(), QStringLiteral("+005:30"));
  form.edit.setCursorPosition(0);
  // A sign typed at the first place replaces the one there and does not shift the digits.
  TypeText(&form.edit, QStringLiteral("-"));
  EXPECT_EQ(form.edit.text(), QStringLiteral("-005:30"));
  EXPECT_TRUE(form.window.notices.empty());  // it sends no key notices
}

TEST(TimeEditTest, EveryKeyIsToldToTheParentWithItsVirtualKey)
{
  Form<CTimeEdit> form;
  form.edit.setCursorPosition(0);
  QTest::keyClick(&form.edit, Qt::Key_Left);  // the cursor cannot move, the notice comes
  QTest::keyClick(&form.edit, Qt::Key_Insert);
  QTest::keyClick(&form.edit, Qt::Key_F5);
  TypeText(&form.edit, QStringLiteral("7"));
  ASSERT_EQ(form.window.notices.size(), 4u);
  // Virtual keys as Windows numbers them: the function keys are consecutive, so F5 is VK_F1 + 4,
  // and a digit key has the code of its character.
  const int keys[] = {VK_LEFT, VK_INSERT, VK_F1 + 4, '7'};
  for (size_t i = 0; i < 4; ++i) {
    const Notice& notice = form.window.notices[i];
    EXPECT_EQ(notice.code, NM_TIMEEDIT_KEY);
    EXPECT_EQ(notice.record.code, keys[i]);
    EXPECT_EQ(notice.record.idFrom, 1146);
    EXPECT_EQ(notice.record.from, &form.edit);
  }
  EXPECT_EQ(form.edit.text(), QStringLiteral("7_:__"));
}

TEST(ExtendedTimeEditTest, SendsKeyNoticesToo)
{
  Form<CExtendedTimeEdit> form;
  QTest::keyClick(&form.edit, Qt::Key_PageDown);
  // VK_NEXT is the Windows name for Page Down.
  EXPECT_EQ(form.window.Find(NM_TIMEEDIT_KEY).code, VK_NEXT);
}
