// Rounding plans: the rounding of a booking time as a table of cases
// against the one function the engine calls, and the store that replaces
// a plan's rows.

#include "calc/BookingRounding.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "rules/RoundingPlan.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {
// Checks rounding plans without their dialog, in three steps: the arithmetic of RoundTimeByPlan,
// the storing and reading of plans in rndgroup, and the conversion between minutes and cell text.
// The arithmetic tests need no database and work on plans built in memory by the two helpers here.
// All times are minutes since midnight, so 420 is 7:00. A plan is a fixed row of entries of which
// the first that applies to a booking decides.
CRoundingRule Rule(int bookType, int roundType, int from, int to, int value, int interval = 0)
{
  CRoundingRule rule;
  rule.BookType = bookType;
  rule.RoundType = roundType;
  rule.From = from;
  rule.To = to;
  rule.Value = value;
  rule.IntervSize = interval;
  rule.Code = 1;
  return rule;
}

CRoundingPlan Plan(std::initializer_list<CRoundingRule> rules)
{
  CRoundingPlan plan;
  // The reset comes first, so that the entries behind the copied ones are empty and do not take
  // part. The list must not be longer than the plan, as std::copy does not check.
  ResetRoundingPlan(plan);
  std::copy(rules.begin(), rules.end(), plan.begin());
  plan[0].Code = 1;
  return plan;
}
} // namespace

TEST(RoundingContractTest, TheFirstApplyingEntryRoundsTheTime)
{
  // Zone rounding has two results: before the point the time becomes From, from the point on it
  // becomes To. With 390 as the point, 389 gives 360 and 390 gives 420.
  const CRoundingPlan zone = Plan({Rule(1, 1, 360, 420, 390)});
  const CRoundingPlan zoneAtFrom = Plan({Rule(1, 1, 360, 420, 360)});
  // Interval rounding applies the point within each step of 15 minutes from 420: 427 is 7 past the
  // start and falls back to 420, 428 is 8 past it and goes up to 435. 479 is 14 past 465 and gives
  // 480.
  const CRoundingPlan interval = Plan({Rule(1, 0, 420, 480, 8, 15)});
  // At 380 the two entries disagree: the first has its point at 390 and gives 360, the second at
  // 370 and gives 420. The result therefore shows which one was used.
  const CRoundingPlan firstOnly = Plan({Rule(0, 1, 360, 420, 390), Rule(1, 1, 360, 420, 370)});
  // A last go at 970 is past the point 961 and gets 1020. Other gos skip that entry and use the
  // second: 10 minutes into a step of 30 with point 1 gives 990.
  const CRoundingPlan lastGo = Plan({Rule(3, 1, 960, 1020, 961), Rule(2, 0, 960, 1020, 1, 30)});
  // The first entry applies but has no usable step. It leaves the time as it is, and the search
  // ends there.
  const CRoundingPlan noStep = Plan({Rule(1, 0, 420, 480, 8, 0), Rule(1, 0, 420, 480, 8, -1)});
  const CRoundingPlan otherKind = Plan({Rule(1, 7, 360, 420, 390)});
  CRoundingPlan none;
  ResetRoundingPlan(none);
  const struct {
    const char* what;
    // Some cases below pass a plan built on the spot. Brace initialization of this reference keeps
    // such a plan alive as long as the array.
    const CRoundingPlan& plan;
    int time;
    int kind;
    int rounded;
  } cases[] = {
    {"zone, before the point", zone, 389, kBookCome, 360},
    {"zone, on the point", zone, 390, kBookCome, 420},
    {"zone, window edges included", zone, 420, kBookCome, 420},
    {"zone, outside the window", zone, 421, kBookCome, 421},
    {"zone, first come by a come entry", zone, 370, kBookFirstCome, 360},
    {"zone, a go is no come", zone, 370, kBookGo, 370},
    {"zone, point on From: all to To", zoneAtFrom, 360, kBookCome, 420},
    {"interval, below the point", interval, 427, kBookCome, 420},
    {"interval, on the point", interval, 428, kBookCome, 435},
    {"interval, on a start", interval, 435, kBookCome, 435},
    {"interval, last interval", interval, 479, kBookCome, 480},
    {"interval, window start", interval, 420, kBookCome, 420},
    {"first come entry before come entry", firstOnly, 380, kBookFirstCome, 360},
    {"a later come takes the come entry", firstOnly, 380, kBookCome, 420},
    {"last go entry first", lastGo, 970, kBookLastGo, 1020},
    {"other go by the go entry", lastGo, 970, kBookGo, 990},
    {"a go entry rounds the last go too", Plan({Rule(2, 0, 960, 1020, 1, 30)}), 970, kBookLastGo, 990},
    {"last go entry leaves other gos", Plan({Rule(3, 1, 960, 1020, 961)}), 970, kBookGo, 970},
    {"interval 0 or less: unchanged, and it ends", noStep, 450, kBookCome, 450},
    {"unknown rounding kind: unchanged", otherKind, 370, kBookCome, 370},
    {"no plan loaded", none, 370, kBookFirstCome, 370},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundTimeByPlan(c.plan, c.time, c.kind), c.rounded) << c.what;
}

namespace {
class RoundingStoreTest : public DbTest {
protected:
  void SetUp() override
  {
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("RndGroup")));
    // The test of a failing save leaves its trigger behind; it would break later inserts of an
    // entry number 1.
    Exec("DROP TRIGGER IF EXISTS rndgroup_fail");
    Exec("DELETE FROM rndgroup");
  }
  static QString Rows(int code)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', entryno, name, fromdate, todate, intervsize, value, "
                                 "booktype, roundtype) ORDER BY rec_num SEPARATOR ' ') FROM rndgroup WHERE code=%1")
                      .arg(code));
  }
};
} // namespace

TEST_F(RoundingStoreTest, KeptEntriesReplaceThePlanRenumberedAndReadBack)
{
  Exec("INSERT INTO rndgroup (code, entryno, name, fromdate, todate, intervsize, value, booktype, roundtype) VALUES "
       "(4, 0, 'Alt', 1, 2, 0, 0, 0, 0), (4, 1, 'Alt', 3, 4, 0, 0, 0, 0), (4, 2, 'Alt', 5, 6, 0, 0, 0, 0), "
       "(9, 0, 'Andere', 7, 8, 0, 0, 0, 0)");
  CRoundingPlan plan;
  ResetRoundingPlan(plan);
  // The entries have gaps before and between them, to show that a save numbers the kept ones 0 and
  // 1. They are stored under the number passed to the save, not under the code 1 that Rule sets.
  plan[1] = Rule(1, 1, 360, 420, 390);
  plan[3] = Rule(2, 0, 960, 1020, 8, 15);
  plan[5] = Rule(0, 0, 500, 500, 0);  // "von" equal to "bis": dropped
  ASSERT_TRUE(SaveRoundingPlan(4, QStringLiteral("Früh"), plan));
  EXPECT_EQ(Rows(4), QStringLiteral("0:Früh:360:420:0:390:1:1 1:Früh:960:1020:15:8:2:0"));
  // The other plan's row must survive, as the save replaces the rows of one number only.
  EXPECT_EQ(Rows(9), QStringLiteral("0:Andere:7:8:0:0:0:0"));

  CRoundingPlan read;
  ASSERT_TRUE(ReadRoundingPlan(4, read));
  EXPECT_EQ(read[1].From, 960);
  EXPECT_EQ(read[1].IntervSize, 15);
  EXPECT_EQ(read[2].Code, -1);  // after the last row
  // For a number without rows the read fails and also empties the plan passed in, so nothing of
  // plan 4 remains in it.
  EXPECT_FALSE(ReadRoundingPlan(5, read));
  EXPECT_EQ(read[0].Code, -1);

  const std::vector<MasterListRow> plans = RoundingPlanList();
  // Plan 4 has two rows by now but is listed once, and the list is in order of number.
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].code, 4);
  EXPECT_EQ(plans[0].name, QStringLiteral("Früh"));
  EXPECT_EQ(plans[1].name, QStringLiteral("Andere"));

  // Nothing kept: the plan's rows go, and the plan with them.
  ResetRoundingPlan(plan);
  ASSERT_TRUE(SaveRoundingPlan(4, QStringLiteral("Früh"), plan));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM rndgroup WHERE code=4"), QStringLiteral("0"));
}

TEST_F(RoundingStoreTest, ASaveFailingMidwayKeepsTheOldRows)
{
  Exec("INSERT INTO rndgroup (code, entryno, name, fromdate, todate, intervsize, value, booktype, roundtype) VALUES "
       "(4, 0, 'Alt', 1, 2, 0, 0, 0, 0), (4, 1, 'Alt', 3, 4, 0, 0, 0, 0)");
  // The trigger lets entry 0 in and refuses entry 1, so the save fails when part of the new plan
  // is already written.
  Exec("CREATE TRIGGER rndgroup_fail BEFORE INSERT ON rndgroup FOR EACH ROW "
       "IF NEW.entryno = 1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kein Platz'; END IF");
  CRoundingPlan plan;
  ResetRoundingPlan(plan);
  plan[0] = Rule(1, 1, 360, 420, 390);
  plan[1] = Rule(2, 1, 960, 1020, 990);
  DbError error;
  EXPECT_FALSE(SaveRoundingPlan(4, QStringLiteral("Neu"), plan, &error));
  EXPECT_TRUE(error.message.contains(QStringLiteral("kein Platz"))) << error.message.toStdString();
  // Both halves are undone: the old rows are back and the new entry 0 is gone.
  EXPECT_EQ(Rows(4), QStringLiteral("0:Alt:1:2:0:0:0:0 1:Alt:3:4:0:0:0:0"));
}

TEST(RoundingTimeTextTest, CellsShowAndReadTimes)
{
  EXPECT_EQ(RoundingTimeText(420), QStringLiteral(" 7:00"));
  EXPECT_EQ(RoundingTimeText(1439), QStringLiteral("23:59"));
  EXPECT_EQ(RoundingTimeText(-1), QString());
  // Hours run to 98, so 98:59 gives 98 * 60 + 59 = 5939. A colon and two digits of minutes are
  // required, and a blank cell is valid and gives -1.
  const struct {
    const char* text;
    bool ok;
    int minutes;
  } cells[] = {
    {"", true, -1},        {"   ", true, -1},    {" 7:00", true, 420},  {"7:00", true, 420},  {"07:08", true, 428},
    {"98:59", true, 5939}, {"99:00", false, 0},  {"7:60", false, 0},    {"ab:cd", false, 0}, {"7", false, 0},
    {"0700", false, 0},    {"-1:00", false, 0},  {"7:0", false, 0},
  };
  for (const auto& c : cells) {
    int minutes = 0;
    EXPECT_EQ(ReadRoundingTime(QString::fromLatin1(c.text), minutes), c.ok) << c.text;
    // The minutes are compared for accepted texts only; the 0 beside a refused text is a filler.
    if (c.ok) {
      EXPECT_EQ(minutes, c.minutes) << c.text;
    }
  }
}
