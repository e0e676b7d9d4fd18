#include "common/data/AccessRights.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "platform/Journal.h"
#include "support/TestDatabase.h"

#include <QFile>

class AccessRightsTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("access")));
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("Passgrp")));
    Exec("INSERT INTO access (id, pos) VALUES ('MPK000', '0'), ('MPK004', '3'), ('MPG001', '105'), "
         "('MPO006', '499'), ('MPX001', '77')");
    // Group 1: MPK000 full, MPK004 digit 4 (read only, own person), MPG001 digit 5, MPO006 digit 2.
    const QString field1 = QStringLiteral("0004") + QString(40, QLatin1Char('1'));
    const QString field2 = QStringLiteral("11111") + QStringLiteral("5");
    const QString field5 = QString(99, QLatin1Char('1')) + QStringLiteral("2");
    Exec(QStringLiteral("INSERT INTO passgrp (sgroup, Name, Field1, Field2, Field5) VALUES (1, 'Clerks', '%1', '%2', '%3')")
             .arg(field1, field2, field5));
  }

  void TearDown() override
  {
    g_nUserGroup = 0;
    g_bServiceAccount = false;
  }
};

TEST_F(AccessRightsTest, DigitByPositionAndLevelByModulo)
{
  g_nUserGroup = 1;
  const struct {
    const char* key;
    int digit;
    int level;
  } cases[] = {
    {"MPK000", 0, kFullAccess},  // position 0 of Field1
    {"MPK004xyz", 4, kReadOnly}, // only six characters count
    {"MPG001", 5, kNoAccess},    // position 5 of Field2
    {"MPO006", 2, kNoAccess},    // last position of Field5
    {"MPX001", 0, kFullAccess},  // beyond the end of Field1's text
    {"IDXXXX", 0, kFullAccess},  // no access row
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetAccessRight(c.key), c.digit) << c.key;
    EXPECT_EQ(GetAccessLevel(c.key), c.level) << c.key;
  }
}

TEST_F(AccessRightsTest, GroupWithoutRowHasNoAccessAndIsJournalled)
{
  g_nUserGroup = 7;
  QFile::remove(JournalPath());
  EXPECT_EQ(GetAccessLevel("MPK000"), kNoAccess);
  QFile journal(JournalPath());
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(journal.readAll().contains("Rights group 7 has no Passgrp row"));
  // A menu point without an access row still reads 0.
  EXPECT_EQ(GetAccessRight("IDXXXX"), 0);
}

TEST_F(AccessRightsTest, ServiceAccountIsRefusedNothing)
{
  g_nUserGroup = 7;
  g_bServiceAccount = true;
  EXPECT_EQ(GetAccessRight("MPO006"), 0);
}
