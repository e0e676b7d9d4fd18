// The person and period filter against the test server: presets on a fixed
// day, the three ways to fill the list within the user's scope, the
// filters' statement, the project choice and the refusals of OK.

#include "SelectorFixture.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/gui/FilterDlg.h"
#include "support/MessageScript.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
// Reads the dialog's controls by id and turns lists into short texts that can be compared in one
// line. The using declaration keeps the base class's Rows, which fills a table, callable beside
// the static one here.
class FilterDlgTest : public SelectionDbTest {
protected:
  // The cast is unchecked, so the id must belong to a button; the same goes for Combo.
  static QAbstractButton* Button(CFilterDlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  static QComboBox* Combo(CFilterDlg& dlg, int id) { return static_cast<QComboBox*>(dlg.GetDlgItem(id)); }
  static void Choose(CFilterDlg& dlg, int id, const QString& text)
  {
    QComboBox* combo = Combo(dlg, id);
    combo->setCurrentIndex(combo->findText(text));
    // findText gives -1 for an unknown text, which would leave the combo without a choice. The
    // assertion ends this helper, not the test that called it.
    ASSERT_GE(combo->currentIndex(), 0) << text.toStdString();
  }
  // "number=name:tick" per row.
  static QString Rows(const CGridBase& list)
  {
    QStringList rows;
    // Column -1 is the row heading and holds the number, column 0 the name and column 1 the tick,
    // so a ticked first person reads 1=Anna:1.
    for (int row = 0; row < list.rowCount(); ++row)
      rows << list.GetCellText(-1, row) + QLatin1Char('=') + list.GetCellText(0, row) + QLatin1Char(':')
                  + list.GetCellText(1, row);
    return rows.join(QLatin1Char(','));
  }
  static QStringList Entries(QComboBox* combo)
  {
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
      entries << combo->itemText(i);
    return entries;
  }
  using SelectionDbTest::Rows;
};

int SelectRowCount(const QString& statement)
{
  CDbTable rows;
  EXPECT_TRUE(rows.Query(statement, false)) << statement.toStdString();
  int count = 0;
  // After Query the table already stands on its first row, so that row is counted before Next is
  // called.
  for (bool row = !rows.NotFound(); row; row = rows.Next())
    ++count;
  return count;
}
} // namespace

TEST(FilterPeriodTest, PresetsOnAFixedDay)
{
  struct Case {
    int radio;
    const char* today;
    const char* from;
    const char* to;
  };
  // The radios 0 to 5 give yesterday, today, last month, this month, last year and this year; the
  // current month and year end today. The cases cross the borders: the day before 20240101 is
  // 20231231, last month seen from January is December 2023, and February 2024 has 29 days.
  const Case cases[] = {
    {0, "20240315", "20240314", "20240314"}, {0, "20240101", "20231231", "20231231"},
    {1, "20240315", "20240315", "20240315"}, {2, "20240315", "20240201", "20240229"},
    {2, "20240115", "20231201", "20231231"}, {3, "20240315", "20240301", "20240315"},
    {4, "20240315", "20230101", "20231231"}, {5, "20240315", "20240101", "20240315"},
  };
  for (const Case& c : cases) {
    QString from;
    QString to;
    EXPECT_TRUE(PeriodPreset(c.radio, QString::fromLatin1(c.today), from, to));
    EXPECT_EQ(from + QLatin1Char('-') + to, QString::fromLatin1(c.from) + QLatin1Char('-') + QString::fromLatin1(c.to))
        << c.radio << " " << c.today;
  }
  QString from;
  QString to;
  // Radio 6 has no preset; the false result tells the caller that no dates were worked out.
  EXPECT_FALSE(PeriodPreset(6, QStringLiteral("20240315"), from, to));
}

TEST(FilterProjectTest, ProductiveProjectsGiveThreeValues)
{
  QString productive;
  // The minus sign marks 7 as productive. It is dropped in the list, and the number is also handed
  // back on its own. The empty value and 0 come before the chosen projects, but with no project
  // the whole text stays empty.
  EXPECT_EQ(ProjectListText({QStringLiteral("-7"), QStringLiteral("3")}, productive), QStringLiteral("\"\",\"0\",\"7\",\"3\""));
  EXPECT_EQ(productive, QStringLiteral("7"));
  productive.clear();
  EXPECT_EQ(ProjectListText({}, productive), QString());
  EXPECT_EQ(productive, QString());
}

TEST_F(FilterDlgTest, StatementCombinesEveryConditionAndEscapesValues)
{
  // department, company area, client, cost centre, time group, group members, project persons
  struct Case {
    const char* codes[5];
    QStringList members;
    QStringList projects;
    int persons;
  };
  // Conditions narrow each other: department 1 has three persons, the members 1 and 3 leave two of
  // them, and the project persons 3 and 4 share only 3 with those, which leaves one.
  const Case cases[] = {
    {{"", "", "", "", ""}, {}, {}, 4},
    {{"1", "", "", "", ""}, {}, {}, 3},
    {{"1", "2", "5", "10", "3"}, {}, {}, 2},
    {{"1", "", "", "", ""}, {"1", "3"}, {}, 2},
    {{"1", "", "", "", ""}, {"1", "3"}, {"3", "4"}, 1},
    {{"", "", "", "", ""}, {}, {"4"}, 1},
    // Values cannot change what the statement does (a text compared with
    // a number column reads as its leading number, here 0).
    {{"x\" OR \"1\"=\"1", "", "", "", ""}, {}, {}, 0},
    {{"", "", "5 OR 1=1", "", ""}, {}, {}, 0},
    {{"", "", "", "", ""}, {"x) OR (1=1"}, {}, 0},
  };
  for (const Case& c : cases) {
    PersonFilter filter;
    filter.department = QString::fromLatin1(c.codes[0]);
    filter.companyArea = QString::fromLatin1(c.codes[1]);
    filter.client = QString::fromLatin1(c.codes[2]);
    filter.costCentre = QString::fromLatin1(c.codes[3]);
    filter.timeGroup = QString::fromLatin1(c.codes[4]);
    filter.groupMembers = c.members;
    filter.projectPersons = c.projects;
    const QString statement = PersonFilterStatement(filter);
    // The statement is run and its rows counted, so the cases check what it selects and not how it
    // is worded.
    EXPECT_EQ(SelectRowCount(statement), c.persons) << statement.toStdString();
  }
  // Without any condition the statement has no where part at all.
  EXPECT_EQ(PersonFilterStatement({}), QStringLiteral("Select filenr,name from persstam order by name"));
}

TEST_F(FilterDlgTest, OpensWithTheCurrentMonthAndTheCurrentPerson)
{
  // The index counts from 0, so this is the second person, Bert.
  selector.current = 1;
  // The day plans' name, as a new database has it, is no title of this window.
  CDbTable texts;
  ASSERT_TRUE(OpenOrCreateTable(texts, QStringLiteral("StaticID")));
  // Deleted first, because the table may already hold a text under this id.
  Exec("DELETE FROM staticid WHERE id = 'MPG001'");
  Exec("INSERT INTO staticid (ID, Text) VALUES ('MPG001', 'Tagesplan')");
  CFilterDlg dlg(QString(), QString(), 0, 0, 0);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Filter"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_FILTER_FROM), QStringLiteral("01.03.24"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_FILTER_TO), QStringLiteral("15.03.24"));
  EXPECT_EQ(Rows(dlg.m_list), QStringLiteral("2=Bert:1"));
  EXPECT_TRUE(Button(dlg, IDC_FILTER_PERSON_CURRENT)->isChecked());
  EXPECT_FALSE(Combo(dlg, IDC_FILTER_DEPARTMENT)->isEnabled());
  // The check box for terminal groups is offered only with the period hidden.
  EXPECT_FALSE(dlg.GetDlgItem(IDC_FILTER_TERMINAL_GROUPS)->isVisibleTo(&dlg));
  EXPECT_TRUE(dlg.GetDlgItem(IDC_FILTER_FROM)->isVisibleTo(&dlg));
  // No report needs projects: the project column is cut off.
  EXPECT_FALSE(dlg.m_projects.isVisibleTo(&dlg));

  // The index is the same as the radio number of PeriodPreset, so 2 is last month.
  Button(dlg, kFilterPeriodIds[2])->click();
  EXPECT_EQ(dlg.GetDlgItemText(IDC_FILTER_FROM), QStringLiteral("01.02.24"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_FILTER_TO), QStringLiteral("29.02.24"));
  Button(dlg, kFilterPeriodIds[6])->click();  // "Benutzerdefiniert" keeps the dates
  EXPECT_EQ(dlg.GetDlgItemText(IDC_FILTER_FROM), QStringLiteral("01.02.24"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(dlg.result(), IDOK);
  // The members hold YYYYMMDD while the fields show DD.MM.YY. They are read after OK.
  EXPECT_EQ(dlg.m_strFrom + dlg.m_strTo, QStringLiteral("2024020120240229"));
  ASSERT_EQ(dlg.CheckedPersons().size(), 1u);
  EXPECT_EQ(dlg.CheckedPersons()[0].fileNr, QStringLiteral("2"));
}

TEST_F(FilterDlgTest, CallersDatesAndHiddenPeriod)
{
  CFilterDlg dlg(QStringLiteral("20231224"), QStringLiteral("20231231"), 0, 0, 0);
  // Set before show, because the dialog arranges its controls when it opens. The hidden dates
  // still take the caller's values and are returned after OK.
  dlg.m_bHidePeriod = true;
  dlg.show();
  EXPECT_EQ(dlg.GetDlgItemText(IDC_FILTER_FROM), QStringLiteral("24.12.23"));
  for (int id : kFilterPeriodIds)
    EXPECT_FALSE(dlg.GetDlgItem(id)->isVisibleTo(&dlg)) << id;
  EXPECT_FALSE(dlg.GetDlgItem(IDC_FILTER_FROM)->isVisibleTo(&dlg));
  EXPECT_TRUE(dlg.GetDlgItem(IDC_FILTER_TERMINAL_GROUPS)->isVisibleTo(&dlg));
  // The box starts ticked, so one click turns it off.
  Button(dlg, IDC_FILTER_TERMINAL_GROUPS)->click();
  EXPECT_FALSE(Button(dlg, IDC_FILTER_TERMINAL_GROUPS)->isChecked());
  Button(dlg, IDOK)->click();
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_EQ(dlg.m_strFrom + dlg.m_strTo, QStringLiteral("2023122420231231"));
  EXPECT_FALSE(dlg.m_bIncludeTerminalGroups);
}

TEST_F(FilterDlgTest, AllPersonsAreThoseOfTheSelector)
{
  selector.persons.push_back({QStringLiteral("9"), QStringLiteral("Nobody")});  // not in PersStam
  CFilterDlg dlg(QString(), QString(), 0, 0, 0);
  dlg.show();
  Button(dlg, IDC_FILTER_PERSON_ALL)->click();
  // Nobody is missing although the selector has him: a person needs a record in PersStam to be
  // listed.
  EXPECT_EQ(Rows(dlg.m_list), QStringLiteral("1=Anna:1,2=Bert:1,3=Carla:1"));
  Button(dlg, IDC_FILTER_PERSON_CURRENT)->click();
  // The radio replaces the list; it does not add to it.
  EXPECT_EQ(Rows(dlg.m_list), QStringLiteral("1=Anna:1"));
}

TEST_F(FilterDlgTest, PlusAddsFilteredPersonsOfTheScopeOnce)
{
  CFilterDlg dlg(QString(), QString(), 0, 0, 0);
  dlg.show();
  Button(dlg, IDC_FILTER_PERSON_USER)->click();
  // This radio starts with an empty list and enables the filters, so that the user builds the list
  // with the plus button.
  EXPECT_EQ(dlg.m_list.rowCount(), 0);
  EXPECT_TRUE(Combo(dlg, IDC_FILTER_DEPARTMENT)->isEnabled());
  EXPECT_TRUE(Button(dlg, IDC_FILTER_ADD)->isEnabled());
  // Sorted, one entry per filter group, every combo with an entry chosen.
  EXPECT_EQ(Entries(Combo(dlg, IDC_FILTER_DEPARTMENT)), (QStringList{"Büro", "Lager"}));
  EXPECT_EQ(Entries(Combo(dlg, IDC_FILTER_GROUP)), (QStringList{"Alle", "Zwei"}));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_FILTER_TIME_GROUP), QStringLiteral("Ohne"));

  Choose(dlg, IDC_FILTER_DEPARTMENT, QStringLiteral("Lager"));
  Choose(dlg, IDC_FILTER_TIME_GROUP, QStringLiteral("Schicht"));
  Choose(dlg, IDC_FILTER_COST_UNIT, QStringLiteral("Bau"));
  Button(dlg, IDC_FILTER_ADD)->click();
  // Dora matches every filter but lies outside the user's scope.
  EXPECT_EQ(Rows(dlg.m_list), QStringLiteral("1=Anna:1"));
  // A second click with the same filters finds Anna again but adds no second row.
  Button(dlg, IDC_FILTER_ADD)->click();
  EXPECT_EQ(Rows(dlg.m_list), QStringLiteral("1=Anna:1"));
  // Once Dora is in the selector the same filters add her, so the scope is read at each click and
  // not just when the dialog opens.
  selector.persons.push_back({QStringLiteral("4"), QStringLiteral("Dora")});
  Button(dlg, IDC_FILTER_ADD)->click();
  EXPECT_EQ(Rows(dlg.m_list), QStringLiteral("1=Anna:1,4=Dora:1"));

  Choose(dlg, IDC_FILTER_GROUP, QStringLiteral("Zwei"));  // Bert alone: nobody else matches
  Button(dlg, IDC_FILTER_ADD)->click();
  // The other filters still apply, and Bert does not meet them, so the count stays at two.
  EXPECT_EQ(dlg.m_list.rowCount(), 2);
  Button(dlg, IDC_FILTER_CLEAR)->click();
  EXPECT_EQ(dlg.m_list.rowCount(), 0);
}

TEST_F(FilterDlgTest, PresetGroupMarksNoPersonRadioAndLeavesTheListEmpty)
{
  // The fourth argument is the number of the filter group chosen at the start; 2 is Zwei.
  CFilterDlg dlg(QString(), QString(), 0, 2, 0);
  dlg.show();
  EXPECT_EQ(dlg.GetDlgItemText(IDC_FILTER_GROUP), QStringLiteral("Zwei"));
  for (int id : {IDC_FILTER_PERSON_ALL, IDC_FILTER_PERSON_CURRENT, IDC_FILTER_PERSON_USER})
    EXPECT_FALSE(Button(dlg, id)->isChecked()) << id;
  EXPECT_EQ(dlg.m_list.rowCount(), 0);
}

TEST_F(FilterDlgTest, DepartmentsAndFilterGroupsAsList)
{
  CFilterDlg departments(QString(), QString(), 1, 0, 0);
  departments.show();
  // The third argument decides what the list holds: 1 gives departments, 2 filter groups. Rows are
  // sorted by name, so Büro with number 2 comes before Lager with number 1.
  EXPECT_EQ(Rows(departments.m_list), QStringLiteral("2=Büro:1,1=Lager:1"));
  CFilterDlg groups(QString(), QString(), 2, 0, 0);
  groups.show();
  EXPECT_EQ(Rows(groups.m_list), QStringLiteral("1=Alle:1,2=Zwei:1"));
}

TEST_F(FilterDlgTest, AutoConfirmReturnsOkUnseenWithTheCallersDates)
{
  // The last argument makes DoModal confirm by itself. The list is still filled, here with the
  // current person.
  CFilterDlg dlg(QStringLiteral("20240101"), QStringLiteral("20240131"), 0, 0, 1);
  EXPECT_EQ(dlg.DoModal(), IDOK);  // no scripted dialog: it never appeared
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.m_strFrom + dlg.m_strTo, QStringLiteral("2024010120240131"));
  EXPECT_EQ(Rows(dlg.m_list), QStringLiteral("1=Anna:1"));
}

TEST_F(FilterDlgTest, OkRefusesAnEmptyListAndABadDate)
{
  CFilterDlg dlg(QString(), QString(), 0, 0, 0);
  dlg.show();
  Button(dlg, IDC_FILTER_PERSON_USER)->click();
  {
    MessageScript script;
    // The answer is scripted before the click, because the message box opens and closes inside
    // click().
    script.Expect(IDOK, QStringLiteral("Es wurden keine Mitarbeiter ausgewählt!"));
    Button(dlg, IDOK)->click();
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].title, QStringLiteral("Fehler"));
  }
  EXPECT_TRUE(dlg.isVisible());
  Button(dlg, IDC_FILTER_PERSON_ALL)->click();
  // The date is complete but February has no 31st, so OK has to check the calendar and not just
  // the form.
  static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_FILTER_TO))->setText(QStringLiteral("31.02.24"));
  {
    MessageScript script;
    script.Expect(IDOK, QStringLiteral("Datumsfehler !!!"));
    Button(dlg, IDOK)->click();
  }
  EXPECT_TRUE(dlg.isVisible());
  // Rows all unticked pass, and so does a from date after the to date.
  dlg.m_list.selectAll();
  NotifyRecord record;
  // Command 1001 of the grid menu unticks the selected rows, so all rows are selected first. OK
  // counts rows, not ticks, and accepts the list although CheckedPersons is then empty.
  record.code = 1001;
  EXPECT_EQ(SendNotify(&dlg.m_list, NM_GRID_MENUCOMMAND, record), 1);
  EXPECT_EQ(Rows(dlg.m_list), QStringLiteral("1=Anna:0,2=Bert:0,3=Carla:0"));
  static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_FILTER_TO))->setText(QStringLiteral("01.01.24"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_EQ(dlg.m_strFrom + dlg.m_strTo, QStringLiteral("2024030120240101"));
  EXPECT_TRUE(dlg.CheckedPersons().empty());
}

TEST_F(FilterDlgTest, ReportWithProjectFieldOffersTheProjects)
{
  // Both reports have filled fields, but the 203 in Projekte is what brings up the project list;
  // Ohne shows that other values do not.
  Rows("Report", QStringLiteral("(Name, Field0, Field4) VALUES ('Projekte', 'x', '203'), ('Ohne', '1', '2')"));
  CFilterDlg plain(QString(), QString(), 0, 0, 0);
  plain.m_strReportName = QStringLiteral("Ohne");
  plain.show();
  EXPECT_FALSE(plain.m_projects.isVisibleTo(&plain));

  CFilterDlg dlg(QString(), QString(), 0, 0, 0);
  // The report name must be set before show, which decides whether the project column is visible.
  dlg.m_strReportName = QStringLiteral("Projekte");
  dlg.show();
  ASSERT_TRUE(dlg.m_projects.isVisibleTo(&dlg));
  EXPECT_EQ(Rows(dlg.m_projects), QStringLiteral("3=Anbau:1,-7=Bau:1"));
  // Untick all, then tick the productive 7 and the normal 3, in list order 7 before 3.
  dlg.m_projects.SortBy(0, false);
  dlg.m_projects.selectAll();
  NotifyRecord record;
  record.code = 1001;
  SendNotify(&dlg.m_projects, NM_GRID_MENUCOMMAND, record);
  dlg.m_projects.clearSelection();
  // Row 0 is ticked by command 1000 through the selection, row 1 by writing its tick directly, so
  // both ways have to reach the result.
  dlg.m_projects.selectRow(0);
  dlg.m_projects.SetCellText(1, 1, QStringLiteral("1"));
  record.code = 1000;
  SendNotify(&dlg.m_projects, NM_GRID_MENUCOMMAND, record);
  Button(dlg, IDOK)->click();
  EXPECT_EQ(dlg.result(), IDOK);
  // The projects follow the order of the rows, not their numbers, and 7 appears without its sign.
  EXPECT_EQ(dlg.m_strProjectList, QStringLiteral("\"\",\"0\",\"7\",\"3\""));
  EXPECT_EQ(dlg.m_strProductiveProject, QStringLiteral("7"));
}
