// Captions from the language table StaticID: the image buttons' and the
// dialogs' control texts.

#include "common/gui/AppDialog.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/gui/ImageButton.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QTest>

namespace {
// Puts three rows into the language table for the whole suite; the tests then compare the captions
// shown with these texts.
class CaptionsDbTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    // The base sets up the database and has to run before the rows are added.
    DbTest::SetUpTestSuite();
    AddText({"BBOK", "OK   ", "Ok"});
    AddText({"BBPRINT", "Druck"});
    AddText({"ID000012", "Soll   "});
  }
  // The language is a global, so it goes back to 0 even after a failed test.
  void TearDown() override { g_nLanguage = 0; }

  static void AddText(const QStringList& texts)
  {
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("StaticID")));
    ASSERT_TRUE(table.Append());
    const QStringList columns{"ID", "Text", "Lang1"};
    // Runs over the texts given, so a row with two of them leaves Lang1 unset.
    for (int i = 0; i < texts.size(); ++i)
      table.SetField(texts[i], columns[i]);
  }

  static void Show(CImageButton& button, const QString& dialogCaption)
  {
    // Set after construction, as a dialog does; a caption found in the table must still win over
    // it.
    button.setText(dialogCaption);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  }
};
} // namespace

TEST_F(CaptionsDbTest, LanguageCaptionWithoutTrailingBlanksReplacesText)
{
  CButtonOk button;
  Show(button, QStringLiteral("&Übernehmen"));
  EXPECT_EQ(button.text(), QStringLiteral("OK"));
  EXPECT_EQ(button.toolTip(), QString());
}

TEST_F(CaptionsDbTest, LanguageCaptionBecomesTooltipOfImageOnlyButton)
{
  CButtonPrint button;
  // The leading line break marks a button that shows just its image: its text stays empty and the
  // words go to the tooltip.
  Show(button, QStringLiteral("\nDrucken"));
  EXPECT_EQ(button.text(), QString());
  EXPECT_EQ(button.toolTip(), QStringLiteral("Druck"));
}

TEST_F(CaptionsDbTest, MissingKeyKeepsDialogCaption)
{
  // The table has no row for this button, so the tooltip keeps the dialog's own words.
  CButtonCopy button;
  Show(button, QStringLiteral("\nKopieren"));
  EXPECT_EQ(button.text(), QString());
  EXPECT_EQ(button.toolTip(), QStringLiteral("Kopieren"));
}

TEST_F(CaptionsDbTest, CaptionIsTheLanguageOfConstruction)
{
  CButtonOk built;
  // Switched between the two constructions. Both buttons are shown under language 1, yet the first
  // keeps "OK" from the Text column while the second has "Ok" from Lang1.
  g_nLanguage = 1;
  CButtonOk later;
  Show(built, QStringLiteral("OK"));
  Show(later, QStringLiteral("OK"));
  EXPECT_EQ(built.text(), QStringLiteral("OK"));
  EXPECT_EQ(later.text(), QStringLiteral("Ok"));
}

namespace {
class CTranslatedDlg : public CAppDialog {
public:
  CTranslatedDlg()
      : CAppDialog(3)
  {
    AddControl(1089, new QLabel(QStringLiteral("Sollzeit"), this));
  }
  using CAppDialog::TranslateItem;
};
} // namespace

TEST_F(CaptionsDbTest, DialogTextIsReplacedOnlyWhenTheKeyIsFound)
{
  CTranslatedDlg dlg;
  // Without a row the call returns false and leaves the text alone; not even the ":" is added.
  EXPECT_FALSE(dlg.TranslateItem(1089, QStringLiteral("ID000999"), QStringLiteral(":")));
  EXPECT_EQ(dlg.GetDlgItemText(1089), QStringLiteral("Sollzeit"));
  // The trailing blanks of "Soll   " are cut before the ":" is added.
  EXPECT_TRUE(dlg.TranslateItem(1089, QStringLiteral("ID000012"), QStringLiteral(":")));
  EXPECT_EQ(dlg.GetDlgItemText(1089), QStringLiteral("Soll:"));
}
