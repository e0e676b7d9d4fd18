/*
 * Checks reading and writing of single settings kept as key and text rows in generaloptions. Reads
 * fall back to a default per key when there is no row and convert text to numbers leniently;
 * writes create the table when needed and then keep one row per key, whatever the case of the key.
 * One test holds a row lock on a second connection to check that two simultaneous writers do not
 * store a key twice.
 */
#include "common/data/GeneralOptions.h"
#include "common/data/TableColumns.h"
#include "common/data/DbTable.h"
#include "support/TestDatabase.h"
#include "SchemaQueries.h"

#include <thread>

class GeneralOptionsTest : public DbTest {
protected:
  // Inserts the row directly, so a test can store text that the write functions would not produce.
  // It does not replace an existing row for the key.
  static void Store(const QString& key, const QString& value)
  {
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("GeneralOptions")));
    Exec(QStringLiteral("INSERT INTO generaloptions (id, buffer) VALUES (%1, %2)").arg(SqlLiteral(key), SqlLiteral(value)));
  }
};

TEST_F(GeneralOptionsTest, WithoutTheTableEveryKeyReadsAsItsDefaultAndNothingIsCreated)
{
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
    {"DBVersion", "-1"}, {"MsgDelay", "2000"}, {"msgdelay", "2000"}, {"FPALG", "10"}, {"FONTSIZE", "14"},
    {"programlen", "3"}, {"calctstype", "0"}, {"calctsentry", ""},   {"mailserver", ""}, {"vacstart", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadGeneralOption(c.key), c.value) << c.key;
  // A default passed by the caller takes the place of the built-in 14.
  EXPECT_EQ(ReadGeneralOption("FONTSIZE", QString()), "");
  EXPECT_EQ(ReadGeneralOptionDouble("DBVersion"), -1.0);
  EXPECT_EQ(ReadGeneralOptionInt("MsgDelay"), 2000);
  EXPECT_EQ(ReadProgramLength(), 3);
  EXPECT_EQ(ReadVacationStart(), "");
  EXPECT_TRUE(TableNames().isEmpty());
}

TEST_F(GeneralOptionsTest, WritingCreatesTheTableAppendsOnceAndThenUpdatesWhateverTheCase)
{
  WriteGeneralOption("CalcTSType", "1");
  EXPECT_EQ(QueryColumn("SELECT CONCAT(id, '=', buffer) FROM generaloptions"), QStringList{"CalcTSType=1"});

  // Matches the row stored as CalcTSType, which keeps its first spelling and gets the new value.
  WriteGeneralOptionInt("calctstype", 0);
  // Doubles are stored with six decimals, so 1.32 becomes 1.320000.
  WriteGeneralOptionDouble("DBVersion", 1.32);
  WriteGeneralOption("mailserver", "mail.example.com ';\" \\");

  EXPECT_EQ(QueryColumn("SELECT CONCAT(id, '=', buffer) FROM generaloptions ORDER BY rec_num"),
            (QStringList{"CalcTSType=0", "DBVersion=1.320000", "mailserver=mail.example.com ';\" \\"}));
  EXPECT_EQ(ReadGeneralOption("calctstype"), "0");
  EXPECT_EQ(ReadGeneralOption("MAILSERVER"), "mail.example.com ';\" \\");
  EXPECT_DOUBLE_EQ(ReadGeneralOptionDouble("DBVersion"), 1.32);
}

// Another workstation stores the same new key at the same time: its row is
// not yet committed when this one looks for the key.
TEST_F(GeneralOptionsTest, TwoWorkstationsWritingANewKeyStoreOneRow)
{
  Exec("DROP TABLE IF EXISTS generaloptions");
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("GeneralOptions")));
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  ASSERT_TRUE(other.Execute("START TRANSACTION"));
  Snapshot none;
  // Locks the place of the key although no row has it yet, and the insert below stays uncommitted.
  // A writer on the first connection has to wait there.
  ASSERT_TRUE(other.Query("SELECT rec_num FROM generaloptions WHERE id='MsgDelay' FOR UPDATE", none));
  ASSERT_TRUE(other.Execute("INSERT INTO generaloptions (id, buffer) VALUES ('MsgDelay', '500')"));
  const QString session = SessionId(theDatabase);
  std::thread workstation([&] {
    // Commits once the main thread's session is seen waiting for the lock. An earlier commit would
    // let the write find a finished row, and the overlap would go untested.
    WaitForLockWait(session);
    other.Execute("COMMIT");
  });
  EXPECT_TRUE(WriteGeneralOption("MsgDelay", "700"));
  workstation.join();
  // The waiting write found the committed row and changed 500 to 700 instead of adding a second
  // one.
  EXPECT_EQ(QueryColumn("SELECT CONCAT(id, '=', buffer) FROM generaloptions"), QStringList{"MsgDelay=700"});
  Exec("DROP TABLE generaloptions");
}

TEST_F(GeneralOptionsTest, StoredValuesAreReadAsCReadsNumbers)
{
  Store("NMINUTE", "12abc");
  Store("RFIDFormat", "abc");
  Store("MsgDelay", "");
  Store("DBVersion", "1.150000");
  Store("vacstart", "20240101");
  // Digits are read up to the first other character, so "12abc" gives 12 and "abc" gives 0.
  EXPECT_EQ(ReadGeneralOptionInt("NMINUTE"), 12);
  EXPECT_EQ(ReadGeneralOptionInt("RFIDFormat"), 0);
  EXPECT_EQ(ReadGeneralOption("MsgDelay"), ""); // a row that is there is no default
  EXPECT_DOUBLE_EQ(ReadGeneralOptionDouble("DBVersion"), 1.15);
  EXPECT_EQ(ReadVacationStart(), "20240101");
}

TEST_F(GeneralOptionsTest, ProgramLengthIsAtLeastThree)
{
  const struct {
    const char* stored;
    int length;
  } cases[] = {{"2", 3}, {"3", 3}, {"4", 4}, {"", 3}, {"x", 3}};
  for (const auto& c : cases) {
    // Store adds a row without replacing the old one, so each case needs a new table.
    Exec("DROP TABLE IF EXISTS generaloptions");
    Store("programlen", c.stored);
    EXPECT_EQ(ReadProgramLength(), c.length) << c.stored;
  }
}
