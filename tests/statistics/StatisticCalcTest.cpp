// The computation over real day tables: one read per month, the code rules
// of each column, the group kinds, the totals, and the bookings of codes
// 171 and 177 counted as the day list counts them.
#include "statistics/StatisticCalc.h"

#include "calc/CalcHelper.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {
class StatisticCalcTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"PersStam", "ListFlds", "McDef", "GroupDef", "ct202401", "ct202402", "bk202401"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    Exec("INSERT INTO persstam (FileNr, Name, Dptmt) VALUES (7, 'Adam', 3), (8, 'Berta', 4)");
    Exec("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) VALUES ('Ist', 6, 'Counter', 5, 'Ist'),"
         " ('Saldo', 9, 'Counter', 5, 'Saldo'), ('Fehlcode', 14, 'Counter', 3, 'MC'),"
         " ('Kurzname Fehlcode', 164, 'Counter', 3, 'MC'), ('Buchungen', 171, 'Counter', 3, 'Count1'),"
         " ('Formel', 154, 'NODB', 5, '')");
    Exec("INSERT INTO mcdef (Code, Name, Short) VALUES (3, 'Urlaub', 'UR')");
    Exec("INSERT INTO groupdef (Code, Name, Members) VALUES (1, 'Beide', '        7        8'), (2, 'Berta', '        8')");
    // Card 9 has no person; rows after the period's last day (10 February) do not count.
    Exec("INSERT INTO ct202401 (CardNr, Datum, Ist, Saldo, MC) VALUES ('7', '20240110', 480, 30, 3),"
         " ('7', '20240120', 300, -60, 0), ('8', '20240115', 100, 10, 0), ('9', '20240111', 999, 5, 0)");
    Exec("INSERT INTO ct202402 (CardNr, Datum, Ist, Saldo, MC) VALUES ('7', '20240205', 60, 0, 0),"
         " ('8', '20240229', 40, 50, 0)");
    Exec("INSERT INTO bk202401 (PersId, Date, Time) VALUES ('7', '20240110', 0), ('7', '20240110', 1),"
         " ('7', '20240110', 480), ('7', '20240110', 1000), ('8', '20240115', 420)");
  }

  static StatisticDefinition Definition(int groupKind, int intervalKind)
  {
    StatisticDefinition d;
    d.groupKind = groupKind;
    d.intervalKind = intervalKind;
    d.groupTotal = true;
    d.intervalTotal = true;
    const int codes[] = {6, 9, 164, 171};
    for (int slot = 0; slot < 4; ++slot)
      d.columns[slot].code = codes[slot];
    return d;
  }

  static StatisticResult Compute(const StatisticDefinition& d, const QStringList& keys,
                                 const QString& from = QStringLiteral("20240101"),
                                 const QString& to = QStringLiteral("20240210"), const QStringList& persons = {})
  {
    StatisticResult result;
    result.groupKeys = keys;
    for (const QString& key : keys)
      result.groupNames << QStringLiteral("G") + key;
    EXPECT_TRUE(ComputeStatistic(d, from, to, persons, result));
    return result;
  }

  // The values of a column in an interval, one per group row.
  static std::vector<double> Column(const StatisticResult& result, int interval, int column)
  {
    std::vector<double> values;
    for (const StatisticCell& cell : result.intervals[interval].cells[column])
      values.push_back(cell.value);
    return values;
  }
};

using Values = std::vector<double>;

TEST_F(StatisticCalcTest, PersonsByMonthFollowTheCodeRules)
{
  const StatisticResult result = Compute(Definition(0, 2), {"7", "8"});
  ASSERT_EQ(result.intervals.size(), 3u);  // January, February, "Gesamt"
  EXPECT_EQ(result.groupNames, (QStringList{"G7", "G8", "Gesamt"}));
  EXPECT_EQ(result.intervals[2].label, QStringLiteral("Gesamt"));
  // Ist sums; the group "Gesamt" holds the interval's totals.
  EXPECT_EQ(Column(result, 0, 0), (Values{780, 100, 880}));
  EXPECT_EQ(Column(result, 1, 0), (Values{60, 0, 60}));
  EXPECT_EQ(Column(result, 2, 0), (Values{840, 100, 940}));
  // Saldo (code 9): the month shows the group's last row, its total the first value set.
  EXPECT_EQ(Column(result, 0, 1), (Values{-60, 10, 30}));
  EXPECT_EQ(Column(result, 1, 1), (Values{0, 0, 0}));
  EXPECT_EQ(Column(result, 2, 1), (Values{-30, 10, -20}));
  // The function code's short name, and the bookings after minute 1.
  EXPECT_EQ(result.intervals[0].cells[2][0].text, QStringLiteral("UR"));
  EXPECT_EQ(Column(result, 0, 2), (Values{3, 0, 3}));
  EXPECT_EQ(Column(result, 0, 3), (Values{2, 1, 3}));
  CCalcHelper helper;
  BookingList items;
  helper.ListDayBookings(QStringLiteral("20240110"), QStringLiteral("7"), -1, -1, 0, items, false);
  EXPECT_EQ(items.size(), 2u);
}

TEST_F(StatisticCalcTest, DayIntervalsAddEachDay)
{
  const StatisticResult result = Compute(Definition(0, 0), {"7"}, QStringLiteral("20240110"), QStringLiteral("20240120"));
  ASSERT_EQ(result.intervals.size(), 12u);
  EXPECT_EQ(Column(result, 0, 1), (Values{30, 30}));
  EXPECT_EQ(Column(result, 10, 1), (Values{-60, -60}));
  EXPECT_EQ(Column(result, 5, 1), (Values{0, 0}));  // a day without a row keeps 0
  EXPECT_EQ(Column(result, 11, 1), (Values{-30, -30}));
}

TEST_F(StatisticCalcTest, DaysNotCalculatedYetGiveNoBalance)
{
  // Vacation planned for the 16th and 17th, days after the last calculated one.
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("ct202403")));
  Exec("INSERT INTO ct202403 (CardNr, Datum, Ist, Saldo, MC) VALUES ('7', '20240315', 480, 45, 0),"
       " ('7', '20240316', NULL, -60039, 3), ('7', '20240317', NULL, -60039, 3)");
  const StatisticResult month = Compute(Definition(0, 2), {"7"}, QStringLiteral("20240301"), QStringLiteral("20240331"));
  ASSERT_EQ(month.intervals.size(), 2u);
  EXPECT_EQ(Column(month, 0, 1), (Values{45, 45}));
  EXPECT_EQ(Column(month, 1, 1), (Values{45, 45}));
  const StatisticResult days = Compute(Definition(0, 0), {"7"}, QStringLiteral("20240315"), QStringLiteral("20240317"));
  ASSERT_EQ(days.intervals.size(), 4u);
  EXPECT_EQ(Column(days, 1, 1), (Values{0, 0}));
  EXPECT_EQ(Column(days, 2, 1), (Values{0, 0}));
  EXPECT_EQ(Column(days, 3, 1), (Values{45, 45}));
  EXPECT_EQ(Column(days, 1, 2), (Values{3, 3}));  // the planned absence's code still counts
  Exec("DROP TABLE ct202403");
}

TEST_F(StatisticCalcTest, GroupKinds)
{
  // Departments: the row of card 9, whose person is unknown, counts nowhere.
  EXPECT_EQ(Column(Compute(Definition(1, 5), {"3", "4"}), 0, 0), (Values{840, 100, 940}));
  // Filter groups: a row counts for every chosen group that holds its person.
  EXPECT_EQ(Column(Compute(Definition(2, 5), {"1", "2"}), 0, 0), (Values{940, 100, 1040}));
  // All chosen persons in one group.
  const StatisticResult all = Compute(Definition(3, 5), {}, QStringLiteral("20240101"), QStringLiteral("20240210"), {"7"});
  EXPECT_EQ(all.groupNames, (QStringList{"alle Mitarbeiter", "Gesamt"}));
  EXPECT_EQ(Column(all, 0, 0), (Values{840, 840}));
}

TEST_F(StatisticCalcTest, MissingMonthTablesAndFieldsContributeNothing)
{
  StatisticDefinition d = Definition(0, 2);
  d.columns[4].code = 154;  // a formula column gets its values when put out
  d.columns[5].code = 999;  // not in the catalog
  const StatisticResult result =
      Compute(d, {"7"}, QStringLiteral("20231201"), QStringLiteral("20240131"));
  ASSERT_EQ(result.intervals.size(), 3u);
  EXPECT_EQ(Column(result, 0, 0), (Values{0, 0}));
  EXPECT_EQ(Column(result, 1, 0), (Values{780, 780}));
  EXPECT_EQ(Column(result, 1, 5), (Values{0, 0}));
  EXPECT_EQ(Column(result, 1, 4), (Values{0, 0}));
}
} // namespace
