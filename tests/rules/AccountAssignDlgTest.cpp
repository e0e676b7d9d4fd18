// The account assignment of a day plan: the five windows of the editor's
// block shown by control id, stored on "&Übernehmen", refused while a time
// cannot be read, and left alone by "&Abbrechen".

#include "support/Shot.h"
#include "rules/AccountAssignDlg.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Drives the dialog through its controls, looked up by window index and column, against a
// CAccountWindowBlock that the test owns and hands over by pointer before show(). Values travel
// from the block to the fields when the dialog is shown and back when IDOK is clicked, so a test
// judges the block after the click. The block has to outlive the dialog and is therefore declared
// ahead of it. The helpers type with key clicks where the field's own filtering matters; other
// values are set directly.
class AccountAssignDlgTest : public DbTest {
protected:
  // The cast is unchecked, so the caller names the control's real class: the default suits the
  // time columns, while account and event numbers need CNumberEdit.
  template <class Edit = CTimeEdit>
  static Edit& Field(CAccountAssignDlg& dlg, int id) { return *static_cast<Edit*>(dlg.GetDlgItem(id)); }
  static CNumberEdit& Number(CAccountAssignDlg& dlg, int id) { return Field<CNumberEdit>(dlg, id); }
  static void Click(CAccountAssignDlg& dlg, int id) { Field<QAbstractButton>(dlg, id).click(); }
  static void TypeNumber(CNumberEdit& field, const QString& text)
  {
    field.setFocus();
    field.clear();
    QTest::keyClicks(&field, text);
  }
  static void TypeTime(CTimeEdit& field, const QString& text)
  {
    field.setFocus();
    // Emptied to bare places with the cursor on the first, so that four digits fill hours and
    // minutes in turn: "0800" becomes 8:00.
    field.setText(QStringLiteral("__:__"));
    field.setCursorPosition(0);
    QTest::keyClicks(&field, text);
  }
};
} // namespace

TEST_F(AccountAssignDlgTest, TypedWindowIsStoredInTheBlocksForms)
{
  CAccountWindowBlock block;
  CAccountAssignDlg dlg;
  dlg.m_pBlock = &block;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Kontenzuordnung"));
  Field(dlg, WindowFromId(0)).SetMinutes(360);
  Field(dlg, WindowToId(0)).SetMinutes(1200);
  TypeTime(Field(dlg, WindowThresholdId(0)), QStringLiteral("0800"));
  TypeTime(Field(dlg, WindowLowerId(0)), QStringLiteral("0030"));
  TypeTime(Field(dlg, WindowCapId(0)), QStringLiteral("0200"));
  TypeNumber(Number(dlg, WindowAccountId(0, 0)), QStringLiteral("3"));
  TypeNumber(Number(dlg, WindowAccountId(0, 1)), QStringLiteral("4"));
  TypeNumber(Number(dlg, WindowAccountId(0, 2)), QStringLiteral("5"));
  TypeNumber(Number(dlg, WindowAccountId(0, 4)), QStringLiteral("125"));
  TypeNumber(Number(dlg, WindowEventId(0, true)), QStringLiteral("7"));
  TypeNumber(Number(dlg, WindowEventId(0, false)), QStringLiteral("8"));
  // Above the maxima (50 accounts, 40 events) the field keeps its number.
  TypeNumber(Number(dlg, WindowAccountId(1, 0)), QStringLiteral("51"));
  TypeNumber(Number(dlg, WindowEventId(1, true)), QStringLiteral("41"));
  TypeTime(Field(dlg, WindowFromId(1)), QStringLiteral("-0200")); // 22:00 of the day before
  Field(dlg, WindowToId(1)).SetMinutes(1800);                     // 6:00 of the next day
  SaveShot(dlg, QStringLiteral("account-assignment"));
  Click(dlg, IDOK);
  EXPECT_EQ(dlg.result(), IDOK);

  const CAccountWindowEntry& first = block.windows[0];
  // Each account takes five places, left-aligned, and the fourth, which was not typed, is stored
  // as 0.
  EXPECT_EQ(first.accounts, QStringLiteral("3    4    5    0    125  "));
  EXPECT_EQ(first.from, 360);
  EXPECT_EQ(first.to, 1200);
  EXPECT_EQ(first.threshold, QStringLiteral("480"));
  EXPECT_EQ(first.lower, QStringLiteral("30"));
  EXPECT_EQ(first.cap, QStringLiteral("120"));
  EXPECT_EQ(block.events[0], QStringLiteral("7    "));
  EXPECT_EQ(block.events[1], QStringLiteral("8    "));
  // From "51" the 5 is accepted and the 1 refused, since 51 exceeds 50.
  EXPECT_EQ(block.windows[1].accounts, QStringLiteral("5    0    0    0    0    "));
  // Window and side pick the event: index 2 * window, plus 1 when the flag is false, so window 1
  // with true is events[2].
  EXPECT_EQ(block.events[2], QStringLiteral("4    "));
  EXPECT_EQ(block.windows[1].from, -120);
  EXPECT_EQ(block.windows[1].to, 1800);
  // A negative time is stored counted back from 9999: 9999 - 120 = 9879.
  EXPECT_EQ(StoredSignedTime(block.windows[1].from), 9879);
}

TEST_F(AccountAssignDlgTest, BlockShowsAndComesBackUnchanged)
{
  CAccountWindowBlock block;
  // 5999 minutes are 99:59, the most that two places for hours and two for minutes can hold.
  block.windows[2] = {"3    4    5    0    125  ", -90, 1800, "480", "30", "5999"};
  block.events.fill(QStringLiteral("0    "));
  block.events[5] = QStringLiteral("12   ");
  // Zeros, not empty texts, since an account field left empty comes back as 0 and the comparison
  // at the end would fail.
  for (int r = 0; r < 5; ++r)
    if (r != 2)
      block.windows[r] = {"0    0    0    0    0    ", 0, 0, "0", "0", "0"};
  const CAccountWindowBlock before = block;
  CAccountAssignDlg dlg;
  dlg.m_pBlock = &block;
  dlg.show();
  EXPECT_EQ(Number(dlg, WindowAccountId(2, 4)).text(), QStringLiteral("125"));
  EXPECT_EQ(Number(dlg, WindowAccountId(2, 3)).text(), QString());
  EXPECT_EQ(Number(dlg, WindowEventId(2, false)).text(), QStringLiteral("12"));
  EXPECT_EQ(Field(dlg, WindowFromId(2)).text(), QStringLiteral("- 1:30"));
  EXPECT_EQ(Field(dlg, WindowCapId(2)).GetMinutes(), 5999);
  Click(dlg, IDOK);
  EXPECT_EQ(block, before);
}

TEST_F(AccountAssignDlgTest, UnreadableTimesAreRefusedAndCancelKeepsTheBlock)
{
  CAccountWindowBlock block;
  block.windows[0] = {"3    4    5    0    125  ", 360, 1200, "480", "30", "120"};
  const CAccountWindowBlock before = block;
  CAccountAssignDlg dlg;
  dlg.m_pBlock = &block;
  dlg.show();
  MessageScript script;
  // One field of each time column, in five different windows.
  for (const int id : {WindowFromId(3), WindowToId(0), WindowThresholdId(4), WindowLowerId(1), WindowCapId(2)}) {
    CTimeEdit& field = Field(dlg, id);
    const QString shown = field.text();
    field.setText(QStringLiteral("_1:3_"));
    script.Expect(IDOK, QStringLiteral("Fehlerhafte Eingabe !"));
    Click(dlg, IDOK);
    EXPECT_TRUE(dlg.isVisible()) << id;
    EXPECT_EQ(dlg.focusWidget(), &field) << id;
    EXPECT_EQ(block, before) << id;
    // Made readable again so that the next refusal can come from the next field alone.
    field.setText(shown);
  }
  TypeNumber(Number(dlg, WindowAccountId(0, 0)), QStringLiteral("9"));
  Click(dlg, IDCANCEL);
  EXPECT_EQ(dlg.result(), IDCANCEL);
  EXPECT_EQ(block, before);
}
