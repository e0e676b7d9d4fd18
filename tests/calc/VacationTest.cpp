/*
 * Checks the vacation account from the year a date belongs to, through the yearly figures, to the
 * columns stored in the vacation table and the marks on planned days. The database tests work on
 * person 42: they write a rule or plans and some rows, run CCalcHelper or CTimeCalc and compare
 * the results. The fixture drops the tables it uses and pins today to 15 July 2024, on which the
 * last year of an account (2025) and the date_time stamp depend.
 */
#include "PlanWriter.h"
#include "calc/CalcHelper.h"
#include "calc/TimeCalc.h"
#include "calc/VacationYear.h"
#include "common/data/GeneralOptions.h"
#include "common/data/VacationRuleHolder.h"
#include "common/format/DateUtil.h"
#include "support/TestDatabase.h"

namespace {
// The lambda captures by value because it runs after this function has returned. The uneven time
// of day lets a test recognise this clock in the stored date_time, 2024-07-15 10:11:12.
void SetToday(int year, int month, int day)
{
  SetClockOverride([=] { return QDateTime(QDate(year, month, day), QTime(10, 11, 12)); });
}

// Fills only the first age step and the first service step, each as a threshold in years and the
// extra days: {50, 2} gives two more days from age 50, and {0, 0} serves where no bonus is wanted.
void WriteRule(double base, std::pair<int, double> age, std::pair<int, double> service, double probation = 0)
{
  CVacationRuleHolder rule;
  rule.BaseDays = base;
  rule.AgeBonusOn = rule.ServiceBonusOn = 1;
  rule.AgeSteps[0] = {age.first, age.second};
  rule.ServiceSteps[0] = {service.first, service.second};
  rule.ProbationDaysPerMonth = probation;
  rule.SaveHolidayDef();
}

void WriteVacationRow(int year, const ColumnTexts& values)
{
  ColumnTexts columns = {{"Year", QString::number(year)}, {"Persid", "42"}};
  columns.insert(columns.end(), values.begin(), values.end());
  AppendRow("Vacation", columns);
}

// The pointer leads into the caller's vector and holds only while that vector is unchanged; a year
// without an entry gives null, so test it before use.
const CVacationYear* YearOf(const std::vector<CVacationYear>& years, int year)
{
  for (const CVacationYear& entry : years)
    if (entry.year == year)
      return &entry;
  return nullptr;
}
} // namespace

class VacationTest : public DbTest {
protected:
  static QString DayColumn(const QString& column, const QString& date)
  {
    return Scalar("select " + column + " from ct" + date.left(6) + " where cardnr=42 and datum='" + date + "'");
  }

  static QString Planned(const char* column = "planed")
  {
    return Scalar(QString("select %1+0 from vacation where persid='42' and year=2024").arg(column));
  }

  // Rows left by an earlier test would enter the figures, so each test starts without these
  // tables.
  void SetUp() override
  {
    for (const char* table : {"generaloptions", "vacation", "persstam", "deps", "ct202407", "ct202408", "absent",
                              "mcdef", "dayprog", "cyclus", "departm"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    SetToday(2024, 7, 15);
  }
  void TearDown() override { SetClockOverride({}); }
};

TEST(VacationYearTest, TheYearOfADateFollowsTheModeWithTheJanuaryRule)
{
  struct YearCase {
    const char* date;
    int mode;
    const char* birthday;
    const char* entry;
    int year;
  };
  // With mode 1 the birthday starts the year: 1 March 2024 lies before 15 June and belongs to
  // 2023, while 15 June itself already counts as 2024. Mode 2 does the same with the entry date,
  // and modes 0 and 3 keep the calendar year of the date.
  for (const YearCase& test : {YearCase{"20240301", 1, "19800615", "20100701", 2023},
                               YearCase{"20240615", 1, "19800615", "20100701", 2024},
                               YearCase{"20240301", 1, "19800120", "20100701", 2024},
                               YearCase{"20240315", 2, "19800615", "20100701", 2023},
                               YearCase{"20240315", 2, "19800615", "20100105", 2024},
                               YearCase{"20240101", 0, "19800615", "20100701", 2024},
                               YearCase{"20240101", 3, "19800615", "20100701", 2024}})
    EXPECT_EQ(VacationYearOf(test.date, test.mode, test.birthday, test.entry), test.year)
        << test.date << " mode " << test.mode << " " << test.birthday << " " << test.entry;
}

TEST_F(VacationTest, EntitlementByAgeServiceAndProbation)
{
  WriteRule(30, {50, 2}, {10, 1}, 2);
  struct EntitlementCase {
    const char* birthday;
    const char* entry;
    const char* probation;
    int year;
    double entitlement, age, service;
  };
  // Born in March 1970 and hired in April 2010, the person reaches age 50 and 10 years of service
  // in 2020 and gets both bonuses; a year later on both counts gives none. During probation the
  // base gives way to 2 days a month: 8 days match the four months from 15 March to the pinned 15
  // July. The trailing blanks in one probation date must not matter.
  const std::vector<EntitlementCase> cases = {
    {"19700301", "20100401", "", 2020, 30, 2, 1},         {"19710301", "20110401", "", 2020, 30, 0, 0},
    {"19700301", "20100401", "", 2024, 30, 2, 1},         {"19700301", "20240315", "20241231  ", 2024, 8, 2, 0},
    {"19700301", "20240315", "20241231", 2025, 0, 2, 0},  {"19700301", "20240315", "20240601", 2024, 30, 2, 0},
  };
  for (const EntitlementCase& test : cases) {
    std::vector<CVacationYear> years;
    CCalcHelper::CalcVacation(nullptr, "20200101", "42", test.birthday, test.entry, test.probation, "", 0, years, 0);
    const std::string label = std::string(test.birthday) + " " + test.entry + " " + std::to_string(test.year);
    ASSERT_NE(YearOf(years, test.year), nullptr) << label;
    EXPECT_EQ(YearOf(years, test.year)->entitlement, test.entitlement) << label;
    EXPECT_EQ(YearOf(years, test.year)->ageExtra, test.age) << label;
    EXPECT_EQ(YearOf(years, test.year)->serviceExtra, test.service) << label;
  }
  std::vector<CVacationYear> years;
  CCalcHelper::CalcVacationOfYear(nullptr, 20200101, "42", 19700301, 20100401, "", 0, years, 0);
  ASSERT_EQ(years.size(), 6u); // 2020 to next year
  EXPECT_EQ(years.back().year, 2025);
  // The first year holds 30 + 2 + 1 = 33 days; none are taken, so all 33 move into 2021.
  EXPECT_EQ(years[0].total, 33);
  EXPECT_EQ(years[1].takeover, 33);
}

TEST_F(VacationTest, RemainderIsCarriedCappedOrDropped)
{
  WriteRule(23, {0, 0}, {0, 0});
  WriteVacationRow(2023, {{"Taken", "18"}});
  WriteVacationRow(2024, {{"TakenBef", "1"}, {"Correction", "0.5"}, {"Add", "1"}});
  struct CarryCase {
    const char* holidayTo;
    double takeover, total, left, lapsed, fromLeft;
  };
  // 2023 leaves 23 - 18 = 5 days. Without a deadline 2024 holds 5 + 23 + 0.5 + 1 = 29.5, and the
  // one day taken leaves 28.5. With 0331 one more day lapses, which is reported on 2023 but lowers
  // the 2024 balance to 27.5. With 0101 nothing is carried: 23 + 1.5 = 24.5, less 1 is 23.5.
  for (const CarryCase& test : {CarryCase{"", 5, 29.5, 28.5, 0, 1}, CarryCase{"0331", 5, 29.5, 27.5, 1, 1},
                                CarryCase{"0101", 0, 24.5, 23.5, 0, 0}}) {
    std::vector<CVacationYear> years;
    CCalcHelper::CalcVacation(nullptr, "20230101", "42", "19800601", "20200101", "", test.holidayTo, 20, years, 0);
    ASSERT_EQ(years.size(), 3u);
    EXPECT_EQ(years[0].left, 5) << test.holidayTo;
    EXPECT_EQ(years[0].lapsed, test.lapsed) << test.holidayTo;
    EXPECT_EQ(years[1].takeover, test.takeover) << test.holidayTo;
    EXPECT_EQ(years[1].total, test.total) << test.holidayTo;
    EXPECT_EQ(years[1].left, test.left) << test.holidayTo;
    EXPECT_EQ(years[1].fromLeft, test.fromLeft) << test.holidayTo;
  }
}

TEST_F(VacationTest, StoredEntitlementReplacesTheBaseDaysFromItsYearOnAndVacstartIsTheFloor)
{
  WriteRule(30, {0, 0}, {0, 0});
  WriteVacationRow(2023, {{"Holidays", "25"}});
  std::vector<CVacationYear> years;
  CCalcHelper::CalcVacation(nullptr, "20220101", "42", "19800601", "20200101", "", "", 0, years, 0);
  ASSERT_EQ(years.size(), 4u);
  EXPECT_EQ(years[0].entitlement, 30);
  EXPECT_EQ(years[1].entitlement, 25);
  // The mark belongs to the year whose row stores the entitlement; 2024 inherits the 25 days
  // without it.
  EXPECT_EQ(years[1].overridden, 1);
  EXPECT_EQ(years[2].entitlement, 25);
  EXPECT_EQ(years[2].overridden, 0);

  WriteGeneralOption("vacstart", "20240101");
  years.clear();
  CCalcHelper::CalcVacation(nullptr, "20220101", "42", "19800601", "20200101", "", "", 0, years, 0);
  ASSERT_EQ(years.size(), 2u);
  EXPECT_EQ(years[0].year, 2024);
  years.clear();
  CCalcHelper::CalcVacation(nullptr, "", "42", "19800601", "20200101", "", "", 0, years, 0);
  EXPECT_EQ(years.size(), 2u);
}

TEST_F(VacationTest, AccountFiguresAreStoredInTheRowOfTheYear)
{
  WriteRule(30, {50, 2}, {10, 1});
  AppendRow("PersStam", {{"FileNr", "42"}, {"StartCyc", "20230101"}, {"Birthday", "19700301"}, {"Entry", "20100401"},
                         {"HCT", "0"}, {"Dptmt", "1"}});
  AppendRow("Deps", {{"Code", "1"}, {"HolidayTo", "        "}});
  // 2023 passes on its full 33 days, so 2024 holds 33 + 30 + 3 = 66. Subtracting 2.5 taken and
  // 1.333 planned leaves 62.167, stored as 62.17.
  WriteVacationRow(2024, {{"Taken", "2.5"}, {"PlanedBef", "1.333"}});
  CTimeCalc calc;
  calc.UpdateVacationAccount("42", "20240501"); // the result columns are missing: nothing is written
  Exec("ALTER TABLE`vacation`ADD`r_takeover` VARCHAR( 8) ,ADD`r_holidays` VARCHAR( 8) ,ADD`r_addextra` VARCHAR( 8) "
       ",ADD`r_add` VARCHAR( 8) ,ADD`r_corr` VARCHAR( 8) ,ADD`r_all` VARCHAR( 8) ,ADD`r_taken` VARCHAR( 8) "
       ",ADD`r_fromleft` VARCHAR( 8) ,ADD`r_planned` VARCHAR( 8) ,ADD`r_left` VARCHAR( 8)");
  calc.UpdateVacationAccount("42", "20240501");
  const auto column = [](const char* name) {
    return Scalar(QString("select %1 from vacation where persid='42' and year=2024").arg(name));
  };
  EXPECT_EQ(column("r_takeover"), "33.00");
  EXPECT_EQ(column("r_holidays"), "30.00");
  EXPECT_EQ(column("r_addextra"), "3.00");
  EXPECT_EQ(column("r_all"), "66.00");
  EXPECT_EQ(column("r_taken"), "2.50");
  EXPECT_EQ(column("r_planned"), "1.33");
  EXPECT_EQ(column("r_fromleft"), "1.33");
  EXPECT_EQ(column("r_left"), "62.17");
  Exec("ALTER TABLE vacation ADD date_time varchar(19)");
  calc.UpdateVacationAccount("42", "20240501");
  EXPECT_EQ(column("date_time"), "2024-07-15 10:11:12");
  // A year without a row gets none.
  calc.UpdateVacationAccount("42", "20250501");
  EXPECT_EQ(Scalar("select count(*) from vacation"), "1");
}

TEST_F(VacationTest, PlannedDaysAreMarkedAndCountedInDaysAndHours)
{
  DayPlanRow plan;
  plan.sollZeit = 480;
  WriteDayPlan(plan);
  WritePeriodPlan(Cycle(10, "20240101", {1}));
  TimeGroupRow group;
  group.cyclus = 10;
  WriteTimeGroup(group);
  AppendRow("McDef", {{"Code", "10"}, {"AbsCalc", "2"}, {"HolStat", "T"}, {"Priority", "1"}, {"T_Count", "3"},
                      {"F_Count", "4"}});
  AppendRow("McDef", {{"Code", "11"}, {"AbsCalc", "4"}, {"HolStat", "T"}, {"Priority", "1"}, {"FromSave", "T"}});
  AppendRow("Absent", {{"PersId", "42"}, {"AbsCode", "10"}, {"From", "20240715"}, {"To", "20240716"}});
  AppendRow("Absent", {{"PersId", "42"}, {"AbsCode", "11"}, {"From", "20240717"}, {"To", "20240717"}});
  AppendRow("PersStam", {{"FileNr", "42"}, {"StartCyc", "20240101"}, {"HCT", "0"}, {"Dptmt", "1"}});
  // Only month and day of HolidayTo matter: the stored year is 2000, yet 16 July is the deadline
  // for 2024.
  AppendRow("Deps", {{"Code", "1"}, {"HolidayTo", "20000716"}});

  CTimeCalc calc;
  calc.Person().fileNr = "42";
  calc.Person().timeGroup = "1";
  calc.Person().department = 1;
  calc.LoadTimeGroup();
  // Reloads the absences first, so that planning sees the rows added or deleted since the last
  // call.
  const auto plan3 = [&calc](const char* first, const char* last) {
    calc.LoadAbsences("42", first, last);
    calc.PlanVacationDays(first, last, "42");
  };
  // Code 11 has FromSave set, so a non-zero saved time can show below that planning leaves the
  // carried values as they were.
  calc.CarriedValues().savedTimeSum = 60;
  plan3("20240714", "20240802");
  EXPECT_TRUE(calc.Splits().empty());
  EXPECT_EQ(calc.Flex()[0].code, 0);
  EXPECT_EQ(calc.CarriedValues().savedTimeSum, 60);
  struct DayCase {
    const char* date;
    const char* hard5;
    const char* mc;
  };
  // The range crosses into August, so rows land in ct202407 and ct202408. Days without an absence
  // get a row too, with mc -1 and an empty mark.
  for (const DayCase& test : {DayCase{"20240714", "", "-1"}, DayCase{"20240715", "P", "10"},
                              DayCase{"20240716", "P", "10"}, DayCase{"20240717", "H", "11"},
                              DayCase{"20240802", "", "-1"}}) {
    EXPECT_EQ(DayColumn("hard5", test.date), test.hard5) << test.date;
    EXPECT_EQ(DayColumn("mc", test.date), test.mc) << test.date;
    EXPECT_EQ(DayColumn("saldo", test.date), "-60039") << test.date;
  }
  // 15 July and the deadline day 16 July itself count before the deadline,
  // as the vacation-card rebuild counts them; the half day of 17 July after.
  EXPECT_EQ(Planned("planedbef").toDouble(), 2.0);
  EXPECT_EQ(Planned().toDouble(), 0.5);

  // A plan taken back; one left as it is.
  Exec("DELETE FROM absent WHERE abscode=11");
  // The days still planned on 15 and 16 July are not counted again: planedbef stays at 2, while
  // the withdrawn half day takes planed from 0.5 to 0 and has its mark set to 0.
  plan3("20240715", "20240717");
  EXPECT_EQ(DayColumn("hard5", "20240717"), "0");
  EXPECT_EQ(DayColumn("hard5", "20240716"), "P");
  EXPECT_EQ(Planned().toDouble(), 0.0);
  EXPECT_EQ(Planned("planedbef").toDouble(), 2.0);

  // In hours: a half day of 480 minutes is 4 hours.
  WriteGeneralOption("VacationFo", "1");
  AppendRow("Absent", {{"PersId", "42"}, {"AbsCode", "11"}, {"From", "20240719"}, {"To", "20240719"}});
  plan3("20240719", "20240719");
  EXPECT_EQ(DayColumn("hard5", "20240719"), "H");
  EXPECT_EQ(Planned().toDouble(), 4.0);
}
