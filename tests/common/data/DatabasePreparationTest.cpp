/*
 * Runs PrepareDatabase on databases in various old states and checks the tables, columns, indexes
 * and rows it leaves behind. Two stored values steer it: DBVersion decides which numbered upgrade
 * steps still run, and MonthIndex records how far the index upgrade has come, while the column
 * checks and delivered rows are looked at even when the version is current. Tests build the old
 * state with CreateTable and plain SQL, set those values before the start they want to observe,
 * and often start twice to show that a second run changes nothing. The fixture fixes the clock,
 * because the names of the month tables follow from today's date.
 */
#include "common/data/ClusterSchema.h"
#include "common/data/DatabasePreparation.h"
#include "common/format/DateUtil.h"
#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/InstallationData.h"
#include "common/data/TableColumns.h"
#include "platform/Folders.h"
#include "platform/Journal.h"
#include "platform/Profile.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "SchemaQueries.h"

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <optional>
#include <QTemporaryDir>

// Each case starts from an empty database of its own. Today is 15 March
// 2024: the current booking table is bk202403, the one before bk202402.
class DatabasePreparationTest : public DbTest {
protected:
  // The current folder and the configuration folder both point to the temporary folder, so the
  // profile and other files a start writes do not land in the build folder or a real installation.
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    m_previousFolder = QDir::currentPath();
    QDir::setCurrent(m_folder.path());
    qputenv("QUORVALIS_CONFIG_DIR", m_folder.path().toLocal8Bit());
    SetClockOverride([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 0)); });
  }

  // The current folder is changed back here because m_folder deletes its directory when the
  // fixture is destroyed, which comes after TearDown.
  void TearDown() override
  {
    SetClockOverride({});
    QDir::setCurrent(m_previousFolder);
  }

  // A catalog table as an older installation has it: without some columns.
  static void CreateTable(const QString& name, const QStringList& missing = {})
  {
    // The table is first made as the catalog describes it today and then cut down. With missing =
    // {cost, diff} the join gives "DROP COLUMN cost, DROP COLUMN diff", one ALTER for both.
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, name)) << name.toStdString();
    if (!missing.isEmpty())
      Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(name, missing.join(QStringLiteral(", DROP COLUMN "))));
  }

  // Both ends are included: 101 to 150 gives 50 names.
  static QStringList Numbered(const QString& prefix, int first, int last)
  {
    QStringList names;
    for (int n = first; n <= last; ++n)
      names << prefix + QString::number(n);
    return names;
  }

  // Must come before PrepareDatabase: steps up to this version count as done and are skipped. A
  // test that does not call it starts without a version, and then the steps run from the first.
  static void SetStoredVersion(const QString& version)
  {
    CreateTable(QStringLiteral("GeneralOptions"));
    Exec(QStringLiteral("INSERT INTO generaloptions (id, buffer) VALUES ('DBVersion', '%1')").arg(version));
  }

  // The values are joined, so a second DBVersion row would show up as "1.320000,1.320000" instead
  // of staying hidden behind the first.
  static QString StoredVersions()
  {
    return QueryColumn(QStringLiteral("SELECT buffer FROM generaloptions WHERE id = 'DBVersion'")).join(QLatin1Char(','));
  }

  // Tables as an installation of many versions ago left them.
  static void CreateOldTables()
  {
    // Dropping columns gives the checks something to add, while the MODIFY statements give them
    // something to widen. h00 and min2 are too narrow at 3 and must become 5; max4 at 8 is wide
    // enough and must stay as it is.
    CreateTable(QStringLiteral("DayProg"), Numbered(QStringLiteral("formel"), 101, 150));
    Exec("ALTER TABLE dayprog MODIFY h00 VARCHAR(3), MODIFY min2 VARCHAR(3), MODIFY max4 VARCHAR(8)");
    CreateTable(QStringLiteral("TimeTask"));
    CreateTable(QStringLiteral("Report"), {"headertext", "footer", "filterheader", "filterfooter", "reptype"});
    CreateTable(QStringLiteral("TermDef"), {"userid", "cardnr", "port"});
    CreateTable(QStringLiteral("PersStam"), {"accesscard", "cardnr3", "cardnr4", "priv", "password"});
    CreateTable(QStringLiteral("bk202403"), {"clockstate"});
    CreateTable(QStringLiteral("Shift"));
    CreateTable(QStringLiteral("ChangeLog"));
    Exec("ALTER TABLE changelog MODIFY level1 VARCHAR(5)");
  }

  // Kept apart from CreateOldTables so that the same checks can also be tried on empty tables. The
  // rows leave out the dropped columns, as rows of an old installation would; the booking is dated
  // on the fixed today.
  static void AddOldRows()
  {
    Exec("INSERT INTO dayprog (code, name) VALUES (1, 'Normal')");
    Exec("INSERT INTO timetask (code, name, terminals) VALUES (1, 'Abholen', '001003000')");
    Exec("INSERT INTO report (code, name) VALUES (1, 'Monatsliste'), (2, 'Fehlzeiten')");
    Exec("INSERT INTO termdef (code, name) VALUES (5, 'Halle')");
    Exec("INSERT INTO persstam (name, filenr, free6) VALUES ('Anna', 1, '5')");
    Exec("INSERT INTO bk202403 (persid, date, time) VALUES ('1', '20240315', 480)");
    Exec("INSERT INTO shift (code, name, tp) VALUES (1, 'Früh', '001002003004005006007008009010')");
  }

  // The columns that the checks add to the old tables.
  static void ExpectCheckedColumns()
  {
    // Dropped and narrowed columns stand beside ones that must stay untouched, such as formel100
    // just below the dropped range, max4 and level2.
    const struct {
      const char* table;
      const char* column;
      const char* type;
    } cases[] = {
      {"dayprog", "formel100", "varchar(50)"}, {"dayprog", "formel101", "varchar(50)"},
      {"dayprog", "formel150", "varchar(50)"}, {"dayprog", "h00", "varchar(5)"},
      {"dayprog", "min2", "varchar(5)"},      {"dayprog", "max4", "varchar(8)"},
      {"timetask", "fromdate", "varchar(8)"},
      {"timetask", "sgroup", "varchar(3)"},    {"timetask", "filename", "varchar(20)"},
      {"report", "footer", "varchar(200)"},    {"report", "filterheader", "varchar(1)"},
      {"report", "reptype", "varchar(1)"},     {"termdef", "userid", "varchar(1)"},
      {"termdef", "port", "varchar(6)"},       {"persstam", "cardnr3", "varchar(10)"},
      {"persstam", "accesscard", "varchar(10)"}, {"persstam", "password", "varchar(13)"},
      {"bk202403", "clockstate", "smallint(6)"}, {"changelog", "level1", "varchar(30)"},
      {"changelog", "level2", "varchar(5)"},
    };
    for (const auto& c : cases)
      EXPECT_EQ(ColumnType(c.table, c.column), c.type) << c.table << "." << c.column;
  }

  // Every table's definition and contents.
  static QStringList Fingerprint()
  {
    // The definition shows changes of columns, keys and engine, the checksum those of the rows.
    // For a table with a counter, the definition also names the next AUTO_INCREMENT value, so even
    // a row written and deleted again can leave a trace.
    QStringList parts;
    for (const QString& table : TableNames()) {
      Snapshot definition;
      theDatabase.Query(QStringLiteral("SHOW CREATE TABLE ") + table, definition);
      parts << definition.rows[0][1].value_or(QString());
      Snapshot checksum;
      theDatabase.Query(QStringLiteral("CHECKSUM TABLE ") + table, checksum);
      parts << table + QLatin1Char('=') + checksum.rows[0][1].value_or(QString());
    }
    return parts;
  }

  // What the installation rows of the three tables hold, one text per row.
  static QStringList Rows()
  {
    // Generated keys such as rec_num are left out, so a table that was emptied and filled again
    // compares equal. CONCAT_WS skips NULL but keeps an empty text: an empty last column ends in a
    // bar, a NULL one does not.
    return QueryColumn("SELECT CONCAT_WS('|', code, fieldname, dbname, length, field) FROM listflds ORDER BY code")
           + QueryColumn("SELECT CONCAT_WS('|', code, fieldname, dbname, field) FROM msgflds ORDER BY code")
           + QueryColumn("SELECT CONCAT_WS('|', name, header, field0, field8) FROM report ORDER BY name")
           + QueryColumn("SELECT CONCAT_WS('|', name, header, seplines, field0, line0) FROM statistic ORDER BY name")
           + QueryColumn("SELECT CONCAT_WS('|', id, pos) FROM access ORDER BY id")
           + QueryColumn("SELECT CONCAT_WS('|', id, text, lang1, lang5) FROM staticid ORDER BY id");
  }

  static QString Duplicates(const char* table, const char* column)
  {
    // Groups by the column and keeps the values found more than once, joined by commas. Without
    // duplicates GROUP_CONCAT has no rows to join, and the callers expect an empty text.
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(k) FROM (SELECT %2 AS k FROM %1 GROUP BY %2 HAVING COUNT(*) > 1) d")
                      .arg(QLatin1String(table), QLatin1String(column)));
  }

  QTemporaryDir m_folder;
  QString m_previousFolder;
  MessageScript m_messages; // preparation shows nothing, whatever fails
};

TEST_F(DatabasePreparationTest, EmptyDatabaseGetsTheVersionAndOnlyTheTablesOfItsStepsAndItsRows)
{
  PrepareDatabase();

  // Besides the steps' tables, those of the rows a database comes with and
  // the master tables a calculation needs.
  EXPECT_EQ(TableNames(), (QStringList{"abschluss", "access", "antragslog", "cyclus", "departm", "dpchange",
                                        "generaloptions", "listflds", "mcdef", "msgflds", "report", "staticid",
                                        "statistic"}));
  EXPECT_EQ(StoredVersions(), "1.320000");
  // MonthIndex is written although there were no old tables to index: the index upgrade keeps its
  // own record beside the version.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM generaloptions"), "DBVersion,MonthIndex");
  EXPECT_EQ(Scalar("SELECT ENGINE FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = "
                   "'antragslog'"),
            "InnoDB");
  EXPECT_EQ(ColumnNames("abschluss"), (QStringList{"id", "yearmonth", "persid"}));
  EXPECT_TRUE(QDir(DefaultDataFolder() + QStringLiteral("/Log")).exists());
}

TEST_F(DatabasePreparationTest, VersionOneFifteenRunsTheLaterStepsOnly)
{
  // The three tables are made beforehand because the later steps change them; what the skipped
  // steps would have brought must stay missing.
  SetStoredVersion("1.150000");
  CreateTable(QStringLiteral("PersStam"));
  CreateTable(QStringLiteral("ListFlds"));
  CreateTable(QStringLiteral("TimeTask"));

  PrepareDatabase();

  EXPECT_EQ(StoredVersions(), "1.320000");
  // 1.13 to 1.15 stay undone.
  EXPECT_FALSE(TableNames().contains("antragslog"));
  // ColumnType gives an empty text for a column that does not exist.
  EXPECT_EQ(ColumnType("generaloptions", "idle_period"), "");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM generaloptions WHERE id IN ('proj_reg', 'proj_cost')"), "0");
  // 1.16, 1.22, 1.31 and 1.32 ran.
  EXPECT_EQ(ColumnType("persstam", "offline"), "int(1)");
  EXPECT_TRUE(TableNames().contains("abschluss"));
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', fieldname, dbname, length) FROM listflds WHERE code = 219"),
            "Urlaub verplant|NODB|7");
  EXPECT_EQ(ColumnType("timetask", "terminals2"), "text");
}

TEST_F(DatabasePreparationTest, ColumnChecksGiveOldTablesWhatTheyLack)
{
  // The version is already the newest, so no numbered step runs: whatever is repaired here comes
  // from the checks made at every start.
  SetStoredVersion("1.320000");
  CreateOldTables();
  AddOldRows();

  PrepareDatabase();

  ExpectCheckedColumns();
  // The two old lists and the delivered "Monatsübersicht".
  EXPECT_EQ(QueryColumn("SELECT reptype FROM report"), (QStringList{"r", "r", "r"}));
  // The port column is not just added: the row that was there before gets a default value in it.
  EXPECT_EQ(Scalar("SELECT port FROM termdef"), "8000");
  EXPECT_EQ(StoredVersions(), "1.320000");
}

TEST_F(DatabasePreparationTest, ColumnChecksAlsoReachTablesWithoutRows)
{
  // AddOldRows is left out on purpose: these checks must not depend on finding a row, unlike the
  // hard12 step, which leaves an empty table alone.
  SetStoredVersion("1.320000");
  CreateOldTables();

  PrepareDatabase();

  ExpectCheckedColumns();
}

TEST_F(DatabasePreparationTest, ColumnChecksLeaveMissingMonthTablesMissing)
{
  SetStoredVersion("1.320000");
  // Only last month's table exists. The check for clockstate looks at the current month, bk202403,
  // so it must neither create that table nor turn to this one.
  CreateTable(QStringLiteral("bk202402"), {"clockstate"});

  PrepareDatabase();

  // The tables of the delivered rows and the master tables appear whatever the version; abschluss
  // and antragslog are absent because their steps were skipped.
  EXPECT_EQ(TableNames(), (QStringList{"access", "bk202402", "cyclus", "departm", "dpchange", "generaloptions",
                                      "listflds", "mcdef", "msgflds", "report", "staticid", "statistic"}));
  EXPECT_EQ(ColumnType("bk202402", "clockstate"), "");
}

TEST_F(DatabasePreparationTest, ShiftPlansAndTimeTaskTerminalsAreConverted)
{
  // No version is stored, so both conversions are due.
  CreateTable(QStringLiteral("Shift"));
  Exec("INSERT INTO shift (code, tp) VALUES (1, '001002003004005006007008009010'), (2, '012000')");
  CreateTable(QStringLiteral("TimeTask"));
  Exec("INSERT INTO timetask (code, terminals) VALUES (1, '001003000'), (2, '')");

  PrepareDatabase();

  EXPECT_EQ(ColumnType("shift", "tp"), "char(50)");
  EXPECT_EQ(ColumnType("shift", "stdtp"), "char(5)");
  // Ten numbers of three digits become ten right-aligned numbers of four places: "001" turns into
  // "   1" and "010" into "  10". The second plan holds just 12 and 0, and the eight numbers it
  // lacks are filled up with 0.
  EXPECT_EQ(QueryColumn("SELECT tp FROM shift ORDER BY code"),
            (QStringList{"   1   2   3   4   5   6   7   8   9  10", "  12   0   0   0   0   0   0   0   0   0"}));
  // The three-digit groups lose their leading zeros and are each followed by "#", and the group
  // 000 is dropped: 001, 003, 000 becomes "1#3#". An empty list stays empty.
  EXPECT_EQ(QueryColumn("SELECT terminals2 FROM timetask ORDER BY code"), (QStringList{"1#3#", ""}));
}

TEST_F(DatabasePreparationTest, PersonsTerminalsBecomeTerminalGroups)
{
  // Old enough for the step that builds the groups to be still due.
  SetStoredVersion("1.020000");
  CreateTable(QStringLiteral("PersStam"));
  Exec("INSERT INTO persstam (name, free6) VALUES ('Anna', '5'), ('Bert', '5'), ('Cora', '7'), ('Dirk', '0'), "
       "('Emil', '')");
  CreateTable(QStringLiteral("TermDef"));
  Exec("INSERT INTO termdef (code, name) VALUES (5, 'Halle'), (6, 'Tor')");

  PrepareDatabase();

  // Anna and Bert share terminal 5 and so give one group, named after its termdef row. Terminal 7
  // has no such row and takes its number as the name. "0" and an empty text give no group, and
  // neither does terminal 6, which no person uses.
  EXPECT_EQ(QueryColumn("SELECT CONCAT_WS('|', code, name, terminals1) FROM termgroup ORDER BY code"),
            (QStringList{"5|Halle|5\t", "7|7|7\t"}));
}

TEST_F(DatabasePreparationTest, BookingTablesOfThisAndThePreviousMonthGetTheirColumns)
{
  SetStoredVersion("1.140000");
  CreateTable(QStringLiteral("bk202403"), {"cost", "project", "diff"});
  CreateTable(QStringLiteral("bk202402"), {"diff"});
  // Two months back from the fixed March 2024, so outside the range the step looks at.
  CreateTable(QStringLiteral("bk202401"), {"diff"});

  PrepareDatabase();

  EXPECT_EQ(ColumnType("bk202403", "cost"), "char(7)");
  EXPECT_EQ(ColumnType("bk202403", "project"), "char(10)");
  EXPECT_EQ(ColumnType("bk202403", "diff"), "char(7)");
  EXPECT_EQ(ColumnType("bk202402", "diff"), "char(7)");
  EXPECT_EQ(ColumnType("bk202401", "diff"), "");
}

TEST_F(DatabasePreparationTest, NarrowHard12OfTheLastYearIsWidenedWithoutTouchingRows)
{
  // The step is still due at this version. The year it covers begins with the same month of last
  // year: ct202303 is inside, ct202302 is not.
  SetStoredVersion("1.280000");
  const struct {
    const char* table;
    const char* width;
    bool withRow;
    const char* expected;
  } cases[] = {
    {"ct202303", "char(3)", true, "char(5)"},   // first month of the last year
    {"ct202403", "char(4)", true, "char(5)"},   // this month
    {"ct202304", "char(3)", false, "char(3)"},  // no row: nothing to go by
    {"ct202302", "char(3)", true, "char(3)"},   // more than a year ago
    {"ct202306", "char(10)", true, "char(10)"}, // never narrowed
    {"ct202404", "char(3)", true, "char(5)"},   // after a widened month
  };
  // CreateTable makes hard12 as the catalog has it, so the old width is set afterwards and before
  // the row goes in.
  for (const auto& c : cases) {
    CreateTable(c.table);
    Exec(QStringLiteral("ALTER TABLE %1 MODIFY hard12 %2").arg(c.table, c.width));
    if (c.withRow)
      Exec(QStringLiteral("INSERT INTO %1 (cardnr, datum, hard12) VALUES ('1', '20230301', 'ab')").arg(c.table));
  }

  PrepareDatabase();

  for (const auto& c : cases) {
    EXPECT_EQ(ColumnType(c.table, "hard12"), c.expected) << c.table;
    if (c.withRow) {
      // The brackets make lost characters or added blanks visible in the text.
      EXPECT_EQ(Scalar(QStringLiteral("SELECT CONCAT('[', hard12, ']') FROM %1").arg(c.table)), "[ab]") << c.table;
    }
  }
}

// The version could not be stored, so the next start runs every step again:
// shift plans are not converted twice and from2 keeps its texts.
TEST_F(DatabasePreparationTest, StepsRunningAgainKeepWhatTheyConverted)
{
  // No version is stored, so the first start already converts the plan.
  CreateTable(QStringLiteral("Shift"));
  Exec("INSERT INTO shift (code, tp) VALUES (1, '001002003004005006007008009010')");
  CreateTable(QStringLiteral("PersStam"));
  PrepareDatabase();
  // Takes away the stored version, and MonthIndex with it, so the next start begins from nothing
  // over tables that are already converted.
  Exec("DELETE FROM generaloptions");
  // Longer than a short column would hold but within the final 200 characters, so a second run has
  // no reason to cut it.
  const QString note(120, QLatin1Char('x'));
  Exec(QStringLiteral("INSERT INTO persstam (name, from2) VALUES ('Anna', '%1')").arg(note));

  PrepareDatabase();

  // Read again in groups of three, the converted text would give "   ", "1  ", " 2 " and so on,
  // and the plan would be spoilt; the step has to recognise its own result.
  EXPECT_EQ(Scalar("SELECT tp FROM shift"), "   1   2   3   4   5   6   7   8   9  10");
  EXPECT_EQ(Scalar("SELECT from2 FROM persstam"), note);
  EXPECT_EQ(ColumnType("persstam", "from2"), "varchar(200)");
  EXPECT_EQ(StoredVersions(), "1.320000");
}

TEST_F(DatabasePreparationTest, From2BecomesNarrowerOnlyWhereItsTextsFit)
{
  // The two lengths lie on either side of the limit: 200 characters just fit the narrower type,
  // and with 201 the column must stay TEXT rather than cut the note.
  const struct {
    int length;
    const char* type;
  } cases[] = {{200, "varchar(200)"}, {201, "text"}};
  for (const auto& c : cases) {
    // Both rounds use one database. Without the drop, the version stored by the first round would
    // keep the step from running in the second.
    Exec("DROP TABLE IF EXISTS persstam, generaloptions");
    SetStoredVersion("1.230000");
    CreateTable(QStringLiteral("PersStam"));
    Exec("ALTER TABLE persstam MODIFY from2 TEXT");
    const QString text(c.length, QLatin1Char('y'));
    Exec(QStringLiteral("INSERT INTO persstam (name, from2) VALUES ('Anna', '%1')").arg(text));

    PrepareDatabase();

    EXPECT_EQ(ColumnType("persstam", "from2"), c.type) << c.length;
    EXPECT_EQ(Scalar("SELECT from2 FROM persstam"), text) << c.length;
  }
}

TEST_F(DatabasePreparationTest, SecondStartChangesNothing)
{
  // With no version stored, the first start goes through the steps as well as the checks, so the
  // second is compared with the result of both.
  CreateOldTables();
  AddOldRows();
  PrepareDatabase();
  const QStringList afterFirst = Fingerprint();
  // If the version had not been stored, the second start would repeat the steps, and the
  // comparison would test something else.
  ASSERT_EQ(StoredVersions(), "1.320000");

  PrepareDatabase();

  EXPECT_EQ(Fingerprint(), afterFirst);
}

TEST_F(DatabasePreparationTest, LastUserGivesLanguageAndGroupWhenTheUserExists)
{
  CreateTable(QStringLiteral("Password"));
  // The one known user has group 2 and language 3, so swapped results would be noticed.
  Exec("INSERT INTO password (user, sgroup, lang) VALUES ('Anna', 2, 3)");
  const struct {
    const char* lastUser; // null: no value in the profile
    int language;
    int group;
    const char* user;
  } cases[] = {
    {"Anna", 3, 2, "Anna"},
    {"anna", 3, 2, "anna"},
    {"Bert", -1, -1, "unchanged"},
    {nullptr, -1, -1, "unchanged"},
  };
  // "anna" finds Anna's row, since case does not matter for the match, but the name comes back as
  // the profile spells it. For an unknown user, or none at all, the three results must not be
  // touched.
  for (const auto& c : cases) {
    {
      // The inner block lets go of this profile object before GetLastUser reads the setting.
      const auto profile = ApplicationProfile();
      if (c.lastUser)
        profile->setValue(QStringLiteral("Settings/LastUser"), QString::fromLatin1(c.lastUser));
      else
        profile->remove(QStringLiteral("Settings/LastUser"));
    }
    // Values that no row holds, so a result written by mistake can be told from one left alone.
    int language = -1;
    int group = -1;
    QString user = QStringLiteral("unchanged");
    GetLastUser(&language, &group, &user);
    EXPECT_EQ(language, c.language) << (c.lastUser ? c.lastUser : "none");
    EXPECT_EQ(group, c.group) << (c.lastUser ? c.lastUser : "none");
    EXPECT_EQ(user, QString::fromLatin1(c.user));
  }
  // Shows that the profile was written to the folder set in SetUp.
  EXPECT_TRUE(QFile::exists(m_folder.filePath(QStringLiteral("Quorvalis Net.ini"))));
}

TEST_F(DatabasePreparationTest, MonthTablesGetAPersonAndDateIndex)
{
  // 0 makes the index upgrade due.
  WriteGeneralOptionInt(QStringLiteral("MonthIndex"), 0);
  for (const char* name : {"bk202403", "ct202403", "cj202403", "DP202403", "fc202403", "CountCorr", "Absent"})
    CreateTable(name);
  PrepareDatabase();
  // Ordering by seq_in_index makes the order of the columns part of the check: the person comes
  // first and the day second. The person column is persid in some tables and cardnr in others.
  const QString indexed = QStringLiteral(
      "SELECT table_name, GROUP_CONCAT(column_name ORDER BY seq_in_index) FROM information_schema.statistics "
      "WHERE table_schema=DATABASE() AND index_name='person_date' GROUP BY table_name ORDER BY table_name");
  Snapshot result;
  ASSERT_TRUE(theDatabase.Query(indexed, result));
  QStringList rows;
  for (const auto& row : result.rows)
    rows << row[0].value_or("") + ':' + row[1].value_or("");
  // Absent was created too but is not in the list: its index on the person has another name,
  // "person".
  EXPECT_EQ(rows, QStringList({"bk202403:persid,date", "cj202403:cardnr,datum", "countcorr:cardnr,datum", "ct202403:cardnr,datum",
                               "dp202403:persid,date", "fc202403:cardnr,datum"}));
}

TEST_F(DatabasePreparationTest, TheMonthIndexUpgradeReportsItsProgressStopsAndRunsOncePerDatabase)
{
  WriteGeneralOptionInt(QStringLiteral("MonthIndex"), 0);
  // A newly created table may already have the index, so it is dropped to look like a table from
  // before the upgrade.
  const auto makeOld = [](const QString& name) {
    CreateTable(name);
    Exec(QStringLiteral("ALTER TABLE %1 DROP INDEX IF EXISTS person_date").arg(name));
  };
  // Looks at just the tables this test strips, so other tables with the index do not disturb the
  // result.
  const auto indexed = [] {
    return Scalar("SELECT GROUP_CONCAT(DISTINCT table_name ORDER BY table_name) FROM information_schema.statistics WHERE "
                  "table_schema=DATABASE() AND index_name='person_date' AND table_name IN ('bk202401', 'bk202402', "
                  "'ct202401')");
  };
  makeOld(QStringLiteral("bk202401"));
  makeOld(QStringLiteral("ct202401"));
  std::vector<std::pair<int, int>> steps;
  // Stopped before its second table: the rest waits for the next start.
  PrepareDatabase([&steps](int done, int total) {
    steps.emplace_back(done, total);
    return done < 1;
  });
  // The callback is asked before the first table with (0, 2) and after it with (1, 2). It returns
  // false at 1, so bk202401 is finished and ct202401 is not begun.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));
  EXPECT_EQ(indexed(), "bk202401");
  steps.clear();
  const auto record = [&steps](int done, int total) {
    steps.emplace_back(done, total);
    return true;
  };
  PrepareDatabase(record);
  // The total counts the tables that still lack the index, so the work left from the stopped start
  // is 1 and not 2. The last call, with done equal to total, reports the end.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
  EXPECT_EQ(indexed(), "bk202401,ct202401");
  // Done once for the database: a later start looks no more.
  makeOld(QStringLiteral("bk202402"));
  steps.clear();
  PrepareDatabase(record);
  // The callback is not called at all, and bk202402 stays without its index: the finished upgrade
  // is remembered and the tables are not searched again.
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(indexed(), "bk202401,ct202401");
}

// A database that took the upgrade before chexcnt was among its tables: the
// next start gives chexcnt the index, leaves the tables that have it alone,
// and looks no more after that.
TEST_F(DatabasePreparationTest, ChexcntGetsItsIndexWhereTheMonthIndexUpgradeRanBefore)
{
  // 1 stands for a database that finished the upgrade in its earlier extent. ct202403 has its
  // index from its creation, so chexcnt is the one table left to do.
  WriteGeneralOptionInt(QStringLiteral("MonthIndex"), 1);
  CreateTable(QStringLiteral("ct202403"));
  CreateTable(QStringLiteral("chexcnt"));
  Exec("ALTER TABLE chexcnt DROP INDEX IF EXISTS person_date");
  const auto indexes = [] {
    return Scalar("SELECT GROUP_CONCAT(CONCAT(table_name, ':', column_name) ORDER BY table_name, seq_in_index) FROM "
                  "information_schema.statistics WHERE table_schema=DATABASE() AND index_name='person_date'");
  };
  PrepareDatabase();
  EXPECT_EQ(indexes(), "chexcnt:cardnr,chexcnt:datum,ct202403:cardnr,ct202403:datum");
  // The stored value moves on to 3, which is what keeps the next start from looking again.
  EXPECT_EQ(ReadGeneralOptionInt(QStringLiteral("MonthIndex")), 3);
  // Dropped by hand to prove it: were the tables still searched, the second start would bring the
  // index back.
  Exec("ALTER TABLE chexcnt DROP INDEX person_date");
  PrepareDatabase();
  EXPECT_EQ(indexes(), "ct202403:cardnr,ct202403:datum");
}

TEST_F(DatabasePreparationTest, OlderPersonAbsenceAndVacationTablesGetTheirPersonIndexOnce)
{
  // Tables with hardly more than the column to be indexed, so the index cannot have come from the
  // catalog's own definition.
  Exec("CREATE TABLE persstam (rec_num int NOT NULL AUTO_INCREMENT, filenr int, PRIMARY KEY (rec_num))");
  Exec("CREATE TABLE absent (rec_num int NOT NULL AUTO_INCREMENT, persid varchar(9), PRIMARY KEY (rec_num))");
  Exec("CREATE TABLE vacation (rec_num int NOT NULL AUTO_INCREMENT, persid varchar(9), PRIMARY KEY (rec_num))");
  // Two starts in a row: an index added twice would appear as a further entry in the list below.
  PrepareDatabase();
  PrepareDatabase();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(table_name, ':', index_name, ':', column_name ORDER BY table_name) "
                   "FROM information_schema.statistics WHERE table_schema=DATABASE() AND "
                   "table_name IN ('persstam', 'absent', 'vacation') AND index_name<>'PRIMARY'"),
            "absent:person:persid,persstam:file_nr:filenr,vacation:person:persid");
}

TEST_F(DatabasePreparationTest, WeekdaysKeptAsANumberGetBackTheirLeadingZeros)
{
  // The repair must not depend on the version: this database already has the newest one.
  SetStoredVersion("1.320000");
  CreateTable(QStringLiteral("TimeTask"));
  // As INT the column keeps '0111110' as 111110 and '0000001' as 1. Seven places, one per weekday,
  // are needed to read them, so the repair has to fill up with zeros on the left.
  Exec(QStringLiteral("ALTER TABLE timetask MODIFY dow INT(7)"));
  Exec(QStringLiteral("INSERT INTO timetask (code, dow) VALUES (1, '0111110'), (2, '1000000'), (3, '0000001')"));

  PrepareDatabase();
  // The second start meets the repaired text column and must leave its values alone.
  PrepareDatabase();

  EXPECT_EQ(ColumnType("timetask", "dow"), "varchar(7)");
  EXPECT_EQ(QueryColumn(QStringLiteral("SELECT dow FROM timetask ORDER BY code")),
            (QStringList{"0111110", "1000000", "0000001"}));
}

// A cluster replicates only InnoDB tables with a primary key: older tables
// get both, their rows and the columns a "SELECT *" reads kept.
TEST_F(DatabasePreparationTest, OlderTablesBecomeInnoDbWithAPrimaryKey)
{
  // Has a counter with a plain key but no primary key: its own id can take that part, so no column
  // needs to be added.
  Exec("CREATE TABLE oldlog (`id` int NOT NULL AUTO_INCREMENT, `what` varchar(20), KEY (`id`)) ENGINE=MyISAM");
  // Two equal rows are put in here, so no existing column or pair of columns could serve as a
  // primary key.
  Exec("CREATE TABLE oldpairs (`persid` varchar(9), `day` char(8)) ENGINE=MyISAM");
  // Without ENGINE the server's default applies, InnoDB as the report below shows, so this table
  // lacks the key alone.
  Exec("CREATE TABLE oldnotes (`note` varchar(20))");
  Exec("INSERT INTO oldlog (what) VALUES ('a'), ('b')");
  Exec("INSERT INTO oldpairs VALUES ('1', '20240101'), ('1', '20240101')");
  Exec("INSERT INTO oldnotes VALUES ('x')");
  EXPECT_EQ(UnfitTables(), (QStringList{"oldlog (MyISAM, ohne Primärschlüssel)",
                                        "oldnotes (InnoDB, ohne Primärschlüssel)",
                                        "oldpairs (MyISAM, ohne Primärschlüssel)"}));

  PrepareDatabase();

  EXPECT_EQ(UnfitTables(), QStringList());
  // In the order of the table names: oldlog uses its own id, while oldnotes and oldpairs get an
  // added row_key.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY TABLE_NAME) FROM information_schema.KEY_COLUMN_USAGE "
                   "WHERE TABLE_SCHEMA = DATABASE() AND CONSTRAINT_NAME = 'PRIMARY' AND TABLE_NAME LIKE 'old%'"),
            "id,row_key,row_key");
  // Both equal rows must survive; the added key may not be bought by removing duplicates.
  EXPECT_EQ(QueryColumn("SELECT CONCAT_WS('|', t.persid, t.day) FROM (SELECT * FROM oldpairs) t"),
            (QStringList{"1|20240101", "1|20240101"}));
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(what ORDER BY id) FROM oldlog"), "a,b");
  Snapshot notes;
  ASSERT_TRUE(theDatabase.Query(QStringLiteral("SELECT * FROM oldnotes"), notes));
  // The added row_key must stay out of "SELECT *", or code that reads columns by position would
  // find one more than before.
  EXPECT_EQ(notes.columns.size(), 1u);
}

// The rows a new database is delivered with: written once, never over a
// company's own rows, and once only when two workstations prepare the same
// new database together.
TEST_F(DatabasePreparationTest, ANewDatabaseGetsItsRowsOnce)
{
  PrepareDatabase();

  const size_t catalog = FieldCatalogRows().size();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM listflds").toULongLong(), catalog + 1); // and the upgrade's code 219
  // Codes and field names must both be unique, each for itself.
  EXPECT_EQ(Duplicates("listflds", "code"), "");
  EXPECT_EQ(Duplicates("listflds", "fieldname"), "");
  // The bar at the end shows that field is an empty text and not NULL.
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', fieldname, dbname, field) FROM listflds WHERE code = 219"),
            "Urlaub verplant|NODB|");
  // The day values, the accounts at both ends and the master columns.
  for (const char* row : {"6|Istzeit|Counter|6|Ist", "7|Sollzeit|Counter|6|Soll", "9|Saldo|Counter|7|Saldo",
                          "21|Zählkonto 1|Counter|6|Count1", "80|Zählkonto 40|Counter|6|Count40",
                          "112|Zeitkonto 1|Counter|6|Time1", "192|Zeitkonto 50|Counter|6|Time50",
                          "16|Geburtsdatum|PersStam|10|Birthday", "1|Kommen|Clocking|8|Time"})
    EXPECT_TRUE(Rows().contains(QString::fromUtf8(row))) << row;
  // The terminal messages' fields, one per kind of value.
  EXPECT_EQ(QueryColumn("SELECT CONCAT_WS('|', code, dbname, field) FROM msgflds ORDER BY code"),
            (QStringList{"1|Counter|Ist", "2|Counter|Ist", "3|DayProg|SollZeit", "4|Counter|Ist", "5|PersStam|Name",
                         "9|Counter|Saldo", "18|NODB|"}));
  // The report table got the later columns after its row: the row is a list.
  EXPECT_EQ(QueryColumn("SELECT CONCAT_WS('|', name, reptype, pageformat, field0, field7) FROM report"),
            QStringList{"Monatsübersicht|r|0|10|9"});
  EXPECT_EQ(QueryColumn("SELECT CONCAT_WS('|', name, seplines, field0) FROM statistic ORDER BY name"),
            (QStringList{" 0Intern 1|1|168", " 0Intern 2|1|167", " 0Intern 3|1|167", " 0Intern 4|1|9",
                         " 0Intern 5|1|8"}));
  // Every menu point of the rights has its own position and a name in every
  // language; the password-group dialog's own key among them.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM access"), "53");
  EXPECT_EQ(Duplicates("access", "id"), "");
  EXPECT_EQ(Duplicates("access", "pos"), "");
  // A position picks one digit out of five fields of 100: 105 is position 5 of Field2 and 499 the
  // last of Field5. A larger number or a text that is no number would lead to no digit.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM access WHERE pos NOT REGEXP '^[0-9]+$' OR pos + 0 > 499"), "0");
  // The join drops a menu point that has no name row, so a missing name lowers the count just as
  // an empty one does.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM access a JOIN staticid s ON s.id = a.id WHERE s.text <> '' AND s.lang3 = "
                   "s.text"),
            "53");
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', a.pos, s.text) FROM access a JOIN staticid s ON s.id = a.id WHERE a.id = "
                   "'MPO003'"),
            "40|Paßwortgruppen");

  // Compares the contents and not just the counts, so a row rewritten by the second start is
  // noticed too.
  const QStringList first = Rows();
  PrepareDatabase();
  EXPECT_EQ(Rows(), first);
}

TEST_F(DatabasePreparationTest, ACompanysOwnRowsAreKeptAndOnlyWhatIsMissingIsAdded)
{
  CDbTable table;
  // The tables have to exist before the first start so that the company's rows are in them when
  // the delivered ones are compared.
  for (const char* name : {"ListFlds", "Report", "Statistic"})
    ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
  // Its own name for code 6, and the name "Saldo" for a code of its own.
  Exec("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) VALUES ('Anwesenheit', 6, 'Counter', 5, 'Ist'),"
       " ('Saldo', 300, 'NODB', 5, '')");
  Exec("INSERT INTO report (Name, Header) VALUES ('Monatsübersicht', 'Unsere Übersicht')");
  Exec("INSERT INTO statistic (Name, Header, SepLines) VALUES (' 0Intern 1', 'Unsere Krankheitsstatistik', '1')");
  // A name of its own for a menu point, and positions delivered earlier.
  for (const char* name : {"StaticID", "access"})
    ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
  Exec("INSERT INTO staticid (ID, Text) VALUES ('MPG016', 'Filiale')");
  // MPO003 is delivered with position 40; 7 here shows whether the existing position is kept.
  Exec("INSERT INTO access (id, pos) VALUES ('MPO003', '7'), ('MPK002', '99')");

  PrepareDatabase();

  // Code 6 keeps the company's name. Code 9 is not added, since its name "Saldo" is already used
  // by code 300, so the three codes give two rows.
  EXPECT_EQ(QueryColumn("SELECT fieldname FROM listflds WHERE code IN (6, 9, 300) ORDER BY code"),
            (QStringList{"Anwesenheit", "Saldo"}));
  // Code and name were both free, so this delivered row is added.
  EXPECT_EQ(Scalar("SELECT fieldname FROM listflds WHERE code = 7"), "Sollzeit");
  EXPECT_EQ(Duplicates("listflds", "code"), "");
  EXPECT_EQ(Duplicates("listflds", "fieldname"), "");
  // One row in the result means the report was recognised by its name and not added a second time.
  EXPECT_EQ(QueryColumn("SELECT header FROM report"), QStringList{"Unsere Übersicht"});
  EXPECT_EQ(Scalar("SELECT text FROM staticid WHERE id = 'MPG016'"), "Filiale");
  // Names are filled in one by one, by their id: the company's MPG016 does not keep MPG017 from
  // being added.
  EXPECT_EQ(Scalar("SELECT text FROM staticid WHERE id = 'MPG017'"), "Kostenträger");
  // No position is added beside delivered ones: it could take one in use.
  EXPECT_EQ(QueryColumn("SELECT CONCAT_WS('|', id, pos) FROM access ORDER BY id"),
            (QStringList{"MPK002|99", "MPO003|7"}));
  // The first statistic keeps the company's header and the four missing ones are added.
  EXPECT_EQ(QueryColumn("SELECT header FROM statistic ORDER BY name"),
            (QStringList{"Unsere Krankheitsstatistik", "Urlaubstage pro Monat", "Abwesenheiten pro Monat",
                         "Überstundenentwicklung", "Überstunden pro Monat"}));

  // A catalog row the company deleted comes back at the next start; its
  // other rows stay as they are.
  Exec("DELETE FROM listflds WHERE code = 7");
  // A changed length in a row that still exists, to be told from the deleted row that is written
  // anew.
  Exec("UPDATE listflds SET length = 9 WHERE code = 8");
  PrepareDatabase();
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', fieldname, length) FROM listflds WHERE code = 7"), "Sollzeit|6");
  EXPECT_EQ(Scalar("SELECT length FROM listflds WHERE code = 8"), "9");
}

// Round 0: both create the tables and write at once. Round 1: the tables
// are there and empty, and a third connection holds the catalog while both
// reach it; each must wait and then find the other's rows.
TEST_F(DatabasePreparationTest, TwoWorkstationsStartingANewDatabaseWriteEveryRowOnce)
{
  // One undisturbed run gives the rows that both rounds must reproduce.
  ASSERT_TRUE(WriteInstallationData());
  const QStringList expected = Rows();
  for (int round = 0; round < 2; ++round) {
    Exec(round == 0 ? "DROP TABLE listflds, msgflds, report, statistic, access, staticid" : "DELETE FROM listflds");
    if (round == 1)
      for (const char* table : {"msgflds", "report", "statistic", "access", "staticid"})
        Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // Declared before hold, so the transaction object is destroyed first, while its connection
    // still exists.
    CDatabase holder;
    ASSERT_TRUE(holder.Open(TestConnectionString(DatabaseName())));
    std::optional<CDbTransaction> hold;
    if (round == 1) {
      // Begins the holder's transaction; the lock taken below lasts until it ends.
      hold.emplace(holder);
      Snapshot rows;
      // The table is empty, yet FOR UPDATE also locks the gap where new rows would go, so the
      // inserts of the two children have to wait.
      ASSERT_TRUE(holder.Query(QStringLiteral("SELECT code FROM listflds FOR UPDATE"), rows));
    }
    QProcess first;
    QProcess second;
    // Separate processes, started without waiting for the first, so their sessions truly overlap.
    for (QProcess* child : {&first, &second})
      child->start(QStringLiteral(QV_INSTALLATION_DATA_CHILD), {TestConnectionString(DatabaseName())});
    if (hold) {
      // The two sessions blocked by the holder's lock in their INSERT. Seen
      // together once is enough: the server may end one as a deadlock's
      // victim, and it comes back after its unit starts again.
      const QString waiting = QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE db = '%1' "
                                             "AND id <> CONNECTION_ID() AND info LIKE 'INSERT INTO listflds%'")
                                  .arg(DatabaseName());
      // The highest number seen is kept, because the two need not be waiting at the moment of the
      // last look.
      int mostWaiting = 0;
      // Asks every 20 ms and stops as soon as both were seen waiting, or after a minute.
      for (QDeadlineTimer deadline(60000); mostWaiting < 2 && !deadline.hasExpired(); QThread::msleep(20))
        mostWaiting = std::max(mostWaiting, Scalar(waiting).toInt());
      EXPECT_EQ(mostWaiting, 2);
      // Releases the lock before the children are waited for; with the lock still held they could
      // not finish.
      EXPECT_TRUE(hold->Commit());
    }
    for (QProcess* child : {&first, &second}) {
      ASSERT_TRUE(child->waitForFinished(60000));
      QFile journal(JournalPath());
      // The child's error output and the journal are added to the message only when the exit code
      // is wrong.
      EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString()
                                      << (journal.open(QIODevice::ReadOnly) ? journal.readAll().toStdString() : "");
    }
    // A row written twice and a row left out by both would each differ from the undisturbed run.
    EXPECT_EQ(Rows(), expected) << "round " << round;
  }
}

// The recalculation queue is made with its person and day key; a queue
// table from before gets it at the next start, once.
TEST_F(DatabasePreparationTest, TheRecalculationQueueHasAPersonAndDayKeyAndOldQueuesGetItOnce)
{
  // One stage short of the finished value 3, so the queue's index is still to be looked at.
  WriteGeneralOptionInt(QStringLiteral("MonthIndex"), 2);
  Exec("DROP TABLE IF EXISTS calcta");
  CreateTable(QStringLiteral("CalcTA"));
  const auto key = [] {
    return Scalar("SELECT GROUP_CONCAT(column_name ORDER BY seq_in_index) FROM information_schema.statistics WHERE "
                  "table_schema=DATABASE() AND table_name='calcta' AND index_name='person_date'");
  };
  // No start has run yet: this index comes from creating the table.
  EXPECT_EQ(key(), "persid,date");
  // Turns the new table into a queue from before the index.
  Exec("ALTER TABLE calcta DROP INDEX person_date");
  PrepareDatabase();
  EXPECT_EQ(key(), "persid,date");
  EXPECT_EQ(ReadGeneralOptionInt(QStringLiteral("MonthIndex")), 3);
  // The stored value is now 3, so this time the index must stay away: the start no longer looks at
  // the queue.
  Exec("ALTER TABLE calcta DROP INDEX person_date");
  PrepareDatabase();
  EXPECT_EQ(key(), "");
}
