/*
 * Runs CDbTable against a live MySQL server and checks both what it returns and the SQL text it
 * builds. SetUp leaves an empty bk200801, tests usually fill it through AddBookings, and results
 * are read back through a table object or by plain SQL with Scalar. Much of what is pinned down is
 * the split between the rows an object has already read and the rows now on the server, and which
 * record number is current after an append, a move or a failure. Further tests cover tags, value
 * quoting, error display, two writers at once, and a writer process that is killed.
 */
#include "common/data/ColumnFit.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QThread>
#include <barrier>
#include <thread>

namespace {
// A booking-like month table: tags of the catalog's booking list.
constexpr FieldDef kBookingColumns[] = {
  {"PersId", u'C', 10, 0}, {"Date", u'D', 8, 0},  {"Time", u'N', 4, 0},   {"Name", u'C', 30, 0},
  {"From", u'D', 8, 0},    {"all", u'L', 1, 0},   {"Amount", u'N', 8, 2}, {"Stamp", u'T', 0, 0},
  {nullptr, 0, 0, 0}};
// The entry with a null name ends the list, since the array is passed without a length. rec_num is
// not listed because CreateTable adds it itself.
constexpr FieldDef kPersonColumns[] = {
  {"Filenr", u'N', 9, 0}, {"Name", u'C', 30, 0}, {"CardNr", u'N', 9, 0}, {nullptr, 0, 0, 0}};
// CardNr is numeric here, whereas PersId in the booking table is text. SeekKey therefore writes
// its value without quotes for this table.
constexpr FieldDef kDayColumns[] = {
  {"CardNr", u'N', 9, 0}, {"Datum", u'D', 8, 0}, {"correction", u'L', 1, 0}, {nullptr, 0, 0, 0}};

// The date is eight digits, year first, as the char(8) column holds it, so sorting the text sorts
// by day.
struct Booking {
  const char* persId;
  const char* date;
  int time;
};
} // namespace

// Gives each test a freshly made bk200801, so the first appended row has record number 1. Several
// tests rely on these numbers.
class DbTableTest : public DbTest {
protected:
  void SetUp() override
  {
    // Leftover tables would bring their rows and their record counter into the next test, so they
    // go before anything is created.
    for (const char* table : {"bk200801", "persstam", "ct200801", "ct200802", "cd200801", "typed"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    CDbTable table;
    ASSERT_TRUE(table.CreateTable("bk200801", kBookingColumns));
  }

  // Appends an empty row per booking and then fills it field by field. It uses an object of its
  // own, so a table object in the test does not notice the new rows until it reads again.
  static void AddBookings(std::initializer_list<Booking> bookings)
  {
    CDbTable table;
    table.Open("bk200801");
    for (const Booking& b : bookings) {
      // A fatal assertion in a void helper leaves the helper only; the calling test runs on with
      // fewer rows.
      ASSERT_TRUE(table.Append());
      table.SetField(b.persId, "PersId");
      table.SetField(b.date, "Date");
      table.SetFieldInt(b.time, "Time");
    }
  }
};

TEST_F(DbTableTest, CreateTableWritesBackquotedMappedColumnsAndTypes)
{
  CDbTable table;
  // Directory and capitals are dropped from the name: "C:\data\PersStam" becomes the table
  // persstam.
  ASSERT_TRUE(table.CreateTable("C:\\data\\PersStam", kPersonColumns));
  EXPECT_EQ(table.LastCreateStatement(),
            "CREATE TABLE persstam(`rec_num` int NOT NULL AUTO_INCREMENT,`filenr` int ,`name` varchar(30) ,"
            "`cardnr` int  ,PRIMARY KEY (REC_NUM) ,KEY file_nr (filenr)) ENGINE=InnoDB");

  CDbTable bookings;
  ASSERT_TRUE(bookings.CreateTable("ct200801", kBookingColumns));
  const QString sql = bookings.LastCreateStatement();
  // FROM and ALL are reserved words in SQL, so these two fields get other column names. An N field
  // becomes int without decimals and DECIMAL with them: 4,0 gives int, 8,2 gives DECIMAL(8,2).
  for (const char* part : {"`fromdate` char(8)", "`sall` char(1)", "`date` char(8)", "`time` int",
                           "`amount` DECIMAL(8,2)", "`stamp` TIMESTAMP"})
    EXPECT_TRUE(sql.contains(QLatin1String(part))) << part << " in " << sql.toStdString();
  // Eight listed fields and the added rec_num make nine.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema=DATABASE() "
                   "AND table_name='ct200801'"),
            "9");
}

TEST_F(DbTableTest, OpenFindsTagsByTheExactNameOnly)
{
  CDbTable table;
  EXPECT_FALSE(table.Open("C:\\data\\PersStam")); // no such table yet
  // The table name is set even though Open failed, so the result of Open alone tells whether the
  // table exists.
  EXPECT_EQ(table.TableName(), "persstam");
  EXPECT_FALSE(table.SetIndex("TName"));
  // persstam still does not exist, yet its tags are found now. They are looked up by the name as
  // passed, which is why the path above had none although it led to the same table name.
  table.Open("PersStam");
  EXPECT_TRUE(table.SetIndex("TName"));
  EXPECT_EQ(table.IndexExpression(), "Name");
  EXPECT_FALSE(table.SetIndex("tname")); // tags are case-sensitive
  // A refused tag leaves the one chosen before in force.
  EXPECT_EQ(table.IndexExpression(), "Name");
  EXPECT_TRUE(table.Open("bk200801"));
  // Opening another table replaces the tag TName with that table's own, without a call of
  // SetIndex.
  EXPECT_EQ(table.IndexExpression(), "PERSID+DTOS(DATE)+STR(Time,4,0)+STR(RECNO(),5,0)");
}

TEST_F(DbTableTest, SeekFormsBuildTheirStatements)
{
  CDbTable persons;
  ASSERT_TRUE(persons.CreateTable("PersStam", kPersonColumns));
  CDbTable days;
  ASSERT_TRUE(days.CreateTable("ct200801", kDayColumns));
  CDbTable bookings;
  bookings.Open("bk200801");

  ASSERT_TRUE(persons.SetIndex("TFilenr"));
  // Seek compares one key part and orders by rec_num, while SeekKey below orders by the parts of
  // the tag.
  persons.Seek("4711");
  EXPECT_EQ(persons.LastStatement(), "select * from persstam where filenr = \"4711\" order by rec_num");
  EXPECT_EQ(persons.IndexExpression(), "Filenr");

  // The values go to the parts of the tag from left to right: "12" to persid and "20080115" to
  // date. The parts without a value, time and rec_num, still take part in the ordering.
  bookings.SeekKey("12", "20080115");
  EXPECT_EQ(bookings.LastStatement(),
            "select * from bk200801 where persid = \"12\" and date = \"20080115\" order by persid,date,time,rec_num");
  // Of the two values given, the first is the one remembered.
  EXPECT_EQ(bookings.LastSeekValue(), "12");

  days.SeekKey("12", "20080115");
  EXPECT_EQ(days.LastStatement(),
            "select * from ct200801 where cardnr=12 and datum = \"20080115\" order by cardnr,datum,correction");
  // A card number that is not a number matches nothing instead of changing the statement.
  EXPECT_FALSE(days.SeekKey("1 or 1=1"));
  // In SQL a comparison with null is not true for any row, so the statement stays valid and
  // returns none.
  EXPECT_EQ(days.LastStatement(), "select * from ct200801 where cardnr=null order by cardnr,datum,correction");

  bookings.SeekKey("O\"Brien\\");
  EXPECT_TRUE(bookings.LastStatement().contains("persid = \"O\\\"Brien\\\\\""));
}

TEST_F(DbTableTest, SeekSelectsMatchingRowsInRecordOrder)
{
  AddBookings({{"7", "20080102", 480}, {"8", "20080102", 500}, {"7", "20080101", 470}, {"7", "20080102", 990}});
  CDbTable table;
  table.Open("bk200801");
  ASSERT_TRUE(table.Seek("7"));
  QStringList times;
  do
    times << table.GetField("Time");
  while (table.Next());
  // Rows 1, 3 and 4 match. By date 470 would come first, so this order shows that Seek sorts by
  // record number.
  EXPECT_EQ(times, QStringList({"480", "470", "990"}));
  EXPECT_FALSE(table.Seek("9"));
  EXPECT_TRUE(table.NotFound());

  // Seek cut the expression to its first part; choose the whole tag again.
  ASSERT_TRUE(table.SetIndex("TPersDateTime"));
  // With two key parts rows 1 and 4 remain, ordered by time: 480, then 990. Row 3 has the same
  // person but another date.
  ASSERT_TRUE(table.SeekKey("7", "20080102"));
  EXPECT_EQ(table.GetField("Time"), "480");
  EXPECT_TRUE(table.SeekNextSame("7", "20080102"));
  EXPECT_EQ(table.GetField("Time"), "990");
  // No row is left after 990, so the step fails.
  EXPECT_FALSE(table.SeekNextSame("7", "20080102"));
}

TEST_F(DbTableTest, SeekNextSameStopsWhenTheSecondKeyPartChanges)
{
  AddBookings({{"7", "20080101", 470}, {"7", "20080102", 480}});
  CDbTable table;
  table.Open("bk200801");
  ASSERT_TRUE(table.SeekKey("7"));
  // SeekKey with one value selected both rows. The step reaches the row of 20080102, finds that
  // its date differs from the one asked for, and goes back.
  EXPECT_FALSE(table.SeekNextSame("7", "20080101"));
  EXPECT_EQ(table.GetField("Time"), "470"); // moved back to the last match
}

TEST_F(DbTableTest, MovingAtTheEdges)
{
  CDbTable table;
  table.Open("bk200801");
  EXPECT_FALSE(table.First());
  // Close gives up the rows that were read but keeps the table, so the next move reads again
  // without another Open.
  table.Close();
  // Unlike First, Last returns true on an empty table; the record number 0 is what shows that
  // there is no row.
  EXPECT_TRUE(table.Last());
  EXPECT_EQ(table.GetRecNo(), 0);

  AddBookings({{"1", "20080101", 1}, {"2", "20080101", 2}, {"3", "20080101", 3}});
  table.Close();
  ASSERT_TRUE(table.First());
  EXPECT_EQ(table.GetRecNo(), 1);
  EXPECT_TRUE(table.Next());
  EXPECT_TRUE(table.Next());
  // The position is now behind the last row while GetRecNo still gives 3. Hence the first Prior
  // lands on 3 again and the second one on 2.
  EXPECT_FALSE(table.Next());
  EXPECT_EQ(table.GetRecNo(), 3);
  EXPECT_TRUE(table.Prior()); // from past the end back onto the last row
  EXPECT_EQ(table.GetRecNo(), 3);
  EXPECT_TRUE(table.Prior());
  EXPECT_EQ(table.GetRecNo(), 2);
  EXPECT_TRUE(table.Prior());
  // A step before the first row fails, and row 1 stays current.
  EXPECT_FALSE(table.Prior());
  EXPECT_EQ(table.GetRecNo(), 1);
  EXPECT_TRUE(table.Last());
  EXPECT_EQ(table.GetRecNo(), 3);
  EXPECT_EQ(table.Count(), 3);
}

TEST_F(DbTableTest, WholeTableReadsOrderByTheFirstKeyPart)
{
  CDbTable persons;
  ASSERT_TRUE(persons.CreateTable("PersStam", kPersonColumns));
  // The values are stored out of order, as record numbers 1, 2 and 3, so that sorting by rec_num
  // and sorting by filenr give different first rows.
  for (int filenr : {30, 10, 20}) {
    persons.Append();
    persons.SetFieldInt(filenr, "Filenr");
  }
  ASSERT_TRUE(persons.SetIndex("TFilenr"));
  // Dropping what was read makes First build a new query under the tag just chosen.
  persons.Close();
  ASSERT_TRUE(persons.First());
  EXPECT_EQ(persons.GetField("Filenr"), "10");
  EXPECT_TRUE(persons.LastStatement().endsWith("order by filenr"));
}

TEST_F(DbTableTest, SnapshotKeepsDeletedRowsAndAppendEndsTheScan)
{
  AddBookings({{"1", "20080101", 1}, {"2", "20080101", 2}, {"3", "20080101", 3}});
  CDbTable table;
  table.Open("bk200801");
  ASSERT_TRUE(table.First());
  EXPECT_FALSE(table.Delete(false));
  EXPECT_TRUE(table.Delete(true));
  // Count asks the server and gives 2, while the rows already read still include the deleted one.
  // That is why the scan can go on to row 2 from a row that no longer exists.
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(table.GetField("PersId"), "1"); // still readable
  EXPECT_TRUE(table.Delete(true));          // already gone: still TRUE
  ASSERT_TRUE(table.Next());
  EXPECT_EQ(table.GetField("PersId"), "2");

  ASSERT_TRUE(table.Append());
  // The number has to be taken before the next GetField, because that read moves to another row.
  const int appended = table.GetRecNo();
  // Deleting row 1 does not free its number: the counter goes on from 3 to 4.
  EXPECT_EQ(appended, 4);
  table.SetField("9", "PersId");
  EXPECT_EQ(Scalar("SELECT persid FROM bk200801 WHERE rec_num=4"), "9");
  // The append released the scan: the next read is a new whole-table query.
  EXPECT_EQ(table.GetField("PersId"), "2");
  // The read made the first remaining row current, so the object no longer stands on the appended
  // row 4.
  EXPECT_EQ(table.GetRecNo(), 2);

  Exec("DROP TABLE bk200801");
  EXPECT_FALSE(table.Delete(true)); // the statement failed
}

TEST_F(DbTableTest, WrittenValuesShowOnlyAfterTheNextRead)
{
  AddBookings({{"1", "20080101", 1}});
  CDbTable table;
  table.Open("bk200801");
  ASSERT_TRUE(table.First());
  // Field names are matched without regard to case, and "from" reaches the column fromdate.
  table.SetField("20071231", "from");
  // GetField answers from the row as First read it, when the column was still empty; SetField
  // changes the server's row only.
  EXPECT_EQ(table.GetField("From"), "");
  // Going to the record that is already current is the way to read its new values.
  ASSERT_TRUE(table.GoToRecNo(table.GetRecNo()));
  EXPECT_EQ(table.GetField("From"), "20071231");
  EXPECT_EQ(Scalar("SELECT fromdate FROM bk200801"), "20071231");

  int error = 0;
  EXPECT_EQ(table.GetField("nosuchcolumn", &error), "");
  EXPECT_NE(error, 0);
  // A successful read sets the code back to 0, so one variable can serve several calls.
  table.GetField("from", &error);
  EXPECT_EQ(error, 0);

  // The result tells that the query ran, not that a row came back; callers have to ask NotFound as
  // well.
  EXPECT_TRUE(table.GoToRecNo(99));
  EXPECT_TRUE(table.NotFound());
}

TEST_F(DbTableTest, QuotesBackslashesAndUmlautsRoundTrip)
{
  // These are values that plain quoting would break: a trailing backslash would escape the closing
  // quote, and the last one would end the literal and start a statement of its own.
  const QString names[] = {QStringLiteral("O'Brien"), QStringLiteral("say \"hi\""), QStringLiteral("C:\\dir\\"),
                           QStringLiteral("Jürgen Müßig"), QStringLiteral("x'; DROP TABLE bk200801; --")};
  CDbTable table;
  table.Open("bk200801");
  for (const QString& name : names) {
    table.Append();
    table.SetField(name, "Name");
  }
  table.SetIndex("TJOBSTRING");
  for (const QString& name : names) {
    CDbTable reader;
    reader.Open("bk200801");
    // Names were appended in array order to a new table, so the element at index 3 is record 4.
    // The loop has to bind by reference for the pointer difference to give that index.
    ASSERT_TRUE(reader.GoToRecNo(static_cast<int>(&name - names) + 1));
    EXPECT_EQ(reader.GetField("Name"), name);
  }
  // Five rows show that each name was stored as one value and that the table still exists.
  EXPECT_EQ(table.Count(), 5);
  EXPECT_EQ(Scalar("SELECT name FROM bk200801 WHERE rec_num=4"), QStringLiteral("Jürgen Müßig"));
  // Seeks lower-case their statement; the server compares without case.
  table.SetIndex("TPersDateTime");
  CDbTable persons;
  ASSERT_TRUE(persons.CreateTable("PersStam", kPersonColumns));
  persons.Append();
  persons.SetField("Jürgen Müßig", "Name");
  persons.SetIndex("TName");
  EXPECT_TRUE(persons.Seek("Jürgen Müßig"));
  // O'Brien was written to bk200801, not to persstam, so the search finds nothing here.
  EXPECT_TRUE(persons.Seek("O'Brien") == false);
}

TEST_F(DbTableTest, FieldValuesAreFormattedByType)
{
  Exec("CREATE TABLE typed(rec_num int NOT NULL AUTO_INCREMENT PRIMARY KEY, d double, i int, "
       "t tinyint(1), dt date, s varchar(10), n varchar(10))");
  Exec("INSERT INTO typed(d, i, t, dt, s, n) VALUES (3.5, -42, 1, '2008-01-05', 'text', NULL)");
  CDbTable table;
  table.Open("typed");
  ASSERT_TRUE(table.GoToRecNo(1));
  // A double is padded to ten characters with two decimals, so 3.5 gives six blanks and 3.50. The
  // date 2008-01-05 becomes month/day/year without leading zeros, and NULL becomes an empty text.
  const char* expected[] = {"1", "      3.50", "-42", "1", "1/5/2008", "text", ""};
  for (int column = 0; column < 7; ++column)
    EXPECT_EQ(table.GetFieldValue(column), QString::fromLatin1(expected[column])) << column;
  EXPECT_EQ(table.GetFieldName(1), "d");
  EXPECT_EQ(table.GetFieldType(4), 91);
  EXPECT_EQ(table.FieldCount(), 7);
  // The columns are numbered 0 to 6; an index beyond them gives an empty text.
  EXPECT_EQ(table.GetFieldValue(9), "");
}

TEST_F(DbTableTest, TablesWithoutTagsAreReadByExplicitQueriesOnly)
{
  Exec("CREATE TABLE cd200801(rec_num int NOT NULL AUTO_INCREMENT PRIMARY KEY, car varchar(10))");
  CDbTable table;
  ASSERT_TRUE(table.Open("cd200801"));
  EXPECT_TRUE(table.Append());
  table.SetField("B-QV 1", "car");
  table.Close();
  // Without a tag there is no whole-table read, so First fails although the table holds a row.
  // Append and SetField above worked, as they do not need one.
  EXPECT_FALSE(table.First());
  int error = 0;
  EXPECT_EQ(table.GetField("car", &error), "");
  // With no rows read, GetField cannot start a read of its own here, and the error code separates
  // this from a stored empty value.
  EXPECT_NE(error, 0);
  ASSERT_TRUE(table.Query("SELECT * FROM cd200801", false));
  EXPECT_EQ(table.GetField("car"), "B-QV 1");
  EXPECT_FALSE(table.Query("SELECT * FROM nothere", true));
  // The failed query also ended the earlier result, so there is no row to step to.
  EXPECT_FALSE(table.Next());
  EXPECT_FALSE(table.First());
}

TEST_F(DbTableTest, FailedAppendWritesNothingAfterIt)
{
  CDbTable table;
  table.Open("bk200801");
  table.Append(); // LAST_INSERT_ID is now 1
  table.Open("nothere");
  EXPECT_FALSE(table.Append());
  // The server would still answer 1, the number of the row in bk200801, if it were asked after the
  // failed insert. The object marks itself as having no current record instead.
  EXPECT_EQ(table.GetRecNo(), -1);
  table.SetField("stray", "Name");
  // The last statement is still the INSERT, which shows that SetField sent nothing at all.
  EXPECT_EQ(table.LastStatement(), "INSERT INTO nothere() VALUES ()");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk200801 WHERE name='stray'"), "0");
}

TEST_F(DbTableTest, FailedStatementsAreShownOnlyWhileSwitchedOn)
{
  MessageScript script;
  CDbTable table;
  table.Open("nothere");
  EXPECT_FALSE(table.ExecuteSql("UPDATE nothere SET a=1"));
  g_bShowSqlErrors = true;
  EXPECT_FALSE(table.Open("nothere")); // DESCRIBE is never shown
  script.Expect(IDOK, "The following SQL statement failed to execute: UPDATE nothere SET a=1 (");
  EXPECT_FALSE(table.ExecuteSql("UPDATE nothere SET a=1"));
  // Switched off before the assertion below, which could leave the test and keep the global set
  // for later ones.
  g_bShowSqlErrors = false;
  // One message for two failed updates and a failed Open: neither the update made while the switch
  // was off nor the DESCRIBE was shown.
  ASSERT_EQ(script.Shown().size(), 1u);
  EXPECT_EQ(script.Shown()[0].title, "Fehler");
  EXPECT_TRUE(script.Shown()[0].text.contains("nothere"));
}

TEST_F(DbTableTest, BrowseFileAsksTheFileSeam)
{
  MessageScript script;
  script.ExpectFile("/tmp/import.csv");
  CDbTable table;
  QString buffer = "old";
  // The chosen path comes back twice, as the result and in the buffer, whose old text is replaced.
  EXPECT_EQ(table.BrowseFile(buffer, "CSV (*.csv)|*.csv||", "Import", "csv"), "/tmp/import.csv");
  EXPECT_EQ(buffer, "/tmp/import.csv");
  ASSERT_EQ(script.FileDialogs().size(), 1u);
  EXPECT_EQ(script.FileDialogs()[0].defaultExtension, "csv");
  EXPECT_TRUE(script.FileDialogs()[0].mustExist);
}

TEST_F(DbTableTest, WholeRowWritesBindTheirValues)
{
  CDbTable table;
  ASSERT_TRUE(table.Open("bk200801"));
  // Values keep their types: an empty QVariant is stored as NULL, which ISNULL reports as 1 below,
  // and 2.5 reads back as 2.50 from the DECIMAL(8,2) column.
  ASSERT_TRUE(table.AppendRow({{"PersId", "O'Brien"}, {"From", "20080101"}, {"Time", 480}, {"Amount", 2.5},
                               {"Name", QVariant()}}));
  const int first = table.GetRecNo();
  EXPECT_GT(first, 0);
  ASSERT_TRUE(table.AppendRow({{"PersId", QStringLiteral("Müßig")}}));
  EXPECT_EQ(table.GetRecNo(), first + 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT CONCAT(persid, '|', fromdate, '|', time, '|', amount, '|', "
                                  "ISNULL(name)) FROM bk200801 WHERE rec_num=%1").arg(first)),
            "O'Brien|20080101|480|2.50|1");

  // UpdateRow writes to the current record, which is the row appended last.
  ASSERT_TRUE(table.UpdateRow({{"Name", "x\"y\\z"}, {"all", "T"}}));
  EXPECT_EQ(Scalar("SELECT CONCAT(persid, '|', name, '|', sall) FROM bk200801 WHERE rec_num=" + QString::number(first + 1)),
            QStringLiteral("Müßig|x\"y\\z|T"));
  // The first row's name is still NULL, read here as an empty text, so the update touched one row.
  EXPECT_EQ(Scalar("SELECT name FROM bk200801 WHERE rec_num=" + QString::number(first)), "");

  EXPECT_FALSE(table.AppendRow({{"NoSuchColumn", 1}}));
  EXPECT_EQ(table.GetRecNo(), -1);
  // MySQL's code for an unknown column; the SQLSTATE below says the same.
  EXPECT_EQ(table.LastError().nativeCode, 1054);
  EXPECT_EQ(table.LastError().sqlState, "42S22");
  EXPECT_FALSE(table.UpdateRow({{"Name", "stray"}})); // no current record after the failure
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk200801"), "2");
}

TEST_F(DbTableTest, TwoConnectionsCreatingOneMonthTableBothWriteTheirRow)
{
  Exec("DROP TABLE IF EXISTS bk200802");
  const QString connection = theDatabase.ConnectionString();
  // Holds each thread until both have looked for the table. Without it one could finish creating
  // before the other looks, and the race would not occur.
  std::barrier bothLooked(2);
  // Each thread opens its own connection, as two workstations would. The references it captures
  // stay valid because both threads are joined before the test ends.
  auto book = [&](const char* persId, bool& written) {
    CDatabase database;
    database.Open(connection);
    CDbTable table(&database);
    const bool existed = table.Open("bk200802");
    bothLooked.arrive_and_wait(); // both found no table: both create it
    // True only if the table was absent, the creation succeeded and the row was written; the
    // thread that creates second must therefore get a success too.
    written = !existed && table.CreateTable("bk200802", kBookingColumns) && table.AppendRow({{"PersId", persId}});
  };
  bool first = false, second = false;
  std::thread one(book, "1", std::ref(first)), two(book, "2", std::ref(second));
  one.join();
  two.join();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(persid ORDER BY persid) FROM bk200802"), "1,2");
}

TEST_F(DbTableTest, ARowIsWholeOrAbsentAfterTheWriterIsKilled)
{
  QStringList columns;
  // Forty columns make a row that would often be caught half filled if it were written field by
  // field.
  for (int i = 1; i <= 40; ++i)
    columns << QStringLiteral("c%1 varchar(200)").arg(i);
  Exec("CREATE TABLE wide(rec_num int NOT NULL AUTO_INCREMENT PRIMARY KEY, " + columns.join(',') + ")");
  QProcess writer;
  writer.start(QStringLiteral(QV_APPEND_ROWS_CHILD), {theDatabase.ConnectionString(), "wide"});
  ASSERT_TRUE(writer.waitForStarted());
  // Waits at most 200 times 50 ms, about ten seconds, for 50 rows, so that the kill falls into
  // steady writing.
  for (int i = 0; i < 200 && Scalar("SELECT COUNT(*) FROM wide").toInt() < 50; ++i)
    QThread::msleep(50);
  writer.kill(); // SIGKILL, in the middle of some row
  ASSERT_TRUE(writer.waitForFinished());
  // A crash exit proves that the writer was still running when it was killed.
  EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);

  QStringList torn;
  // NOT binds more weakly than <=>, so this reads NOT (c2 <=> c1). The null-safe comparison also
  // reports a column that is NULL while c1 is filled, where <> would give NULL and miss it.
  for (int i = 2; i <= 40; ++i)
    torn << QStringLiteral("NOT c%1 <=> c1").arg(i);
  EXPECT_GE(Scalar("SELECT COUNT(*) FROM wide").toInt(), 50);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM wide WHERE c1 IS NULL OR " + torn.join(" OR ")), "0");
}

TEST_F(DbTableTest, MonthTablesAreCreatedWithPersonAndDateKeys)
{
  CDbTable days;
  ASSERT_TRUE(days.CreateTable("ct200802", GetTableFields("ct200802")));
  // The statistics view has a row for each column of a key, so DISTINCT is needed to name a key of
  // two columns once.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(DISTINCT index_name ORDER BY index_name) FROM information_schema.statistics "
                   "WHERE table_schema=DATABASE() AND table_name='ct200802'"),
            "date_only,person_date,PRIMARY");
  // A person's day has one result row; bookings are many a day.
  CDbTable bookings;
  ASSERT_TRUE(bookings.CreateTable("bk200802", GetTableFields("bk200802")));
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(DISTINCT CONCAT(table_name, '=', non_unique) ORDER BY table_name) FROM "
                   "information_schema.statistics WHERE table_schema=DATABASE() AND index_name='person_date' "
                   "AND table_name IN ('ct200802','bk200802')"),
            "bk200802=1,ct200802=0");
  EXPECT_TRUE(days.AppendRow({{"CardNr", "7"}, {"Datum", "20080201"}}));
  // The same person and day again breaks the unique key person_date, which MySQL reports as 1062.
  EXPECT_FALSE(days.AppendRow({{"CardNr", "7"}, {"Datum", "20080201"}}));
  EXPECT_EQ(days.LastError().nativeCode, 1062);
}

TEST_F(DbTableTest, ALowerCasedQueryKeepsItsStringLiterals)
{
  const struct {
    const char* sql;
    // The expected value of the first column. In the last case, taking \' for the end of the
    // literal would lower the rest and give O'brien.
    const char* first;
  } cases[] = {
    {"SELECT 'ABC' AS X", "ABC"},
    {"SELECT \"Müller\" AS X", "Müller"},
    {"SELECT 'O\\'Brien', 'x''Y'", "O'Brien"},
  };
  for (const auto& c : cases) {
    CDbTable table;
    ASSERT_TRUE(table.Query(c.sql, true)) << c.sql;
    EXPECT_EQ(table.GetFieldValue(0), QString::fromUtf8(c.first)) << c.sql;
  }
  // Names and words outside the literals are lowered as before.
  CDbTable table;
  ASSERT_TRUE(table.Query("SELECT 'x''Y' AS Doubled", true));
  EXPECT_EQ(table.GetFieldValue(0), "x'Y");
  EXPECT_EQ(table.GetFieldName(0), "doubled");
}

TEST_F(DbTableTest, AValueItsColumnCannotHoldIsRefusedByTheTablesOwnWidths)
{
  // The table as the server describes it, not as the catalog wrote it.
  Exec("ALTER TABLE bk200801 MODIFY name varchar(40)");
  // Name now holds 40 characters, and 40 times ä passes although UTF-8 needs 80 bytes for it. Time
  // has the range of a 32-bit int, so 2147483647 fits and one more does not. DECIMAL(8,2) leaves
  // six digits before the point, hence 999999.99. A column the table does not have is not refused.
  const struct {
    const char* column;
    QString value;
    bool refused;
  } cases[] = {
    {"Name", QString(40, u'ä'), false},  // characters, not bytes
    {"Name", QString(41, 'x'), true},
    {"PersId", "1234567890", false},
    {"PersId", "12345678901", true},
    {"Time", "2147483647", false},
    {"Time", "2147483648", true},
    {"Time", "-2147483649", true},
    {"Amount", "999999.99", false},
    {"Amount", "-999999.99", false},
    {"Amount", "1000000", true},
    {"Amount", "kein", false},  // no number: its own check says so
    {"Unknown", QString(99, 'x'), false},
  };
  for (const auto& c : cases) {
    // An empty text means that the value fits. The last argument is the label the user sees, and
    // the message quotes it instead of the column name.
    const QString refusal = ColumnRefusal("bk200801", c.column, c.value, "Feld");
    EXPECT_EQ(!refusal.isEmpty(), c.refused) << c.column << " " << c.value.toStdString();
    if (c.refused) {
      EXPECT_TRUE(refusal.contains("\"Feld\"")) << refusal.toStdString();
    }
  }
  EXPECT_TRUE(ColumnRefusal("bk200801", "Name", QString(41, 'x'), "Name").contains("höchstens 40 Zeichen"));
  // 1e9 is read as a number, unlike "kein" above, and lies outside the range that the message
  // names.
  EXPECT_TRUE(ColumnRefusal("bk200801", "Amount", "1e9", "Betrag").contains("-999999.99 bis 999999.99"));
}
