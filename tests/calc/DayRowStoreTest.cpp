#include "calc/DayRowStore.h"
#include "common/data/DbTable.h"
#include "support/TestDatabase.h"

#include <QStringList>

namespace {
const QString kTable = QStringLiteral("rowstore");
const QString kPerson = QStringLiteral("cardnr='7'");
const QString kOrder = QStringLiteral("datum,rec_num");

// Every row of the table as the server gives it, in record order.
QStringList TableRows()
{
  CDbTable rows;
  QStringList lines;
  if (rows.Query("select * from " + kTable + " order by rec_num", false))
    for (bool row = !rows.NotFound(); row; row = rows.Next()) {
      QStringList values;
      for (int column = 0; column < rows.FieldCount(); ++column)
        values << rows.GetFieldValue(column);
      lines << values.join('|');
    }
  return lines;
}

// The same rows as the store keeps them.
QStringList StoreRows(CDayRowStore::Table& rows, const QStringList& dates)
{
  QStringList lines;
  for (const QString& date : dates)
    for (const CDayRowStore::Row* row : rows.OfDate(date)) {
      QStringList values;
      for (const char* column : {"rec_num", "cardnr", "datum", "count1", "ist", "note"})
        values << rows.Field(*row, column);
      lines << values.join('|');
    }
  return lines;
}
} // namespace

class DayRowStoreTest : public DbTest {
protected:
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS " + kTable);
    Exec("CREATE TABLE " + kTable
         + " (rec_num int NOT NULL AUTO_INCREMENT, cardnr char(9), datum char(8), count1 char(3), ist int,"
           " note varchar(5), PRIMARY KEY (rec_num))");
    Exec("INSERT INTO " + kTable + " (cardnr, datum, count1, ist) VALUES ('7','20240401','1.0',60),"
         "('7','20240402','2.0',120),('8','20240401','9.0',1)");
  }
};

// Held writes reach any statement that names the table; what the store kept
// is what the server gives back, record numbers of a batched INSERT included.
TEST_F(DayRowStoreTest, HeldWritesReachEveryReaderAsTheStoreKeptThem)
{
  CDayRowStore store;
  CDayRowStore::Table* rows = store.Rows(kTable, kPerson, kOrder);
  ASSERT_TRUE(rows);
  const quint64 statements = theDatabase.StatementCount();
  rows->Update(*rows->First("20240401"), {{"Count1", "10.5"}, {"ist", "480"}, {"note", "ab  "}});
  rows->Update(*rows->First("20240401"), {{"ist", 470}});
  rows->Remove(*rows->First("20240402"));
  for (const char* date : {"20240403", "20240404", "20240405"})
    rows->Append({{"CardNr", "7"}, {"Datum", date}, {"count1", "  1"}, {"ist", "30"}});
  rows->Append({{"CardNr", "7"}, {"Datum", "20240406"}, {"ist", "-5"}}); // other columns: a statement of its own
  rows->Append({{"CardNr", "7"}, {"Datum", "20240407"}});
  rows->Remove(*rows->First("20240407")); // never reaches the table
  rows->Append({{"CardNr", "7"}, {"Datum", "20240408"}, {"note", "a'\\\"b"}}); // quotes and a backslash
  EXPECT_EQ(theDatabase.StatementCount(), statements);
  EXPECT_EQ(Scalar("select count(*) from " + kTable + " where cardnr='7'"), "6");

  const QStringList dates{"20240401", "20240402", "20240403", "20240404",
                          "20240405", "20240406", "20240407", "20240408"};
  QStringList person = TableRows();
  person.removeIf([](const QString& line) { return line.section('|', 1, 1) != "7"; });
  EXPECT_EQ(StoreRows(*rows, dates), person);
  EXPECT_EQ(person.first(), "1|7|20240401|10.|470|ab  ");
  EXPECT_EQ(person.last().section('|', 5), "a'\\\"b");
}

// A value whose stored form cannot be told here goes to the table at once
// and is read back from it.
TEST_F(DayRowStoreTest, ValuesOfUnsureFormAreWrittenAtOnceAndReadBack)
{
  CDayRowStore store;
  CDayRowStore::Table* rows = store.Rows(kTable, kPerson, kOrder);
  ASSERT_TRUE(rows);
  rows->Update(*rows->First("20240401"), {{"count1", 3.25}, {"ist", "12.7"}});
  rows->Append({{"CardNr", "7"}, {"Datum", "20240403"}, {"count1", QString::fromUtf8("ä")}});
  rows->Append({{"CardNr", "7"}, {"Datum", "20240404"}, {"nosuchcolumn", "1"}}); // fails as its INSERT does
  EXPECT_EQ(rows->Field(*rows->First("20240401"), "count1"), Scalar("select count1 from " + kTable + " where rec_num=1"));
  EXPECT_EQ(rows->Field(*rows->First("20240401"), "ist"), "13");
  EXPECT_EQ(rows->Field(*rows->First("20240403"), "count1"), QString::fromUtf8("ä"));
  EXPECT_EQ(rows->First("20240404"), nullptr);
}

TEST_F(DayRowStoreTest, AnotherWriterMakesTheStoreReadTheTableAgain)
{
  CDayRowStore store;
  ASSERT_TRUE(store.Rows(kTable, kPerson, kOrder));
  Exec("UPDATE " + kTable + " SET ist=99 WHERE rec_num=2");
  CDayRowStore::Table* rows = store.Rows(kTable, kPerson, kOrder);
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->Field(*rows->First("20240402"), "ist"), "99");
  EXPECT_EQ(store.Rows("nosuchtable", kPerson, kOrder), nullptr);
}

TEST_F(DayRowStoreTest, ATransactionRolledBackTakesTheHeldWritesWithIt)
{
  {
    CDbTransaction transaction;
    CDayRowStore store;
    CDayRowStore::Table* rows = store.Rows(kTable, kPerson, kOrder);
    ASSERT_TRUE(rows);
    rows->Append({{"CardNr", "7"}, {"Datum", "20240403"}});
    rows->Update(*rows->First("20240401"), {{"ist", "1"}});
  }
  EXPECT_EQ(Scalar("select count(*) from " + kTable), "3");
  EXPECT_EQ(Scalar("select ist from " + kTable + " where rec_num=1"), "60");
}

// A stored row is written only where a value changes: a row written as the
// table holds it sends nothing, rows changed in different columns share one
// UPDATE that leaves each row's other columns alone.
TEST_F(DayRowStoreTest, OnlyTheChangedValuesOfStoredRowsAreWritten)
{
  CDayRowStore store;
  CDayRowStore::Table* rows = store.Rows(kTable, kPerson, kOrder);
  ASSERT_TRUE(rows);
  rows->Update(*rows->First("20240401"), {{"count1", "1.0"}, {"ist", 60}});
  quint64 statements = theDatabase.StatementCount();
  store.SendHeldWrites();
  EXPECT_EQ(theDatabase.StatementCount(), statements);

  rows->Update(*rows->First("20240401"), {{"count1", "1.0"}, {"ist", 61}});
  rows->Update(*rows->First("20240402"), {{"count1", "2.5"}, {"ist", 120}});
  statements = theDatabase.StatementCount();
  store.SendHeldWrites();
  EXPECT_EQ(theDatabase.StatementCount(), statements + 1);
  QStringList person = TableRows();
  person.removeIf([](const QString& line) { return line.section('|', 1, 1) != "7"; });
  EXPECT_EQ(person, QStringList({"1|7|20240401|1.0|61|", "2|7|20240402|2.5|120|"}));
  EXPECT_EQ(StoreRows(*rows, {"20240401", "20240402"}), person);
}

// Tables alike in their columns are read in one statement, each part in its
// own order, as each table's own read gives its rows; an unlike or missing
// table is left to its own read.
TEST_F(DayRowStoreTest, AlikeTablesAreReadTogetherAsEachAlone)
{
  const QString twin = kTable + "_twin", other = kTable + "_other";
  Exec("DROP TABLE IF EXISTS " + twin);
  Exec("DROP TABLE IF EXISTS " + other);
  Exec("CREATE TABLE " + twin + " LIKE " + kTable);
  Exec("INSERT INTO " + twin + " (cardnr, datum, count1, ist) VALUES ('7','20240402','b',2),('7','20240401','a',1),"
       "('9','20240401','x',0)");
  Exec("CREATE TABLE " + other + " LIKE " + kTable);
  Exec("ALTER TABLE " + other + " MODIFY note varchar(6)");
  const std::vector<CDayRowStore::Request> requests{{kTable, kPerson, kOrder},
                                                    {twin, kPerson, "rec_num"},
                                                    {twin + "_missing", kPerson, kOrder},
                                                    {other, kPerson, kOrder}};
  const QStringList dates{"20240401", "20240402"};
  CDbTransaction run; // as a calculation run reads: a missing table is remembered within it
  for (const CDayRowStore::Request& request : requests)
    theDatabase.DescribeTable(request.table);

  CDayRowStore apart, together;
  quint64 statements = theDatabase.StatementCount();
  together.ReadTogether(requests);
  EXPECT_EQ(theDatabase.StatementCount(), statements + 1);
  statements = theDatabase.StatementCount();
  for (const CDayRowStore::Request& request : {requests[0], requests[1]}) {
    CDayRowStore::Table* read = together.Rows(request.table, request.where, request.order);
    CDayRowStore::Table* alone = apart.Rows(request.table, request.where, request.order);
    ASSERT_TRUE(read && alone) << request.table.toStdString();
    EXPECT_EQ(StoreRows(*read, dates), StoreRows(*alone, dates)) << request.table.toStdString();
    std::vector<QString> order;
    for (const CDayRowStore::Row* row : read->All())
      order.push_back(read->Field(*row, "rec_num"));
    std::vector<QString> orderAlone;
    for (const CDayRowStore::Row* row : alone->All())
      orderAlone.push_back(alone->Field(*row, "rec_num"));
    EXPECT_EQ(order, orderAlone) << request.table.toStdString();
  }
  EXPECT_EQ(theDatabase.StatementCount(), statements + 2); // the two reads apart only
  statements = theDatabase.StatementCount();
  EXPECT_TRUE(together.Rows(other, kPerson, kOrder));
  EXPECT_EQ(theDatabase.StatementCount(), statements + 1); // unlike: read on its own
}

// Whole numbers go into the statement without quotes where the column keeps
// them alike; either way the store keeps what the table keeps.
TEST_F(DayRowStoreTest, NumbersAreKeptAsTheTableKeepsThem)
{
  CDayRowStore store;
  CDayRowStore::Table* rows = store.Rows(kTable, kPerson, kOrder);
  ASSERT_TRUE(rows);
  rows->Update(*rows->First("20240401"), {{"count1", "480"}, {"ist", "-5"}, {"note", "00012"}});
  rows->Update(*rows->First("20240402"), {{"count1", "1234"}, {"ist", "0"}, {"note", "-7"}});
  rows->Append({{"CardNr", "7"}, {"Datum", "20240403"}, {"count1", "5"}, {"ist", "123456789"}, {"note", "123456"}});
  // Decimals as day rows hold them: a negative zero, one that does not fit,
  // trailing and leading zeros, one that is no plain decimal.
  const QStringList decimals{"0.0", "-0.0", "-1.5", "12.5", "0.10", "-0.50", "00.5", "1.", ".5", "1e5"};
  for (qsizetype i = 0; i < decimals.size(); ++i)
    rows->Append({{"CardNr", "7"}, {"Datum", QString::number(20240410 + i)}, {"count1", decimals[i].left(3)},
                  {"ist", "1"}, {"note", decimals[i]}});
  store.SendHeldWrites();
  QStringList person = TableRows();
  person.removeIf([](const QString& line) { return line.section('|', 1, 1) != "7"; });
  QStringList dates{"20240401", "20240402", "20240403"};
  for (qsizetype i = 0; i < decimals.size(); ++i)
    dates << QString::number(20240410 + i);
  EXPECT_EQ(StoreRows(*rows, dates), person);
  EXPECT_EQ(person.value(4), "6|7|20240411|-0.|1|-0.0");
  EXPECT_EQ(person.value(1), "2|7|20240402|123|0|-7");
}
