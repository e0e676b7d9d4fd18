// The period-plan record: the week texts of both forms as written, read
// back unchanged and resolved by the engine to the same day plans; the
// widening of the week columns; the refusals.

#include "calc/PlanData.h"
#include "common/data/DatabasePreparation.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "rules/PeriodPlanRecord.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {
// Saves period-plan records with SaveCyclusRecord and checks them from three sides: the raw week
// columns, the record LoadCyclusRecord returns, and the day codes the engine gets through
// ReadPeriodPlan. Plan builds a record whose cycle starts on one fixed date, Week fetches a stored
// column as text, and ExpectEngineDays compares the engine's answer with the record's days. The
// tests share no rows, because the table is dropped before each of them, so what a test finds in
// it is its own work. The later tests cover column widths, sums and formulas, and records that
// must not be stored.
const QString kStart = QStringLiteral("20261202"); // a Wednesday

class PeriodPlanRecordTest : public DbTest {
protected:
  // Dropping the table, not just emptying it, also resets its column widths, and it lets the
  // refusal test check that no table was created.
  void SetUp() override { Exec(QStringLiteral("DROP TABLE IF EXISTS cyclus")); }

  static CCyclusRecord Plan(int code, std::vector<int> days)
  {
    CCyclusRecord record;
    record.code = code;
    record.name = QStringLiteral("Zyklus %1").arg(code);
    // The length must be read before days is moved from two lines below; afterwards it would no
    // longer be reliable.
    record.nrDays = static_cast<int>(days.size());
    record.startDate = kStart;
    record.days = std::move(days);
    return record;
  }

  static QString Week(int code, int w)
  {
    return Scalar(QStringLiteral("SELECT week%1 FROM cyclus WHERE code=%2").arg(w).arg(code));
  }

  // The code the engine gives each day of the first two turns of the cycle.
  static void ExpectEngineDays(const CCyclusRecord& record)
  {
    CDbTable table;
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(table.Open(QStringLiteral("Cyclus")) && table.SeekInt(record.code));
    const CPeriodPlanData plan = ReadPeriodPlan(table);
    // Two turns prove that the plan repeats: in a ten-day cycle day 13 must give the code of day
    // 3. The date is built anew from the start because AddDays changes its argument.
    for (int d = 0; d < 2 * record.nrDays; ++d) {
      QString date = kStart;
      AddDays(date, d);
      EXPECT_EQ(plan.CodeAt(date), record.days[d % record.nrDays]) << record.name.toStdString() << " day " << d;
    }
  }
};
} // namespace

TEST_F(PeriodPlanRecordTest, WeekTextsOfBothFormsReloadAndResolveInTheEngine)
{
  const struct {
    // A field is the code padded with blanks on the right, and code 0 is written as blanks. At
    // width three a full week has 7 * 3 = 21 characters; at width four "4-" comes first, giving 2
    // + 7 * 4 = 30.
    CCyclusRecord record;
    int programLen;
    std::vector<QString> weeks;
  } cases[] = {
    // Ten days: the second week holds three fields only.
    {Plan(1, {5, 5, 5, 5, 5, 0, 0, 12, 7, 999}), 3, {"5  5  5  5  5        ", "12 7  999"}},
    {Plan(2, {1, 2, 3, 4, 5, 0, 0, 123, 0, 0, 0, 0, 0, 9}), 4,
     {"4-1   2   3   4   5           ", "4-123                     9   "}},
    // Readers know no field wider than four; below three counts as three.
    {Plan(3, {11, 0, 0}), 6, {"4-11          "}},
    {Plan(4, {11, 0, 0}), 0, {"11       "}},
    {Plan(5, {8, 8, 8, 8, 8, 8, 8}), 3, {"8  8  8  8  8  8  8  "}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(SaveCyclusRecord(c.record, c.programLen), kSaveAppended) << c.record.name.toStdString();
    for (size_t w = 0; w < c.weeks.size(); ++w)
      EXPECT_EQ(Week(c.record.code, static_cast<int>(w)), c.weeks[w]) << c.record.name.toStdString() << " week " << w;
    CCyclusRecord loaded;
    ASSERT_TRUE(LoadCyclusRecord(c.record.code, loaded));
    // The comparison covers the days with code 0 too, so blank fields must come back as 0.
    EXPECT_EQ(loaded, c.record) << c.record.name.toStdString();
    ExpectEngineDays(c.record);
  }
}

TEST_F(PeriodPlanRecordTest, FourDigitWeeksKeepAllDaysAndWidenOnlyNarrowerColumns)
{
  // An older database: week0 at the catalog's 28, week8 at the upgrade's 21,
  // week9 wider than needed.
  CDbTable table;
  ASSERT_TRUE(table.CreateTable(QStringLiteral("Cyclus"), GetTableFields(QStringLiteral("Cyclus"))));
  // Together with week0 from the catalog this gives two columns below the 30 characters needed and
  // one above.
  Exec(QStringLiteral("ALTER TABLE cyclus MODIFY week8 varchar(21), MODIFY week9 char(40)"));
  // 63 days fill week0 to week8, so the narrowed week8 receives text. Day 56 opens it with code
  // 100 + 56 = 156.
  std::vector<int> days(63, 0);
  for (int d = 0; d < 63; ++d)
    days[d] = 100 + d;
  const CCyclusRecord record = Plan(7, days);
  ASSERT_EQ(SaveCyclusRecord(record, 4), kSaveAppended);

  EXPECT_EQ(Week(7, 0), "4-100 101 102 103 104 105 106 ");
  EXPECT_EQ(Week(7, 8), "4-156 157 158 159 160 161 162 ");
  EXPECT_EQ(ColumnWidth(QStringLiteral("cyclus"), QStringLiteral("week0")), 30);
  // The widening also reaches week24, which this nine-week plan leaves unused.
  EXPECT_EQ(ColumnWidth(QStringLiteral("cyclus"), QStringLiteral("week24")), 30);
  EXPECT_EQ(ColumnWidth(QStringLiteral("cyclus"), QStringLiteral("week9")), 40);
  ExpectEngineDays(record);
}

TEST_F(PeriodPlanRecordTest, AShorterCycleKeepsTheWeeksBeyondIt)
{
  CCyclusRecord record = Plan(3, {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2});
  ASSERT_EQ(SaveCyclusRecord(record, 3), kSaveAppended);
  record.nrDays = 7;
  // The day list is cut along with nrDays so that the two stay in step.
  record.days.resize(7);
  record.days[0] = 4;
  // The code is already in the table, so its row is updated; the count at the end confirms that no
  // second row was added.
  ASSERT_EQ(SaveCyclusRecord(record, 3), kSaveUpdated);
  EXPECT_EQ(Week(3, 0), "4  1  1  1  1  1  1  ");
  // Week 1 lies outside the seven-day cycle now, yet keeps the text of the first save.
  EXPECT_EQ(Week(3, 1), "2  2  2  2  2  2  2  ");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM cyclus")), "1");
}

TEST_F(PeriodPlanRecordTest, SumsAndFormulasTakeTheirFixedForms)
{
  CCyclusRecord record = Plan(4, {1});
  // The accounts are five fields of five characters, so the flag lands as character 26. The
  // minutes go to a separate column, sumtime0.
  record.sums[0] = {"8    9    0    0    100  ", -100, "1"};
  record.sums[1] = {"", 0, "1"}; // a flag without accounts stays unstored
  record.sums[4] = {"7    0    0    0    50   ", 480, "0"};
  // A stored formula is the name padded to 18 characters, two characters of day filter, then the
  // formula. Sums count their columns from 0, formulas from 1: formulas[0] is formel1.
  record.formulas[0] = {"", "T1=T2", "SO"};
  record.formulas[1] = {"Rest", "T3=T4+T5", "  "};
  ASSERT_EQ(SaveCyclusRecord(record, 3), kSaveAppended);

  const auto stored = [](const char* column) {
    return Scalar(QStringLiteral("SELECT `%1` FROM cyclus WHERE code=4").arg(column));
  };
  EXPECT_EQ(stored("sum00"), "8    9    0    0    100  1");
  EXPECT_EQ(stored("sum01"), "");
  EXPECT_EQ(stored("sumtime0"), "-100");
  EXPECT_EQ(stored("sum04"), "7    0    0    0    50   0");
  EXPECT_EQ(stored("formel1"), QString(18, u' ') + "SOT1=T2");
  EXPECT_EQ(stored("formel2"), "Rest" + QString(14, u' ') + "  T3=T4+T5");
  // An unused formula still stores its 20 characters of blank name and filter.
  EXPECT_EQ(stored("formel15"), QString(20, u' '));

  CCyclusRecord loaded;
  ASSERT_TRUE(LoadCyclusRecord(4, loaded));
  // The flag of this sum was not stored, so it is cleared here before the loaded record can equal
  // the saved one.
  record.sums[1] = {};
  EXPECT_EQ(loaded, record);
  // The engine reads the day filter and the formula apart.
  CDbTable table;
  ASSERT_TRUE(table.Open(QStringLiteral("Cyclus")) && table.SeekInt(4));
  EXPECT_EQ(ReadPeriodPlan(table).formulas[0], "SO#T1=T2");
}

TEST_F(PeriodPlanRecordTest, FaultyRecordsAreRefusedAndWriteNothing)
{
  const auto with = [](auto change) {
    // Starts from a valid record, so the one change made to it is what causes the fault.
    CCyclusRecord record = Plan(6, {1, 2, 3});
    change(record);
    return record;
  };
  const struct {
    CCyclusRecord record;
    CyclusFault fault;
    const char* message;
  } cases[] = {
    {with([](CCyclusRecord& r) { r.nrDays = 0; }), CyclusFault::NoDays, "Periode muss grösser als 0 sein !"},
    {with([](CCyclusRecord& r) { r.nrDays = -7; }), CyclusFault::NoDays, "Periode muss grösser als 0 sein !"},
    {with([](CCyclusRecord& r) { r.nrDays = 176; }), CyclusFault::TooManyDays, "höchstens 175 Tage"},
    {with([](CCyclusRecord& r) { r.name = "   "; }), CyclusFault::BlankName, "Bitte einen Bezeichner eingeben."},
    {with([](CCyclusRecord& r) { r.code = 0; }), CyclusFault::BadCode, "Fehlerhafte Eingabe"},
    {with([](CCyclusRecord& r) { r.startDate = "20260231"; }), CyclusFault::BadStartDate, "Fehlerhafte Eingabe"},
    {with([](CCyclusRecord& r) { r.startDate.clear(); }), CyclusFault::BadStartDate, "Fehlerhafte Eingabe"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckCyclusRecord(c.record), c.fault) << c.message;
    DbError error;
    EXPECT_EQ(SaveCyclusRecord(c.record, 3, &error), kSaveRefused) << c.message;
    EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message))) << error.message.toStdString();
  }
  // The upper limit itself is accepted: 175 days are 25 weeks of seven, week0 to week24.
  EXPECT_EQ(CheckCyclusRecord(with([](CCyclusRecord& r) { r.nrDays = 175; r.days.resize(175); })), CyclusFault::None);
  CDbTable table;
  // SetUp dropped the table, so a failing Open shows that the refused saves did not even create
  // it.
  EXPECT_FALSE(table.Open(QStringLiteral("Cyclus")));
}
