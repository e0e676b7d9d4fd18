/*
 * Runs the database layer against a live MariaDB server and checks values bound and read back,
 * nested transactions, lost sessions, remembered table descriptions and transactions lost to other
 * writers. The fixtures rebuild the vals table before their tests, which then act mainly through
 * the shared theDatabase and read the outcome back with Scalar or Query. A second CDatabase stands
 * in for another workstation, or for the connection that is to be lost while theDatabase stays up
 * to observe. Order matters throughout: a statement count, a journal position or a snapshot is
 * taken right before the step it is meant to measure.
 */
#include "common/data/Database.h"
#include "common/data/DatabaseStartup.h"
#include "common/data/DbTable.h"
#include "platform/Journal.h"
#include "support/JournalMark.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QVariant>
#include <optional>
#include <thread>

// Gives its tests an empty vals table, so that literal row counts and lists hold without cleaning
// up. Other tables are not touched here, which is why several tests begin by dropping the ones
// they are about to create.
class DatabaseTest : public DbTest {
protected:
  void SetUp() override
  {
    // The table may be left over from the test before or be gone already, as after the test that
    // drops vals itself.
    Exec("DROP TABLE IF EXISTS vals");
    // Ordering by rec_num gives the order of insertion, which the tests need before they index
    // into rows. The other columns accept NULL, and s holds at most 40 characters.
    Exec("CREATE TABLE vals(rec_num int NOT NULL AUTO_INCREMENT PRIMARY KEY, i bigint, d double, s varchar(40))");
  }
};

TEST_F(DatabaseTest, BoundValuesKeepTheirTypeAndText)
{
  // Each row is an edge case. QVariant() stands for NULL; true has to arrive as 1; the quotes, the
  // backslash and the question mark must pass as plain text. 9007199254740993 is 2^53 + 1, which a
  // double cannot hold: a detour through double would bring back 9007199254740992.
  const struct {
    QVariant i, d, s;
  } rows[] = {
    {QVariant(), QVariant(), QVariant()},
    {QVariant(true), QVariant(3.141592653589793), QVariant(QStringLiteral("O'Brien \"x\" \\ ?"))},
    {QVariant(-42), QVariant(-0.5), QVariant(QStringLiteral("Jürgen Müßig"))},
    {QVariant(Q_INT64_C(9007199254740993)), QVariant(1e300), QVariant(QString())},
  };
  for (const auto& row : rows) {
    DbError error;
    ASSERT_TRUE(theDatabase.Execute("INSERT INTO vals(i, d, s) VALUES (?, ?, ?)", {row.i, row.d, row.s}, &error))
        << error.message.toStdString();
  }
  Snapshot result;
  // Numbering starts at 1 in the new table, so the bound 1 selects all four rows while a parameter
  // is also tried on the reading side.
  ASSERT_TRUE(theDatabase.Query("SELECT i, d, s FROM vals WHERE rec_num >= ? ORDER BY rec_num", {1}, result));
  ASSERT_EQ(result.rows.size(), 4u);
  EXPECT_FALSE(result.rows[0][0].has_value());
  EXPECT_FALSE(result.rows[0][1].has_value());
  EXPECT_FALSE(result.rows[0][2].has_value());
  EXPECT_EQ(result.rows[1][0], "1");
  EXPECT_EQ(result.rows[1][1]->toDouble(), 3.141592653589793); // not shortened on the way back
  EXPECT_EQ(result.rows[1][2], QStringLiteral("O'Brien \"x\" \\ ?"));
  EXPECT_EQ(result.rows[2][0], "-42");
  EXPECT_EQ(result.rows[2][2], QStringLiteral("Jürgen Müßig"));
  EXPECT_EQ(result.rows[3][0], "9007199254740993");
  EXPECT_EQ(result.rows[3][1]->toDouble(), 1e300);
  EXPECT_EQ(result.rows[3][2], ""); // an empty text is not NULL
  // The name was stored through a parameter and is now searched for as a literal in the statement
  // text; the two match if both ways encode the umlauts alike.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM vals WHERE s = 'Jürgen Müßig'"), "1");
}

TEST_F(DatabaseTest, AParameterIsAValueNeverSql)
{
  Snapshot result;
  ASSERT_TRUE(theDatabase.Query("SELECT COUNT(*) FROM vals WHERE s = ?", {"x' OR '1'='1"}, result));
  EXPECT_EQ(result.rows[0][0], "0");
  DbError error;
  // Two values for one marker: the mismatch must fail and come with a message, not be cut down to
  // the first value.
  EXPECT_FALSE(theDatabase.Execute("INSERT INTO vals(i) VALUES (?)", {1, 2}, &error));
  EXPECT_FALSE(error.message.isEmpty());
}

// The end of a block without Commit undoes its rows. Of the four inserts, 'dropped' goes with the
// first block and 'inner dropped' goes alone, while the outer transaction carries on and commits
// 'kept' and 'inner kept'.
TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
  {
    CDbTransaction transaction;
    ASSERT_TRUE(transaction.IsOpen());
    Exec("INSERT INTO vals(s) VALUES ('dropped')");
  }
  {
    CDbTransaction transaction;
    Exec("INSERT INTO vals(s) VALUES ('kept')");
    {
      CDbTransaction inner;
      ASSERT_TRUE(inner.IsOpen());
      Exec("INSERT INTO vals(s) VALUES ('inner dropped')");
    }
    {
      CDbTransaction inner;
      Exec("INSERT INTO vals(s) VALUES ('inner kept')");
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_TRUE(transaction.Commit());
    // The transaction ended with the first Commit, so a second one has nothing to commit and must
    // say so.
    EXPECT_FALSE(transaction.Commit());
  }
  Snapshot result;
  // Rows rolled back can leave gaps in rec_num, so the check goes by order and not by number.
  ASSERT_TRUE(theDatabase.Query("SELECT s FROM vals ORDER BY rec_num", result));
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.rows[0][0], "kept");
  EXPECT_EQ(result.rows[1][0], "inner kept");
}

TEST_F(DatabaseTest, StatementsAreCountedAndTheConnectionNamesItsDatabase)
{
  // The cache tests further down rest on this counter: an unchanged count there proves that an
  // answer came from memory. Here one Scalar has to raise it by exactly one.
  const quint64 before = theDatabase.StatementCount();
  Scalar("SELECT 1");
  EXPECT_EQ(theDatabase.StatementCount(), before + 1);
  EXPECT_TRUE(theDatabase.ConnectionString().contains("DATABASE=" + DatabaseName(), Qt::CaseInsensitive))
      << theDatabase.ConnectionString().toStdString();

  // Other tests open their second connection from this string alone, so it has to lead to the same
  // database without further settings.
  CDatabase worker;
  QString error;
  ASSERT_TRUE(worker.Open(theDatabase.ConnectionString(), &error)) << error.toStdString();
  Snapshot result;
  ASSERT_TRUE(worker.Query("SELECT DATABASE()", result));
  EXPECT_EQ(result.rows[0][0], DatabaseName());
}

namespace {
// Reads the whole journal anew on each call, one byte per character as Latin-1, on which the
// searches for German words with umlauts depend. A journal that cannot be opened gives an empty
// text, the same as one without lines.
QString JournalText()
{
  QFile file(JournalPath());
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}
} // namespace

// Keeps the connection that is to be lost, m_db, apart from theDatabase. The latter must stay up,
// because it ends the other session in Kill and afterwards counts what was really stored.
class LostConnectionTest : public DatabaseTest {
protected:
  void SetUp() override
  {
    // Has to be called by hand, since this override hides the base version; without it the rows of
    // the test before would still be in vals.
    DatabaseTest::SetUp();
    QString error;
    ASSERT_TRUE(m_db.Open(theDatabase.ConnectionString(), &error)) << error.toStdString();
  }

  // Ends the session from outside, as a server restart does.
  void Kill()
  {
    Snapshot id;
    // CONNECTION_ID() names the session that asks, so it must be read through m_db, whereas the
    // KILL goes out over the other connection.
    ASSERT_TRUE(m_db.Query("SELECT CONNECTION_ID()", id));
    Exec("KILL CONNECTION " + id.rows[0][0].value_or(QString()));
  }

  // Lets the server end the session by itself: it may be idle for one second, and the sleep of 2.1
  // seconds leaves a margin. The setting belongs to this session alone and disappears with it, so
  // a new session has the server's usual limit again.
  void IdleTimeOut()
  {
    ASSERT_TRUE(m_db.Execute("SET SESSION wait_timeout=1"));
    QThread::msleep(2100);
  }

  CDatabase m_db;
};

// A read changes nothing and can be repeated on a new session unnoticed. A write whose session
// broke off is reported and left to the caller. Both ways of losing the session are run through,
// so 'next' is stored once per pass, twice in all, and 'lost' not at all.
TEST_F(LostConnectionTest, ReadsAreRepeatedOnANewSessionWritesAreReported)
{
  for (const bool idle : {true, false}) {
    SCOPED_TRACE(idle ? "idle time-out" : "killed");
    idle ? IdleTimeOut() : Kill();
    // m_db has sent nothing since its session ended, yet IsOpen must already notice the loss.
    EXPECT_FALSE(m_db.IsOpen());
    Snapshot result;
    DbError error;
    // The three columns show what the new session is like: its sql_mode, a wait_timeout that is no
    // longer the 1 set by IdleTimeOut, and the database chosen at opening.
    ASSERT_TRUE(m_db.Query("SELECT @@SESSION.sql_mode, @@SESSION.wait_timeout > 1, DATABASE()", result, &error))
        << error.message.toStdString();
    EXPECT_EQ(result.rows[0][0], ""); // the session was set up again
    EXPECT_EQ(result.rows[0][1], "1");
    EXPECT_EQ(result.rows[0][2], DatabaseName());
    EXPECT_TRUE(m_db.IsOpen());

    idle ? IdleTimeOut() : Kill();
    EXPECT_FALSE(m_db.Execute("INSERT INTO vals(s) VALUES ('lost')", &error));
    EXPECT_TRUE(error.lostConnection);
    EXPECT_TRUE(error.message.contains("nicht wiederholt: INSERT INTO vals")) << error.message.toStdString();
    EXPECT_TRUE(JournalText().contains("nicht wiederholt: INSERT INTO vals"));
    // Although the failed write was not repeated, it left m_db with a working session, so the next
    // write passes at once.
    EXPECT_TRUE(m_db.Execute("INSERT INTO vals(s) VALUES ('next')"));
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM vals WHERE s = 'lost'"), "0");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM vals WHERE s = 'next'"), "2");
}

// 'first' disappears with the killed session and 'second' runs into the loss. 'third' would find a
// new session, but must be refused as long as the transaction object lives, because it would be
// stored there without the first two.
TEST_F(LostConnectionTest, ATransactionLostWithItsSessionWritesNothingMore)
{
  {
    CDbTransaction transaction(m_db);
    ASSERT_TRUE(m_db.Execute("INSERT INTO vals(s) VALUES ('first')"));
    Kill();
    DbError error;
    EXPECT_FALSE(m_db.Execute("INSERT INTO vals(s) VALUES ('second')", &error));
    EXPECT_TRUE(error.lostConnection);
    // Not written on the new session by itself, half a transaction.
    EXPECT_FALSE(m_db.Execute("INSERT INTO vals(s) VALUES ('third')", &error));
    // ODBC's state for a connection that failed during a transaction; it tells this refusal from
    // the loss reported just before.
    EXPECT_EQ(error.sqlState, "08007");
    EXPECT_FALSE(transaction.Commit());
  }
  DbError error;
  // Once the transaction object is gone, the connection takes writes again. 'after' as the whole
  // concatenated list proves that none of the three earlier rows was stored.
  EXPECT_TRUE(m_db.Execute("INSERT INTO vals(s) VALUES ('after')", &error)) << error.message.toStdString();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(s) FROM vals"), "after");
}

// A session killed from outside is journalled in German, as the other lines
// of the journal: opened again for a read, and a write not repeated on it.
TEST_F(LostConnectionTest, ALostSessionIsJournalledInGerman)
{
  const QString reopened = QString::fromUtf8("Die Verbindung zur Datenbank war unterbrochen und wurde wieder geöffnet.");
  // Cutting away the first two fields leaves texts that can be compared whole, whatever the clock
  // says.
  const auto journalled = [](const JournalMark& mark) {
    QStringList texts;
    for (const QString& line : mark.NewLines())
      texts << line.section(u' ', 2);  // after the day and the time
    return texts;
  };
  Kill();
  // Set after Kill, which runs a query on m_db itself, so that the lines compared come from the
  // read alone.
  JournalMark read;
  Snapshot result;
  ASSERT_TRUE(m_db.Query("SELECT 1", result));
  EXPECT_EQ(journalled(read), QStringList{reopened});

  Kill();
  JournalMark write;
  EXPECT_FALSE(m_db.Execute("INSERT INTO vals(s) VALUES ('lost')"));
  const QStringList lines = journalled(write);
  // Two lines in this order: the session is opened again even for a write, and then the statement
  // that was not repeated is named. The check ends at the opening bracket, leaving open what
  // follows it.
  ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
  EXPECT_EQ(lines[0], reopened);
  EXPECT_TRUE(lines[1].startsWith("Die Verbindung zur Datenbank war unterbrochen; die Anweisung wurde nicht "
                                  "wiederholt: INSERT INTO vals(s) VALUES ('lost') ("))
      << lines[1].toStdString();
}

// The first write after a night or a server restart: the session is found
// lost at the unit's first statement, and the unit begins on a new one.
TEST_F(LostConnectionTest, AWriteUnitAfterTheSessionEndedBeginsOnANewSessionAndStoresItsRow)
{
  for (const bool idle : {true, false}) {
    SCOPED_TRACE(idle ? "idle time-out" : "killed");
    idle ? IdleTimeOut() : Kill();
    // The loss shows when the transaction is opened, before any row of the unit has been sent.
    // Starting over therefore cannot store something twice, unlike a write that breaks off midway.
    EXPECT_TRUE(RunInTransaction([&] { return m_db.Execute("INSERT INTO vals(s) VALUES ('first write')"); }, m_db));
    EXPECT_TRUE(m_db.IsOpen());
  }
  // One row from each pass: neither lost with the old session nor written twice.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM vals WHERE s = 'first write'"), "2");
  EXPECT_FALSE(JournalText().contains("not repeated: SET autocommit"));
}

// CDbTable::Open answers false for a table the server reports as missing, but true when the server
// cannot be asked, since false would invite the caller to create the table. The test uses a
// database account of its own: dropping it blocks the next login of db while theDatabase goes on
// working.
TEST_F(LostConnectionTest, ATableIsNotMissingWhileTheServerCannotBeReached)
{
  // The process id keeps the account names of test runs on the same server apart.
  const QString user = QStringLiteral("qv_lost_%1").arg(QCoreApplication::applicationPid());
  Exec("CREATE USER " + user + " IDENTIFIED BY 'secret'");
  Exec("GRANT ALL ON " + DatabaseName() + ".* TO " + user);
  CDatabase db;
  ASSERT_TRUE(db.Open(WithKey(WithKey(theDatabase.ConnectionString(), "UID", user), "PWD", "secret")));
  CDbTable table(&db);
  EXPECT_FALSE(table.Open("nothere"));
  EXPECT_TRUE(table.LastError().IsMissingTable());

  Exec("DROP USER " + user); // the next session cannot be opened
  Snapshot id;
  // DROP USER does not end a session that is already open, so db can still tell its id; only the
  // login after the KILL fails.
  ASSERT_TRUE(db.Query("SELECT CONNECTION_ID()", id));
  Exec("KILL CONNECTION " + id.rows[0][0].value_or(QString()));
  EXPECT_TRUE(table.Open("nothere")); // unknown, so not to be created
  EXPECT_TRUE(table.LastError().lostConnection);
  EXPECT_FALSE(db.IsOpen());
  EXPECT_TRUE(JournalText().contains(
      QString::fromUtf8("Die Verbindung zur Datenbank war unterbrochen und konnte nicht wieder geöffnet werden: ")));
  // The failed login is journalled, but the password it was tried with must not appear there.
  EXPECT_FALSE(JournalText().contains("secret"));
}

TEST_F(DatabaseTest, AFailureWhileTheResultIsMadeFailsTheQuery)
{
  // Row 900 of 1000 cannot be computed.
  Snapshot result;
  // In row 900 the subselect yields two rows, 1 and 2, where a single value is needed. Up to 899
  // good rows may have been read by then, and taking the failure for the end of the data would
  // pass them off as the whole result. So rows and columns must both come back empty, with error
  // 1242.
  DbError error;
  EXPECT_FALSE(theDatabase.Query("SELECT seq, IF(seq = 900, (SELECT 1 UNION SELECT 2), 0) FROM seq_1_to_1000",
                                 result, &error));
  EXPECT_TRUE(result.rows.empty());
  EXPECT_TRUE(result.columns.empty());
  EXPECT_EQ(error.nativeCode, 1242);
  EXPECT_EQ(error.sqlState, "21000");

  CDbTable table;
  EXPECT_FALSE(table.Query("SELECT seq, IF(seq = 900, (SELECT 1 UNION SELECT 2), 0) FROM seq_1_to_1000", false));
  EXPECT_EQ(table.LastError().nativeCode, 1242);
  // The same holds one level up: after the failure the table has no first row to step to, not even
  // one of those computed before row 900.
  EXPECT_FALSE(table.First());
}

TEST_F(DatabaseTest, AStatementFindsNothingOfTheOneBefore)
{
  // The statements of a session take turns on one handle: a result broken
  // off, bound parameters and columns, a failed run reach none after them.
  Snapshot result;
  EXPECT_FALSE(theDatabase.Query("SELECT seq, IF(seq = 900, (SELECT 1 UNION SELECT 2), 0) FROM seq_1_to_1000", result));
  // Follows directly on a failed statement. The long third column and the three parameters are
  // also meant to leave something behind, should the handle not be cleared.
  ASSERT_TRUE(theDatabase.Query("SELECT ?, ?, REPEAT(?, 3000)", {1, "a", "ü"}, result));
  EXPECT_EQ(result.rows[0][2], QString(3000, QChar(0xfc)));
  ASSERT_TRUE(theDatabase.Query("SELECT 7", result));
  // The statement before had three columns; nothing but the one asked for now may come back.
  ASSERT_EQ(result.columns.size(), 1u);
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(result.rows[0][0], "7");
  // Values and markers that do not match write nothing (given one value too
  // many, the driver wrote a made-up one and then failed).
  for (const auto& [sql, values] : std::vector<std::pair<QString, SqlParams>>{
           {"INSERT INTO vals(i) VALUES (?)", {1, 2}},
           {"INSERT INTO vals(i) VALUES (?)", {}},
           {"INSERT INTO vals(i, d) VALUES (?, ?)", {3}},
           {"INSERT INTO vals(i, s) VALUES (?, '?')", {4, 5}}})
    EXPECT_FALSE(theDatabase.Execute(sql, values)) << sql.toStdString();
  // The stored rows are counted because a false result alone would not show that something was
  // written. In the last case the second question mark stands inside quotes, so there is one
  // marker for two values.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM vals"), "0");
  // The doubled quote and the backslash with a quote both belong to the text, so the last question
  // mark still lies inside it. Only the first one is a marker, and one value is right.
  ASSERT_TRUE(theDatabase.Execute("INSERT INTO vals(i, s) VALUES (?, 'it''s \\' ?')", {5}));
  EXPECT_EQ(Scalar("SELECT CONCAT(i, s) FROM vals"), "5it's ' ?");
}

TEST_F(DatabaseTest, LongTextsDoublesAndManyRowsAreReadWhole)
{
  const QString wide = QString(255, QChar(0xfc));
  // The first number is the most negative double there is, so any digit rounded upwards on the way
  // would overflow. The text is cut to 40 characters, the width of the column.
  ASSERT_TRUE(theDatabase.Execute("INSERT INTO vals(d, s) VALUES (?, ?), (?, NULL)",
                                  {-1.7976931348623157e308, wide.left(40), 3.141592653589793}));
  Snapshot result;
  // The repeated text takes 9 bytes in UTF-8 (2 + 3 + 4) and 4 units in a QString. 30000
  // repetitions make 270000 bytes, so if a value is fetched in pieces, the cuts may fall inside a
  // character and must not damage it.
  ASSERT_TRUE(theDatabase.Query("SELECT d, s, CAST(d AS DECIMAL(8,2)), REPEAT(?, 30000) FROM vals ORDER BY rec_num",
                                {QStringLiteral("ä€😀")}, result));
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.rows[0][0]->toDouble(), -1.7976931348623157e308);
  EXPECT_EQ(result.rows[0][1], wide.left(40));
  EXPECT_EQ(result.rows[1][0]->toDouble(), 3.141592653589793);
  EXPECT_FALSE(result.rows[1][1].has_value());
  EXPECT_EQ(result.rows[1][2], "3.14");
  EXPECT_EQ(result.rows[1][3], QStringLiteral("ä€😀").repeated(30000));

  // Many rows instead of long ones. Each ends in its own number, with seq starting at 1 for index
  // 0, so a row skipped, repeated or swapped shows at its index.
  ASSERT_TRUE(theDatabase.Query("SELECT seq, CONCAT(REPEAT(?, 200), seq) FROM seq_1_to_5000", {"ü"}, result));
  ASSERT_EQ(result.rows.size(), 5000u);
  for (size_t i = 0; i < result.rows.size(); ++i)
    ASSERT_EQ(result.rows[i][1], QString(200, QChar(0xfc)) + QString::number(i + 1)) << i;
}

// Values like the row before's are shared when read: a longer or other
// value of the same column, a NULL and the next block's rows read as theirs.
TEST_F(DatabaseTest, ValuesAlikeTheRowBeforeAreReadAsTheirOwn)
{
  Snapshot result;
  // Each column tries one way of resembling the row before: a number that changes every third row,
  // a NULL in every fourth, a text growing from 0 to 6 letters and starting over, and a letter
  // that changes at equal length. Row 7 reads 2, x, an empty text and B; row 8 reads 2, NULL, a
  // and A.
  ASSERT_TRUE(theDatabase.Query("SELECT seq DIV 3, IF(seq % 4 = 0, NULL, 'x'), LEFT('aaaaaaaaaa', seq % 7), "
                                "CHAR(65 + seq % 2 USING latin1) FROM seq_1_to_5000",
                                result));
  ASSERT_EQ(result.rows.size(), 5000u);
  for (int seq = 1; seq <= 5000; ++seq) {
    const auto& row = result.rows[static_cast<size_t>(seq - 1)];
    ASSERT_EQ(row[0], QString::number(seq / 3)) << seq;
    // An empty optional stands for NULL, so neither the x of the row before nor an empty text may
    // take its place.
    ASSERT_EQ(row[1], seq % 4 == 0 ? std::optional<QString>() : QStringLiteral("x")) << seq;
    ASSERT_EQ(row[2], QString(seq % 7, u'a')) << seq;
    ASSERT_EQ(row[3], QString(QChar(u'A' + seq % 2))) << seq;
  }
}

TEST_F(DatabaseTest, TablesAreDescribedOncePerConnection)
{
  CDbTable table;
  ASSERT_TRUE(table.Open("vals"));
  // Taken after the first Open, which had to ask the server; the second one must leave the count
  // alone.
  const quint64 before = theDatabase.StatementCount();
  EXPECT_TRUE(table.Open("vals"));
  EXPECT_TRUE(table.Exists());
  // LastStatement names the DESCRIBE even when the answer came from memory and nothing was sent.
  EXPECT_EQ(table.LastStatement(), "DESCRIBE vals");
  EXPECT_EQ(theDatabase.StatementCount(), before);
  QStringList columns;
  // Asked for in capitals, the table is still found, with its columns in the order of their
  // creation.
  ASSERT_TRUE(theDatabase.DescribeTable("VALS", &columns));
  EXPECT_EQ(columns, QStringList({"rec_num", "i", "d", "s"}));

  // Another connection's new table is seen at once; a table it drops is
  // missing after the first failure.
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  // Outside a transaction the answer that a table is missing is not kept; otherwise the table made
  // in the next step would stay unseen.
  EXPECT_FALSE(table.Open("fresh"));
  ASSERT_TRUE(other.Execute("CREATE TABLE fresh(rec_num int)"));
  EXPECT_TRUE(table.Open("fresh"));
  ASSERT_TRUE(other.Execute("DROP TABLE fresh"));
  // The remembered description outlives the drop by the other connection. It is this failing read
  // that discards it, so that the Open after it reports the table as missing.
  EXPECT_FALSE(table.Query("SELECT * FROM fresh", false));
  EXPECT_FALSE(table.Open("fresh"));

  // Within a transaction a missing table is asked for once; its end lets
  // another connection's new table be seen.
  {
    // Here the answer that the table is missing is kept until the transaction ends: the second
    // Open sends nothing, and the third still says no although the other connection has made the
    // table meanwhile.
    CDbTransaction transaction;
    EXPECT_FALSE(table.Open("fresh"));
    const quint64 asked = theDatabase.StatementCount();
    EXPECT_FALSE(table.Open("fresh"));
    EXPECT_EQ(theDatabase.StatementCount(), asked);
    ASSERT_TRUE(other.Execute("CREATE TABLE fresh(rec_num int)"));
    EXPECT_FALSE(table.Open("fresh"));
  }
  EXPECT_TRUE(table.Open("fresh"));
  ASSERT_TRUE(other.Execute("DROP TABLE fresh"));
  EXPECT_FALSE(table.Query("SELECT * FROM fresh", false));

  // This connection's own changes of the catalog are seen at once.
  Exec("ALTER TABLE vals ADD COLUMN extra int");
  ASSERT_TRUE(theDatabase.DescribeTable("vals", &columns));
  EXPECT_TRUE(columns.contains("extra"));
  Exec("DROP TABLE vals");
  EXPECT_FALSE(table.Open("vals"));
}

// A statement on one table forgets that table alone; one that may touch
// several forgets them all.
TEST_F(DatabaseTest, ACatalogChangeOfOneTableKeepsTheOtherDescriptions)
{
  // Leftovers would spoil the first step: CREATE TABLE IF NOT EXISTS would keep an old table one
  // with other columns.
  Exec("DROP TABLE IF EXISTS one, two");
  CDbTable table;
  ASSERT_TRUE(table.Open("vals"));
  EXPECT_FALSE(table.Open("one"));
  const quint64 valsChanges = theDatabase.ChangeCount("vals");
  const quint64 oneChanges = theDatabase.ChangeCount("one");
  // After each statement, oneExists is the answer expected for table one, and valsKept tells
  // whether vals can still be opened without asking the server.
  struct Step {
    const char* sql;
    bool oneExists;
    bool valsKept;
  };
  for (const Step& step : {Step{"CREATE TABLE IF NOT EXISTS `one` (a int)", true, true},
                           Step{"ALTER TABLE one ADD COLUMN b int", true, true},
                           Step{"CREATE TABLE two LIKE one", true, true},
                           Step{"DROP TABLE IF EXISTS one", false, true},
                           Step{"CREATE TABLE one (c int)", true, true},
                           Step{"DROP TABLE one , two", false, false},
                           Step{"CREATE TABLE one (d int)", true, true},
                           Step{"ALTER TABLE one RENAME TO two", false, false}}) {
    Exec(step.sql);
    // vals is opened and the count compared before table one is looked up, since that lookup may
    // send a statement of its own. Opening vals also describes it again where it was forgotten, so
    // each step starts with vals remembered. DROP TABLE one , two forgets it, for example, and the
    // CREATE after that keeps it.
    const quint64 before = theDatabase.StatementCount();
    EXPECT_TRUE(table.Open("vals")) << step.sql;
    EXPECT_EQ(theDatabase.StatementCount() == before, step.valsKept) << step.sql;
    EXPECT_EQ(table.Open("one"), step.oneExists) << step.sql;
  }
  EXPECT_TRUE(table.Open("two"));
  QStringList columns;
  ASSERT_TRUE(theDatabase.DescribeTable("two", &columns));
  // The column d comes from the last CREATE TABLE one, so the description is that of the renamed
  // table and not the one remembered for the earlier two.
  EXPECT_EQ(columns, QStringList({"d"}));
  // Table one was changed and forgotten several times, and its change count has to show that.
  EXPECT_GT(theDatabase.ChangeCount("one"), oneChanges);
  EXPECT_GT(theDatabase.ChangeCount("vals"), valsChanges); // the catalog was forgotten on the way
  Exec("DROP TABLE two");
}

TEST_F(DatabaseTest, FailuresOnMissingTablesAndSessionReadsKeepOtherDescriptions)
{
  CDbTable table;
  ASSERT_TRUE(table.Open("vals"));
  EXPECT_FALSE(table.Query("SELECT * FROM nowhere", false));
  EXPECT_FALSE(table.Open("nowhere"));
  Exec("INSERT INTO vals(s) VALUES ('x')");
  ASSERT_TRUE(table.Query("SELECT LAST_INSERT_ID()", false));
  // Counted after the failed read, the failed Open, the insert and the read without a table. None
  // of them may have discarded what is known about vals, so opening it costs no statement.
  const quint64 before = theDatabase.StatementCount();
  EXPECT_TRUE(table.Open("vals"));
  EXPECT_EQ(theDatabase.StatementCount(), before);
}

// A CREATE TABLE would make the server commit the open transaction. It is therefore refused, the
// transaction is lost, and the tables asked for are made before the next transaction begins. The
// caller then runs its unit again and finds them.
TEST_F(DatabaseTest, AChangeOfTheCatalogInsideATransactionLosesItAndTheTableComesBeforeTheNextOne)
{
  Exec("DROP TABLE IF EXISTS made");
  Exec("DROP TABLE IF EXISTS raced");
  // Remembers where the journal ends now, so that the lines of this unit can be cut out and
  // counted later.
  const qsizetype journalBefore = JournalText().size();
  {
    CDbTransaction transaction;
    Exec("INSERT INTO vals(s) VALUES ('before')");
    DbError error;
    // The server would commit 'before' with it and 'after' on its own.
    EXPECT_FALSE(theDatabase.Execute("CREATE TABLE made(rec_num int)", &error));
    EXPECT_FALSE(theDatabase.Execute("CREATE TABLE raced(rec_num int)", &error));
    EXPECT_FALSE(theDatabase.Execute("INSERT INTO vals(s) VALUES ('after')", &error));
    EXPECT_FALSE(transaction.Commit());
    // The error was last filled by the refused INSERT, yet it names made, the first table missing
    // and so the reason the unit was given up.
    EXPECT_TRUE(error.message.contains("die Tabelle made fehlte")) << error.message.toStdString();
    EXPECT_TRUE(transaction.MayRetry());
  }
  // One short line for the unit given up: the table, not its statement.
  const QStringList journalled = JournalText().mid(journalBefore).split('\n', Qt::SkipEmptyParts);
  // Three statements were refused, but the unit given up gets a single line.
  ASSERT_EQ(journalled.size(), 1) << JournalText().mid(journalBefore).toStdString();
  EXPECT_TRUE(journalled[0].contains("Schreibvorgang abgebrochen: die Tabelle made fehlte"));
  EXPECT_FALSE(journalled[0].contains("rec_num"));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM vals"), "0");
  // Neither table exists when the first transaction ends; they come with the start of the next
  // one.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                   "AND table_name IN ('made','raced')"),
            "0");
  // Another connection makes one of them first; the next transaction finds both.
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  // raced now exists before this connection gets to make it. That must not spoil the next
  // transaction, although the statement refused earlier had no IF NOT EXISTS.
  ASSERT_TRUE(other.Execute("CREATE TABLE raced(rec_num int)"));
  {
    CDbTransaction transaction;
    EXPECT_TRUE(theDatabase.Execute("INSERT INTO made VALUES (1)"));
    EXPECT_TRUE(theDatabase.Execute("INSERT INTO raced VALUES (2)"));
    // Creating a temporary table does not commit the open transaction, so it is let through and
    // the unit goes on.
    Exec("CREATE TEMPORARY TABLE scratch(rec_num int)");
    EXPECT_TRUE(theDatabase.Execute("INSERT INTO vals(s) VALUES ('beside a temporary table')"));
    EXPECT_TRUE(transaction.Commit());
  }
  // One row in each of the three tables: 1 + 1 + 1.
  EXPECT_EQ(Scalar("SELECT (SELECT COUNT(*) FROM made) + (SELECT COUNT(*) FROM raced) + (SELECT COUNT(*) FROM vals)"),
            "3");
  Exec("DROP TABLE made");
  Exec("DROP TABLE raced");
}

// Statements before which the server would commit the open transaction:
// sent inside a unit, they would store its first part and leave the rest
// to run on its own, or again.
TEST_F(DatabaseTest, AStatementThatWouldCommitInsideATransactionIsRefusedUnsent)
{
  for (const char* sql : {"LOCK TABLES vals WRITE", "UNLOCK TABLES", "ANALYZE TABLE vals", "OPTIMIZE TABLE vals",
                          "FLUSH TABLES", "GRANT SELECT ON qv_absent TO 'qv_absent'@'localhost'", "BEGIN",
                          "start transaction", "SET autocommit=1", "set @@session.autocommit = 1",
                          "SET @x=1, autocommit=1", "SET @x='a,b',@@Local . `autocommit`:=1",
                          "set session`AutoCommit`= 1", "SET @x='/*', /* , */ @@autocommit=1 -- a note",
                          "/* c */ SET autocommit=1", "-- c\nSET autocommit=1", "# c\nSET autocommit=1",
                          "/*!SET autocommit=1*/", "/*!50100 SET autocommit=1*/",
                          "SET PASSWORD FOR 'qv_absent'@'localhost' = PASSWORD('x')",
                          "/* c */ CREATE TABLE qv_unit_cut(i int)", "/*!CREATE TABLE qv_unit_cut(i int)*/",
                          "LOAD INDEX INTO CACHE vals",
                          "SET STATEMENT max_statement_time=10 FOR CREATE TABLE qv_unit_cut(i int)",
                          "set statement lock_wait_timeout=10, sql_mode=IF('a FOR b'='', 'ANSI', '') /* FOR SELECT */"
                          " for -- c\nALTER TABLE vals ADD COLUMN qv_cut int",
                          "SET STATEMENT sql_mode=SUBSTRING('ANSIX' FROM 1 FOR 4) FOR /*!DROP TABLE qv_absent*/",
                          "CALL qv_absent()", "/* c */ call qv_absent", "EXECUTE qv_prepared",
                          "execute immediate 'CREATE TABLE qv_unit_cut(i int)'",
                          "SET STATEMENT max_statement_time=10 FOR EXECUTE IMMEDIATE"
                          " 'CREATE TABLE qv_unit_cut(i int)'"}) {
    SCOPED_TRACE(sql);
    {
      CDbTransaction transaction;
      Exec("INSERT INTO vals(s) VALUES ('first part')");
      // Counted inside the transaction, after its own statements, so an unchanged count proves
      // that the refused statement never reached the server.
      const quint64 sent = theDatabase.StatementCount();
      DbError error;
      EXPECT_FALSE(theDatabase.Execute(sql, &error));
      EXPECT_TRUE(error.notSent);
      EXPECT_EQ(theDatabase.StatementCount(), sent);
      // The refusal loses the whole unit: what follows is refused too, and Commit fails, so a
      // caller cannot store the second part without the first.
      EXPECT_FALSE(theDatabase.Execute("INSERT INTO vals(s) VALUES ('second part')"));
      EXPECT_FALSE(transaction.Commit());
    }
    // Had the statement gone out, 'first part' would have been committed and the count would be 1.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM vals"), "0");
  }
  // Outside a transaction they run, and a unit's own reads and settings go on.
  Exec("LOCK TABLES vals WRITE");
  Exec("UNLOCK TABLES");
  // Lookalikes that must pass: @@autocommit merely read, a user variable called @autocommit, the
  // word inside a text, LOCK at the end of a SELECT, and a SET STATEMENT that leads to an UPDATE
  // with CREATE as a value. The UPDATE matches no row, so the insert alone is counted.
  EXPECT_TRUE(RunInTransaction([] {
    Snapshot locked;
    return theDatabase.Execute("SET @qv_autocommit_seen = @@autocommit, @autocommit = 'x, autocommit=1'")
           && theDatabase.Query("SELECT COUNT(*) FROM vals LOCK IN SHARE MODE", locked)
           && theDatabase.Execute("SET STATEMENT max_statement_time=10 FOR UPDATE vals SET s='CREATE' WHERE i=-1")
           && theDatabase.Execute("INSERT INTO vals(s) VALUES ('kept')");
  }));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM vals"), "1");
}

// Two writers lock two rows in opposite order; the lighter transaction
// (here the connection's) is the server's victim, or waits past its time.
TEST_F(DatabaseTest, ADeadlockOrALockWaitTimeOutLosesTheTransactionAndTheUnitMayRunAgain)
{
  for (const bool deadlock : {true, false}) {
    SCOPED_TRACE(deadlock ? "deadlock" : "lock wait time-out");
    Exec("DELETE FROM vals");
    // InnoDB rolls back the transaction that changed fewer rows. With one row changed here against
    // 2999 by the other connection, the victim of the deadlock is known beforehand.
    Exec("INSERT INTO vals(rec_num, i) SELECT seq, 0 FROM seq_1_to_3000");
    // One second keeps the time-out pass short; 50 seconds keep a time-out from coming before the
    // deadlock is found.
    Exec("SET SESSION innodb_lock_wait_timeout=" + QString(deadlock ? "50" : "1"));
    CDatabase other;
    ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
    // Asked for before the thread starts, because other is busy with its blocked statement
    // afterwards.
    const QString otherId = SessionId(other);
    // Held in an optional so that the transaction can be ended in the middle of the block, before
    // the unit is run again.
    std::optional<CDbTransaction> transaction(theDatabase);
    ASSERT_TRUE(theDatabase.Execute("UPDATE vals SET i=1, s='mine' WHERE rec_num=1"));
    ASSERT_TRUE(other.Execute("START TRANSACTION"));
    ASSERT_TRUE(other.Execute("UPDATE vals SET i=2 WHERE rec_num>=2 AND rec_num<=3000"));
    bool otherDone = false;
    // In the deadlock pass this blocks on row 1, which theDatabase has locked, and commits once
    // that lock is gone. In the other pass the thread does nothing, and otherDone stays false.
    std::thread otherWriter([&] {
      if (deadlock)
        otherDone = other.Execute("UPDATE vals SET i=2 WHERE rec_num=1") && other.Execute("COMMIT");
    });
    if (deadlock) {
      // The other writer must really be waiting for row 1 before row 2 is asked for below; only
      // then does that request close the circle.
      ASSERT_TRUE(WaitForLockWait(otherId));
    }
    DbError error;
    EXPECT_FALSE(theDatabase.Execute("UPDATE vals SET i=1 WHERE rec_num=2", &error));
    // 1213 is the server's deadlock error, 1205 its lock wait time-out.
    EXPECT_EQ(error.nativeCode, deadlock ? 1213 : 1205);
    EXPECT_TRUE(error.IsConflict());
    // After a time-out the server by default undoes just the failed statement and keeps the
    // transaction open. The layer gives up the whole unit in both cases, so this insert must not
    // get through.
    EXPECT_FALSE(theDatabase.Execute("INSERT INTO vals(s) VALUES ('later')"));
    EXPECT_FALSE(transaction->Commit());
    EXPECT_TRUE(transaction->MayRetry());
    // Ends the lost transaction before the join, so that no lock of its own on row 1 can hold up
    // the writer being waited for.
    transaction.reset();
    otherWriter.join();
    if (!deadlock) {
      // Frees rows 2 to 3000, still locked by the other connection; the repeated unit needs row 2.
      ASSERT_TRUE(other.Execute("COMMIT"));
    }
    EXPECT_EQ(otherDone, deadlock);
    // Just 'mine' and 'later' would have filled s, so a count of 0 shows that nothing of the lost
    // unit remained.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM vals WHERE s IS NOT NULL"), "0");
    // The unit again, from its start.
    CDbTransaction again;
    EXPECT_TRUE(theDatabase.Execute("UPDATE vals SET i=1 WHERE rec_num IN (1,2)"));
    EXPECT_TRUE(again.Commit());
    EXPECT_EQ(Scalar("SELECT SUM(i) FROM vals WHERE rec_num IN (1,2)"), "2");
  }
  // theDatabase is shared with the tests that follow, so the short limit must not stay behind.
  Exec("SET SESSION innodb_lock_wait_timeout=50");
}

// A month table another worker made while this transaction ran: the read
// fails, and the unit must run again rather than commit without those rows.
TEST_F(DatabaseTest, ATableMadeByAnotherWriterAfterTheFirstReadLosesTheTransaction)
{
  Exec("DROP TABLE IF EXISTS latecomer");
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  std::optional<CDbTransaction> transaction(theDatabase);
  Snapshot result;
  // The first read fixes the transaction's snapshot; opening the transaction alone does not.
  // Without this line the table made next would be older than the snapshot and could be read.
  ASSERT_TRUE(theDatabase.Query("SELECT COUNT(*) FROM vals", result));
  ASSERT_TRUE(other.Execute("CREATE TABLE latecomer(rec_num int primary key) ENGINE=InnoDB"));
  ASSERT_TRUE(other.Execute("INSERT INTO latecomer VALUES (1)"));
  DbError error;
  EXPECT_FALSE(theDatabase.Query("SELECT * FROM latecomer", result, &error));
  // The server's error for a table whose definition is newer than the snapshot. It asks for the
  // transaction to be retried, which is why MayRetry must be true below.
  EXPECT_EQ(error.nativeCode, 1412);
  EXPECT_FALSE(theDatabase.Execute("INSERT INTO vals(s) VALUES ('without the rows')"));
  EXPECT_FALSE(transaction->Commit());
  EXPECT_TRUE(transaction->MayRetry());
  // The old transaction has to end first; otherwise the next one would be nested in it and keep
  // its snapshot.
  transaction.reset();
  CDbTransaction again;
  ASSERT_TRUE(theDatabase.Query("SELECT * FROM latecomer", result));
  EXPECT_EQ(result.rows.size(), 1u);
  EXPECT_TRUE(again.Commit());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM vals WHERE s='without the rows'"), "0");
  Exec("DROP TABLE latecomer");
}

// After a write, a read of a table made after the transaction's snapshot
// fails; the driver crashed in the next failing statement on that read's
// handle: a handle whose statement lost to another writer is not used again.
TEST_F(DatabaseTest, AfterAReadOfATableMadeTooLateTheNextFailuresAreReportedNotFatal)
{
  Exec("DROP TABLE IF EXISTS latecomer");
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  {
    CDbTransaction transaction;
    Snapshot result;
    // Fixes the snapshot before latecomer is made, as the failure expected below requires.
    ASSERT_TRUE(theDatabase.Query("SELECT COUNT(*) FROM vals", result));
    ASSERT_TRUE(other.Execute("CREATE TABLE latecomer LIKE vals"));
    ASSERT_TRUE(theDatabase.Execute("INSERT INTO vals(s) VALUES ('undone')"));
    DbError error;
    EXPECT_FALSE(theDatabase.Query("SELECT 0 AS part, t.* FROM vals t UNION ALL SELECT 1, t.* FROM latecomer t "
                                   "ORDER BY part",
                                   result, &error));
    EXPECT_EQ(error.nativeCode, 1412);
  }
  // Two ordinary failures in a row, on a table that does not exist: each must come back as error
  // 1146 with the connection still working afterwards.
  for (int i = 0; i < 2; ++i) {
    Snapshot result;
    DbError error;
    EXPECT_FALSE(theDatabase.Query("SELECT * FROM nowhere ORDER BY rec_num", result, &error));
    EXPECT_EQ(error.nativeCode, 1146);
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM latecomer"), "0");
  Exec("DROP TABLE latecomer");
}

TEST_F(LostConnectionTest, TheSessionSpeaksUtf8WhateverTheSourceSaysAlsoAfterAReconnect)
{
  // A data source set to latin1 would store the program's UTF-8 double-encoded.
  QString error;
  // Opens m_db again with a character set that contradicts the program's, replacing the session
  // made in SetUp.
  ASSERT_TRUE(m_db.Open(WithKey(theDatabase.ConnectionString(), "CHARSET", "latin1"), &error)) << error.toStdString();
  for (const bool reconnect : {false, true}) {
    SCOPED_TRACE(reconnect ? "after a reconnect" : "at opening");
    if (reconnect) {
      Kill();
      Snapshot result;
      // Besides showing the character set, this read brings the new session. Without it, the
      // insert below would be the statement that meets the lost one, and would be reported instead
      // of repeated.
      ASSERT_TRUE(m_db.Query("SELECT @@character_set_client", result));
      EXPECT_EQ(result.rows[0][0], "utf8mb4");
    }
    Exec("DELETE FROM vals");
    // One name goes in as a literal and one as a parameter, since the two take different ways to
    // the server. In latin1 the ü is the single byte FC, so Müller must give 4DFC6C6C6572;
    // double-encoded it would show C3BC in place of FC.
    ASSERT_TRUE(m_db.Execute("INSERT INTO vals(s) VALUES ('Müller')"));
    ASSERT_TRUE(m_db.Execute("INSERT INTO vals(s) VALUES (?)", {QStringLiteral("Jürgen")}));
    // Stored as the latin1 column's own characters, read back as typed.
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(HEX(CONVERT(s USING latin1)) ORDER BY rec_num) FROM vals"),
              "4DFC6C6C6572,4AFC7267656E");
    Snapshot result;
    ASSERT_TRUE(m_db.Query("SELECT s FROM vals ORDER BY rec_num", result));
    EXPECT_EQ(result.rows[0][0], QStringLiteral("Müller"));
    EXPECT_EQ(result.rows[1][0], QStringLiteral("Jürgen"));
  }
}

// A remembered description can go stale when another connection alters the table. Error 1054,
// unknown column, is the sign of it: the description is dropped, and the next DescribeTable asks
// the server again.
TEST_F(DatabaseTest, AnUnknownColumnMakesTheConnectionDescribeTheTableAgain)
{
  Exec("DROP TABLE IF EXISTS altered");
  Exec("CREATE TABLE altered(a int, b int)");
  QStringList columns;
  ASSERT_TRUE(theDatabase.DescribeTable("altered", &columns));
  EXPECT_EQ(columns, QStringList({"a", "b"}));

  // Another workstation alters the table.
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  ASSERT_TRUE(other.Execute("ALTER TABLE altered DROP COLUMN b, ADD COLUMN c varchar(3)"));
  DbError error;
  // Column b is still in the remembered description but gone on the server, so the statement is
  // sent and fails there.
  EXPECT_FALSE(theDatabase.Execute("UPDATE altered SET b = 1", &error));
  EXPECT_EQ(error.nativeCode, 1054);
  ASSERT_TRUE(theDatabase.DescribeTable("altered", &columns));
  EXPECT_EQ(columns, QStringList({"a", "c"}));
}

TEST(ConnectionText, PasswordsAreMaskedWhereverTheyStand)
{
  // A text without a password stays as it is. The key is found in either case and with a blank
  // before the equals sign, which is kept, while the blank after it goes with the value. In
  // {ge;heim} the semicolon lies inside braces and does not end the value, so no part of it may
  // remain visible.
  const struct {
    const char* connect;
    const char* shown;
  } cases[] = {
    {"quorvalis", "quorvalis"},
    {"DSN=x;UID=u;PWD=geheim", "DSN=x;UID=u;PWD=***"},
    {"DSN=x;pwd = geheim;UID=u", "DSN=x;pwd =***;UID=u"},
    {"DRIVER={MariaDB Unicode};PASSWORD={ge;heim};UID=u", "DRIVER={MariaDB Unicode};PASSWORD=***;UID=u"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithoutPassword(c.connect), c.shown) << c.connect;
}
