// Whole recalculations of persons of a small synthetic company: the period
// fixed from today, the leaving date and the locked period, the results
// of refused calls, and the rows across month and year ends.
#include "PlanWriter.h"
#include "SyntheticCompany.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/Globals.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "platform/Journal.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"

#include <QFile>

namespace {
void SetToday(const QString& date)
{
  SetClockOverride([=] { return QDateTime(StoredToQDate(date), QTime(18, 0)); });
}

QFile::OpenMode kRead = QIODevice::ReadOnly;

QByteArray JournalBytes()
{
  QFile file(JournalPath());
  return file.open(kRead) ? file.readAll() : QByteArray();
}
} // namespace

class RecalculationTest : public DbTest {
protected:
  void SetUp() override
  {
    DropAllTables();
    WriteSyntheticCompany(8, "20231201", "20240131");
    g_nCalcLockMode = 2;
    g_strCalcLockValue.clear();
    g_bBackgroundMode = false;
    SetToday("20240110");
  }
  void TearDown() override
  {
    SetClockOverride({});
    g_nCalcLockMode = 2;
    g_bBackgroundMode = false;
  }

  static QStringList Days(const QString& person, const QString& yyyymm)
  {
    CDbTable rows;
    QStringList days;
    if (rows.Query("select datum from ct" + yyyymm + " where cardnr=" + person + " and saldo<>-60039 order by datum",
                   false))
      for (bool row = !rows.NotFound(); row; row = rows.Next())
        days << rows.GetFieldValue(0);
    return days;
  }
  static int Column(const QString& column, const QString& person, const QString& date)
  {
    return Scalar("select " + column + " from ct" + date.left(6) + " where cardnr=" + person + " and datum='" + date
                  + "'")
        .toInt();
  }
  // 0 for a table that does not exist.
  static int CountRows(const QString& table, const QString& condition)
  {
    CDbTable rows;
    return rows.Open(table) && rows.Query("select count(*) from " + table + " where " + condition, false)
               ? rows.GetFieldValue(0).toInt()
               : 0;
  }
};

TEST_F(RecalculationTest, AcrossMonthAndYearEndEveryDayIsWrittenAndTheBalanceChains)
{
  CTimeCalc calc;
  // Person 4 (time group 1, no settlement) has vacation on 10 to 12 December.
  ASSERT_EQ(calc.Calc("20231201", "20231205", "4"), 1);
  // Extended to today: every day of December and January up to the 10th.
  EXPECT_EQ(Days("4", "202312").size(), 31);
  EXPECT_EQ(Days("4", "202401"), QStringList({"20240101", "20240102", "20240103", "20240104", "20240105", "20240106",
                                              "20240107", "20240108", "20240109", "20240110"}));
  int balance = 0;
  for (QString day = "20231201"; day <= "20240110"; NextDay(day)) {
    balance += Column("dsaldo", "4", day);
    ASSERT_EQ(Column("saldo", "4", day), balance) << day.toStdString();
  }
  // Working days: the come rounded up to 08:00, 30 minutes of lunch between
  // the bookings, SaveTime 5 taken off any excess; weekends free.
  for (const char* day : {"20231204", "20231205", "20231206", "20231207", "20231208"}) {
    const int ist = Column("ist", "4", day);
    EXPECT_EQ(Column("soll", "4", day), 480) << day;
    EXPECT_EQ(Column("hard8", "4", day), ist > 480 ? 5 : 0) << day;
    EXPECT_EQ(Column("dsaldo", "4", day), ist - 480 - (ist > 480 ? 5 : 0)) << day;
  }
  EXPECT_EQ(Column("soll", "4", "20231209"), 0);
  EXPECT_EQ(Column("ist", "4", "20231209"), 0);
  // The vacation days are counted in the day rows and the account of 2023.
  // (the 10th is a Sunday, a free day).
  EXPECT_EQ(Scalar("select sum(hard5) from ct202312 where cardnr=4").toDouble(), 2.0);
  EXPECT_EQ(Column("ist", "4", "20231211"), 480);
  EXPECT_EQ(Scalar("select taken+0 from vacation where persid='4' and year=2023").toDouble(), 2.0);
  EXPECT_EQ(Scalar("select taken+0 from vacation where persid='4' and year=2024").toDouble(), 0.0);
}

// A first run over new months stores at once: no month's table is left to
// be made inside its transaction, also where the run fills the gap from the
// cycle's first day in a month before the one asked for, that month's last
// day among them.
TEST_F(RecalculationTest, AFirstRunOverNewMonthsIsStoredWithoutAUnitGivenUp)
{
  struct Case {
    const char* name;
    const char* cycleStart;
    const char* from;
  };
  for (const Case& c : {Case{"a year from the cycle's first day", "20230101", "20230101"},
                        Case{"December asked for, November's gap filled", "20231101", "20231215"},
                        Case{"December asked for, the cycle begins on November's last day", "20231130", "20231215"}}) {
    SCOPED_TRACE(c.name);
    DropAllTables();
    WriteSyntheticCompany(1, c.cycleStart, "20231231");
    SetToday("20231231");
    CTimeCalc calc;
    const QByteArray journal = JournalBytes();
    ASSERT_EQ(calc.Calc(c.from, "20231231", "1"), 1);
    for (QString day = c.cycleStart; day < "20240101"; day = FirstDayOfNextMonth(day)) {
      EXPECT_EQ(Days("1", day.left(6)).size(), DaysInMonthOfDate(day) - day.right(2).toInt() + 1)
          << day.toStdString();
      EXPECT_GT(CountRows("cj" + day.left(6), "cardnr='1'"), 0) << day.toStdString();
    }
    EXPECT_EQ(Scalar("select count(distinct datum) from cj202312 where cardnr='1'"), "21");
    // It ran once: no attempt was given up.
    EXPECT_EQ(JournalBytes(), journal);
  }
}

// A month's flex rows go into a table the run makes when a day first needs
// it; over a new year that is twelve tables, each made before the next
// attempt, and the run still stores.
TEST_F(RecalculationTest, AFirstRunOverAYearOfNewFlexTablesIsStored)
{
  DropAllTables();
  WriteSyntheticCompany(1, "20230101", "20231231");
  SetToday("20231231");
  // The first account window takes the whole day's presence into flex account 5.
  Exec(QStringLiteral("update DayProg set C05='    5', CTime0=%1, CTime5=%2, H00=0")
         .arg(ToStoredMinutes(0))
         .arg(ToStoredMinutes(1440)));
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20230101", "20231231", "1"), 1);
  for (const char* month : {"202301", "202306", "202312"})
    EXPECT_GT(CountRows(QStringLiteral("fc") + month, "cardnr='1' and name1=5"), 0) << month;
  EXPECT_EQ(Days("1", "202312").size(), 31);
}

TEST_F(RecalculationTest, GapsAreFilledFromTheLastStoredDayOrTheCyclesFirstDay)
{
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20231215", "20231215", "6"), 1);
  EXPECT_EQ(Days("6", "202312").first(), "20231201"); // nothing stored yet
  Exec("delete from ct202312 where cardnr=6 and datum>'20231210'");
  Exec("delete from ct202401 where cardnr=6");
  ASSERT_EQ(calc.Calc("20231220", "20231220", "6"), 1);
  EXPECT_EQ(Days("6", "202312").size(), 31);
  int balance = 0;
  for (QString day = "20231201"; day <= "20240110"; NextDay(day))
    ASSERT_EQ(Column("saldo", "6", day), balance += Column("dsaldo", "6", day)) << day.toStdString();
}

TEST_F(RecalculationTest, RecalculatingTheSamePeriodAgainChangesNoRow)
{
  CTimeCalc calc;
  for (const char* person : {"1", "2", "7"})
    ASSERT_EQ(calc.Calc("20231215", "20240105", person), 1);
  const QByteArray first = DumpCalculatedRows("20231201", "20240131");
  for (const char* person : {"1", "2", "7"})
    ASSERT_EQ(calc.Calc("20231215", "20240105", person), 1);
  EXPECT_EQ(DumpCalculatedRows("20231201", "20240131"), first);
}

TEST_F(RecalculationTest, RefusedCallsWriteNothingButPlannedVacation)
{
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* person;
    int result;
    int planned; // days of planned vacation
  };
  const Case cases[] = {
    {"first day after the last and after today", "20240120", "20240115", "4", -1, 0},
    {"no such person", "20240102", "20240105", "99", -3, 0},
    {"period after today: person 4's vacation on the 11th and 12th is planned", "20240111", "20240131", "4", -5, 2},
  };
  for (const Case& c : cases) {
    CTimeCalc calc;
    EXPECT_EQ(calc.Calc(c.from, c.to, c.person), c.result) << c.name;
    EXPECT_EQ(CountRows("ct202312", "1"), 0) << c.name;
    EXPECT_EQ(CountRows("ct202401", "saldo<>-60039"), 0) << c.name;
    EXPECT_EQ(CountRows("ct202401", "hard5 like 'P%'"), c.planned) << c.name;
  }
  Exec("DROP TABLE cyclus");
  CTimeCalc missing;
  EXPECT_EQ(missing.Calc("20240102", "20240105", "1"), -2);
  EXPECT_EQ(CountRows("ct202401", "saldo<>-60039"), 0);
}

TEST_F(RecalculationTest, PeriodReachingIntoTheFuturePlansTheVacationAfterToday)
{
  SetToday("20240108");
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20240101", "20240131", "8"), 1);
  EXPECT_EQ(Days("8", "202401").last(), "20240108");
  // Person 8's vacation on 10 to 12 January is only planned.
  EXPECT_EQ(Scalar("select count(*) from ct202401 where cardnr=8 and saldo=-60039 and hard5 like 'P%'"), "3");
}

TEST_F(RecalculationTest, LeavingDateEndsThePeriod)
{
  Exec("update persstam set `leave`='20240104' where filenr=3");
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20240102", "20240131", "3"), 1);
  EXPECT_EQ(Days("3", "202401").last(), "20240104");
  EXPECT_EQ(calc.Calc("20240105", "20240131", "3"), -5);
}

TEST_F(RecalculationTest, OnlyOneDayKeepsThePeriodAndLeavesLaterDaysAlone)
{
  CTimeCalc first;
  ASSERT_EQ(first.Calc("20240102", "20240110", "1"), 1);
  const int storedLast = Column("saldo", "1", "20240110");
  Exec("update bk202401 set time=time-60 where persid='1' and date='20240103' and clockstate=50 and time<600");
  WriteGeneralOption("C_ONLY1DAY", "1");
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20240103", "20240103", "1"), 1);
  EXPECT_EQ(Column("saldo", "1", "20240110"), storedLast); // not re-chained
  WriteGeneralOption("C_ONLY1DAY", "0");
  CTimeCalc chained;
  ASSERT_EQ(chained.Calc("20240103", "20240103", "1"), 1);
  EXPECT_NE(Column("saldo", "1", "20240110"), storedLast);
}

TEST_F(RecalculationTest, FirstDayInTheLockedPeriodIsRaisedToTheLimitAfterOneMessage)
{
  g_nCalcLockMode = 0;
  g_strCalcLockValue = "20240105";
  {
    MessageScript script;
    script.Expect(1, "Berechnungszeitraum liegt ausserhalb des erlaubten Bereiches !!!");
    CTimeCalc calc;
    ASSERT_EQ(calc.Calc("20231201", "20240106", "2"), 1);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].title, "Achtung");
  }
  EXPECT_EQ(Days("2", "202401").first(), "20240105");
  EXPECT_EQ(CountRows("ct202312", "1"), 0);

  // In a background mode the text goes into the journal as it stands.
  g_bBackgroundMode = true;
  g_nCalcLockMode = 1;
  g_strCalcLockValue = "0"; // from the first of the current month
  const QByteArray before = JournalBytes();
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20231220", "20240106", "5"), 1);
  EXPECT_EQ(JournalBytes(), before + "Berechnungszeitraum liegt ausserhalb des erlaubten Bereiches !!!");
  EXPECT_EQ(Days("5", "202401").first(), "20240101");
}

TEST_F(RecalculationTest, CarriedFunctionCodeIsTheLatestBookedBeforeTheDay)
{
  Exec("update bk202312 set mc=31 where persid='1' and date='20231228' and time=750");
  Exec("update bk202312 set mc=33 where persid='1' and date='20231229' and clockstate=51 and time>900");
  Exec("update bk202401 set mc=32 where persid='1' and date='20240105' and time=750");
  Exec("delete from bk202401 where persid='1' and date='20240101'");
  CTimeCalc calc;
  calc.Person().StartCyc = "20231201";
  EXPECT_EQ(calc.GetCarriedFunctionCode("1", "20231229"), 0);  // the go after it carries 0
  EXPECT_EQ(calc.GetCarriedFunctionCode("1", "20231230"), 33);
  EXPECT_EQ(calc.GetCarriedFunctionCode("1", "20240102"), 33); // across the month end, not the 32 booked later
  calc.Person().StartCyc = "20240101";
  EXPECT_EQ(calc.GetCarriedFunctionCode("1", "20240102"), 0);  // nothing before the cycle counts
}

// One engine keeps the plans it read for all its persons, but not past a
// change that its own connection wrote, and reads each person's day-plan
// changes anew.
TEST_F(RecalculationTest, OneEngineOverSeveralPersonsSeesThePlansEditedBetweenThem)
{
  AppendRow("DpChange", {{"Persid", "1"}, {"Date", "20240108"}, {"DP", "2"}});
  SetToday("20240131");
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20240101", "20240131", "1"), 1);
  Exec("update DayProg set SollZeit=420 where code=1");
  AppendRow("DpChange", {{"Persid", "2"}, {"Date", "20240109"}, {"DP", "2"}});
  ASSERT_EQ(calc.Calc("20240101", "20240131", "2"), 1);

  EXPECT_EQ(Column("hard9", "1", "20240108"), 2);
  EXPECT_EQ(Column("soll", "1", "20240109"), 480);
  EXPECT_EQ(Column("soll", "2", "20240108"), 420);
  EXPECT_EQ(Column("hard9", "2", "20240108"), 1);
  EXPECT_EQ(Column("hard9", "2", "20240109"), 2);
  EXPECT_EQ(Column("soll", "2", "20240109"), 0);
}

// A person's run reads its previous day's row, its absences and its
// vacation account through indexes, not by looking at every row of those
// tables: a company's month has tens of thousands of day rows, its years
// of absences and vacation accounts thousands more.
TEST_F(RecalculationTest, APersonsRunReadsItsRowsWithoutReadingWholeTables)
{
  ASSERT_EQ(CTimeCalc().Calc("20231201", "20231231", "4"), 1);
  Exec("create table if not exists ct202311 like ct202312");
  Exec("insert into ct202311 (cardnr, datum) select 1000 + a.seq, 20231100 + b.seq "
       "from seq_1_to_300 a, seq_1_to_30 b");
  Exec("insert into ct202311 (cardnr, datum, hard9, saldo) values ('4', '20231130', 1, 0)");
  Exec("insert into absent (persid, abscode, fromdate, todate) select 1000 + a.seq, 1, 20231204, 20231205 "
       "from seq_1_to_3000 a");
  Exec("insert into vacation (persid, year) select 1000 + a.seq, 2000 + b.seq from seq_1_to_300 a, seq_1_to_10 b");
  const auto rowsRead = [] {
    return Scalar("select sum(variable_value) from information_schema.session_status "
                  "where variable_name in ('Handler_read_rnd_next', 'Handler_read_next')")
        .toLongLong();
  };
  const QByteArray before = DumpCalculatedRows("20231201", "20231231");
  const qlonglong rowsBefore = rowsRead();
  ASSERT_EQ(CTimeCalc().Calc("20231201", "20231231", "4"), 1);
  EXPECT_LT(rowsRead() - rowsBefore, 2000);
  EXPECT_EQ(DumpCalculatedRows("20231201", "20231231"), before);
}

TEST_F(RecalculationTest, GoldenDumpOfASmallCompany)
{
  SetToday("20240131");
  CTimeCalc calc;
  for (int person = 1; person <= 8; ++person)
    ASSERT_EQ(calc.Calc("20231201", "20240131", QString::number(person)), 1);
  // Then a booking edit recalculated from its day, as the booking screens do.
  Exec("update bk202401 set time=time+45 where persid='3' and date='20240116' and clockstate=51 and time>900");
  ASSERT_EQ(calc.Calc("20240116", "20240116", "3"), 1);
  const QByteArray dump = DumpCalculatedRows("20231201", "20240131");
  QFile golden(QStringLiteral(QV_CALC_TESTS "/golden/recalculation.txt"));
  if (qEnvironmentVariableIntValue("QV_UPDATE_GOLDEN") == 1) {
    ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
    golden.write(dump);
    return;
  }
  ASSERT_TRUE(golden.open(kRead)) << golden.fileName().toStdString();
  EXPECT_TRUE(golden.readAll() == dump) << "the rows differ from " << golden.fileName().toStdString();
}
