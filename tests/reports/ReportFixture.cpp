/*
 * Builds the database state and the request that report tests run against. The suite setup creates
 * the tables and fills the field catalog once; tests then add definitions as rows, and the
 * teardown empties the tables that change from test to test. A request scope publishes its own
 * request as the current one, so a calculation has to run while the scope lives.
 */
#include "ReportFixture.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

void ReportTest::SetUpTestSuite()
{
  DbTest::SetUpTestSuite();
  CDbTable table;
  // A failed assertion leaves the function here, so the catalog insert below runs only when all
  // tables opened.
  for (const char* name : {"PersStam", "Departm", "Deps", "Cyclus", "TGChange", "ListFlds", "Report", "ExpMaskN",
                           "Cntnames", "Cost", "bk202403"})
    ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
  Exec("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) VALUES "
       "('Datum', 10, 'NODB', 8, ''), ('Zeit 3', 21, 'Counter', 5, 'time3'), ('Zaehler 2', 22, 'Counter', 6, 'count2'),"
       " ('Alle', 23, 'Counter', 4, '*'), ('Buchung', 30, 'Clocking', 5, 'Time'), ('Konto', 40, 'Cntnames', 10, 'Name'),"
       " ('Abteilung', 50, 'Deps', 20, 'Name'), ('Kurzname', 51, 'Deps', 10, 'Shortname'), ('Kosten', 60, 'Cost', 10, 'Name'),"
       " ('Projekt', 203, 'NODB', 10, ''),"
       " ('T1', 71, 'Tab1', 1, 'a'), ('T2', 72, 'Tab2', 1, 'a'), ('T3', 73, 'Tab3', 1, 'a'), ('T4', 74, 'Tab4', 1, 'a'),"
       " ('T5', 75, 'Tab5', 1, 'a'), ('T6', 76, 'Tab6', 1, 'a'), ('T7', 77, 'Tab7', 1, 'a'), ('T8', 78, 'Tab8', 1, 'a'),"
       " ('T9', 79, 'Tab9', 1, 'a')");
}

// The catalog in listflds is left alone, since it is filled once per suite.
void ReportTest::TearDown()
{
  Exec("DELETE FROM report");
  Exec("DELETE FROM expmaskn");
  Exec("DELETE FROM persstam");
  Exec("DELETE FROM departm");
  Exec("DELETE FROM tgchange");
}

void ReportTest::AddDefinition(const QString& name, const std::map<QString, QString>& values, const QString& table)
{
  // Columns and literals grow in step; a "Name" key in values would name that column twice.
  QStringList columns{QStringLiteral("Name")};
  QStringList literals{SqlLiteral(name)};
  for (const auto& [column, value] : values) {
    columns << column;
    literals << SqlLiteral(value);
  }
  // One arg() call fills the three places in a single pass, so a "%1" inside a value stays text.
  Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), literals.join(QLatin1Char(','))));
}

RequestScope::RequestScope(const QString& name, const QStringList& keys, const QString& from, const QString& to)
{
  request.m_strName = name;
  request.m_strFrom = from;
  request.m_strTo = to;
  GroupPersonNode* tail = nullptr;
  for (const QString& key : keys)
    tail = AppendPerson(request.m_pPersons, tail, key, QStringLiteral("Eintrag ") + key);
  SetCurrentReportRequest(&request);
}

RequestScope::~RequestScope()
{
  // Withdrawn before the list is freed, and set to null rather than to an earlier request, so
  // scopes must not nest.
  SetCurrentReportRequest(nullptr);
  FreePersonList(request.m_pPersons);
}
