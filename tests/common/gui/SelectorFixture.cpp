/*
 * Gives the selection dialogs' tests a known world: a person selector registered globally for as
 * long as it lives, and master tables refilled before each test. The suite set-up creates the
 * tables once; SetUp then fixes the clock, replaces the rows and fills the selector, and TearDown
 * releases the clock. A derived fixture that adds rows must call this SetUp first.
 */
#include "SelectorFixture.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"

TestSelector::TestSelector() { SetThePersonSelector(this); }

// Resets the global pointer whoever is registered, so two selectors must not live at the same
// time.
TestSelector::~TestSelector() { SetThePersonSelector(nullptr); }

void SelectionDbTest::SetUpTestSuite()
{
  DbTest::SetUpTestSuite();
  CDbTable table;
  for (const char* name : {"PersStam", "Deps", "CompGrp", "GroupDef", "FltGrp", "Cost", "Projects", "Departm",
                           "ProjectsLimit", "Report", "DayProg"})
    ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
}

void SelectionDbTest::Rows(const char* table, const QString& values)
{
  // Emptying first makes every refill independent of what an earlier test left; empty values leave
  // the table empty.
  Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
  if (!values.isEmpty())
    Exec(QStringLiteral("INSERT INTO %1 %2").arg(QString::fromLatin1(table), values));
}

void SelectionDbTest::SetUp()
{
  SetClockOverride([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
  // Dora matches Anna in every column but number and name, yet is not in the selector, so a
  // missing cut to its persons shows at once.
  Rows("PersStam", QStringLiteral("(FileNr, Name, Dptmt, BLZ, Pass, Cost, Time1) VALUES "
                                  "(1, 'Anna', 1, '2', '005', '10', 3), (2, 'Bert', 2, '0', '000', '11', 3), "
                                  "(3, 'Carla', 1, '0', '006', '10', 0), (4, 'Dora', 1, '2', '005', '10', 3)"));
  Rows("Deps", QStringLiteral("(Code, Name) VALUES (1, 'Lager'), (2, 'Büro')"));
  Rows("CompGrp", QStringLiteral("(Code, Name) VALUES (2, 'Nord')"));
  Rows("FltGrp", QStringLiteral("(Code, Name) VALUES (5, 'Mandant 5'), (6, 'Mandant 6')"));
  Rows("Cost", QStringLiteral("(Code, Name) VALUES (10, 'Werk')"));
  Rows("Departm", QStringLiteral("(Code, Name) VALUES (3, 'Schicht'), (0, 'Ohne')"));
  // Members packs the numbers right-aligned in nine places each, and code 1 continues in a second
  // row.
  Rows("GroupDef", QStringLiteral("(Code, Name, Members) VALUES (1, 'Alle', '        1        2'), "
                                  "(1, 'Alle Teil 2', '        3        4'), (2, 'Zwei', '        2')"));
  Rows("Projects", QStringLiteral("(Code, Name, Produktiv) VALUES (7, 'Bau', 1), (3, 'Anbau', 0)"));
  Rows("ProjectsLimit", QStringLiteral("(persid, project) VALUES ('1', '7'), ('4', '7')"));
  Rows("Report", QString());
  selector.persons = {{QStringLiteral("1"), QStringLiteral("Anna")},
                      {QStringLiteral("2"), QStringLiteral("Bert")},
                      {QStringLiteral("3"), QStringLiteral("Carla")}};
}

void SelectionDbTest::TearDown() { SetClockOverride(nullptr); }
