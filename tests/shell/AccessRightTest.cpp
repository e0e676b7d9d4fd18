// The rights digit of a group for a menu point, read by its position.
#include "shell/AccessRight.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"

// Seeds menu positions and one group row once for the suite, then checks the digit lookup both
// with a table and group passed in and through the globals of the current user. The hundreds of a
// position pick the field and the rest the digit in it, so 199 reads the last digit of Field2.
// Rows and globals outlive a test, so whatever one changes has to be put back.
class AccessRightTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("access")));
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("Passgrp")));
    const std::pair<const char*, int> positions[] = {
      {"MPA000", 0}, {"MPA001", 1}, {"MPA040", 40}, {"MPB100", 100}, {"MPB199", 199}, {"MPE499", 499}, {"MPX600", 600},
    };
    for (const auto& [key, position] : positions)
      Exec(QStringLiteral("INSERT INTO access (id, pos) VALUES ('%1', '%2')").arg(key).arg(position));
    // Group 3: Field1 of 40 digits "0120120...", Field2 "5" then "4" ... ending in "8".
    const QString field1 = QString("012").repeated(13) + "0";
    // One hundred digits, so positions 100 and 199 hit the two ends, which differ from the 4s
    // between and expose an offset by one.
    const QString field2 = "5" + QString("4").repeated(98) + "8";
    Exec(QStringLiteral("INSERT INTO passgrp (sgroup, Name, slimit, Field1, Field2, Field5) VALUES (3, 'G', 0, '%1', '%2', '%3')")
             .arg(field1, field2, QString(99, '1') + "2"));
  }
  void TearDown() override
  {
    g_nUserGroup = 0;
    g_bServiceAccount = false;
  }
};

TEST_F(AccessRightTest, DigitsByPosition)
{
  // MPZ999 with group 7 lacks both rows and gives 0, not 2: the missing access row decides before
  // the missing group.
  const struct {
    const char* key;
    int group;
    int digit;
  } cases[] = {
    {"MPA000", 3, 0},        {"MPA001", 3, 1},        {"MPA001xyz", 3, 1},  // six characters count
    {"MPA040", 3, 0},                                                        // past the end of Field1
    {"MPB100", 3, 5},        {"MPB199", 3, 8},        {"MPE499", 3, 2},
    {"MPX600", 3, 0},        {"MPZ999", 3, 0},                               // out of range, no access row
    {"MPA001", 7, 2},        {"MPZ999", 7, 0},                               // group without a row
  };
  CDbTable passgrp;
  ASSERT_TRUE(passgrp.Open(QStringLiteral("Passgrp")));
  for (const auto& c : cases)
    EXPECT_EQ(ReadAccessDigit(c.key, passgrp, c.group), c.digit) << c.key << " group " << c.group;
}

TEST_F(AccessRightTest, TheCurrentUsersGroupAndTheServiceAccount)
{
  g_nUserGroup = 3;
  EXPECT_EQ(GetAccessRight("MPB100"), 5);
  EXPECT_EQ(AccessLevelOf(GetAccessRight("MPB100")), ACCESS_NONE);
  g_nUserGroup = 7;
  EXPECT_EQ(GetAccessRight("MPA000"), 2);
  // Group 7 still has no row, so the change from 2 to 0 comes from the flag alone.
  g_bServiceAccount = true;
  EXPECT_EQ(GetAccessRight("MPA000"), 0);
}

TEST_F(AccessRightTest, WithoutAPassgrpTableNobodyHasAccess)
{
  Exec(QStringLiteral("RENAME TABLE passgrp TO passgrp_saved"));
  g_nUserGroup = 3;
  // With the table, group 3 would read 0 here. A failed EXPECT does not leave the test, so the
  // table is still renamed back.
  EXPECT_EQ(GetAccessRight("MPA000"), 2);
  Exec(QStringLiteral("RENAME TABLE passgrp_saved TO passgrp"));
}
