/*
 * Checks what CTimeCalc::WriteDayResult stores in the day row and which other tables it updates
 * along with it. The fixture drops the tables, creates person 42 in department 1 and holds one
 * calculator; the tests fill its day record, write it and read the columns back as text. The
 * record keeps its values between writes, so a test sets only what changes, and the next write is
 * measured against the row already stored. The month-end test passes 2 and a month instead of 1
 * and a day, which posts to the row of the month's last day.
 */
#include "PlanWriter.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "support/TestDatabase.h"

#include <QStringList>

namespace {
// Lies after the 31 March deadline of department 1, so vacation on this day counts as taken and
// not as takenbef.
const QString kDay = QStringLiteral("20240410");

// Every column of the person's row, to see that nothing moved.
QStringList WholeRow(const QString& date = kDay)
{
  CDbTable row;
  row.Query("select * from ct" + date.left(6) + " where cardnr=42 and datum='" + date + "'", false);
  QStringList values;
  for (int column = 0; column < row.FieldCount(); ++column)
    values << row.GetFieldValue(column);
  return values;
}
} // namespace

class WriteDayResultTest : public DbTest {
protected:
  static QString Column(const QString& column, const QString& date = kDay, const QString& table = QString())
  {
    const QString name = table.isEmpty() ? "ct" + date.left(6) : table;
    return Scalar("select " + column + " from " + name + " where cardnr=42 and datum='" + date + "'");
  }

  static QString Vacation(const QString& column, int year = 2024)
  {
    return Scalar("select " + column + "+0 from vacation where persid='42' and year=" + QString::number(year));
  }

  void SetUp() override
  {
    for (const char* table : {"ct202401", "ct202402", "ct202403", "ct202404", "fc202404", "cj202404", "chexcnt",
                              "vacation", "deps", "persstam", "cntnames", "generaloptions", "departm"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    AppendRow("PersStam", {{"FileNr", "42"}, {"StartCyc", "20240101"}, {"Dptmt", "1"}, {"HCT", "0"}});
    AppendRow("Deps", {{"Code", "1"}, {"HolidayTo", "20000331"}, {"HolidayMin", "0"}});
    m_calc.Person().fileNr = "42";
    m_calc.Person().department = 1;
    Day().cardNr = "42";
  }

  CDayResult& Day() { return m_calc.DayRecord(); }
  // The flag goes in as 1 and comes back 0 when the row is new or a carried account changed;
  // callers that do not need it pass null.
  void Write(const QString& date = kDay, int* flag = nullptr) { m_calc.WriteDayResult(&Day(), date, 1, flag); }

  CTimeCalc m_calc;
};

TEST_F(WriteDayResultTest, NewRowHoldsTheRecordInTheStoredTexts)
{
  Day().Count[0] = 2.96;
  Day().Count[2] = -1.5;
  Day().Time[0] = -45;
  Day().Time[49] = 600;
  Day().Hard[0] = 2.96;
  Day().Hard[1] = -2.96;
  Day().Hard[10] = 1234.56;
  Day().Hard[11] = 0.05;
  Day().Saldo = -75;
  Day().Ist = 405;
  Day().DSaldo = -75;
  Day().Soll = 480;
  Day().MC = 5;
  Day().Absent = 30;
  // The first three values land in hard6, hard7 and hard8. The record's own Hard entries are
  // indexed one lower than their columns, so Hard[10] is hard11.
  m_calc.CarriedValues() = {10, 20, 30, 0};
  m_calc.DayState().code = 7;
  m_calc.Hard15Value() = 99;
  int flag = 1;
  Write(kDay, &flag);
  EXPECT_EQ(flag, 0);
  // Counts and Hard values are cut toward zero at one decimal, not rounded: 2.96 gives 2.9, -2.96
  // gives -2.9 and 0.05 gives 0.0.
  const std::vector<std::pair<QString, QString>> expected = {
    {"count1", "2.9"},  {"count2", "0.0"},  {"count3", "-1.5"}, {"time1", "-45"},  {"time50", "600"},
    {"hard1", "2.9"},   {"hard2", "-2.9"},  {"hard11", "1234.5"}, {"hard12", "0.0"}, {"saldo", "-75"},
    {"ist", "405"},     {"dsaldo", "-75"},  {"soll", "480"},    {"hard6", "10"},   {"hard7", "20"},
    {"hard8", "30"},    {"hard9", "7"},     {"mc", "5"},        {"absent", "30"},  {"hard10", "0"},
    {"hard14", "0"},    {"hard15", "99"},   {"sall", "F"},     {"correction", "F"},
  };
  for (const auto& [column, text] : expected)
    EXPECT_EQ(Column(column), text) << column.toStdString();
  EXPECT_EQ(Scalar("select count(*) from ct202404"), "1");
}

TEST_F(WriteDayResultTest, ChangeFlagFollowsTheCarriedAccountsAndSavedTimeIsMeasured)
{
  // Code 3 of type F makes count3, held in Count[2], a carried account; the row must exist before
  // LoadCarriedAccounts reads it.
  AppendRow("Cntnames", {{"Code", "3"}, {"TYPE", "F"}, {"CNTTYPE", "1"}, {"MAXVALUE", "0"}});
  m_calc.LoadCarriedAccounts();
  Day().Count[2] = 2;
  Day().Time[4] = 60;
  m_calc.CarriedValues().savedTimeSum = 30;
  Write();
  const QStringList before = WholeRow();

  int flag = 1;
  Write(kDay, &flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(WholeRow(), before);
  EXPECT_EQ(m_calc.SavedTimeCorrection(), 0);

  Day().Time[4] = 90; // not carried
  m_calc.CarriedValues().savedTimeSum = 45;
  Write(kDay, &flag);
  EXPECT_EQ(flag, 1);
  // The new saved time of 45 less the stored 30.
  EXPECT_EQ(m_calc.SavedTimeCorrection(), 15);

  Day().Count[2] = 2.5;
  Write(kDay, &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Column("count3"), "2.5");
}

TEST_F(WriteDayResultTest, WithoutBalanceTheStoredBalancesStay)
{
  Day().Saldo = 100;
  Day().Ist = 480;
  Day().Soll = 480;
  m_calc.CarriedValues().cappingSum = 5;
  Write();
  // From here the record's Saldo and Ist are not stored, while other accounts still are; hard6
  // takes Hard[5] instead of a carried value.
  m_calc.m_bNoBalance = true;
  Day().Saldo = -100;
  Day().Ist = 0;
  Day().Time[0] = 15;
  Day().Hard[5] = 12.34;
  Write();
  EXPECT_EQ(Column("saldo"), "100");
  EXPECT_EQ(Column("ist"), "480");
  EXPECT_EQ(Column("hard6"), "12.3");
  EXPECT_EQ(Column("time1"), "15");
}

TEST_F(WriteDayResultTest, FlexSlotsAreNumberedWithoutGapsAndRemovedWithTheirLastUse)
{
  m_calc.Flex()[0] = {5, 1.25};
  // The slot with value 0 is skipped, so code 7 moves up to flex2 and name2; 1.25 above is cut to
  // 1.2.
  m_calc.Flex()[1] = {6, 0};
  m_calc.Flex()[2] = {7, 2};
  Write();
  EXPECT_EQ(Column("hard14"), "1");
  const QString fc = "fc202404";
  EXPECT_EQ(Column("flex1", kDay, fc), "1.2");
  EXPECT_EQ(Column("name1", kDay, fc), "5");
  EXPECT_EQ(Column("flex2", kDay, fc), "2.0");
  EXPECT_EQ(Column("name2", kDay, fc), "7");
  EXPECT_EQ(Column("flex3", kDay, fc), "0.0");
  EXPECT_EQ(Column("name3", kDay, fc), "0");
  EXPECT_EQ(Column("name20", kDay, fc), "0");

  m_calc.Flex() = {};
  // With no value left the fc row is deleted, and hard14, which was 1 while the row existed,
  // returns to 0.
  Write();
  EXPECT_EQ(Column("hard14"), "0");
  EXPECT_EQ(Scalar("select count(*) from fc202404"), "0");
}

TEST_F(WriteDayResultTest, ProjectRowsOfADayWithoutSplitsAreRemoved)
{
  AppendRow("cj202404", {{"CardNr", "42"}, {"Datum", kDay}, {"Ist", "60"}});
  AppendRow("cj202404", {{"CardNr", "42"}, {"Datum", "20240411"}, {"Ist", "60"}});
  Write();
  EXPECT_EQ(Scalar("select group_concat(datum) from cj202404"), "20240411");
}

TEST_F(WriteDayResultTest, ACheckedDayPassesItsChangesToTheCheckedCopy)
{
  // Hard13 = 1 marks the day as checked. Each write then adds new minus stored to chexcnt: 130 -
  // 100 = 30 first, then 140 - 130 = 10 for 40 in all, while Ist stays at 430 - 400 = 30.
  AppendRow("ct202404", {{"CardNr", "42"}, {"Datum", kDay}, {"Hard13", "1"}, {"Time1", "100"}, {"Ist", "400"},
                         {"Count2", "1.0"}});
  Day().Time[0] = 130;
  Day().Ist = 430;
  Day().Count[1] = 1.5;
  Write();
  const QString checked = "chexcnt";
  EXPECT_EQ(Column("time1", kDay, checked), "30");
  EXPECT_EQ(Column("ist", kDay, checked), "30");
  EXPECT_EQ(Column("count2", kDay, checked), "0.5");
  Day().Time[0] = 140;
  Write();
  EXPECT_EQ(Column("time1", kDay, checked), "40");
  EXPECT_EQ(Column("ist", kDay, checked), "30");
  Write(); // nothing changed
  EXPECT_EQ(Column("time1", kDay, checked), "40");
  EXPECT_EQ(Scalar("select count(*) from chexcnt"), "1");
}

TEST_F(WriteDayResultTest, VacationDaysFollowTheDayValueInDays)
{
  struct Step {
    const char* date;
    double hard5;
    const char* storedHard5; // put into the row before the write; null leaves it
    const char* taken;
    const char* takenBefore;
    const char* planned;
  };
  AppendRow("Vacation", {{"Year", "2024"}, {"Persid", "42"}, {"Planed", "1"}});
  // Each write books the new value less the one stored for the day: 1 then 0 takes the day back, 1
  // then 0.5 halves it. The stored P is a planned day, so replacing it lowers planned by 1 and
  // adds a whole day to taken. 10 March lies before the 31 March deadline and goes to takenbef.
  const std::vector<Step> steps = {
    {"20240410", 1, nullptr, "1", "0", "1"},    {"20240410", 0, nullptr, "0", "0", "1"},
    {"20240410", 1, "P", "1", "0", "0"},        {"20240410", 0.5, nullptr, "0.5", "0", "0"},
    {"20240411", 0.5, nullptr, "1", "0", "0"},  {"20240411", 0, nullptr, "0.5", "0", "0"},
    {"20240310", 1, nullptr, "0.5", "1", "0"},
  };
  for (const Step& step : steps) {
    if (step.storedHard5)
      Exec(QString("update ct%1 set hard5='%2' where datum='%3'").arg(QString(step.date).left(6), step.storedHard5, step.date));
    Day().Hard[4] = step.hard5;
    Write(step.date);
    const std::string label = std::string(step.date) + " " + std::to_string(step.hard5);
    EXPECT_EQ(Vacation("taken").toDouble(), QString(step.taken).toDouble()) << label;
    EXPECT_EQ(Vacation("takenbef").toDouble(), QString(step.takenBefore).toDouble()) << label;
    EXPECT_EQ(Vacation("planed").toDouble(), QString(step.planned).toDouble()) << label;
  }
  // Counted in days, a new target of a vacation day is no further day.
  Day().Soll = 450;
  Write("20240310");
  EXPECT_EQ(Vacation("takenbef").toDouble(), 1.0);
}

TEST_F(WriteDayResultTest, APlannedDayComesOffPlannedWholeWhateverTheDayHolds)
{
  const struct {
    const char* mark; // "P" planned a full day, "H" half a day
    double hard5;
    double taken;
  } cases[] = {
    {"P", 1, 1}, {"P", 0.5, 0.5}, {"P", 0, 0}, {"H", 0.5, 0.5}, {"H", 1, 1}, {"H", 0, 0},
  };
  for (const auto& c : cases) {
    // Planned starts with just what the mark stands for, so 0 afterwards shows that the mark's
    // full amount came off, not the amount taken. The std::string makes this a comparison of text
    // instead of pointers.
    const double planned = c.mark == std::string("P") ? 1.0 : 0.5;
    Exec("DROP TABLE IF EXISTS vacation");
    AppendRow("Vacation", {{"Year", "2024"}, {"Persid", "42"}, {"Planed", QString::number(planned)}});
    Exec("DROP TABLE IF EXISTS ct202404");
    // The saldo is the one that planning leaves in a day row, as VacationTest expects it.
    AppendRow("ct202404", {{"CardNr", "42"}, {"Datum", kDay}, {"Hard5", c.mark}, {"Saldo", "-60039"}});
    Day().Hard[4] = c.hard5;
    Write();
    const std::string label = std::string(c.mark) + " to " + std::to_string(c.hard5);
    EXPECT_EQ(Vacation("planed").toDouble(), 0.0) << label;
    EXPECT_EQ(Vacation("taken").toDouble(), c.taken) << label;
    EXPECT_EQ(Column("hard5").toDouble(), c.hard5) << label;
  }
}

TEST_F(WriteDayResultTest, VacationInHoursFollowsTheTargetTime)
{
  WriteGeneralOption("VacationFo", "1");
  Day().Hard[4] = 1;
  Day().Soll = 450;
  Write();
  EXPECT_EQ(Vacation("taken").toDouble(), 7.5);
  // 450 minutes were 7.5 hours. The new target of 480 adds just the missing 0.5 to make 8, and the
  // half day on 11 April adds 4 for 12.
  Day().Soll = 480;
  Write();
  EXPECT_EQ(Vacation("taken").toDouble(), 8.0);
  Day().Hard[4] = 0.5;
  Write("20240411");
  EXPECT_EQ(Vacation("taken").toDouble(), 12.0);
}

TEST_F(WriteDayResultTest, MonthEndPostsTheTiersAndTakesCheckedMinutesFromTheLastDay)
{
  TimeGroupRow group;
  group.sums[0] = {"1", "", 0};
  group.sums[1] = {"2", "1", 0};
  WriteTimeGroup(group);
  m_calc.Person().timeGroup = "1";
  m_calc.LoadTimeGroup();
  AppendRow("ct202401", {{"CardNr", "42"}, {"Datum", "20240131"}, {"Saldo", "400"}, {"Hard10", "0"}, {"Time1", "5"}});
  AppendRow("ct202402", {{"CardNr", "42"}, {"Datum", "20240229"}, {"Saldo", "0"}, {"Hard10", "0"}});

  CDayResult month;
  month.cardNr = "42";
  month.Ist = 10000;
  month.Soll = 9600;
  month.Saldo = 400;
  Day().Saldo = 400;
  // Of 10000 minutes the first tier takes 9600, the month's target, on top of the stored 5, and
  // the second takes the other 400. As that tier is checked, its 400 leave saldo and go to hard10,
  // and the running record in Day() drops from 400 to 0 as well.
  m_calc.WriteDayResult(&month, "202401", 2);
  EXPECT_EQ(Column("time1", "20240131"), "9605");
  EXPECT_EQ(Column("time2", "20240131"), "400");
  EXPECT_EQ(Column("saldo", "20240131"), "0");
  EXPECT_EQ(Column("hard10", "20240131"), "400");
  EXPECT_EQ(Day().Saldo, 0);

  // The next month has thresholds 0 again and its own target.
  month.Ist = 9000;
  month.Soll = 9000;
  month.Saldo = 0;
  // 9000 minutes just reach the target, so nothing is left for the second tier and time2 stays
  // empty.
  m_calc.WriteDayResult(&month, "202402", 2);
  EXPECT_EQ(Column("time1", "20240229"), "9000");
  EXPECT_EQ(Column("time2", "20240229"), "");
  EXPECT_EQ(Column("hard10", "20240229"), "0");

  // Without actual time nothing is written.
  month.Ist = 0;
  // Would raise time1 if the month were posted in spite of its missing actual time.
  month.Time[0] = 1;
  m_calc.WriteDayResult(&month, "202401", 2);
  EXPECT_EQ(Column("time1", "20240131"), "9605");
}
