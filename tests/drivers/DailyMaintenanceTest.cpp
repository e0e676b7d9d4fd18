// The archiving of the first of a month: the boundary from the locked
// period, month tables renamed back to the first missing booking table,
// absences and correction requests moved whole, dates that are none kept,
// nothing moved twice, and the archive tables' engines and keys.

#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "drivers/DailyMaintenance.h"
#include "drivers/TimeTaskRunner.h"
#include "calc/SyntheticCompany.h"
#include "calc/TimeCalc.h"
#include "common/format/DateUtil.h"
#include "support/TestDatabase.h"
#include "terminals/TermFakes.h"

#include <gtest/gtest.h>

namespace {
// Sets up month tables, absences and correction requests around a boundary of 1 February 2025,
// runs the daily maintenance for a chosen day and compares what stayed with what went to the ar_
// tables. The boundary comes from the globals g_nCalcLockMode and g_strCalcLockValue, which
// outlive a test and so must be reset after it. The boundary rule is also tested alone by calling
// ArchiveBoundary. A last test archives part of a calculated company and recalculates from the
// boundary to see that the balance holds.
class DailyMaintenanceTest : public DbTest {
protected:
  void SetUp() override
  {
    for (const char* table : {"absent", "ar_absent", "bookcorr", "ar_bookcorr", "generaloptions", "timetask"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    Snapshot months;
    // Tables() lists month tables by pattern, so leftovers of any month must go, not just those
    // created below. The underscore is escaped because LIKE takes a bare one for any character.
    theDatabase.Query(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() "
                                     "AND (table_name LIKE 'bk%' OR table_name LIKE 'ct%' OR table_name LIKE 'ar\\_%')"),
                      months);
    for (const auto& row : months.rows)
      Exec(QStringLiteral("DROP TABLE ") + *row[0]);
    CDbTable absences;
    ASSERT_TRUE(OpenOrCreateTable(absences, QStringLiteral("Absent")));
    Exec(QStringLiteral("CREATE TABLE bookcorr (rec_num INT AUTO_INCREMENT PRIMARY KEY, `timestamp` TIMESTAMP NOT NULL "
                        "DEFAULT '0000-00-00 00:00:00', datefrom VARCHAR(8), dateto VARCHAR(8), persid VARCHAR(9), "
                        "timefrom VARCHAR(5), timeto VARCHAR(5), fct CHAR(3), clevel VARCHAR(5), level1 VARCHAR(5), "
                        "level2 VARCHAR(5), level3 VARCHAR(5), level4 VARCHAR(5), level5 VARCHAR(5), info TEXT NOT NULL, "
                        "type INT, standin VARCHAR(20) NOT NULL DEFAULT '', finished CHAR(2) NOT NULL DEFAULT '', "
                        "assigned CHAR(1) NOT NULL DEFAULT '', antragsid BIGINT(9) NOT NULL DEFAULT 0, rec_save INT(5), "
                        "storno INT(5), flevel INT(1) DEFAULT 0, project VARCHAR(10) NOT NULL DEFAULT '', cost "
                        "VARCHAR(11) NOT NULL DEFAULT '', file VARCHAR(150))"));
    // The gaps are deliberate: ct202412 and bk202410 are missing. A missing ct table does not stop
    // the walk back through the months, a missing bk table does, but the ct table of that same
    // month is still archived.
    for (const char* month : {"bk202502", "bk202501", "ct202501", "bk202412", "bk202411", "ct202411", "ct202410"})
      Exec(QStringLiteral("CREATE TABLE %1 (rec_num INT PRIMARY KEY)").arg(QString::fromLatin1(month)));
    // Only person 1 ends before the boundary; person 2 ends on it and stays. The empty text and
    // '2024' would sort before '20250201' in a plain text comparison, so they show that values
    // which are no dates are kept.
    Exec(QStringLiteral("INSERT INTO absent (persid, todate) VALUES ('1', '20250131'), ('2', '20250201'), ('3', ''), "
                        "('4', 'abc'), ('5', '2024'), ('6', NULL)"));
    // The column counts up from 1 in the new table, so the old request gets rec_num 1, which the
    // check for "1alt" relies on.
    Exec(QStringLiteral("INSERT INTO bookcorr (datefrom, persid, info) VALUES ('20250115', '1', 'alt'), "
                        "('20250301', '2', 'neu'), ('', '3', 'leer')"));
    ASSERT_TRUE(WriteGeneralOptionInt(QStringLiteral("ARCHIVEDAT"), 1));
    // Mode 1 counts months back from today: 3 months before 1 May 2025 give 1 February.
    g_nCalcLockMode = 1;
    g_strCalcLockValue = QStringLiteral("3");
  }
  void TearDown() override
  {
    g_nCalcLockMode = 0;
    g_strCalcLockValue.clear();
  }

  // The patterns match a month table both under its own name and with the ar_ prefix, so one
  // sorted string shows which were renamed.
  static QString Tables()
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(table_name ORDER BY table_name) FROM information_schema.tables "
                                 "WHERE table_schema = DATABASE() AND (table_name LIKE '%bk2%' OR table_name LIKE '%ct2%')"));
  }
  static QString Column(const QString& sql) { return Scalar(sql); }
  // Each call has a clock and a runner of its own, so nothing held in a runner object carries over
  // to the next run.
  void Maintain(const QDate& day)
  {
    TestClock clock(QDateTime(day, QTime(0, 0)));
    CTimeTaskRunner runner(clock);
    runner.RunDailyMaintenance();
  }
};
} // namespace

TEST(ArchiveBoundaryTest, TheLockedPeriodGivesTheFirstOfTheBoundaryMonth)
{
  struct Case {
    // Mode 0 takes the value as a date, mode 1 as a number of months back from today; mode 2 gives
    // no boundary.
    int mode;
    // A date is moved to the first of its month, so 20250215 gives 20250201. A boundary equal to
    // today is accepted, a later one is not, and a value that is no real date or 0 months gives an
    // empty text.
    const char* value;
    QDate today;
    const char* boundary;
  } cases[] = {
    {0, "20250215", QDate(2025, 5, 1), "20250201"}, {0, "", QDate(2025, 5, 1), ""},
    {0, "2025021x", QDate(2025, 5, 1), ""},         {0, "20250231", QDate(2025, 5, 1), ""},
    {1, "3", QDate(2025, 5, 1), "20250201"},        {1, "1", QDate(2025, 1, 1), "20241201"},
    {1, "0", QDate(2025, 5, 1), ""},                {1, "", QDate(2025, 5, 1), ""},
    {2, "3", QDate(2025, 5, 1), ""},
    {0, "20250501", QDate(2025, 5, 1), "20250501"}, {0, "20250601", QDate(2025, 5, 1), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArchiveBoundary(c.mode, QString::fromLatin1(c.value), c.today), QString::fromLatin1(c.boundary))
      << c.mode << " " << c.value;
}

TEST_F(DailyMaintenanceTest, TheFirstOfAMonthArchivesWhatLiesBeforeTheLockedMonthsOnce)
{
  // The second of the month is no archiving day, so all tables keep their names.
  Maintain(QDate(2025, 5, 2));
  EXPECT_EQ(Tables(), "bk202411,bk202412,bk202501,bk202502,ct202410,ct202411,ct202501");

  Maintain(QDate(2025, 5, 1));
  // January carries the balance into February, the first open month.
  const QString archived = "ar_bk202411,ar_bk202412,ar_ct202410,ar_ct202411,bk202501,bk202502,ct202501";
  EXPECT_EQ(Tables(), archived);
  EXPECT_EQ(Column("SELECT GROUP_CONCAT(persid ORDER BY persid) FROM absent"), "2,3,4,5,6");
  EXPECT_EQ(Column("SELECT GROUP_CONCAT(persid ORDER BY persid) FROM ar_absent"), "1");
  EXPECT_EQ(Column("SELECT GROUP_CONCAT(info ORDER BY rec_num) FROM bookcorr"), "neu,leer");
  EXPECT_EQ(Column("SELECT GROUP_CONCAT(CONCAT(rec_num, info)) FROM ar_bookcorr"), "1alt");

  // A second run on the same day finds the same boundary but no December tables any more, so it
  // must leave tables and rows as they are.
  Maintain(QDate(2025, 5, 1));
  EXPECT_EQ(Tables(), archived);
  EXPECT_EQ(Column("SELECT COUNT(*) FROM ar_absent"), "1");
  EXPECT_EQ(Column("SELECT COUNT(*) FROM ar_bookcorr"), "1");
  EXPECT_EQ(Column("SELECT COUNT(*) FROM absent"), "5");

  for (const char* table : {"ar_absent", "ar_bookcorr"}) {
    SCOPED_TRACE(table);
    const QString name = QString::fromLatin1(table);
    // Both archive tables are held against the engine of absent.
    EXPECT_EQ(Column("SELECT ENGINE FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name = '"
                     + name + "'"),
              Column("SELECT ENGINE FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name = "
                     "'absent'"));
    // The statistics view has one row per key column, so 1 means a primary key over a single
    // column.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() AND "
                     "table_name = '" + name + "' AND index_name = 'PRIMARY'"),
              "1");
  }
}

TEST_F(DailyMaintenanceTest, ArchivingIsOffOrWithoutABoundaryOrACopyFailsAndNothingMoves)
{
  struct Case {
    const char* what;
    int archive;
    const char* months;
    bool brokenArchive;
  } cases[] = {
    {"archiving off", 0, "3", false},
    {"a lock of 0 months", 1, "0", false},
    {"an absence archive that takes no rows", 1, "3", true},
  };
  // SetUp runs once for all cases, so each must leave the six absences in place for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(QStringLiteral("DROP TABLE IF EXISTS ar_absent"));
    // This table lacks the columns of absent, so copying must fail, and rows that were not copied
    // must not be deleted.
    if (c.brokenArchive)
      Exec(QStringLiteral("CREATE TABLE ar_absent (rec_num INT PRIMARY KEY)"));
    ASSERT_TRUE(WriteGeneralOptionInt(QStringLiteral("ARCHIVEDAT"), c.archive));
    g_strCalcLockValue = QString::fromLatin1(c.months);
    Maintain(QDate(2025, 5, 1));
    EXPECT_EQ(Column("SELECT COUNT(*) FROM absent"), "6");
  }
}

// A recalculation from the first open day after archiving finds the balance
// the day before carried, as it did before.
class ArchivedBalanceTest : public DbTest {};

TEST_F(ArchivedBalanceTest, ARecalculationFromTheLimitKeepsTheRunningBalance)
{
  DropAllTables();
  WriteSyntheticCompany(4, "20231101", "20240131");
  SetClockOverride([] { return QDateTime(QDate(2024, 1, 10), QTime(18, 0)); });
  g_nCalcLockMode = 2;
  ASSERT_EQ(CTimeCalc().Calc("20231101", "20240110", "4"), 1);
  const auto balance = [] { return Scalar("SELECT saldo FROM ct202401 WHERE cardnr=4 AND datum='20240110'"); };
  const QString before = balance();
  // With a balance of 0 the comparison at the end could pass even if the carried balance were
  // lost.
  ASSERT_NE(before.toInt(), 0);

  g_nCalcLockMode = 0;
  g_strCalcLockValue = QStringLiteral("20240101");
  // The boundary is 20240101. December stays because it carries the balance into January, so only
  // November is archived.
  ArchiveBefore(ArchiveBoundary(g_nCalcLockMode, g_strCalcLockValue, QDate(2024, 1, 1)));
  // Makes sure that something was archived; otherwise an unchanged balance would prove nothing.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name "
                   "IN ('ar_ct202311', 'ar_bk202311')"),
            "2");
  EXPECT_EQ(CTimeCalc().Calc("20240101", "20240110", "4"), 1);
  EXPECT_EQ(balance(), before);
  // This fixture has no TearDown, so the globals and the clock are put back here for the tests
  // that follow.
  g_nCalcLockMode = 0;
  g_strCalcLockValue.clear();
  SetClockOverride({});
}
