#include "PlanWriter.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/format/DateUtil.h"
#include "support/TestDatabase.h"

#include <map>

namespace {
// A stored day row; the day's own numbers and the running values after it.
struct StoredRow {
  QString date;
  int dSaldo = 30;
  int saldo = 0;
  int ist = 510;
  int soll = 480;
};

void WriteRows(const std::vector<StoredRow>& rows)
{
  for (const StoredRow& row : rows)
    AppendRow("ct" + row.date.left(6), {{"CardNr", "42"},
                                        {"Datum", row.date},
                                        {"Ist", QString::number(row.ist)},
                                        {"Soll", QString::number(row.soll)},
                                        {"DSaldo", QString::number(row.dSaldo)},
                                        {"Saldo", QString::number(row.saldo)},
                                        {"Hard6", "0"},
                                        {"Hard7", "0"},
                                        {"Hard8", "0"},
                                        {"Hard10", "0"}});
}

// Days first..last of January 2024 with 30 minutes each, chained from the balance before the first.
std::vector<StoredRow> JanuaryDays(int first, int last, int balance)
{
  std::vector<StoredRow> rows;
  for (int day = first; day <= last; ++day)
    rows.push_back({QStringLiteral("202401%1").arg(day, 2, 10, QLatin1Char('0')), 30, balance += 30});
  return rows;
}

const char* const kTables[] = {"ct202401", "ct202402", "ct202403", "countcorr", "dayprog", "breakgrp", "rndgroup",
                               "cyclus",   "departm",  "dpchange", "absent",    "mcdef",   "cntnames", "fc202401",
                               "cj202401", "chexcnt",  "bk202401", "dp202401",  "vacation", "persstam"};
} // namespace

class ChainLaterDaysTest : public DbTest {
protected:
  void SetUp() override
  {
    for (const char* table : kTables)
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    DayPlanRow plan; // 480 minutes every day, no bookings: a re-evaluated day gives -480
    WriteDayPlan(plan);
    WritePeriodPlan(Cycle(1, "20240101", {1}));
  }
  void TearDown() override { SetClockOverride({}); }

  static QString Column(const QString& column, const QString& date)
  {
    return Scalar("select " + column + " from ct" + date.left(6) + " where cardnr=42 and datum='" + date + "'");
  }
  static int StoredBalance(const QString& date) { return Column("Saldo", date).toInt(); }

  // The engine as the driver leaves it for person 42 after a recalculation in January 2024.
  void Prepare(const TimeGroupRow& group = TimeGroupRow())
  {
    WriteTimeGroup(group);
    m_calc.Person().fileNr = "42";
    m_calc.Person().StartCyc = "20240101";
    m_calc.Person().timeGroup = "1";
    m_calc.LoadTimeGroup();
    m_calc.OpenDayPlanTables("20240101");
    m_calc.LoadAbsences("42", "20240101", "20240331");
    m_calc.DayRecord().cardNr = "42";
  }

  CTimeCalc m_calc;
};

TEST_F(ChainLaterDaysTest, LaterBalancesMoveByTheChangeUntilTheStoredValuesAgree)
{
  // Before the change the balance was 100 on 9 January; it is now 160.
  std::vector<StoredRow> rows = JanuaryDays(10, 20, 100);
  rows.erase(rows.begin() + 2); // 12 January has no row
  for (size_t i = 2; i < rows.size(); ++i)
    rows[i].saldo -= 30;
  // 17 January already holds what the change and the correction give.
  const int agreeing = 6;
  rows[agreeing].saldo += 120;
  WriteRows(rows);
  AppendRow("CountCorr", {{"CardNr", "42"}, {"Datum", "20240113"}, {"Saldo", "60"}});

  std::map<QString, int> before;
  for (const StoredRow& row : rows)
    before[row.date] = StoredBalance(row.date);
  Prepare();
  m_calc.ChainLaterDays("42", "20240110", 160, "20240131");

  const std::map<QString, int> moved = {{"20240110", 60}, {"20240111", 60}, {"20240113", 120}, {"20240114", 120},
                                        {"20240115", 120}, {"20240116", 120}, {"20240117", 0},   {"20240118", 0},
                                        {"20240119", 0},   {"20240120", 0}};
  for (const auto& [date, change] : moved)
    EXPECT_EQ(StoredBalance(date), before[date] + change) << date.toStdString();
  EXPECT_EQ(Scalar("select count(*) from ct202401 where datum='20240112'"), "0");
}

TEST_F(ChainLaterDaysTest, ASettlementDayOnTheWayCapsTheBalanceAgain)
{
  WriteRows(JanuaryDays(13, 17, 100));
  TimeGroupRow group;
  group.flex = 1;
  group.calcType = 0;
  group.endCalc = 14; // settles on the 15th
  group.saldoMax = 300;
  group.saldoMin = -1000;
  Prepare(group);
  m_calc.ChainLaterDays("42", "20240113", 400, "20240117");

  struct Expected {
    const char* date;
    int saldo;
    int capping;
  };
  for (const Expected& day : {Expected{"20240113", 430, 0}, Expected{"20240114", 460, 0}, Expected{"20240115", 330, 160},
                              Expected{"20240116", 360, 160}, Expected{"20240117", 390, 160}}) {
    EXPECT_EQ(StoredBalance(day.date), day.saldo) << day.date;
    EXPECT_EQ(Column("Hard6", day.date).toInt(), day.capping) << day.date;
  }
}

TEST_F(ChainLaterDaysTest, TheMonthsLastDayIsEvaluatedAgainAndTheMonthClosedOnce)
{
  WriteRows({{"20240129", 420, 1320, 900}, {"20240130", 420, 1740, 900}, {"20240131", -420, 1000, 0, 480},
             {"20240201", 30, 1030}, {"20240202", 30, 1060}, {"20240203", 30, 1090}});
  AppendRow("CountCorr", {{"CardNr", "42"}, {"Datum", "20240131"}, {"Saldo", "60"}});
  TimeGroupRow group;
  group.sums[1] = {"3", "1", 0}; // above the month's target, checked
  group.formulas = {{"Monat", "", "C5=C5+1"}};
  Prepare(group);
  m_calc.ChainLaterDays("42", "20240129", 1000, "20240202");

  EXPECT_EQ(StoredBalance("20240129"), 1420);
  EXPECT_EQ(StoredBalance("20240130"), 1840);
  // Evaluated again: no bookings against 480 minutes, the correction of 60, then
  // the 360 minutes worked above the month's 1440 taken out as checked.
  EXPECT_EQ(Column("Soll", "20240131"), "480");
  EXPECT_EQ(Column("Time3", "20240131"), "360");
  EXPECT_EQ(StoredBalance("20240131"), 1060);
  EXPECT_EQ(Column("Count5", "20240131").toDouble(), 1.0); // closed once
  // The next month goes on from the balance the month end left.
  EXPECT_EQ(StoredBalance("20240201"), 1090);
  EXPECT_EQ(StoredBalance("20240202"), 1120);
  EXPECT_EQ(StoredBalance("20240203"), 1090); // after the last day
}

TEST_F(ChainLaterDaysTest, ADayPlanAbsenceDecidesTheReevaluatedDay)
{
  DayPlanRow half;
  half.code = 2;
  half.sollZeit = 240;
  WriteDayPlan(half);
  AppendRow("McDef", {{"Code", "40"}, {"Name", "Halbtag"}, {"Function", "1"}, {"AbsCode", "2"}, {"Priority", "1"}});
  AppendRow("Absent", {{"PersId", "42"}, {"AbsCode", "40"}, {"From", "20240131"}, {"To", "20240131"}, {"Time", "0"}});
  WriteRows({{"20240131", -480, 480, 0, 480}});
  Prepare();
  // The recalculated period ended before the month's last day, so its list lacks the absence.
  m_calc.LoadAbsences("42", "20240101", "20240110");
  m_calc.ChainLaterDays("42", "20240131", 0, "20240131");
  EXPECT_EQ(Column("Soll", "20240131"), "240");
}

TEST_F(ChainLaterDaysTest, TheWalkEndsAtAMissingMonthTableAndAtToday)
{
  WriteRows({{"20240130", 30, 960}, {"20240131", -480, 480, 0, 480}, {"20240301", 30, 510}});
  SetClockOverride([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
  Prepare();
  m_calc.ChainLaterDays("42", "20240130", 1000, QString());
  EXPECT_EQ(StoredBalance("20240130"), 1030);
  EXPECT_EQ(StoredBalance("20240131"), 550);
  EXPECT_EQ(StoredBalance("20240301"), 510); // February has no table
  CDbTable february;
  EXPECT_FALSE(february.Open("ct202402"));

  // An empty last day is today.
  SetClockOverride([] { return QDateTime(QDate(2024, 1, 30), QTime(9, 0)); });
  m_calc.ChainLaterDays("42", "20240130", 0, QString());
  EXPECT_EQ(StoredBalance("20240130"), 30);
  EXPECT_EQ(StoredBalance("20240131"), 550);
}

TEST_F(ChainLaterDaysTest, AWalkFromAMonthsLastDayGoesOnPastItsZeros)
{
  // Nothing has been read to compare with when the month's last day comes out at 0.
  WriteRows({{"20240131", -480, 0, 0, 480}, {"20240201", 30, 999}});
  Prepare();
  m_calc.ChainLaterDays("42", "20240131", 480, "20240201");
  EXPECT_EQ(StoredBalance("20240131"), 0);
  EXPECT_EQ(StoredBalance("20240201"), 30);
}

TEST_F(ChainLaterDaysTest, MonthCloseSumsTheRowsAndAppliesTheTimeGroupsRules)
{
  AppendRow("ct202401", {{"CardNr", "42"}, {"Datum", "20240130"}, {"Ist", "500"}, {"Soll", "480"}, {"Saldo", "100"},
                         {"Count1", "0.5"}, {"Time45", "100"}, {"Hard6", "5"}, {"Hard10", "0"}});
  AppendRow("ct202401", {{"CardNr", "42"}, {"Datum", "20240131"}, {"Ist", "500"}, {"Soll", "480"}, {"Saldo", "300"},
                         {"Count1", "1.0"}, {"Time45", "20"}, {"Hard6", "7"}, {"Hard10", "0"}});
  AppendRow("ct202401", {{"CardNr", "43"}, {"Datum", "20240131"}, {"Ist", "900"}, {"Count1", "9"}});
  TimeGroupRow group;
  group.sums[0] = {"2", "", 0};
  group.sums[1] = {"3", "1", 0};
  group.formulas = {{"Konten", "", "C3=C1"}, {"Zeit", "", "T1=T45"}};
  Prepare(group);

  EXPECT_EQ(m_calc.CloseMonth("42", "20240115"), 0);
  // Worked 1000 against 960: the target's share into T2, the 40 above it checked into T3.
  EXPECT_EQ(Column("Time2", "20240131"), "960");
  EXPECT_EQ(Column("Time3", "20240131"), "40");
  EXPECT_EQ(Column("Count3", "20240131").toDouble(), 1.5);
  EXPECT_EQ(Column("Time1", "20240131"), "120");
  EXPECT_EQ(StoredBalance("20240131"), 260); // the last row's balance less the checked minutes
  EXPECT_EQ(Column("Hard6", "20240131").toDouble(), 7.0);

  // A month without a table is left alone.
  EXPECT_EQ(m_calc.CloseMonth("42", "20240315"), 0);
  CDbTable march;
  EXPECT_FALSE(march.Open("ct202403"));
}
