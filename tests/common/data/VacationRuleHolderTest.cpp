/*
 * Checks how CVacationRuleHolder writes its values into one fixed-width text, saves and reloads
 * them, and adds up extra days. SetUp drops generaloptions, so a test finds only the options it
 * has written itself.
 */
#include "common/data/VacationRuleHolder.h"

#include "common/data/GeneralOptions.h"
#include "support/TestDatabase.h"

class VacationRuleHolderTest : public DbTest {
protected:
  void SetUp() override { Exec(QStringLiteral("DROP TABLE IF EXISTS generaloptions")); }
};

TEST_F(VacationRuleHolderTest, WithoutTheRowEveryValueIsZero)
{
  CVacationRuleHolder rule;
  // The first load finds no table, the second only an option of another name; neither may change
  // the zeros.
  rule.LoadHolidayDef();
  WriteGeneralOption("other", "1");
  rule.LoadHolidayDef();
  EXPECT_EQ(rule.BaseDays, 0.0);
  EXPECT_EQ(rule.ProbationDaysPerMonth, 0.0);
  EXPECT_EQ(rule.AgeBonusOn, 0);
  EXPECT_EQ(rule.ServiceBonusOn, 0);
  EXPECT_EQ(rule.ReferenceDate, "");
  EXPECT_EQ(rule.AgeExtraDays(99), 0.0);
  EXPECT_EQ(rule.AgeSteps[9].years, 0);
}

TEST_F(VacationRuleHolderTest, StoredTextHasTheFixedLayoutAndReadsBack)
{
  CVacationRuleHolder rule;
  rule.BaseDays = 30;
  rule.AgeBonusOn = 1;
  rule.AgeSteps[0] = {50, 2};
  rule.AgeSteps[1] = {55, 1.7}; // whole days are stored
  rule.ServiceSteps[9] = {10, 3};
  rule.ProbationDaysPerMonth = 2.5;
  const QString text = rule.HolidayDefText();
  // A head of 20 characters, 20 steps of 4 and 5 for the probation days make 105. The service
  // steps follow the ten age steps, so ServiceSteps[9] starts at 20 + 19 * 4 = 96.
  ASSERT_EQ(text.size(), 105);
  // The 1 and the 0 after 30.00 are the age and the service switch.
  EXPECT_EQ(text.left(20), "30.0010" + QString(13, ' '));
  EXPECT_EQ(text.mid(20, 12), "50 255 1 0 0");
  EXPECT_EQ(text.mid(96, 4), "10 3");
  EXPECT_EQ(text.right(5), "2.500");

  rule.ReferenceDate = "20240401";
  rule.SaveHolidayDef();
  CVacationRuleHolder read;
  read.LoadHolidayDef();
  EXPECT_EQ(read.BaseDays, 30.0);
  EXPECT_EQ(read.AgeBonusOn, 1);
  EXPECT_EQ(read.ServiceBonusOn, 0);
  EXPECT_EQ(read.ReferenceDate, "20240401");
  EXPECT_EQ(read.AgeSteps[1].years, 55);
  EXPECT_EQ(read.AgeSteps[1].days, 1.0);
  EXPECT_EQ(read.ServiceSteps[9].years, 10);
  EXPECT_EQ(read.ProbationDaysPerMonth, 2.5);
  // Reached steps add up; the service switch is off.
  EXPECT_EQ(read.AgeExtraDays(54), 2.0);
  // Both steps are reached at 60: 2 + 1, since 1.7 was stored as 1.
  EXPECT_EQ(read.AgeExtraDays(60), 3.0);
  EXPECT_EQ(read.ServiceExtraDays(20), 0.0);
}

TEST_F(VacationRuleHolderTest, BaseOnlyRuleIsOneHundredAndFiveCharacters)
{
  CVacationRuleHolder rule;
  rule.BaseDays = 30;
  EXPECT_EQ(rule.HolidayDefText(), "30.0000" + QString(13, ' ') + QString(" 0 0").repeated(20) + "0.000");
}
