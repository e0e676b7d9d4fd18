// The deputy rules as a user keeps them, against the test server: choosing,
// changing and removing deputies of the selector's persons, rows that were
// not touched, namesakes, a deputy gone before storing, and rights.

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "personnel/gui/PersonnelWindows.h"
#include "personnel/gui/StandInDlg.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "TestFrame.h"

#include <QAbstractButton>

namespace {
class StandInTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("PersStam")));
  }
  void SetUp() override
  {
    Exec("DELETE FROM PersStam");
    Exec("DROP TABLE IF EXISTS StandIn");
    for (const auto& [fileNr, name] : kPersons)
      Exec(QStringLiteral("INSERT INTO PersStam (filenr, name) VALUES (%1, '%2')").arg(fileNr).arg(name));
    GiveRight("MPP000", 0);
  }

  static inline const std::vector<std::pair<int, QString>> kPersons{
    {1, "Anna"}, {2, "Bernd"}, {3, "Carla"}, {4, "Meier"}, {5, "Meier"}};
  static std::vector<PersonEntry> Entries()
  {
    std::vector<PersonEntry> entries;
    for (const auto& [fileNr, name] : kPersons)
      entries.push_back({QString::number(fileNr), name});
    return entries;
  }
  static CGridBase& Grid(CAppDialog& dialog, int id) { return *static_cast<CGridBase*>(dialog.GetDlgItem(id)); }
  static void Click(CAppDialog& dialog, int id) { static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); }
  // Gives the person of the rule row the deputy of the choice row.
  static void Choose(CStandInDlg& dialog, int row, int deputyRow)
  {
    Grid(dialog, IDC_SI_RULES).setCurrentCell(row, 0);
    Grid(dialog, IDC_SI_CHOICE).setCurrentCell(deputyRow, 0);
    Click(dialog, IDC_SI_SELECT);
  }
  static QString Rules() { return Scalar("SELECT GROUP_CONCAT(persid, '>', person ORDER BY persid) FROM StandIn"); }
};
} // namespace

TEST_F(StandInTest, DeputiesAreChosenChangedAndRemovedOnlyWhereTouched)
{
  TestFrame frame(Entries());
  {
    CStandInDlg dialog;
    dialog.show();
    EXPECT_FALSE(static_cast<QAbstractButton*>(dialog.GetDlgItem(IDOK))->isEnabled());
    Choose(dialog, 0, 1);  // Anna: Bernd
    EXPECT_EQ(Grid(dialog, IDC_SI_RULES).currentRow(), 1);  // on to the next row
    Choose(dialog, 2, 2);  // Carla deputises for herself
    Choose(dialog, 3, 4);  // the first Meier: the second one
    EXPECT_TRUE(dialog.IsRowChanged(0));
    EXPECT_FALSE(dialog.IsRowChanged(1));
    Click(dialog, IDOK);
    EXPECT_FALSE(dialog.IsRowChanged(0));
    SaveShot(dialog, "stand_in");
  }
  EXPECT_EQ(Rules(), "1>2,3>3,4>5");
  const QString annasRow = Scalar("SELECT rec_num FROM StandIn WHERE persid='1'");

  // A row written by someone else meanwhile is left alone when untouched.
  Exec("UPDATE StandIn SET person='1' WHERE persid='3'");
  CStandInDlg dialog;
  dialog.show();
  EXPECT_EQ(Grid(dialog, IDC_SI_RULES).GetCellText(1, 0), "Bernd");
  EXPECT_EQ(Grid(dialog, IDC_SI_RULES).GetCellText(1, 3), "Meier");
  Choose(dialog, 0, 2);  // Anna: Carla instead of Bernd
  Grid(dialog, IDC_SI_RULES).setCurrentCell(3, 0);
  Click(dialog, IDC_SI_REMOVE);
  Click(dialog, IDOK);
  EXPECT_EQ(Rules(), "1>3,3>1");
  EXPECT_EQ(Scalar("SELECT rec_num FROM StandIn WHERE persid='1'"), annasRow);  // updated, not added
}

TEST_F(StandInTest, ADeputyGoneBeforeStoringIsRefusedAndItsRowStaysMarked)
{
  TestFrame frame(Entries());
  CStandInDlg dialog;
  dialog.show();
  Choose(dialog, 0, 1);  // Anna: Bernd
  Choose(dialog, 2, 0);  // Carla: Anna
  CDatabase other;  // another workstation removes Bernd meanwhile
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  ASSERT_TRUE(other.Execute("DELETE FROM PersStam WHERE filenr=2"));
  {
    MessageScript messages;
    messages.Expect(IDOK, "Anna");
    Click(dialog, IDOK);
  }
  EXPECT_EQ(Rules(), "3>1");
  EXPECT_TRUE(dialog.IsRowChanged(0));
  EXPECT_FALSE(dialog.IsRowChanged(2));
  EXPECT_TRUE(static_cast<QAbstractButton*>(dialog.GetDlgItem(IDOK))->isEnabled());
  // Mended by another deputy, it is stored.
  Choose(dialog, 0, 2);
  Click(dialog, IDOK);
  EXPECT_EQ(Rules(), "1>3,3>1");
}

TEST_F(StandInTest, ReadOnlyUsersOnlyLookAndTheCommandOpensIt)
{
  TestFrame frame(Entries());
  GiveRight("MPP000", 1);
  {
    CStandInDlg dialog;
    dialog.show();
    for (int id : {int(IDC_SI_SELECT), int(IDC_SI_REMOVE), int(IDOK)})
      EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id;
  }
  GiveRight("MPP000", 0);
  RegisterPersonnelWindows();
  ModalScript dialogs;
  dialogs.Expect<CStandInDlg>([](CStandInDlg& shown) {
    EXPECT_EQ(shown.windowTitle(), "Vertreterregelung");
    EXPECT_EQ(Grid(shown, IDC_SI_CHOICE).rowCount(), 5);
    Click(shown, IDCANCEL);
  });
  ShellRegistry().RunModal(QStringLiteral("CStandInDlg"), nullptr);
  ShellRegistry().Clear();
}
