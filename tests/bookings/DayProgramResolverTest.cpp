// The day plan the bookings window shows for a person's date: a day-plan
// change, the plan the last calculation recorded, the time group valid on the
// date with its school-holiday group, the period plan and the holiday plans.
#include "bookings/DayProgramResolver.h"
#include "calc/PlanWriter.h"
#include "calc/SyntheticCompany.h"
#include "common/data/DbTable.h"
#include "support/TestDatabase.h"

class DayProgramResolverTest : public DbTest {};

TEST_F(DayProgramResolverTest, FollowsTheWindowsChainOfRules)
{
  DropAllTables();
  // Person 1 in time group 2, person 2 in time group 1; both on cycle 10
  // (working days plan 1, weekends plan 2) from Monday 1 January 2024.
  WriteSyntheticCompany(2, "20240101", "20240131");
  TimeGroupRow nights;
  nights.code = 3;
  nights.cyclus = 11;
  WriteTimeGroup(nights);
  WritePeriodPlan(Cycle(11, "20240101", {4, 4, 4, 4, 4, 4, 4}));
  CreateCatalogTable("DpChange");
  CreateCatalogTable("TGChange");
  CreateCatalogTable("Schoolho");
  CreateCatalogTable("ct202401");
  Exec("INSERT INTO dpchange (persid, `date`, dp) VALUES ('1', '20240110', 5), ('1', '20240111', 0),"
       " ('1', '20231229', 6)");
  Exec("INSERT INTO ct202401 (cardnr, datum, hard9) VALUES (1, '20240110', 7), (1, '20240112', 8), (1, '20240103', 0)");
  Exec("INSERT INTO tgchange (persid, timegroup, fromdate, todate) VALUES ('1', 3, '20240115', '20240119'),"
       " ('1', 3, '20240129', '        ')");
  Exec("INSERT INTO schoolho (name, fromdate, todate) VALUES ('Winter', '20240122', '20240126')");
  Exec("UPDATE departm SET schoolhol = 3 WHERE code = 2");
  Exec("UPDATE departm SET tphol = 9 WHERE code = 1");

  struct PlanCase {
    const char* person;
    const char* date;
    int plan;
    const char* what;
  };
  const PlanCase cases[] = {
    {"1", "20240110", 5, "a day-plan change wins over the recorded plan"},
    {"1", "20240111", 1, "a change to plan 0 counts for nothing"},
    {"1", "20240112", 8, "the plan the calculation recorded"},
    {"1", "20240103", 1, "a recorded 0 falls back to the period plan"},
    {"1", "20240113", 2, "the cycle's weekend"},
    {"1", "20231229", 6, "a day-plan change before the cycle starts"},
    {"2", "20231229", -4, "before the cycle starts"},
    {"1", "20240116", 4, "a dated time-group change"},
    {"1", "20240120", 2, "after the change ends the standard group again"},
    {"1", "20240130", 4, "a change without end"},
    {"1", "20240123", 4, "school holidays replace group 2 by its school group"},
    {"2", "20240123", 1, "group 1 has no school group"},
    {"2", "20240101", 9, "a holiday takes the group's holiday plan"},
    {"1", "20240101", 1, "a group without holiday plan keeps the cycle's"},
  };
  for (const PlanCase& c : cases) {
    CDayProgramResolver resolver;
    resolver.Load(c.person, c.person == QLatin1String("1") ? "2" : "1", c.date);
    EXPECT_EQ(resolver.Resolve(c.date), c.plan) << c.what;
  }
}
