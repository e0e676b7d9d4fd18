// The database check against the test server: an older month table gains
// its columns and search index without losing a row, wider counts are never
// cut, the run says what it did, and a second run changes nothing.

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "shell/DatabaseCheck.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"

namespace {
const char* const kTables[] = {"ct202812", "ct202612", "ct202611", "bk202612", "dayprog"};

class DatabaseCheckTest : public DbTest {
protected:
  void SetUp() override
  {
    g_bShowSqlErrors = false;
    for (const char* name : kTables) {
      Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(name)));
      CDbTable table;
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    }
  }
  static QString CreateStatement(const char* table)
  {
    Snapshot rows;
    EXPECT_TRUE(theDatabase.Query(QStringLiteral("SHOW CREATE TABLE %1").arg(QLatin1String(table)), rows));
    return rows.rows.empty() ? QString() : rows.rows[0][1].value_or(QString());
  }
  static QString IndexColumns(const char* table)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM INFORMATION_SCHEMA.STATISTICS "
                                 "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1' AND INDEX_NAME = 'searchstring'")
                      .arg(QLatin1String(table)));
  }
};

TEST_F(DatabaseCheckTest, AnOlderMonthTableIsRepairedWithoutLosingDataAndASecondRunChangesNothing)
{
  QString dropTimes;
  for (int n = 41; n <= 50; ++n)
    dropTimes += QStringLiteral("%1DROP COLUMN time%2").arg(n == 41 ? "" : ",").arg(n);
  Exec("ALTER TABLE ct202612 " + dropTimes);
  Exec("ALTER TABLE ct202612 MODIFY count1 VARCHAR(6)");
  Exec("INSERT INTO ct202612 (cardnr, datum, count1, count2, time1) VALUES ('4711', '20261201', '123456', '12', '480')");
  Exec("INSERT INTO bk202612 (persid, date) VALUES ('4711', '20261201')");
  Exec("ALTER TABLE bk202612 MODIFY persid CHAR(5)");
  const QString untouched = CreateStatement("ct202611");

  const DatabaseCheckReport first = RunDatabaseCheck("20261214");
  EXPECT_EQ(first.dayTables, (QSet<QString>{"ct202612", "ct202812"}));
  EXPECT_EQ(first.bookingTables, QSet<QString>{"bk202612"});
  EXPECT_GT(first.columnsWidened, 1);  // persid, and the day tables' narrower columns
  EXPECT_EQ(first.columnsAdded, 10);   // time41 .. time50
  EXPECT_EQ(first.masterIndexes, 1);   // dayprog; the other master tables do not exist

  EXPECT_EQ(IndexColumns("ct202612"), "cardnr,datum");
  EXPECT_EQ(IndexColumns("bk202612"), "persid,date");
  EXPECT_EQ(IndexColumns("ct202812"), "cardnr,datum");
  EXPECT_EQ(IndexColumns("dayprog"), "code");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                   "AND TABLE_NAME = 'ct202612' AND COLUMN_NAME REGEXP '^time(4[1-9]|50)$'"),
            "10");
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', cardnr, datum, count1, count2, time1) FROM ct202612"),
            "4711|20261201|123456|12|480");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202612"), "1");
  // Phase one stops at the first missing month two years ahead; the month
  // before the current one has no booking table, so nothing reaches it.
  EXPECT_EQ(CreateStatement("ct202611"), untouched);

  const QString dayResults = CreateStatement("ct202612");
  const QString bookings = CreateStatement("bk202612");
  MessageScript messages;
  messages.Expect(IDOK, "Die Überprüfung der Datenbank ist beendet.\n\nGeprüfte Tabellen der Tageswerte: 2\n"
                        "Geprüfte Buchungstabellen: 1\nVerbreiterte Spalten: 0\nErgänzte Spalten: 0\n"
                        "Neu indizierte Stammtabellen: 0");
  CheckDatabaseAndReport("20261214");
  EXPECT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(CreateStatement("ct202612"), dayResults);
  EXPECT_EQ(CreateStatement("bk202612"), bookings);
}
} // namespace
