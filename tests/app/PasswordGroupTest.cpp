// Saving, loading and deleting password groups, through the store and the dialog.
#include "app/PasswordGroupDlg.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"

#include <QPushButton>

// Runs the save, check and delete functions for password groups against a database, then the
// dialog on top of them. Each test starts without a passgrp table, so the rows it reads back come
// from its own saves. The access table gives a point its place in the digit string, staticid its
// text in the dialog, and password holds the user that keeps a group from being deleted.
class PasswordGroupTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"access", "StaticID", "GroupDef", "Password"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO access (id, pos) VALUES ('MPA001', '1'), ('MPB150', '150'), ('MPO003', '3')");
    // IDX is no MP key and Bravo goes in before Alpha, so the dialog test can tell filtering and
    // sorting from plain table order.
    Exec("INSERT INTO staticid (ID, Text) VALUES ('MPB150', 'Bravo'), ('MPA001', 'Alpha'), ('IDX', 'kein Menüpunkt')");
    Exec("INSERT INTO groupdef (Code, Name, Members) VALUES (4, 'Lager', '')");
    Exec("INSERT INTO password (User, sgroup, Enabled) VALUES ('anna', 2, 'T')");
  }
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS passgrp");
    g_bServiceAccount = true;
  }
  void TearDown() override { g_bServiceAccount = false; }
};

TEST_F(PasswordGroupTest, SavingWritesTheDigitsAndFillsTheRestOfEachFieldWithOnes)
{
  EXPECT_EQ(NextPasswordGroupNumber(), 1);
  EXPECT_EQ(SavePasswordGroup({"2", "Büro", 1, "Lager"}, {{"MPA001", 5}, {"MPB150", 0}, {"MPZ999", 2}}), 0);
  const QString field1 = Scalar("SELECT field1 FROM passgrp WHERE sgroup=2");
  // Places count from 0 across fields of 100 digits: MPA001 at place 1 puts its 5 second in
  // field1, MPB150 at place 150 puts its 0 at offset 50 of field2. MPZ999 has no row in access and
  // leaves no digit.
  EXPECT_EQ(field1, "15" + QString(98, '1'));
  EXPECT_EQ(Scalar("SELECT field2 FROM passgrp WHERE sgroup=2"), QString(50, '1') + "0" + QString(49, '1'));
  EXPECT_EQ(Scalar("SELECT COALESCE(field3, '') FROM passgrp WHERE sgroup=2"), "");  // no listed point: not written
  EXPECT_EQ(Scalar("SELECT department FROM passgrp WHERE sgroup=2"), "4");
  EXPECT_EQ(NextPasswordGroupNumber(), 3);

  // The same number overwrites; an unknown filter group keeps Department.
  EXPECT_EQ(SavePasswordGroup({"2", "Büro neu", 1, "Unbekannt"}, {{"MPA001", 1}}), 1);
  EXPECT_EQ(Scalar("SELECT CONCAT(name, '/', department, '/', LEFT(field1, 2)) FROM passgrp"), "Büro neu/4/11");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM passgrp"), "1");
}

TEST_F(PasswordGroupTest, ChecksAndDeletion)
{
  EXPECT_EQ(CheckPasswordGroup({"3", "  ", 0, ""}), "Bezeichner eingeben!!!");
  EXPECT_EQ(CheckPasswordGroup({"x3", "Name", 0, ""}), "Fehlerhafte Sortiernummer!!!");
  EXPECT_EQ(CheckPasswordGroup({"0", "Name", 0, ""}), "Fehlerhafte Sortiernummer!!!");
  EXPECT_EQ(CheckPasswordGroup({"3", "Name", 0, ""}), "");
  SavePasswordGroup({"2", "Büro", 0, ""}, {});
  SavePasswordGroup({"3", "Lager", 0, ""}, {});
  EXPECT_EQ(DeletePasswordGroup("2"), DeleteOutcome::InUse);  // anna belongs to it
  EXPECT_EQ(DeletePasswordGroup("3"), DeleteOutcome::Deleted);
  EXPECT_EQ(DeletePasswordGroup("3"), DeleteOutcome::NotFound);
  // The text as a whole names no group. Read as a condition it could match group 2, which the
  // count below shows is still there.
  EXPECT_EQ(DeletePasswordGroup("3 OR 1=1"), DeleteOutcome::NotFound);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM passgrp"), "1");
}

TEST_F(PasswordGroupTest, DialogLoadsAGroupAndSavesTheChosenLevels)
{
  SavePasswordGroup({"2", "Büro", 0, ""}, {{"MPA001", 4}, {"MPB150", 2}});
  CPasswordGroupDlg dialog;
  dialog.show();
  auto* rights = static_cast<CGridBase*>(dialog.GetDlgItem(IDC_PWGROUP_RIGHTS));
  ASSERT_EQ(rights->rowCount(), 2);  // the MP keys only, sorted by text
  EXPECT_EQ(rights->GetCellText(0, 0), "Alpha");
  // One digit holds both choices as 3 * (circle - 1) + (access - 1): the saved 4 is circle 2 with
  // access 2, the 2 of MPB150 is circle 1 with access 3.
  EXPECT_EQ(rights->GetCellText(1, 0), "<2> eigene Person");
  EXPECT_EQ(rights->GetCellText(2, 0), "<2> Lesen");
  EXPECT_EQ(rights->GetCellText(2, 1), "<3> kein Zugriff");
  auto* ok = static_cast<QPushButton*>(dialog.GetDlgItem(IDOK));
  EXPECT_FALSE(ok->isEnabled());

  NotifyRecord record;
  record.code = 1000;  // "alle Vollzugriff"
  SendNotify(rights, NM_GRID_MENUCOMMAND, record);
  EXPECT_TRUE(ok->isEnabled());
  ok->click();
  EXPECT_TRUE(dialog.m_bSaved);
  // Full access takes the access part to 0 and leaves the circle: 4 becomes 3, and the 2 of MPB150
  // becomes 0.
  EXPECT_EQ(Scalar("SELECT LEFT(field1, 2) FROM passgrp WHERE sgroup=2"), "13");  // circle kept, full access
  EXPECT_EQ(Scalar("SELECT SUBSTRING(field2, 51, 1) FROM passgrp WHERE sgroup=2"), "0");
}
