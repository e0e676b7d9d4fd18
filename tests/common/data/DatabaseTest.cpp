#include "common/data/Database.h"
#include "support/TestDatabase.h"

#include <QVariant>
#include <cmath>

class DatabaseTest : public DbTest {
protected:
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS vals");
    Exec("CREATE TABLE vals(rec_num int NOT NULL AUTO_INCREMENT PRIMARY KEY, i bigint, d double, s varchar(40))");
  }
};

TEST_F(DatabaseTest, BoundValuesKeepTheirTypeAndText)
{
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
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM vals WHERE s = 'Jürgen Müßig'"), "1");
}

TEST_F(DatabaseTest, AParameterIsAValueNeverSql)
{
  Snapshot result;
  ASSERT_TRUE(theDatabase.Query("SELECT COUNT(*) FROM vals WHERE s = ?", {"x' OR '1'='1"}, result));
  EXPECT_EQ(result.rows[0][0], "0");
  DbError error;
  EXPECT_FALSE(theDatabase.Execute("INSERT INTO vals(i) VALUES (?)", {1, 2}, &error));
  EXPECT_FALSE(error.message.isEmpty());
}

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
    EXPECT_FALSE(transaction.Commit());
  }
  Snapshot result;
  ASSERT_TRUE(theDatabase.Query("SELECT s FROM vals ORDER BY rec_num", result));
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.rows[0][0], "kept");
  EXPECT_EQ(result.rows[1][0], "inner kept");
}

TEST_F(DatabaseTest, StatementsAreCountedAndTheConnectionNamesItsDatabase)
{
  const quint64 before = theDatabase.StatementCount();
  Scalar("SELECT 1");
  EXPECT_EQ(theDatabase.StatementCount(), before + 1);
  EXPECT_TRUE(theDatabase.ConnectionString().contains("DATABASE=" + DatabaseName(), Qt::CaseInsensitive))
      << theDatabase.ConnectionString().toStdString();

  CDatabase worker;
  QString error;
  ASSERT_TRUE(worker.Open(theDatabase.ConnectionString(), &error)) << error.toStdString();
  Snapshot result;
  ASSERT_TRUE(worker.Query("SELECT DATABASE()", result));
  EXPECT_EQ(result.rows[0][0], DatabaseName());
}
