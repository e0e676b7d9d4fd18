/*
 * Checks how CTimeCalc posts minutes and uses to numbered accounts and how the result is split by
 * cost and project. PostAccounts reads account numbers from text, adds to the day record and the
 * flex slots and, if its last argument is true, also to the split of the current cost and project.
 * WriteProjectRows later stores those splits in the table of the month. Factors must be loaded
 * before posting, and cost and project set before the posting they are meant for.
 */
#include "PlanWriter.h"
#include "calc/TimeCalc.h"
#include "support/TestDatabase.h"

class AccountPostingTest : public DbTest {
protected:
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS cntnames");
    Exec("DROP TABLE IF EXISTS countcorr");
    Exec("DROP TABLE IF EXISTS cj202401");
  }

  // The factor is a percentage passed as text, so that a test can also store an empty or
  // unreadable one.
  static void WriteAccount(int code, const QString& type, const QString& factor)
  {
    AppendRow("Cntnames", {{"Code", QString::number(code)}, {"Name", "Konto"}, {"TYPE", type}, {"Factor", factor}});
  }
};

TEST_F(AccountPostingTest, CodeGroupsPostCountsTimesAndFlex)
{
  WriteAccount(4, "T", "150");
  WriteAccount(5, "F", "200"); // a count account's factor does not count
  WriteAccount(6, "T", "");
  WriteAccount(7, "T", "abc");
  CTimeCalc calc;
  calc.LoadFactors();
  CDayResult& day = calc.DayRecord();
  struct PostCase {
    const char* name;
    int minutes;
    QString counts;
    QString times;
    QString flex;
  };
  // A code text is cut into groups of five characters, of which the last may be shorter. An H
  // before a count account posts 0.5 instead of 1. Time groups 1 to 50 add to that account and 51
  // to 100 subtract from the account 50 lower, so "12   62" adds 90 to account 12 and takes the
  // same 90 off again.
  const std::vector<PostCase> cases = {
    {"half counts", 0, "H3", "", ""},
    {"two groups, the second short", 0, "3    7", "", ""},
    {"blank, 0 and out-of-range groups name nothing", 30, "     0    41   -1", "0    101  -3", ""},
    {"plus and minus of one account", 90, "", "12   62", ""},
    {"minus of account 1", 45, "", "51", ""},
    {"factor 150 truncated", 45, "", "4    54   4", ""},
    {"count factor, empty and invalid factors are 100", 45, "", "5    6    7", ""},
    {"flex codes", 20, "", "", "5    9    5"},
  };
  // The cases share one day record, so the checks below see sums: Count[2] holds 0.5 from the
  // first case and 1 from the second.
  for (const PostCase& test : cases)
    calc.PostAccounts(&day, test.minutes, test.counts, test.times, test.flex, true);
  EXPECT_EQ(day.Count[2], 1.5);
  EXPECT_EQ(day.Count[6], 1.0);
  EXPECT_EQ(day.Count[39], 0.0);
  EXPECT_EQ(day.Time[11], 0);
  EXPECT_EQ(day.Time[0], -45);
  // 45 * 150 / 100 is 67.5 and is cut to 67 per group; the groups 4, 54 and 4 then give 67 - 67 +
  // 67.
  EXPECT_EQ(day.Time[3], 67);
  EXPECT_EQ(day.Time[4], 45);
  EXPECT_EQ(day.Time[5], 45);
  EXPECT_EQ(day.Time[6], 45);
  EXPECT_EQ(day.Time[2], 0);
  ASSERT_NE(FindFlexSlot(calc.Flex(), 5, false), nullptr);
  EXPECT_EQ(FindFlexSlot(calc.Flex(), 5, false)->value, 40.0);
  EXPECT_EQ(FindFlexSlot(calc.Flex(), 9, false)->value, 20.0);
  // Everything went into the one split of the empty cost and project too.
  ASSERT_EQ(calc.Splits().size(), 1u);
  EXPECT_EQ(calc.Splits()[0].Count[2], 1.5);
  EXPECT_EQ(calc.Splits()[0].Time[3], 67);
}

TEST_F(AccountPostingTest, FlexPostingWithoutAFreeSlotIsDropped)
{
  CTimeCalc calc;
  // Twenty different codes use up the flex slots. Code 21 then finds no place and its 10 minutes
  // are lost, while code 20 already owns a slot and grows from 1 to 11.
  for (int code = 1; code <= 20; ++code)
    calc.PostAccounts(&calc.DayRecord(), 1, "", "", QString::number(code), false);
  calc.PostAccounts(&calc.DayRecord(), 10, "", "", "21", false);
  calc.PostAccounts(&calc.DayRecord(), 10, "", "", "20", false);
  EXPECT_EQ(FindFlexSlot(calc.Flex(), 21, false), nullptr);
  EXPECT_EQ(FindFlexSlot(calc.Flex(), 20, false)->value, 11.0);
  // The last argument was false in these postings, so no split was created.
  EXPECT_TRUE(calc.Splits().empty());
}

TEST_F(AccountPostingTest, SplitsFollowTheCurrentCostAndProject)
{
  CTimeCalc calc;
  calc.SetCurrentCostAndProject("K1", "12");
  calc.PostAccounts(&calc.DayRecord(), 30, "1", "2", "", true);
  calc.SetCurrentCostAndProject("K1", "13");
  calc.PostAccounts(&calc.DayRecord(), 20, "1", "2", "", true);
  calc.SetCurrentCostAndProject("K1", "12");
  // Going back to K1 and 12 finds the first split again instead of adding a new one, so its Ist
  // becomes 100.
  calc.FindOrAddSplit().Ist += 100;
  calc.SetCurrentCostAndProject("k1", "12"); // case counts
  calc.FindOrAddSplit();
  ASSERT_EQ(calc.Splits().size(), 3u);
  EXPECT_EQ(calc.Splits()[0].Time[1], 30);
  EXPECT_EQ(calc.Splits()[0].Ist, 100);
  EXPECT_EQ(calc.Splits()[0].MC, -1);
  EXPECT_EQ(calc.Splits()[1].Time[1], 20);
  EXPECT_EQ(calc.DayRecord().Time[1], 50);
  EXPECT_EQ(calc.DayRecord().Count[0], 2.0);
}

TEST_F(AccountPostingTest, CorrectionsOfTheDayAddUp)
{
  AppendRow("CountCorr", {{"CardNr", "42"}, {"Datum", "20240110"}, {"Count5", "2"}, {"Time3", "30"},
                          {"Saldo", "15"}, {"Hard6", "10"}, {"Hard8", "5"}});
  AppendRow("CountCorr", {{"CardNr", "42"}, {"Datum", "20240110"}, {"Count5", "-1"}, {"Time3", "-10"}});
  AppendRow("CountCorr", {{"CardNr", "42"}, {"Datum", "20240111"}, {"Count5", "7"}});
  AppendRow("CountCorr", {{"CardNr", "43"}, {"Datum", "20240110"}, {"Count5", "7"}});
  CTimeCalc calc;
  // Two corrections also move the carried sums: Hard6 adds its 10 to the capping sum and Hard8 its
  // 5 to the saved time.
  calc.CarriedValues().cappingSum = 100;
  calc.CarriedValues().savedTimeSum = 200;
  CDayResult& day = calc.DayRecord();
  // The rows are chosen by the card number in the record as well as by date, so it must be set
  // before the call.
  day.cardNr = "42";
  calc.ApplyAccountCorrections(&day, "20240110");
  EXPECT_EQ(day.Count[4], 1.0);
  EXPECT_EQ(day.Time[2], 20);
  EXPECT_EQ(day.Saldo, 15);
  EXPECT_EQ(day.Hard[5], 10.0);
  EXPECT_EQ(day.Hard[7], 5.0);
  EXPECT_EQ(calc.CarriedValues().cappingSum, 110);
  EXPECT_EQ(calc.CarriedValues().savedTimeSum, 205);
}

TEST_F(AccountPostingTest, ProjectRowsAreReusedByPosition)
{
  CTimeCalc calc;
  calc.Person().fileNr = "42";
  // The quote in the cost checks that the value survives being written through SQL.
  calc.SetCurrentCostAndProject("K'1", "12");
  calc.PostAccounts(&calc.DayRecord(), 30, "H3", "2", "", true);
  calc.FindOrAddSplit().Ist = 240;
  calc.SetCurrentCostAndProject("K2", "");
  calc.PostAccounts(&calc.DayRecord(), 20, "3", "2", "", true);
  calc.WriteProjectRows("20240110");
  const QString rows = "select cost,project,ist,count3,time2 from cj202401 where cardnr=42 and datum=20240110 "
                       "order by rec_num";
  Snapshot result;
  ASSERT_TRUE(theDatabase.Query(rows, result));
  ASSERT_EQ(result.rows.size(), 2u);
  // The lambda refers to result, so after the second query it reads the new rows.
  const auto text = [&](size_t row, int column) { return result.rows[row][column].value_or("").trimmed(); };
  EXPECT_EQ(text(0, 0), "K'1");
  EXPECT_EQ(text(0, 1), "12");
  EXPECT_EQ(text(0, 2), "240");
  EXPECT_EQ(text(0, 3), "0.5");
  EXPECT_EQ(text(0, 4), "30");
  EXPECT_EQ(text(1, 0), "K2");
  EXPECT_EQ(text(1, 1), "0");
  EXPECT_EQ(text(1, 3), "1.0");
  const QString first = Scalar("select min(rec_num) from cj202401");

  // Recalculated with one split fewer: the first row is reused, the second goes.
  CTimeCalc again;
  // A fresh engine has no splits from the first run, so its single split meets two stored rows.
  // Matching goes by position and not by cost: K3 overwrites the row of K1, whose old count of 0.5
  // must become 0.0 too.
  again.Person().fileNr = "42";
  again.SetCurrentCostAndProject("K3", "77");
  again.PostAccounts(&again.DayRecord(), 10, "", "2", "", true);
  again.WriteProjectRows("20240110");
  ASSERT_TRUE(theDatabase.Query(rows, result));
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(Scalar("select rec_num from cj202401"), first);
  EXPECT_EQ(text(0, 0), "K3");
  EXPECT_EQ(text(0, 1), "77");
  EXPECT_EQ(text(0, 3), "0.0");
  EXPECT_EQ(text(0, 4), "10");
}

TEST_F(AccountPostingTest, ResetClearsTheRecordAndKeepsNothingWithoutCarriedAccounts)
{
  CTimeCalc calc;
  CDayResult record;
  record.Ist = 5;
  record.Soll = 6;
  record.DSaldo = 7;
  record.Absent = 8;
  record.deduction = 9;
  record.MC = 3;
  // Accounts 40 and 50 lie right below 41, which names no count account, and 51, which means minus
  // account 1, so a reset that stops early would show here.
  record.Count[39] = 1.5;
  record.Time[49] = 10;
  record.Hard[39] = 2.5;
  record.cost = "K";
  record.project = "P";
  record.Saldo = 77;
  calc.ResetDayAccounts(record, CTimeCalc::Carried::Keep);
  EXPECT_EQ(record.Ist + record.Soll + record.DSaldo + record.Absent + record.deduction, 0);
  EXPECT_EQ(record.MC, -1);
  EXPECT_EQ(record.Count[39], 0.0);
  EXPECT_EQ(record.Time[49], 0);
  EXPECT_EQ(record.Hard[39], 0.0);
  EXPECT_TRUE(record.cost.isEmpty());
  EXPECT_TRUE(record.project.isEmpty());
  EXPECT_EQ(record.Saldo, 77); // the running balance is not a day value
}
