/*
 * Checks how CTimeCalc turns a person's absences into listed codes or credited time. Rows go into
 * McDef and Absent first, LoadAbsences then reads a date range of them, and EvalAbsences works out
 * one day from what was loaded. Its third argument picks the mode: 0 lists the codes that cover
 * the day, 1 credits them to the record passed in. Target time, free-day mark and carried sums
 * must be set before crediting, because the credit depends on them.
 */
#include "PlanWriter.h"
#include "calc/TimeCalc.h"
#include "support/TestDatabase.h"

namespace {
// The defaults give a code with rule 0 and priority 1 that posts to time account 1, so a row
// spells out its members up to the last one it changes.
struct CodeRow {
  int code = 10;
  int function = 0;
  int absCalc = 0;
  int absHours = 0;
  int priority = 1;
  QString absCode = QString();
  QString flags = QString(); // letters: S FromSave, K FromPKapp, I IllStat, H HolStat, 4 AbsValid4
  QString tCount = QStringLiteral("1");
};

void WriteCode(const CodeRow& row)
{
  const auto flag = [&](char letter) { return row.flags.contains(QLatin1Char(letter)) ? "T" : "F"; };
  // C_Count is fixed at 2 and T_Count defaults to 1, so the checks look at Count[1] and Time[0]:
  // account numbers start at 1, the arrays at 0.
  AppendRow("McDef", {{"Code", QString::number(row.code)},
                      {"Name", "Abwesenheit"},
                      {"Function", QString::number(row.function)},
                      {"AbsCalc", QString::number(row.absCalc)},
                      {"AbsHours", QString::number(row.absHours)},
                      {"Priority", QString::number(row.priority)},
                      {"AbsCode", row.absCode},
                      {"C_Count", "2"},
                      {"T_Count", row.tCount},
                      {"F_Count", ""},
                      {"FromSave", flag('S')},
                      {"FromPKapp", flag('K')},
                      {"IllStat", flag('I')},
                      {"HolStat", flag('H')},
                      {"AbsValid4", flag('4')}});
}

void WriteAbsence(int code, const QString& from, const QString& to, int minutes = 0, const QString& person = "42")
{
  AppendRow("Absent", {{"PersId", person},
                       {"AbsCode", QString::number(code)},
                       {"From", from},
                       {"To", to},
                       {"Time", QString::number(minutes)}});
}

std::vector<int> Codes(const CTimeCalc& calc) { return {calc.AbsenceCodes().begin(), calc.AbsenceCodes().end()}; }
} // namespace

class AbsencesTest : public DbTest {
protected:
  // Without the tables a test can check the load that finds nothing and returns 0.
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS absent");
    Exec("DROP TABLE IF EXISTS mcdef");
  }
};

TEST_F(AbsencesTest, ListingCollectsCoveringAbsencesUntilADayPlanChange)
{
  CTimeCalc calc;
  EXPECT_EQ(calc.LoadAbsences("42", "20240104", "20240110"), 0); // no table
  WriteCode({10});
  WriteCode({12});
  // Function 1 with AbsCode 5 makes this absence switch the day to plan 5.
  WriteCode({20, 1, 0, 0, 1, "5"});
  WriteAbsence(10, "20240103", "20240105");
  WriteAbsence(20, "20240104", "20240104");
  WriteAbsence(12, "20240104", "20240106");
  WriteAbsence(99, "20240108", "20240108", 120); // no McDef row
  WriteAbsence(10, "20240111", "20240112");
  WriteAbsence(10, "20240104", "20240104", 0, "43");
  ASSERT_EQ(calc.LoadAbsences("42", "20240104", "20240110"), 1);

  // Rows 10, 20 and 12 cover 20240104, but the listing ends with 20 because it switches the plan,
  // so 12 is left out. Setting -1 first proves that the 5 comes from this call.
  calc.DayState().code = -1;
  EXPECT_EQ(calc.EvalAbsences(calc.DayRecord(), "20240104", 0), -1);
  EXPECT_EQ(Codes(calc), (std::vector<int>{10, 20}));
  EXPECT_EQ(calc.DayState().code, 5);

  calc.DayState().code = -1;
  calc.EvalAbsences(calc.DayRecord(), "20240106", 0);
  EXPECT_EQ(Codes(calc), (std::vector<int>{12}));
  EXPECT_EQ(calc.DayState().code, -1);

  calc.EvalAbsences(calc.DayRecord(), "20240108", 0);
  EXPECT_EQ(Codes(calc), (std::vector<int>{99}));
  EXPECT_EQ(calc.AbsenceMinutes().front(), 120);

  // This absence starts one day after the loaded range, so it is not found although the table
  // holds it.
  calc.EvalAbsences(calc.DayRecord(), "20240111", 0);
  EXPECT_TRUE(Codes(calc).empty());
  // Listing leaves the record alone.
  EXPECT_EQ(calc.DayRecord().Ist, 0);
  EXPECT_EQ(calc.DayRecord().MC, -1);
}

TEST_F(AbsencesTest, CreditingByRule)
{
  struct CreditCase {
    const char* name;
    CodeRow code;
    int minutes;    // given with the absence
    int ist;        // before
    bool freeDay;
    int savedTime;  // sums before
    int capping;
    int result;     // expected
    int expectedIst;
    int absent;
    int posted;     // into time account 1
    double sick;    // Hard4
    double vacation; // Hard5
    int savedAfter;
    int cappingAfter;
  };
  // With the target of 480, rule 3 fills the gap 480 - 300 = 180 from the saved 1000 and leaves
  // 820; with 100 saved it credits just 100. Rule 5 wants 120 but gets the 50 left in the capping
  // sum, and given minutes, here 30, replace the 120. Rule 6 ignores the given 30 and deducts the
  // absence hours: 300 - 90 = 210.
  const std::vector<CreditCase> cases = {
    {"0 posts the missing time only", {10, 0, 0}, 0, 300, false, 0, 0, 10, 300, 0, 180, 0, 0, 0, 0},
    {"1 does nothing", {10, 0, 1, 0, 1, "", "I"}, 0, 300, false, 0, 0, 10, 300, 0, 0, 0, 0, 0, 0},
    {"2 credits the target", {10, 0, 2, 0, 1, "", "I"}, 0, 100, false, 0, 0, 10, 580, 0, 480, 1, 0, 0, 0},
    {"3 fills up from saved time", {10, 0, 3, 0, 1, "", "S"}, 0, 300, false, 1000, 0, 10, 480, 180, 180, 0, 0, 820, 0},
    {"3 takes no more than is saved", {10, 0, 3, 0, 1, "", "S"}, 0, 300, false, 100, 0, 10, 400, 100, 100, 0, 0, 0, 0},
    {"3 with given minutes", {10, 0, 3}, 60, 300, false, 0, 0, 10, 360, 60, 60, 0, 0, 0, 0},
    {"3 with nothing missing", {10, 0, 3}, 0, 500, false, 0, 0, 10, 500, 0, 0, 0, 0, 0, 0},
    {"4 half the target, half a vacation day", {10, 0, 4, 0, 1, "", "H"}, 0, 0, false, 0, 0, 10, 240, 240, 240, 0, 0.5, 0, 0},
    {"5 the absence hours from the capping sum", {10, 0, 5, 120, 1, "", "K"}, 0, 0, false, 0, 50, 10, 50, 50, 50, 0, 0, 0, 0},
    {"5 the given minutes", {10, 0, 5, 120}, 30, 0, false, 0, 0, 10, 30, 30, 30, 0, 0, 0, 0},
    {"6 deducts the absence hours", {10, 0, 6, 90}, 30, 300, false, 0, 0, 10, 210, 0, -90, 0, 0, 0, 0},
    {"a free day without AbsValid4", {10, 0, 2, 0, 1, "", "IH"}, 0, 0, true, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0},
    {"a free day with AbsValid4", {10, 0, 2, 0, 1, "", "H4"}, 0, 0, true, 0, 0, 10, 480, 0, 480, 0, 1, 0, 0},
  };
  for (const CreditCase& test : cases) {
    SCOPED_TRACE(test.name);
    // The framework runs SetUp once for the whole test, so it is called again here; otherwise rows
    // of earlier cases would be credited too.
    SetUp();
    WriteCode(test.code);
    WriteAbsence(test.code.code, "20240103", "20240105", test.minutes);
    CTimeCalc calc;
    calc.LoadAbsences("42", "20240101", "20240131");
    calc.DayState().targetTime = 480;
    calc.DayState().freeDay = test.freeDay ? 1 : 0;
    calc.CarriedValues().savedTimeSum = test.savedTime;
    calc.CarriedValues().cappingSum = test.capping;
    CDayResult record;
    // The reset has to come before Ist is set, since it clears Ist along with the other day
    // values.
    calc.ResetDayAccounts(record, CTimeCalc::Carried::Keep);
    record.Ist = test.ist;
    EXPECT_EQ(calc.EvalAbsences(record, "20240104", 1), test.result);
    EXPECT_EQ(record.Ist, test.expectedIst);
    EXPECT_EQ(record.Absent, test.absent);
    EXPECT_EQ(record.Time[0], test.posted);
    // Every posting counts one use in the code's count account, 0 minutes too.
    const bool postedAtAll = test.result != -1 && test.code.absCalc != 1;
    EXPECT_EQ(record.Count[1], postedAtAll ? 1.0 : 0.0);
    EXPECT_EQ(record.Hard[3], test.sick);
    EXPECT_EQ(record.Hard[4], test.vacation);
    EXPECT_EQ(calc.CarriedValues().savedTimeSum, test.savedAfter);
    EXPECT_EQ(calc.CarriedValues().cappingSum, test.cappingAfter);
    EXPECT_EQ(record.MC, test.result);
    // The day record of the engine is not touched.
    EXPECT_EQ(calc.DayRecord().Time[0], 0);
  }
}

TEST_F(AbsencesTest, HighestPriorityWinsAndTheLaterOfEqualOnes)
{
  WriteCode({10, 0, 1, 0, 5});
  WriteCode({11, 0, 1, 0, 5});
  WriteCode({12, 0, 1, 0, 3});
  WriteAbsence(10, "20240104", "20240104");
  WriteAbsence(11, "20240104", "20240105");
  WriteAbsence(12, "20240104", "20240105");
  CTimeCalc calc;
  calc.LoadAbsences("42", "20240101", "20240131");
  CDayResult record;
  calc.ResetDayAccounts(record, CTimeCalc::Carried::Keep);
  // Codes 10 and 11 tie at priority 5 and the later row wins, while MC follows the row order and
  // ends at 12. On the next day 10 is over and 11 beats 12 by 5 to 3.
  EXPECT_EQ(calc.EvalAbsences(record, "20240104", 1), 11);
  EXPECT_EQ(record.MC, 12); // the last credited
  EXPECT_EQ(calc.EvalAbsences(record, "20240105", 1), 11);
}
