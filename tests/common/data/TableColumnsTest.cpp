/*
 * Checks the column lists of the catalog and the tables created from them. A list is an array of
 * FieldDef that ends at an entry with a null name, and the helpers walk it to that end. The
 * TableColumns tests read the lists alone; those of the TableColumnsTest fixture create tables in
 * the test database and ask the server, through the SchemaQueries functions, what it has stored.
 */
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"
#include "SchemaQueries.h"

#include <QStringList>
#include <string>

namespace {
// A table that a catalog entry stands for; tables of a period get a date part.
QString TableOf(const TableColumns& entry)
{
  const QString name = QString::fromLatin1(entry.name);
  // The date part must have the right length for the lookup: bk2008 and chmsg200801 find no list.
  switch (entry.form) {
  case TableNameForm::Month:
    return name + QStringLiteral("200801");
  case TableNameForm::Year:
    return name + QStringLiteral("2008");
  default:
    return name;
  }
}

QStringList CatalogColumns(const FieldDef* columns)
{
  // A created table starts with rec_num, which the lists do not contain. The other names go
  // through MapColumnName because some are stored differently, such as Add of Vacation as sadd.
  QStringList names{QStringLiteral("rec_num")};
  for (const FieldDef* field = columns; field->name; ++field)
    names << CDbTable::MapColumnName(QString::fromLatin1(field->name));
  return names;
}

// A null list counts as zero columns, so a table that is not found shows up as a wrong count and
// not as a crash.
int ColumnCount(const FieldDef* columns)
{
  int count = 0;
  while (columns && columns[count].name)
    ++count;
  return count;
}

} // namespace

class TableColumnsTest : public DbTest {
protected:
  static void Create(const QString& name)
  {
    CDbTable table;
    // ASSERT_TRUE returns without a value and so needs a void function. A failure ends Create
    // only; the calling test goes on.
    ASSERT_TRUE(OpenOrCreateTable(table, name)) << name.toStdString();
  }
};

TEST_F(TableColumnsTest, EveryCatalogTableIsCreatedWithItsColumnsAndReopens)
{
  for (const TableColumns& entry : TableColumnLists()) {
    const QString name = TableOf(entry);
    CDbTable table;
    ASSERT_TRUE(table.CreateTable(name, entry.columns, GetTableIndexes(name)))
        << name.toStdString() << ": " << table.LastCreateStatement().toStdString();
    // Open gets only the name, so the second object has to manage without the column list that
    // CreateTable was given.
    CDbTable reopened;
    EXPECT_TRUE(reopened.Open(name)) << name.toStdString();
    EXPECT_EQ(ColumnNames(name), CatalogColumns(entry.columns)) << name.toStdString();
  }
}

TEST(TableColumns, ListsHaveTheirNumberOfColumns)
{
  const struct {
    const char* table;
    int columns;
  } cases[] = {
    {"PersStam", 52}, {"Departm", 47},  {"DayProg", 220},  {"Cyclus", 55},   {"McDef", 30},   {"Report", 157},
    {"ExpMaskN", 156}, {"Enrolls", 64},  {"bk200801", 15}, {"jb200801", 28},  {"ct200801", 124}, {"fc200801", 42},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ColumnCount(GetTableFields(QString::fromLatin1(c.table))), c.columns) << c.table;
}

// Where numbered runs and groups meet, a wrong bound or a swapped group keeps
// most counts right; the type, width, decimals and the next column do not.
TEST(TableColumns, RunsAndGroupsMeetInCatalogOrder)
{
  // In the ct200801 list Count40 has one decimal and Time1 after it, so a run of counts that ends
  // one too early or too late fails here.
  const struct {
    const char* table;
    const char* column;
    char type;
    int width;
    int decimals;
    const char* next; // empty: the last column of the list
  } cases[] = {
    {"PersStam", "Free7", 'C', 20, 0, "Free10"},   {"PersStam", "Free13", 'C', 5, 0, "Free14"},
    {"PersStam", "Free17", 'C', 10, 0, "Free18"},  {"Departm", "TpHol", 'N', 3, 0, "TpHol2"},
    {"Departm", "Check04", 'C', 5, 0, "SchoolHol"}, {"DayProg", "C09", 'C', 35, 0, "E00"},
    {"DayProg", "Formel150", 'C', 50, 0, "AddTime"}, {"DayProg", "MC", 'N', 3, 0, ""},
    {"Enrolls", "Enroll06", 'C', 254, 0, "Enroll10"}, {"Enrolls", "Enroll95", 'C', 254, 0, "CardNr"},
    {"Report", "WorkType", 'N', 1, 0, "Field0"},   {"Report", "Header0", 'C', 20, 0, "Field1"},
    {"Report", "Header29", 'C', 20, 0, "reptype"}, {"Report", "reptype", 'C', 1, 0, ""},
    {"ExpMaskN", "Header29", 'C', 20, 0, ""},      {"ct200801", "Count34", 'S', 4, 0, "Count35"},
    {"ct200801", "Count40", 'S', 4, 1, "Time1"},   {"ct200801", "Time5", 'S', 6, 0, "Time6"},
    {"ct200801", "Hard12", 'S', 10, 0, "Hard13"},  {"ct200801", "correction", 'L', 1, 0, ""},
    {"jb200801", "Counter9", 'N', 6, 2, "IsExported"}, {"Vacation", "Add", 'N', 10, 2, "Taken"},
    {"ChangeLog", "timestamp", 'T', 8, 0, "DateFrom"},
  };
  for (const auto& c : cases) {
    const FieldDef* field = GetTableFields(QString::fromLatin1(c.table));
    ASSERT_NE(field, nullptr) << c.table;
    // The walk stops at the column or at the end of the list. The ASSERT after it keeps the checks
    // from using the end entry as if it were a column.
    while (field->name && std::string(field->name) != c.column)
      ++field;
    ASSERT_NE(field->name, nullptr) << c.table << "." << c.column;
    EXPECT_EQ(field->type, char16_t(c.type)) << c.table << "." << c.column;
    EXPECT_EQ(field->width, c.width) << c.table << "." << c.column;
    EXPECT_EQ(field->decimals, c.decimals) << c.table << "." << c.column;
    // The entry after a real column is the next column or the end entry. Its null name is replaced
    // by an empty text, because a std::string must not be built from a null pointer.
    EXPECT_EQ(std::string(field[1].name ? field[1].name : ""), c.next) << c.table << "." << c.column;
  }
}

TEST(TableColumns, NamesFindTheirListByNameOrByPeriodPrefix)
{
  const FieldDef* bookings = GetTableFields(QStringLiteral("bk200801"));
  const FieldDef* dayResults = GetTableFields(QStringLiteral("ct200801"));
  const FieldDef* jobBookings = GetTableFields(QStringLiteral("jb200801"));
  // Two failed lookups would compare equal as null pointers, and the loop over bookings reads
  // through its pointer, so both lists must exist first.
  ASSERT_NE(bookings, nullptr);
  ASSERT_NE(dayResults, nullptr);
  for (const char* name : {"bk", "ac200801", "Badbooks"})
    EXPECT_EQ(GetTableFields(QString::fromLatin1(name)), bookings) << name;
  // TmpBooks: the booking columns, then the job text.
  const FieldDef* tmpBooks = GetTableFields(QStringLiteral("TmpBooks"));
  // Declared outside the loop because its last value is used afterwards: with 15 booking columns,
  // JobStr is at index 15 and the end entry at 16.
  int column = 0;
  for (; bookings[column].name; ++column)
    EXPECT_STREQ(tmpBooks[column].name, bookings[column].name);
  EXPECT_STREQ(tmpBooks[column].name, "JobStr");
  EXPECT_EQ(tmpBooks[column].width, 71);
  EXPECT_EQ(tmpBooks[column + 1].name, nullptr);
  for (const char* name : {"cj200801", "CountCorr", "chexcnt"})
    EXPECT_EQ(GetTableFields(QString::fromLatin1(name)), dayResults) << name;
  for (const char* name : {"FailList", "ConvertionTableJob"})
    EXPECT_EQ(GetTableFields(QString::fromLatin1(name)), jobBookings) << name;
  EXPECT_EQ(GetTableFields(QStringLiteral("ConvertionTableGPS")), GetTableFields(QStringLiteral("cd200801")));
  // Case does not matter for the columns, whereas GetTableIndexes finds nothing for persstam.
  EXPECT_EQ(GetTableFields(QStringLiteral("persstam")), GetTableFields(QStringLiteral("PersStam")));
  EXPECT_STREQ(GetTableFields(QStringLiteral("access"))[0].name, "id");
  EXPECT_STREQ(GetTableFields(QStringLiteral("chmsg2008"))[0].name, "persid");
  // After a period prefix only digits of the right number count: bk2008 is too short, chmsg200801
  // too long for a year, and bk20080a ends in a letter.
  for (const char* name : {"bk2008", "chmsg200801", "ar_bk200801", "bk20080a", "Unknown", "DP20080"})
    EXPECT_EQ(GetTableFields(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(TableColumnsTest, CreatedTablesTakeTheCatalogTypesAndStoredNames)
{
  for (const char* name : {"PersStam", "Vacation", "ct200801", "bk200801", "ChangeLog", "Schoolho"})
    Create(QString::fromLatin1(name));
  // Width and decimals carry over to the server: Add of Vacation has type N, width 10 and 2
  // decimals, and comes back as decimal(10,2).
  const struct {
    const char* table;
    const char* column;
    const char* type; // empty: the column does not exist
  } cases[] = {
    {"persstam", "sgroup", "varchar(4)"},  {"persstam", "leave", "char(8)"},      {"persstam", "offline", ""},
    {"persstam", "free8", ""},             {"persstam", "free9", ""},             {"persstam", "filenr", "int(11)"},
    {"vacation", "holidays", "decimal(10,2)"}, {"vacation", "sadd", "decimal(10,2)"},
    {"ct200801", "sall", "char(1)"},       {"ct200801", "count35", "char(4)"},    {"bk200801", "persid", "char(10)"},
    {"bk200801", "diff", "int(11)"},       {"changelog", "timestamp", "timestamp"}, {"schoolho", "fromdate", "char(8)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ColumnType(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), QString::fromLatin1(c.type))
        << c.table << "." << c.column;
}

TEST_F(TableColumnsTest, OpenOrCreateCreatesOnlyCatalogTables)
{
  CDbTable table;
  EXPECT_TRUE(OpenOrCreateTable(table, QStringLiteral("GeneralOptions")));
  // The same call again must succeed now that the table exists.
  EXPECT_TRUE(OpenOrCreateTable(table, QStringLiteral("GeneralOptions")));
  EXPECT_FALSE(OpenOrCreateTable(table, QStringLiteral("NoSuchTable")));
  // The refused name has left no table behind. This relies on a database that holds no tables when
  // the test starts.
  EXPECT_EQ(TableNames(), QStringList{"generaloptions"});
}
