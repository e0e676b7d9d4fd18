// The shift-plan record: times and day plans in their fields as the engine
// reads them, the widening of tp and stdTp, both stored forms of tp, and
// the check whether a period plan still names a shift plan.

#include "calc/PlanData.h"
#include "calc/PlanWriter.h"
#include "common/data/DatabasePreparation.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "rules/ShiftPlanRecord.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {
class ShiftPlanRecordTest : public DbTest {
protected:
  void SetUp() override { Exec(QStringLiteral("DROP TABLE IF EXISTS shift, cyclus")); }

  static CShiftRecord ThreeShifts()
  {
    CShiftRecord record;
    record.code = 4;
    record.name = QStringLiteral("Drei Schichten");
    record.toTimes = {360, 840, 1320, 0, 0, 0, 0, 0, 0, 1439};
    record.tp = {12, 3, 999, 0, 0, 0, 0, 0, 0, 7};
    record.stdTp = 12;
    return record;
  }
  static QString Stored(const char* column)
  {
    return Scalar(QStringLiteral("SELECT `%1` FROM shift WHERE code=4").arg(column));
  }
};
} // namespace

TEST_F(ShiftPlanRecordTest, TimesAndDayPlansAreStoredInFieldsTheEngineReads)
{
  // A table as the catalog gives it: tp too narrow for ten fields.
  CreateCatalogTable(QStringLiteral("Shift"));
  const CShiftRecord record = ThreeShifts();
  ASSERT_EQ(SaveShiftRecord(record), kSaveAppended);

  EXPECT_EQ(Stored("totimes"), " 360 8401320   0   0   0   0   0   01439");
  EXPECT_EQ(Stored("tp"), "12  3   999    0   0   0   0   0   07   ");
  EXPECT_EQ(Stored("stdtp"), "12");
  EXPECT_EQ(ColumnWidth(QStringLiteral("shift"), QStringLiteral("tp")), 50);
  EXPECT_EQ(ColumnWidth(QStringLiteral("shift"), QStringLiteral("stdtp")), 5);

  CShiftRecord loaded;
  ASSERT_TRUE(LoadShiftRecord(4, loaded));
  EXPECT_EQ(loaded, record);
  CShiftPlan engine;
  ASSERT_TRUE(LoadShiftPlan(4, engine));
  EXPECT_EQ(engine.StdTp, 12);
  for (int k = 0; k < kShiftRows; ++k)
    EXPECT_EQ(ShiftField(engine.Tp, k), record.tp[k]) << k;
}

TEST_F(ShiftPlanRecordTest, AFreshTableKeepsAllTenDayPlansAndNoneNarrows)
{
  ASSERT_EQ(SaveShiftRecord(ThreeShifts()), kSaveAppended);
  EXPECT_EQ(ColumnWidth(QStringLiteral("shift"), QStringLiteral("tp")), 50);
  EXPECT_EQ(Stored("tp").size(), 40);

  Exec(QStringLiteral("ALTER TABLE shift MODIFY tp varchar(60)"));
  CShiftRecord record = ThreeShifts();
  record.name = QStringLiteral("Neu");
  ASSERT_EQ(SaveShiftRecord(record), kSaveUpdated);
  EXPECT_EQ(ColumnWidth(QStringLiteral("shift"), QStringLiteral("tp")), 60);
}

TEST_F(ShiftPlanRecordTest, ReadersTakeBothStoredFormsOfDayPlansAndShortTexts)
{
  const struct {
    const char* times;
    const char* plans;
    CShiftRecord expected;
  } cases[] = {
    // The upgrade's "%4d" fields, and a row stored without a valid time.
    {" 360  -1", "  12   3", {4, "x", {360, kNoShiftTime}, {12, 3}, 5}},
    // Fields beyond the end of a text are empty.
    {"", "9", {4, "x", {}, {9}, 5}},
  };
  for (const auto& c : cases) {
    Exec(QStringLiteral("DROP TABLE IF EXISTS shift"));
    AppendRow(QStringLiteral("Shift"),
              {{"Code", "4"}, {"Name", "x"}, {"toTimes", c.times}, {"tp", c.plans}, {"stdTp", "5"}});
    CShiftRecord loaded;
    ASSERT_TRUE(LoadShiftRecord(4, loaded));
    EXPECT_EQ(loaded, c.expected) << c.plans;
  }
}

TEST_F(ShiftPlanRecordTest, RefusedRecordsWriteNothing)
{
  CShiftRecord record = ThreeShifts();
  for (const int code : {0, -3, 1000}) {
    record.code = code;
    EXPECT_EQ(ShiftRecordFault(record), "Fehlerhafte Eingabe") << code;
    EXPECT_EQ(SaveShiftRecord(record), kSaveRefused) << code;
  }
  record.code = 4;
  record.name = QStringLiteral("  ");
  EXPECT_EQ(ShiftRecordFault(record), "Bitte einen Bezeichner eingeben.");
  EXPECT_EQ(SaveShiftRecord(record), kSaveRefused);
  CDbTable table;
  EXPECT_FALSE(table.Open(QStringLiteral("Shift")));
}

TEST_F(ShiftPlanRecordTest, OnlyPeriodPlansOfShiftPlansUseAShiftPlan)
{
  // Cycle 1 names shift plans; its second week lies beyond its seven days.
  PeriodPlanRow shifts = Cycle(1, "20261201", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21}, 1, 4);
  WritePeriodPlan(shifts);
  Exec(QStringLiteral("UPDATE cyclus SET nrdays=7 WHERE code=1"));
  WritePeriodPlan(Cycle(2, "20261201", {5, 33, 0}, 1));
  WritePeriodPlan(Cycle(3, "20261201", {44}, 0));

  EXPECT_TRUE(ShiftPlanInUse(21));
  EXPECT_TRUE(ShiftPlanInUse(33));
  EXPECT_FALSE(ShiftPlanInUse(44)); // a day plan of the same number
  EXPECT_FALSE(ShiftPlanInUse(3));
}
