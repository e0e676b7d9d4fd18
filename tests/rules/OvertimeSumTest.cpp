// The overtime sums: how a threshold is shown and read back, the account
// text, and the dialog editing a caller's block in place.

#include "support/Shot.h"
#include "rules/OvertimeSumDlg.h"
#include "support/MessageScript.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

// Checks the functions that turn thresholds and accounts into fixed-width text and back, then the
// dialog that edits a block of five such rules. The dialog works on the caller's block through
// m_pBlock, which has to be set before it is shown. OK checks the fields and writes the rules
// back; a refused OK or a cancel leaves the block as it was. A threshold counts minutes, except
// that -100 stands for the text "Sol".
TEST(OvertimeSumTest, ThresholdsReadBackAsShown)
{
  // 59999 is 999:59, the largest value three hour digits can show. The negative ones lie around
  // the special -100.
  for (const int minutes : {0, 5, 510, 59999, -100, -90, -30, -5, -960}) {
    // A start value outside the list, so a result that was never written cannot pass.
    int read = 12345;
    ASSERT_TRUE(ReadSumThreshold(SumThresholdText(minutes), read)) << minutes;
    EXPECT_EQ(read, minutes) << SumThresholdText(minutes).toStdString();
  }
  EXPECT_EQ(SumThresholdText(510), QStringLiteral("  8:30"));
  EXPECT_EQ(SumThresholdText(-90), QStringLiteral(" -1:30"));
  // As a time this would be -1:40; the marker takes precedence.
  EXPECT_EQ(SumThresholdText(-100), QStringLiteral("Sol"));
  // Blanks count as nothing: "12 :5 " is 12 * 60 + 5 = 725, and an empty mask is 0. Minutes behind
  // "Sol" are ignored, "SOL" is not recognised, and 60 minutes are refused. The number in a
  // refused row is not compared.
  const struct {
    const char* text;
    bool ok;
    int minutes;
  } typed[] = {
    {"   :  ", true, 0},  {"  8:30", true, 510}, {"008:30", true, 510}, {"12 :5 ", true, 725},
    {"Sol:12", true, -100}, {"SOL:  ", false, 0}, {"8a :00", false, 0}, {"  1:60", false, 0},
    {"  1:x0", false, 0},
  };
  for (const auto& t : typed) {
    int read = 0;
    EXPECT_EQ(ReadSumThreshold(QString::fromLatin1(t.text), read), t.ok) << t.text;
    if (t.ok) {
      EXPECT_EQ(read, t.minutes) << t.text;
    }
  }
}

TEST(OvertimeSumTest, AccountTextLayout)
{
  // Four accounts and the factor, each left-aligned in five characters, 25 in all. The fields are
  // found by position, so the padding is part of the format.
  EXPECT_EQ(WriteSumText({12, 0, 0, 0}, QStringLiteral("150")), QStringLiteral("12   0    0    0    150  "));
  EXPECT_EQ(WriteSumText({}, QString()), QStringLiteral("0    0    0    0         "));
  // A factor longer than its field is cut to five characters.
  EXPECT_EQ(WriteSumText({1, 2, 3, 40}, QStringLiteral("1234567")), QStringLiteral("1    2    3    40   12345"));
  const QString text = QStringLiteral("7    0    3");
  EXPECT_EQ(SumAccountField(text, 2), QStringLiteral("3"));
  // Field 3 would start at position 15, but the text has 11 characters. A null string tells this
  // from a field that is there and blank.
  EXPECT_TRUE(SumAccountField(text, 3).isNull());
  // The factor occupies positions 20 to 24; what follows is ignored.
  EXPECT_EQ(SumFactor(QStringLiteral("1    0    0    0    75   1")), QStringLiteral("75"));
  for (const char* factor : {"", "  ", "150", "-50", "+5"})
    EXPECT_TRUE(IsSumFactor(QString::fromLatin1(factor))) << factor;
  for (const char* factor : {"1,5", "abc", "-", "5%"})
    EXPECT_FALSE(IsSumFactor(QString::fromLatin1(factor))) << factor;
}

namespace {
// Addresses the controls by rule number r and account number k through the id functions, so the
// tests need no fixed ids.
class OvertimeSumDlgTest : public ::testing::Test {
protected:
  static CMaskedEdit& Threshold(COvertimeSumDlg& dlg, int r) { return *static_cast<CMaskedEdit*>(dlg.GetDlgItem(SumThresholdId(r))); }
  static CNumberEdit& Account(COvertimeSumDlg& dlg, int r, int k) { return *static_cast<CNumberEdit*>(dlg.GetDlgItem(SumAccountId(r, k))); }
  static QLineEdit& Factor(COvertimeSumDlg& dlg, int r) { return *static_cast<QLineEdit*>(dlg.GetDlgItem(SumFactorId(r))); }
  static QAbstractButton& Button(COvertimeSumDlg& dlg, int id) { return *static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  // Empties the field and types with real key events, so that its own input rules apply, which
  // setText would pass by. A masked field is reset to its empty mask and needs the cursor at 0, or
  // the keys would not fill it from the first place.
  static void Type(QWidget& field, const QString& text)
  {
    field.setFocus();
    if (auto* masked = qobject_cast<CMaskedEdit*>(&field)) {
      masked->SetInputText(QString());
      masked->setCursorPosition(0);
    } else {
      static_cast<QLineEdit&>(field).clear();
    }
    QTest::keyClicks(&field, text);
  }
};
} // namespace

TEST_F(OvertimeSumDlgTest, AnEmptyBlockOpensEmptyAndStoresTheFullLayout)
{
  COvertimeSumBlock block;
  COvertimeSumDlg dlg;
  dlg.m_pBlock = &block;
  dlg.show();
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(Threshold(dlg, r).GetInputText(), QStringLiteral("   :  "));
    EXPECT_EQ(Account(dlg, r, 0).text(), QString());
    EXPECT_FALSE(Button(dlg, SumNoBalanceId(r)).isChecked());
  }
  SaveShot(dlg, QStringLiteral("overtime-sums-empty"));
  // OK on untouched fields still writes: the rules get the full 25-character text, flag "0" and
  // threshold 0.
  Button(dlg, IDOK).click();
  EXPECT_EQ(dlg.result(), IDOK);
  for (const CSumRule& sum : block) {
    EXPECT_EQ(sum.text, QStringLiteral("0    0    0    0         "));
    EXPECT_EQ(sum.flag, QStringLiteral("0"));
    EXPECT_EQ(sum.threshold, 0);
  }
}

TEST_F(OvertimeSumDlgTest, ABlockRoundTripsThroughTheDialog)
{
  COvertimeSumBlock block;
  block[0] = {QStringLiteral("12   0    0    0    150  "), 510, QStringLiteral("1")};
  block[1] = {QStringLiteral("3    4"), -100, QString()};   // short text, no flag
  block[3] = {QStringLiteral("40   1    2    3    -50  "), -90, QStringLiteral("0")};
  block[4] = {QString(), 480, QStringLiteral("1")};         // not defined: shown empty
  // A copy for comparison, since OK overwrites the block itself.
  const COvertimeSumBlock stored = block;
  {
    COvertimeSumDlg dlg;
    dlg.m_pBlock = &block;
    dlg.show();
    EXPECT_EQ(Threshold(dlg, 0).GetInputText(), QStringLiteral("  8:30"));
    EXPECT_EQ(Threshold(dlg, 1).GetInputText(), QStringLiteral("Sol:  "));
    EXPECT_EQ(Threshold(dlg, 3).GetInputText(), QStringLiteral(" -1:30"));
    EXPECT_EQ(Threshold(dlg, 4).GetInputText(), QStringLiteral("   :  "));
    EXPECT_TRUE(Button(dlg, SumNoBalanceId(0)).isChecked());
    EXPECT_FALSE(Button(dlg, SumNoBalanceId(4)).isChecked());
    EXPECT_EQ(Account(dlg, 0, 0).text(), QStringLiteral("12"));
    // An account of 0 is shown as an empty field and is written back as "0".
    EXPECT_EQ(Account(dlg, 0, 1).text(), QString());
    EXPECT_EQ(Account(dlg, 1, 1).text(), QStringLiteral("4"));
    EXPECT_EQ(Factor(dlg, 0).text(), QStringLiteral("150"));
    SaveShot(dlg, QStringLiteral("overtime-sums"));
    Button(dlg, IDOK).click();
  }
  EXPECT_EQ(block[0].text, stored[0].text);
  EXPECT_EQ(block[0].threshold, 510);
  EXPECT_EQ(block[0].flag, QStringLiteral("1"));
  // The short text comes back at full width, the absent accounts as 0.
  EXPECT_EQ(block[1].text, QStringLiteral("3    4    0    0         "));
  EXPECT_EQ(block[1].threshold, -100);
  EXPECT_EQ(block[3].text, stored[3].text);
  EXPECT_EQ(block[3].threshold, -90);
  // The rule without a text was shown empty, so its 480 minutes were replaced by 0.
  EXPECT_EQ(block[4].threshold, 0);

  // Typed by the user: "Sol", hours and minutes, an account and a factor.
  COvertimeSumDlg dlg;
  dlg.m_pBlock = &block;
  dlg.show();
  Type(Threshold(dlg, 2), QStringLiteral("Sol"));
  // The digits fill the mask from the left, three for the hours and two for the minutes: 008:30,
  // or 510.
  Type(Threshold(dlg, 4), QStringLiteral("00830"));
  Type(Account(dlg, 2, 0), QStringLiteral("7"));
  // Type clears the 7 first. "4" is accepted, the following "1" would make 41 and is rejected, so
  // 4 is what gets stored.
  Type(Account(dlg, 2, 0), QStringLiteral("41"));  // too large: the previous value stays
  Type(Factor(dlg, 2), QStringLiteral("125"));
  Button(dlg, IDOK).click();
  EXPECT_EQ(block[2].threshold, -100);
  EXPECT_EQ(block[4].threshold, 510);
  EXPECT_EQ(block[2].text, QStringLiteral("4    0    0    0    125  "));
}

TEST_F(OvertimeSumDlgTest, BadInputIsRefusedAndCancelKeepsTheBlock)
{
  COvertimeSumBlock block;
  block[0] = {QStringLiteral("12   0    0    0    150  "), 510, QStringLiteral("1")};
  const COvertimeSumBlock before = block;
  COvertimeSumDlg dlg;
  dlg.m_pBlock = &block;
  dlg.show();
  MessageScript script;
  const struct {
    int field;
    const char* typed;
  } bad[] = {{SumThresholdId(1), "abc"}, {SumThresholdId(2), "00199"}, {SumFactorId(3), "1,5"}, {SumFactorId(0), "x"}};
  for (const auto& b : bad) {
    QWidget& field = *dlg.GetDlgItem(b.field);
    Type(field, QString::fromLatin1(b.typed));
    script.Expect(IDOK, QStringLiteral("Fehlerhafte Eingabe !"));
    Button(dlg, IDOK).click();
    EXPECT_TRUE(dlg.isVisible()) << b.typed;
    EXPECT_EQ(dlg.focusWidget(), &field) << b.typed;
    EXPECT_EQ(script.Shown().back().title, QStringLiteral("Warnung"));
    EXPECT_EQ(block[0].text, before[0].text);
    // Emptied again, so that the next round is refused for its own field and not for this one.
    Type(field, QString());
  }
  // An accepted value that is still pending when the dialog is cancelled.
  Type(Account(dlg, 0, 0), QStringLiteral("9"));
  Button(dlg, IDCANCEL).click();
  EXPECT_EQ(dlg.result(), IDCANCEL);
  EXPECT_EQ(block[0].text, before[0].text);
  EXPECT_EQ(block[0].threshold, 510);
}
