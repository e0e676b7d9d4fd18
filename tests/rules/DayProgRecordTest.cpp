// The day-plan record: written whole in the editor's stored forms, read
// back unchanged, and loaded by the engine with the same values.

#include "calc/PlanWriter.h"
#include "calc/TimeCalc.h"
#include "rules/DayPlanUse.h"
#include "rules/DayProgRecord.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {
class DayProgRecordTest : public DbTest {
protected:
  // Writes the rows behind the codes that FullRecord() names: breaks 7 and 12, rounding 4 and
  // function 9. Without them the codes would read back as kNoCode and the round trip would fail.
  static void WriteReferencedPlans()
  {
    WriteBreakPlan({7, 0, 30, 720, 750, 0});
    WriteBreakPlan({12, 1, 45, 0, 0, 360});
    WriteRoundingPlan(4, "Runden", {{1, 1, 420, 450, 436, 0}});
    AppendRow(QStringLiteral("McDef"), {{"Code", "9"}, {"Name", "Dienstgang"}});
  }

  // Fills nearly every field with a value of its own, so that two swapped columns show up in the
  // comparison.
  static CDayProgRecord FullRecord()
  {
    CDayProgRecord record;
    record.code = 5;
    record.name = QStringLiteral("Spätdienst");
    record.shortName = QStringLiteral("SD");
    record.sollZeit = 481;
    record.saldoMax = 600;
    record.dayMin = 240;
    record.dayStart = 1320;
    record.dayEnd = 1560;
    record.kernStart = -90; // 22:30 of the day before
    record.kernEnde = 960;
    record.standStart = 420;
    record.standEnde = 1080;
    // Times before midnight are negative: -480 is 16:00 of the day before.
    record.frameStart = -480;
    record.frameEnde = 1800; // 6:00 of the next day
    record.breakMin = 15;
    record.breakMax = 90;
    record.freeDay = true;
    record.holiday = true;
    // The gaps are deliberate: saving has to skip the empty slots.
    record.breakPlans = {kNoCode, 7, kNoCode, 12};
    record.functionCode = 9;
    record.rounding = 4;
    record.color = 255;
    // The account text is five fields of five characters each; after it come start, end and three
    // limits kept as text.
    record.accounts.windows[0] = {"1    2    3    4    100  ", -60, 1800, "30", "15", "5999"};
    record.accounts.windows[4] = {"11   12", 600, 720, "", "", ""};
    // The ten events are stored in two columns of five, so index 3 lands fourth in c05 and index 9
    // last in c06.
    record.accounts.events.fill(QStringLiteral("0    "));
    record.accounts.events[0] = "101  ";
    record.accounts.events[3] = "104  ";
    record.accounts.events[9] = "110  ";
    record.sums[0] = {"8    9    0    0    100  ", -100, "1"};
    record.sums[2] = {"7    0    0    0    50   ", 480, " "};
    // Given as remark, formula, day, but stored as remark#day#formula. Index 149 goes to column
    // formel150, as the columns count from 1.
    record.formulas[0] = {"Rest", "T1=T2", "SO"};
    record.formulas[1] = {"", "", "  "};
    record.formulas[149] = {"letzte", "T3=T4", "MO"};
    return record;
  }

  static QString Stored(const QString& column)
  {
    return Scalar(QStringLiteral("SELECT `%1` FROM dayprog WHERE code = 5").arg(column));
  }
};
} // namespace

TEST_F(DayProgRecordTest, FullPlanIsStoredInTheEditorsFormsAndReadsBackUnchanged)
{
  WriteReferencedPlans();
  const CDayProgRecord record = FullRecord();
  ASSERT_EQ(SaveDayProgRecord(record), kSaveAppended);

  // Negative times of day are stored as 9999 plus the value: -90 gives 9909, -480 gives 9519 and
  // -60 gives 9939. A sum's limit keeps its sign, so -100 stays -100. Break codes are
  // right-aligned in three characters each, and a sum's flag follows directly after its 25
  // characters of text.
  const struct {
    const char* column;
    QString stored;
  } cases[] = {
    {"kernstart", "9909"}, {"kernende", "960"},  {"frameende", "1800"}, {"framestart", "9519"},
    {"break", "  7 12"},   {"freeday", "H"},     {"mc", "9"},           {"rounding", "4"},
    {"ctime0", "9939"},    {"ctime5", "1800"},   {"h00", "30"},         {"max0", "15"},
    {"min0", "5999"},      {"c05", "101  0    0    104  0    "},        {"c06", "0    0    0    0    110  "},
    {"sum00", "8    9    0    0    100  1"},     {"sumtime0", "-100"},  {"sum01", ""},
    {"formel1", "Rest#SO#T1=T2"},                {"formel2", "#  #"},   {"formel3", "##"},
    {"formel150", "letzte#MO#T3=T4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Stored(c.column), c.stored) << c.column;

  CDayProgRecord loaded;
  ASSERT_TRUE(LoadDayProgRecord(5, loaded));
  // The break codes close up: "1:" and "2:" show them now.
  CDayProgRecord expected = record;
  expected.breakPlans = {7, 12, kNoCode, kNoCode};
  EXPECT_EQ(loaded, expected);

  CDayProgRecord changed = record;
  changed.name = QStringLiteral("Nachtdienst");
  // The code already has a row, so the save updates it; the count below shows that no second row
  // was added.
  EXPECT_EQ(SaveDayProgRecord(changed), kSaveUpdated);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM dayprog"), "1");
  EXPECT_EQ(Stored("name"), "Nachtdienst");
}

TEST_F(DayProgRecordTest, EngineLoadsTheSavedPlanWithTheSameValues)
{
  WriteReferencedPlans();
  ASSERT_EQ(SaveDayProgRecord(FullRecord()), kSaveAppended);

  CTimeCalc calc;
  ASSERT_EQ(calc.LoadDayProg(5), 1);
  const CDayPlanData& plan = calc.DayPlan();
  // The engine has to undo the stored form: 9909 in the column is -90 again here.
  EXPECT_EQ(plan.coreStart, -90);
  EXPECT_EQ(plan.coreEnd, 960);
  EXPECT_EQ(plan.frameStart, -480);
  EXPECT_EQ(plan.frameEnd, 1800);
  EXPECT_EQ(plan.standStart, 420);
  EXPECT_EQ(plan.dayStart, 1320);
  EXPECT_EQ(plan.dayEnd, 1560);
  EXPECT_EQ(plan.maxDayTime, 600);
  EXPECT_EQ(plan.breakMin, 15);
  EXPECT_EQ(plan.breakMax, 90);
  EXPECT_EQ(plan.functionCode, 9);
  // Stored as H, which marks a holiday as well; the engine still counts it as a free day.
  EXPECT_EQ(calc.DayState().freeDay, 1);
  // Four slots with two gaps give two breaks, packed from index 0.
  ASSERT_EQ(plan.breakCount, 2);
  EXPECT_EQ(plan.breaks[0].From, 720);
  EXPECT_EQ(plan.breaks[1].AutoBreak, 1);
  EXPECT_EQ(calc.RoundingPlan()[0].Value, 436);
  // Only the first four account fields arrive here; the fifth, 100, is not part of this text.
  EXPECT_EQ(plan.windows[0].accounts, "1    2    3    4    ");
  EXPECT_EQ(plan.windows[0].start, -60);
  EXPECT_EQ(plan.windows[0].end, 1800);
  EXPECT_EQ(plan.windows[0].threshold, 30);
  EXPECT_EQ(plan.windows[0].lower, 15);
  EXPECT_EQ(plan.windows[0].cap, 5999);
  EXPECT_EQ(plan.flexGroups[0], "101  ");
  EXPECT_EQ(plan.flexGroups[3], "104  ");
  EXPECT_EQ(plan.flexGroups[9], "110  ");
  EXPECT_EQ(plan.sums[0].flag, "1");
  EXPECT_EQ(plan.sums[0].threshold, -100);
  EXPECT_EQ(plan.sums[2].threshold, 480);
  // The engine gets the day filter and the formula, without the remark.
  EXPECT_EQ(plan.formulas[0], "SO#T1=T2");
  EXPECT_EQ(plan.formulas[149], "MO#T3=T4");
}

// Codes whose rows are gone read as none and drop out at the next save;
// black is never stored.
TEST_F(DayProgRecordTest, MissingReferencesAreDroppedAtTheNextSave)
{
  WriteBreakPlan({12, 0, 30, 720, 750, 0});
  DayPlanRow row;
  row.code = 5;
  // Written straight to the table, past SaveDayProgRecord(), so the row can name break 7, function
  // 33 and rounding 8, for which no rows were written.
  row.breakPlans = {7, 12};
  row.functionCode = 33;
  row.rounding = 8;
  WriteDayPlan(row);

  CDayProgRecord record;
  ASSERT_TRUE(LoadDayProgRecord(5, record));
  // Loading blanks the missing code in its place, so 12 stays in the second slot.
  EXPECT_EQ(record.breakPlans, (std::array<int, 4>{kNoCode, 12, kNoCode, kNoCode}));
  EXPECT_EQ(record.functionCode, kNoCode);
  EXPECT_EQ(record.rounding, kNoCode);

  record.color = 0;
  ASSERT_EQ(SaveDayProgRecord(record), kSaveUpdated);
  // Saving closes the gap: only 12 is left, in the first three characters.
  EXPECT_EQ(Stored("break"), " 12");
  EXPECT_EQ(Stored("mc"), "-1");
  EXPECT_EQ(Stored("rounding"), "-1");
  // Colour 0 is replaced by kStoredBlack on the way to the table.
  EXPECT_EQ(Stored("color"), QString::number(kStoredBlack));
}

TEST_F(DayProgRecordTest, FreeDayFlagsAndSumFlagReadAsTheEditorShowsThem)
{
  const struct {
    const char* stored;
    bool freeDay;
    bool holiday;
  } cases[] = {{"T", true, false}, {"H", true, true}, {"F", false, false}, {"", false, false}};
  for (const auto& c : cases) {
    MasterRecord row;
    row.fields["freeday"] = QString::fromLatin1(c.stored);
    // This text is shorter than the 25 characters that precede a flag, so the flag must read as
    // empty and the text must survive whole.
    row.fields["sum00"] = QStringLiteral("7");
    const CDayProgRecord record = ReadDayProgRecord(row);
    EXPECT_EQ(record.freeDay, c.freeDay) << c.stored;
    EXPECT_EQ(record.holiday, c.holiday) << c.stored;
    EXPECT_EQ(record.sums[0].text, "7");
    EXPECT_EQ(record.sums[0].flag, "");
  }
}

TEST_F(DayProgRecordTest, PlansNamedByPeriodOrShiftPlansAreInUse)
{
  // Eight codes make the cycle longer than a week; 9 and 10 at its end must be found as well.
  WritePeriodPlan(Cycle(1, "20240101", {3, 4, 5, 6, 7, 8, 9, 10}));
  WritePeriodPlan(Cycle(2, "20240101", {21, 22}, 0, 4));
  // The entries of this cycle are shift plan codes, so 30 must not count as a day plan in use.
  WritePeriodPlan(Cycle(3, "20240101", {30}, 1)); // names shift plans
  // A shift plan names day plans in two ways, its own 40 and the 41 and 42 in its list, and all
  // three count as in use.
  WriteShiftPlan(5, 40, {{600, 41}, {1200, 42}});
  for (const int code : {3, 9, 10, 21, 22, 40, 41, 42})
    EXPECT_TRUE(DayPlanInUse(code)) << code;
  // 0 stands in no field: the blanks after a short cycle or shift name nothing.
  for (const int code : {0, 11, 30, 43})
    EXPECT_FALSE(DayPlanInUse(code)) << code;
}
