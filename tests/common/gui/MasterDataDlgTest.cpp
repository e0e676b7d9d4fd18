// The master-data base through a small editor over the cost centres:
// list order, next number, append, update, refusals, delete and rights.

#include "ExampleMasterDlg.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/StoredColor.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "support/ViewerScript.h"

#include <QPushButton>

namespace {
// Gives each test an existing but empty cost table and the right digit 0, which allows editing. A
// test adds its rows before it shows the dialog, because the list is filled from the table.
class MasterDataDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    CDbTable table;
    // The table must exist before it can be emptied. A failure here ends the setup, and the test
    // body does not run.
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("Cost")));
    Exec("DELETE FROM cost");
    GiveRight(QStringLiteral("MPX100"), 0);
  }
  // The user group is a global and outlives the fixture, so it is put back to 0 for the next test.
  void TearDown() override { g_nUserGroup = 0; }

  // The default colour -1 is what the colour button holds for "automatic". The short name is K in
  // every row, which the test of the column widths compares against.
  static void AddCost(int code, const QString& name, int color = -1)
  {
    Exec(QStringLiteral("INSERT INTO cost (code, name, shortname, color) VALUES (%1, %2, 'K', %3)")
             .arg(code)
             .arg(SqlLiteral(name))
             .arg(color));
  }

  static QStringList ListCodes(CMasterDataDlg& dlg)
  {
    QStringList codes;
    // GetCellText takes the column first and then the row, the reverse of item() on the same list.
    for (int row = 0; row < dlg.List().rowCount(); ++row)
      codes << dlg.List().GetCellText(0, row);
    return codes;
  }

  // The cast is unchecked, so the id must belong to a button; the same holds for Edit below and
  // line edits.
  static QAbstractButton* Button(CMasterDataDlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  static QLineEdit* Edit(CMasterDataDlg& dlg, int id) { return static_cast<QLineEdit*>(dlg.GetDlgItem(id)); }
};
} // namespace

TEST_F(MasterDataDlgTest, ListsInNumberOrderAndLoadsTheFirstRow)
{
  AddCost(30, QStringLiteral("halle"));
  AddCost(4, QStringLiteral("Lager"), 255);
  AddCost(12, QStringLiteral("Büro"));
  CExampleMasterDlg dlg;
  dlg.show();
  // Ordered as numbers: as text, 4 would come last.
  EXPECT_EQ(ListCodes(dlg), QStringList({"4", "12", "30"}));
  EXPECT_EQ(dlg.List().GetCellText(2, 0), QStringLiteral("Lager"));
  // Red is the lowest byte of the stored colour, so 255 is pure red.
  EXPECT_EQ(dlg.List().item(0, 1)->background().color(), QColor(255, 0, 0));
  EXPECT_EQ(Edit(dlg, IDC_EXMASTER_NAME)->text(), QStringLiteral("Lager"));
  EXPECT_EQ(static_cast<CColorButton*>(dlg.GetDlgItem(IDC_EXMASTER_COLOR))->GetColor(), 255);
  // Loading a record fills the fields but does not count as a change, so there is nothing to save
  // yet.
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Kostenstellen"));

  // The number heading refills, the name heading sorts by name; each loads row 0.
  NotifyRecord heading;
  // Headings count from 1: 3 is the name in column 2, and the 1 used further down is the number in
  // column 0.
  heading.value[0] = 3;
  SendNotify(&dlg.List(), NM_GRID_HEADINGCLICKED, heading);
  EXPECT_EQ(ListCodes(dlg), QStringList({"12", "30", "4"}));  // upper and lower case alike
  EXPECT_EQ(Edit(dlg, IDC_EXMASTER_NAME)->text(), QStringLiteral("Büro"));
  EXPECT_EQ(dlg.List().item(2, 1)->background().color(), QColor(255, 0, 0));  // the colour moves along
  heading.value[0] = 1;
  SendNotify(&dlg.List(), NM_GRID_HEADINGCLICKED, heading);
  EXPECT_EQ(ListCodes(dlg), QStringList({"4", "12", "30"}));
  EXPECT_EQ(Edit(dlg, IDC_EXMASTER_NAME)->text(), QStringLiteral("Lager"));
}

TEST_F(MasterDataDlgTest, AValueItsColumnCannotHoldIsRefusedWithItsFieldNotCut)
{
  AddCost(1, QStringLiteral("Halle"));
  // The widths are the table's own: a wider column takes more.
  Exec("ALTER TABLE cost MODIFY shortname varchar(12)");
  CExampleMasterDlg dlg;
  dlg.show();
  const struct {
    QString name;
    QString shortName;
    const char* field;  // named in the refusal; null: stored
  } cases[] = {
    {QString(33, u'ü'), "K", "\"Name\""},
    {"Halle", QString(13, 'k'), "\"Kurzname\""},
    {QString(32, u'ü'), QString(12, 'k'), nullptr},
  };
  // The refused cases must come first, since the last one changes the row they are compared with.
  // It also shows that the width counts characters and not bytes: 32 umlauts fit, although they
  // take 64 bytes in UTF-8.
  for (const auto& c : cases) {
    Edit(dlg, IDC_EXMASTER_NAME)->setText(c.name);
    Edit(dlg, IDC_EXMASTER_SHORT)->setText(c.shortName);
    {
      MessageScript script;
      if (c.field)
        script.Expect(IDOK, QString::fromUtf8(c.field));
      Button(dlg, IDOK)->click();
    }
    // Both columns in one string, so a save that wrote only the field that fits would show up as
    // well.
    const QString stored = Scalar("SELECT CONCAT(name, '|', shortname) FROM cost WHERE code=1");
    const QString typed = c.name + "|" + c.shortName;
    EXPECT_EQ(stored == typed, c.field == nullptr) << stored.toStdString();
    EXPECT_EQ(stored == QStringLiteral("Halle|K"), c.field != nullptr) << stored.toStdString();
  }
  // The setup deletes rows but leaves the column definitions alone, so the width has to be set
  // back here for later tests.
  Exec("ALTER TABLE cost MODIFY shortname varchar(10)");
}

TEST_F(MasterDataDlgTest, AddProposesTheNextNumberButNoneOnAnEmptyTable)
{
  {
    // The block closes this dialog before the row is added; the second dialog then opens on a
    // table with one record.
    CExampleMasterDlg dlg;
    dlg.show();
    Button(dlg, IDC_MASTER_ADD)->click();
    // The number field may be showing its placeholders, so they are stripped before the test for
    // empty.
    EXPECT_EQ(CMaskEdit::StripPlaceholders(Edit(dlg, IDC_EXMASTER_CODE)->text()).trimmed(), QString());
    // 0 stands for "no proposal" and is itself refused as a number when saving.
    EXPECT_EQ(dlg.Store().NextFreeCode(), 0);
  }
  AddCost(7, QStringLiteral("Halle"));
  CExampleMasterDlg dlg;
  dlg.show();
  Button(dlg, IDC_MASTER_ADD)->click();
  EXPECT_EQ(Edit(dlg, IDC_EXMASTER_CODE)->text().trimmed(), QStringLiteral("8"));
  // Add empties the form, which had loaded the name of the first row.
  EXPECT_EQ(Edit(dlg, IDC_EXMASTER_NAME)->text(), QString());
  EXPECT_TRUE(dlg.IsNewRecord());
}

TEST_F(MasterDataDlgTest, AppendsThenUpdatesAndTheListRowFollows)
{
  AddCost(1, QStringLiteral("Halle"));
  CExampleMasterDlg dlg;
  dlg.show();
  // The number is not typed in this test: Add proposes 2, one above the existing 1.
  Button(dlg, IDC_MASTER_ADD)->click();
  Edit(dlg, IDC_EXMASTER_NAME)->setText(QStringLiteral("Werkstatt"));
  Edit(dlg, IDC_EXMASTER_SHORT)->setText(QStringLiteral("WS"));
  Button(dlg, IDC_EXMASTER_PRODUCTIVE)->click();
  ASSERT_TRUE(Button(dlg, IDOK)->isEnabled());
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Scalar("SELECT CONCAT(code, '|', name, '|', shortname, '|', produktiv) FROM cost WHERE code=2"),
            QStringLiteral("2|Werkstatt|WS|T"));
  EXPECT_EQ(ListCodes(dlg), QStringList({"1", "2"}));
  // The saved record becomes the current row, so the update further down shows in this same row.
  EXPECT_EQ(dlg.List().currentRow(), 1);
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  // After the append the form holds an existing record. Otherwise the next save under number 2
  // would be refused as a duplicate.
  EXPECT_FALSE(dlg.IsNewRecord());

  // The same number again updates the one row.
  Edit(dlg, IDC_EXMASTER_NAME)->setText(QStringLiteral("Werkstatt Süd"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM cost"), QStringLiteral("2"));
  EXPECT_EQ(Scalar("SELECT name FROM cost WHERE code=2"), QStringLiteral("Werkstatt Süd"));
  EXPECT_EQ(dlg.List().GetCellText(2, 1), QStringLiteral("Werkstatt Süd"));
  EXPECT_EQ(dlg.List().rowCount(), 2);
}

TEST_F(MasterDataDlgTest, RefusalsKeepTheFormAndWriteNothing)
{
  AddCost(5, QStringLiteral("Halle"));
  CExampleMasterDlg dlg;
  dlg.show();
  MessageScript script;
  const struct {
    const char* code;
    const char* name;
    const char* message;
  } cases[] = {
    {"", "Neu", "Die Nummer ist ungültig."},
    {"0", "Neu", "Die Nummer ist ungültig."},
    {"5", "Neu", "Die Nummer gibt es bereits."},  // a new record under an existing number
    {"6", "  ", "Bitte einen Namen eingeben."},
  };
  for (const auto& c : cases) {
    // Starts a new record for each case. Without it, number 5 would be an ordinary update of the
    // loaded row, not a duplicate.
    Button(dlg, IDC_MASTER_ADD)->click();
    Edit(dlg, IDC_EXMASTER_CODE)->setText(QString::fromLatin1(c.code));
    Edit(dlg, IDC_EXMASTER_NAME)->setText(QString::fromLatin1(c.name));
    // The answer must be queued before SaveRecord, which shows the message before it returns.
    script.Expect(IDOK, QString::fromUtf8(c.message));
    EXPECT_EQ(dlg.SaveRecord(), -1) << c.code;
    // The entry stays in the form so that the user can correct it.
    EXPECT_EQ(Edit(dlg, IDC_EXMASTER_NAME)->text(), QString::fromLatin1(c.name));
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM cost"), QStringLiteral("1"));
  // The duplicate number has not overwritten the name of the existing row.
  EXPECT_EQ(Scalar("SELECT name FROM cost"), QStringLiteral("Halle"));
}

TEST_F(MasterDataDlgTest, DeleteAsksAndRefusesANumberInUse)
{
  AddCost(3, QStringLiteral("Halle"));
  AddCost(kExampleCodeInUse, QStringLiteral("Verwendet"));
  CExampleMasterDlg dlg;
  dlg.show();
  MessageScript script;
  // The dialog has loaded its first row, number 3, and that is the one Delete works on. Answering
  // no leaves both rows.
  script.Expect(IDNO, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
  Button(dlg, IDC_MASTER_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM cost"), QStringLiteral("2"));
  EXPECT_EQ(script.Shown().back().title, QStringLiteral("Löschen"));
  EXPECT_EQ(script.Shown().back().Buttons(), unsigned(MB_YESNO));

  script.Expect(IDYES, QStringLiteral("gelöscht"));
  Button(dlg, IDC_MASTER_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM cost"), QStringLiteral("1"));
  // The list drops the row, and the form moves on to the one that is left.
  EXPECT_EQ(ListCodes(dlg), QStringList({"99"}));
  EXPECT_EQ(Edit(dlg, IDC_EXMASTER_NAME)->text(), QStringLiteral("Verwendet"));

  script.Expect(IDYES, QStringLiteral("gelöscht"));
  // The check for use comes after the question, so two messages are queued in this order: yes to
  // the question, then OK to the refusal.
  script.Expect(IDOK, QStringLiteral("noch verwendet"));
  Button(dlg, IDC_MASTER_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM cost"), QStringLiteral("1"));
}

TEST_F(MasterDataDlgTest, ReadOnlyDigitsOnlyShowAndFullDigitsEdit)
{
  AddCost(3, QStringLiteral("Halle"));
  // The digit's remainder by 3 decides: 0 and 3 give full access, 1 and 4 read only, 2 and 5 none,
  // as the next test shows.
  for (const int digit : {1, 4, 0, 3}) {
    GiveRight(QStringLiteral("MPX100"), digit);
    CExampleMasterDlg dlg;
    dlg.show();
    const bool full = digit % 3 == 0;
    EXPECT_EQ(Button(dlg, IDC_MASTER_ADD)->isEnabled(), full) << digit;
    EXPECT_EQ(Button(dlg, IDC_MASTER_DELETE)->isEnabled(), full) << digit;
    Edit(dlg, IDC_EXMASTER_NAME)->setText(QStringLiteral("Geändert"));
    // The changed name enables saving only with full access; at read only the button stays off
    // although the text differs.
    EXPECT_EQ(Button(dlg, IDOK)->isEnabled(), full) << digit;
    // Neither a save by another path nor a delete writes at read only.
    if (!full) {
      // Called directly, past the disabled button, so the refusal has to come from SaveRecord
      // itself.
      EXPECT_EQ(dlg.SaveRecord(), -1);
      Button(dlg, IDC_MASTER_DELETE)->click();
      EXPECT_EQ(Scalar("SELECT name FROM cost"), QStringLiteral("Halle"));
    }
  }
}

TEST_F(MasterDataDlgTest, NoAccessDoesNotOpen)
{
  for (const int digit : {2, 5}) {
    GiveRight(QStringLiteral("MPX100"), digit);
    CExampleMasterDlg dlg;
    // Without access DoModal returns at once instead of waiting for the user, and the window is
    // never shown.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(dlg.isVisible());
  }
}

TEST_F(MasterDataDlgTest, ColourChosenInTheDialogIsStoredAndListed)
{
  AddCost(3, QStringLiteral("Halle"));
  CExampleMasterDlg dlg;
  dlg.show();
  auto* color = static_cast<CColorButton*>(dlg.GetDlgItem(IDC_EXMASTER_COLOR));
  ViewerScript viewers;
  viewers.ExpectColor(QColor(0, 128, 255));
  color->click();  // the click counts as a change
  color->ChooseOther();
  ASSERT_TRUE(Button(dlg, IDOK)->isEnabled());
  Button(dlg, IDOK)->click();
  // Blue is the highest of the three bytes: 0 + 128 * 256 + 255 * 65536 = 16744448.
  EXPECT_EQ(Scalar("SELECT color FROM cost"), QString::number(128 * 256 + 255 * 65536));
  EXPECT_EQ(dlg.List().item(0, 1)->background().color(), QColor(0, 128, 255));

  // An invalid QColor stands for a cancelled colour dialog.
  viewers.ExpectColor(QColor());  // cancelled: the colour stays
  color->ChooseOther();
  EXPECT_EQ(color->GetColor(), StoredFromColor(QColor(0, 128, 255)));
  color->ChooseAutomatic();
  EXPECT_EQ(color->GetColor(), -1);
}
