/*
 * Runs the import of clockings from an outside attendance database on a real test server and
 * compares the stored bookings, the rows left outside and the recalculations asked for. The suite
 * creates a second database next to the test database, and each test reaches it as the ODBC source
 * "Attendance". A test inserts clockings into CHECKINOUT, calls the import on the terminal object,
 * and reads both databases back as text. The fake engine and dialog record the calls and status
 * texts that the terminal object sends out.
 */
#include "TermFakes.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "terminals/TermBase.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// The outside attendance database: a database of its own on the test
// server, reached through a DSN of a private odbc.ini.
class CheckInOutImportTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    // The base suite is set up first and torn down last, so the statements for the outside
    // database run in between. The drop before the create clears what an aborted run left behind,
    // which would otherwise make the create fail.
    DbTest::SetUpTestSuite();
    Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + OutsideName());
    Exec(QStringLiteral("CREATE DATABASE ") + OutsideName());
  }
  static void TearDownTestSuite()
  {
    Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + OutsideName());
    DbTest::TearDownTestSuite();
  }
  static QString OutsideName() { return DatabaseName() + QStringLiteral("_att"); }

  void SetUp() override
  {
    QFile ini(dir.filePath("odbc.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The section name is the source name that the tests pass to the import.
    ini.write("[Attendance]\n");
    // A connection string's "DRIVER={name}" is "Driver=name" in the file.
    for (const QString& setting : TestConnectionString(OutsideName()).split(QLatin1Char(';')))
      ini.write(QString(setting).remove(QLatin1Char('{')).remove(QLatin1Char('}')).toUtf8() + "\n");
    ini.close();
    // ODBCINI makes the driver manager read this file for the user's sources, so the import needs
    // no entry on the machine itself. It has to be set before a test connects.
    qputenv("ODBCINI", ini.fileName().toLocal8Bit());
    for (const char* table : {"persstam", "bk202403", "badbooks", "calcta", "checkinoutmark"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
    // Dropping the table also drops a trigger on it, so a test that ended early cannot block
    // deletes in the next one.
    Exec(QStringLiteral("DROP TABLE IF EXISTS %1.CHECKINOUT").arg(OutsideName()));
    Exec(QStringLiteral("CREATE TABLE %1.CHECKINOUT (id INT AUTO_INCREMENT PRIMARY KEY, userid INT, "
                        "checktime DATETIME, checktype VARCHAR(1), sensorid VARCHAR(5))")
             .arg(OutsideName()));
    CDbTable persons;
    ASSERT_TRUE(OpenOrCreateTable(persons, QStringLiteral("PersStam")));
    Exec(QStringLiteral("INSERT INTO persstam (filenr, persnr, cardnr, injob) VALUES (100, 'P100', '4711', 'F')"));
    term.CommDlg = &dialog;
  }
  // The variable belongs to the whole process and would otherwise name a file in a temporary
  // directory that is deleted with the fixture.
  void TearDown() override { qunsetenv("ODBCINI"); }

  static void AddClocking(const QString& values)
  {
    Exec(QStringLiteral("INSERT INTO %1.CHECKINOUT (userid, checktime, checktype, sensorid) VALUES %2")
             .arg(OutsideName(), values));
  }
  static QString Outside() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM %1.CHECKINOUT").arg(OutsideName())); }
  static QString Bookings(const QString& table)
  {
    // Gives one word per booking in the order stored, and an empty string for an empty table,
    // where GROUP_CONCAT alone gives NULL. CONCAT_WS leaves out NULL columns, so a NULL shows as a
    // missing field.
    return Scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('/', id, TRIM(persid), DATE_FORMAT(`date`, "
                                 "'%Y%m%d'), `time`, orgtime, mc, gttn, gstn) ORDER BY rec_num SEPARATOR ' '), '') "
                                 "FROM %1")
                      .arg(table));
  }

  QTemporaryDir dir;
  TestClock clock{QDateTime(QDate(2024, 3, 10), QTime(10, 0))};
  RecordingCalc engine;
  // Declared before term, which keeps a pointer to it: members are destroyed in reverse order, so
  // the dialog outlives its user.
  RecordingCommLink dialog;
  CTermBase term;
};
} // namespace

TEST_F(CheckInOutImportTest, RowsMoveIntoTheMonthOrIntoBadbooks)
{
  AddClocking("(4711, '2024-03-05 07:45:00', '1', '3'), (4711, '2024-03-05 16:10:00', '0', '3'), "
              "(999, '2024-03-06 08:00:00', '1', '4')");
  EXPECT_EQ(term.ImportBookingFile(QStringLiteral("SQL:Attendance  ")), 1);
  // Times are minutes of the day: 07:45 is 7 * 60 + 45 = 465, and 16:10 is 970. Card 4711 is
  // stored under file number 100, checktype '1' becomes 5 in mc and '0' stays 0, and the sensor
  // ends up in the last field.
  EXPECT_EQ(Bookings("bk202403"), "31/100/20240305/465/465/5/1/3 31/100/20240305/970/970/0/1/3");
  EXPECT_EQ(Bookings("badbooks"), "31/999/20240306/480/480/5/1/4");
  EXPECT_EQ(Outside(), "0");
  // Only the person is recalculated, from the day before; 999 waits in Badbooks.
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].person + "/" + engine.calls[0].from, "100/20240304");
}

TEST_F(CheckInOutImportTest, AnEmptyTableEndsAtOnceAndAnUnknownSourceChangesNothing)
{
  EXPECT_EQ(term.ImportCheckInOut(QStringLiteral("Attendance")), 1);
  EXPECT_TRUE(engine.calls.empty());

  AddClocking("(4711, '2024-03-05 07:45:00', '1', '3')");
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Data source name not found"));
  EXPECT_EQ(term.ImportCheckInOut(QStringLiteral("NoSuchSource")), 0);
  EXPECT_TRUE(dialog.statusTexts.contains("Datenbank konnte nicht geöffnet werden\r\n"));
  EXPECT_EQ(Outside(), "1");
  // Asks the catalogue, because a count on bk202403 itself would fail when the table does not
  // exist.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND "
                   "table_name = 'bk202403'"),
            "0");
}

// The delete outside fails after the booking committed (as when the process
// is killed between the two): the next run only deletes the row.
TEST_F(CheckInOutImportTest, ARowStoredButNotDeletedIsNotStoredAgain)
{
  AddClocking("(4711, '2024-03-05 07:45:00', '1', '3')");
  // The trigger raises an error on each delete, so the row stays outside although its booking has
  // been stored.
  Exec(QStringLiteral("CREATE TRIGGER %1.keep BEFORE DELETE ON %1.CHECKINOUT FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kept'")
           .arg(OutsideName()));
  term.ImportCheckInOut(QStringLiteral("Attendance"));
  EXPECT_EQ(Outside(), "1");
  Exec(QStringLiteral("DROP TRIGGER %1.keep").arg(OutsideName()));

  term.ImportCheckInOut(QStringLiteral("Attendance"));
  EXPECT_EQ(Outside(), "0");
  EXPECT_EQ(Bookings("bk202403"), "31/100/20240305/465/465/5/1/3");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM checkinoutmark"), "0");
}
