// The page "Kostenträger" of the personnel sheet against the test server:
// the sheet's save replaces the person's cost units as a whole, by code;
// a day that is no day is refused with the stored rows kept; deleting asks
// first and reaches the table at once.

#include "calc/SyntheticCompany.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "personnel/gui/EmplProjectAssign.h"
#include "personnel/gui/PersSheet.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QTemporaryDir>

namespace {
class EmplProjectAssignTest : public DbTest {
protected:
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    DropAllTables();
    CDbTable table;
    for (const char* name : {"PersStam", "Departm", "Deps", "Cost", "FltGrp", "CompGrp", "TermGroup", "MsgParam",
                             "GeneralOptions", "StaticID", "Projects"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO Projects (code, name) VALUES (1, 'Bau'), (7, 'Gleich'), (8, 'Gleich'), (9, 'Alt')");
    Exec("INSERT INTO PersStam SET filenr=42, name='Kosten', startcyc='20240101'");
    GiveRight("MPP001", 0);
    g_bServiceAccount = false;
  }
  void TearDown() override { unsetenv("QUORVALIS_CONFIG_DIR"); }

  static QString Rows()
  {
    return Scalar("SELECT GROUP_CONCAT(project, ':', sfrom, '-', sto ORDER BY rec_num) FROM ProjectsLimit "
                  "WHERE persid='42'");
  }
  static void Click(CAppDialog& dialog, int id) { static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); }

  QTemporaryDir m_config;
};

// The sheet on person 42 with its page "Kostenträger" shown.
struct OpenSheet {
  OpenSheet()
  {
    sheet.show();
    sheet.ShowPage(5);
  }
  CEmplProjectAssign& Page() { return static_cast<CEmplProjectAssign&>(*sheet.Page(5)); }

  TestFrame frame{std::vector<PersonEntry>{{"42", "Kosten"}}};
  CPersSheet sheet;
};

TEST_F(EmplProjectAssignTest, TheSheetsSaveReplacesTheRowsByCode)
{
  OpenSheet opened;
  CPersSheet& sheet = opened.sheet;
  CEmplProjectAssign& page = opened.Page();
  CGridBase& grid = page.Grid();
  EXPECT_EQ(grid.rowCount(), 0);
  Click(sheet, IDC_PERS_ADD);
  Click(sheet, IDC_PERS_ADD);
  ASSERT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(grid.GetCellText(-1, 0), "-1");
  EditGridCell(grid, CEmplProjectAssign::kColUnit, 0, "Gleich (8)");
  EditGridCell(grid, CEmplProjectAssign::kColFrom, 0, "01.01.05");
  EditGridCell(grid, CEmplProjectAssign::kColTo, 0, "31.12.95");
  EditGridCell(grid, CEmplProjectAssign::kColUnit, 1, "Bau");
  EXPECT_TRUE(sheet.GetDlgItem(IDOK)->isEnabled());
  SaveShot(sheet, "pers_sheet_cost_units");
  Click(sheet, IDOK);
  EXPECT_EQ(Rows(), "8:20050101-19951231,1:-");
  const QString firstRecNo = grid.GetCellText(-1, 0);
  EXPECT_GT(firstRecNo.toInt(), 0);

  // Saved again, the same rows are stored anew.
  EditGridCell(grid, CEmplProjectAssign::kColUnit, 1, "Bau");
  Click(sheet, IDOK);
  EXPECT_EQ(Rows(), "8:20050101-19951231,1:-");
  EXPECT_NE(grid.GetCellText(-1, 0), firstRecNo);

  // No day that is a day: told, the stored rows kept, the text still there.
  MessageScript messages;
  messages.Expect(IDOK, QString::fromUtf8("kein gültiges Datum"));
  EditGridCell(grid, CEmplProjectAssign::kColTo, 1, "30.02.25");
  Click(sheet, IDOK);
  EXPECT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(Rows(), "8:20050101-19951231,1:-");
  EXPECT_EQ(grid.GetCellText(CEmplProjectAssign::kColTo, 1), "30.02.25");
}

TEST_F(EmplProjectAssignTest, DeletingAsksAndAGoneCostUnitLeavesAnEmptyRow)
{
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("ProjectsLimit")));
  Exec("INSERT INTO ProjectsLimit (persid, project, sfrom, sto) VALUES ('42', '1', '20240101', ''), "
       "('42', '5', '', ''), ('42', '9', '', '20241231'), ('43', '1', '', '')");
  OpenSheet opened;
  CPersSheet& sheet = opened.sheet;
  CEmplProjectAssign& page = opened.Page();
  CGridBase& grid = page.Grid();
  ASSERT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.GetCellText(CEmplProjectAssign::kColFrom, 0), "01.01.24");
  EXPECT_EQ(grid.GetCellText(CEmplProjectAssign::kColUnit, 1), "");  // cost unit 5 is gone
  EXPECT_EQ(grid.GetCellText(-1, 1), "-1");

  MessageScript messages;
  messages.Expect(IDNO, QString::fromUtf8("wirklich gelöscht"));
  messages.Expect(IDYES, QString::fromUtf8("wirklich gelöscht"));
  grid.setCurrentCell(2, 0);
  Click(sheet, IDC_PERS_DELETE);
  EXPECT_EQ(grid.rowCount(), 3);
  Click(sheet, IDC_PERS_DELETE);
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(Rows(), "1:20240101-,5:-");  // at once, without a save

  // The next save drops the row of the gone cost unit; other persons keep theirs.
  EditGridCell(grid, CEmplProjectAssign::kColTo, 0, "30.06.24");
  Click(sheet, IDOK);
  EXPECT_EQ(Rows(), "1:20240101-20240630");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ProjectsLimit WHERE persid='43'"), "1");
}

TEST_F(EmplProjectAssignTest, ReadOnlyUsersChangeNothing)
{
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("ProjectsLimit")));
  Exec("INSERT INTO ProjectsLimit (persid, project, sfrom, sto) VALUES ('42', '1', '', '')");
  GiveRight("MPP001", 1);
  OpenSheet opened;
  CEmplProjectAssign& page = opened.Page();
  page.AddRow();
  page.DeleteRow();
  EditGridCell(page.Grid(), CEmplProjectAssign::kColUnit, 0, "Gleich (7)");
  EXPECT_FALSE(page.IsChanged());
  EXPECT_EQ(page.Grid().rowCount(), 1);
  EXPECT_EQ(Rows(), "1:-");
}
} // namespace
