// Approval substitutes against the test server: every change of a
// substitute or day with a complete date is stored at once, by file number,
// and bad days are refused without losing the rule.

#include "calc/SyntheticCompany.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/gui/Notify.h"
#include "personnel/gui/PersonnelWindows.h"
#include "personnel/gui/Substitution.h"
#include "shell/ShellRegistry.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "TestFrame.h"

namespace {
class SubstitutionTest : public DbTest {
protected:
  void SetUp() override
  {
    DropAllTables();
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("PersStam")));
    Exec("INSERT INTO PersStam (filenr, name, disabled) VALUES (1, 'Anna', 'F'), (2, 'Bernd', 'F'), "
         "(3, 'O''Brien', 'F'), (4, 'Meier', 'F'), (5, 'Meier', 'F'), (6, 'Ausgeschieden', 'T'), (7, 'Zander', NULL)");
    GiveRight("MPP000", 0);
  }
  static int RowOf(CSubstitution& dialog, const QString& fileNr)
  {
    for (int row = 0; row < dialog.Grid().rowCount(); ++row)
      if (dialog.Grid().GetCellText(-1, row) == fileNr)
        return row;
    return -1;
  }
  static QString Rules()
  {
    return Scalar("SELECT GROUP_CONCAT(persid, '>', substitution, '@', todate ORDER BY persid) FROM substitution");
  }
};

TEST_F(SubstitutionTest, ChoicesAndDaysAreStoredAtOnceByFileNumber)
{
  TestFrame frame;
  CSubstitution dialog;
  dialog.show();
  CGridBase& grid = dialog.Grid();
  ASSERT_EQ(grid.rowCount(), 6);  // the active persons only (no Disabled value is active), by name
  EXPECT_EQ(grid.GetCellText(0, 0), "Anna");
  EXPECT_EQ(RowOf(dialog, "6"), -1);
  const int anna = RowOf(dialog, "1");
  const int bernd = RowOf(dialog, "2");

  EditGridCell(grid, CSubstitution::kColSubstitute, anna, "Meier (5)");  // no day yet: nothing stored
  EXPECT_EQ(Rules(), "");
  EditGridCell(grid, CSubstitution::kColTo, anna, "31.12.24");
  EXPECT_EQ(Rules(), "1>5@20241231");
  EditGridCell(grid, CSubstitution::kColTo, anna, "15.01.25");  // the day alone: the substitute stays
  EXPECT_EQ(Rules(), "1>5@20250115");

  EditGridCell(grid, CSubstitution::kColTo, bernd, "01.02.25");
  EditGridCell(grid, CSubstitution::kColSubstitute, bernd, "O'Brien");
  EXPECT_EQ(Rules(), "1>5@20250115,2>3@20250201");
  SaveShot(dialog, "substitution");

  // No day that is a day: told, and the rule stays.
  MessageScript messages;
  messages.Expect(IDOK, QString::fromUtf8("kein gültiges Datum"));
  EditGridCell(grid, CSubstitution::kColTo, bernd, "31.13.25");
  EXPECT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(Rules(), "1>5@20250115,2>3@20250201");

  // "<kein>" without a day changes nothing; with one, or oneself, removes the rule.
  EditGridCell(grid, CSubstitution::kColTo, bernd, "__.__.__");
  EditGridCell(grid, CSubstitution::kColSubstitute, bernd, CSubstitution::kNone);
  EXPECT_EQ(Rules(), "1>5@20250115,2>3@20250201");
  EditGridCell(grid, CSubstitution::kColTo, bernd, "01.02.25");
  EditGridCell(grid, CSubstitution::kColSubstitute, anna, "Anna");
  EXPECT_EQ(Rules(), "");
}

// A rule naming a person who has left shows by name and keeps him when only
// the day changes; an existing table of other column types is used as is.
TEST_F(SubstitutionTest, StoredRulesShowAndKeepTheirSubstitute)
{
  Exec("CREATE TABLE substitution (id INT AUTO_INCREMENT PRIMARY KEY, persid VARCHAR(10), "
       "substitution VARCHAR(10), todate VARCHAR(8))");
  Exec("INSERT INTO substitution (persid, substitution, todate) VALUES ('2', '6', '20240630'), ('6', '1', '20240101')");
  TestFrame frame;
  CSubstitution dialog;
  dialog.show();
  const int bernd = RowOf(dialog, "2");
  EXPECT_EQ(dialog.Grid().GetCellText(CSubstitution::kColSubstitute, bernd), "Ausgeschieden");
  EXPECT_EQ(dialog.Grid().GetCellText(CSubstitution::kColTo, bernd), "30.06.24");
  EditGridCell(dialog.Grid(), CSubstitution::kColTo, bernd, "31.07.24");
  EXPECT_EQ(Scalar("SELECT CONCAT(substitution, '@', todate) FROM substitution WHERE persid='2'"), "6@20240731");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM substitution"), "2");
}

TEST_F(SubstitutionTest, RightsAtPersonnelDecideOpeningAndChanging)
{
  TestFrame frame;
  GiveRight("MPP000", 1);
  {
    CSubstitution dialog;
    dialog.show();
    EditGridCell(dialog.Grid(), CSubstitution::kColTo, 0, "31.12.24");
    EditGridCell(dialog.Grid(), CSubstitution::kColSubstitute, 0, "Bernd");
    EXPECT_EQ(Rules(), "");
  }
  RegisterPersonnelWindows();
  GiveRight("MPP000", 2);
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CSubstitution"), nullptr), IDCANCEL);
  GiveRight("MPP000", 0);
  ModalScript dialogs;
  dialogs.Expect<CSubstitution>([](CSubstitution& shown) {
    EXPECT_EQ(shown.windowTitle(), "Antragsvertretung");
    EXPECT_EQ(shown.Grid().rowCount(), 6);
    shown.EndDialog(IDCANCEL);
  });
  ShellRegistry().RunModal(QStringLiteral("CSubstitution"), nullptr);
  ShellRegistry().Clear();
}
} // namespace
