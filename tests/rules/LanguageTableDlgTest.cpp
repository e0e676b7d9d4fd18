// The language table against the test server: headings from the row
// "LANGUAGE", single cells written at once, a new key beside the old one,
// unchanged cells and the read-only level writing nothing.

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/gui/GridBase.h"
#include "rules/LanguageTableDlg.h"
#include "support/GridInput.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QDir>

namespace {
// Fixture for the language table. The table is built anew for each test, because the edits are
// written at once and would otherwise reach the next one.
class LanguageTableDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS staticid");
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("StaticID")));
    // MPO009 goes in before LANGUAGE, so sorting by key can be seen. Its Text ends in blanks, to
    // tell a value merely shown from one written back, and Lang2 stays NULL.
    Exec("INSERT INTO staticid (ID, Text, Lang1, Lang3) VALUES ('MPO009', 'Sprachtabelle  ', 'Language table', 'x'), "
         "('LANGUAGE', 'Deutsch', 'English', 'Français')");
    GiveRight("MPO009", 0);
  }
  void TearDown() override { g_nUserGroup = 0; }

  static CGridBase* Grid(const CLanguageTableDlg& dlg) { return static_cast<CGridBase*>(dlg.GetDlgItem(IDC_LT_GRID)); }
  static void Edit(const CLanguageTableDlg& dlg, int column, int row, const QString& text)
  {
    EditGridCell(*Grid(dlg), column, row, text);
  }
  // IFNULL keeps the place of empty columns. Text is left untrimmed on purpose, so its trailing
  // blanks stay visible.
  static QString Row(const char* id)
  {
    return Scalar(QStringLiteral("SELECT CONCAT_WS('|', ID, IFNULL(Text, ''), RTRIM(IFNULL(Lang1, '')), RTRIM(IFNULL(Lang2, '')), "
                           "RTRIM(IFNULL(Lang3, ''))) FROM staticid WHERE ID='%1'")
                      .arg(QLatin1String(id)));
  }
};

TEST_F(LanguageTableDlgTest, ShowsHeadingsAndWritesEditedCellsAtOnce)
{
  CLanguageTableDlg dlg;
  dlg.show();
  QDir().mkpath("/work/shots");
  dlg.grab().save("/work/shots/language-table.png");
  EXPECT_EQ(Grid(dlg)->horizontalHeaderItem(2)->text(), "English");
  // LANGUAGE sorts first and is row 0, so MPO009 is row 1.
  EXPECT_EQ(Grid(dlg)->GetCellText(0, 1), "MPO009");  // key order
  EXPECT_EQ(Grid(dlg)->GetCellText(1, 1), "Sprachtabelle");

  // Changes another column behind the dialog's back. Writing the whole row instead of the edited
  // cell would bring the old text back.
  Exec("UPDATE staticid SET Lang1='changed elsewhere' WHERE ID='MPO009'");
  // Column 4 is Lang3. The quotes must reach the database unchanged.
  Edit(dlg, 4, 1, "O'Reilly \"texte\"");
  Edit(dlg, 1, 1, "Sprachtabelle");  // unchanged: nothing written
  // The blanks after "Sprachtabelle" survive: the cell shows the text trimmed, and the same text
  // entered again counts as unchanged.
  EXPECT_EQ(Row("MPO009"), "MPO009|Sprachtabelle  |changed elsewhere||O'Reilly \"texte\"");

  // A changed key adds a record holding nothing but that key; the old one keeps its texts.
  Edit(dlg, 0, 1, "NEWKEY");
  EXPECT_EQ(Row("NEWKEY"), "NEWKEY||||");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM staticid WHERE ID='MPO009'"), "1");
  Edit(dlg, 0, 1, "");  // no key: nothing
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM staticid"), "3");
}

TEST_F(LanguageTableDlgTest, WithoutTheLanguageRowHeadingsAreEmptyAndReadOnlyWritesNothing)
{
  Exec("DELETE FROM staticid WHERE ID='LANGUAGE'");
  GiveRight("MPO009", 1);
  CLanguageTableDlg dlg;
  dlg.show();
  // With the heading row gone MPO009 is the single row, now row 0.
  EXPECT_EQ(Grid(dlg)->rowCount(), 1);
  EXPECT_EQ(Grid(dlg)->horizontalHeaderItem(1)->text(), "");
  Edit(dlg, 2, 0, "other");
  // Lang1, edited through column 2, still has the text from SetUp.
  EXPECT_EQ(Row("MPO009"), "MPO009|Sprachtabelle  |Language table||x");
}
} // namespace
