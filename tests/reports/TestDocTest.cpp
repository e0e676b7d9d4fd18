// The report document over a real database: the column set-up over the
// field catalog, the blocks of the page formats, the entry loop over persons
// and departments, the per-day variant, the time group of a person, and the
// definitions that are refused with a message and open no window.
#include "reports/TestDoc.h"

#include "ReportFixture.h"
#include "calc/gui/CalcProgressDlg.h"
#include "common/data/TableColumns.h"
#include "common/format/MinutesFormat.h"
#include "reports/ReportView.h"
#include "app/DocTemplate.h"
#include "support/MessageScript.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// A document that notes every person it computed, at the balance block.
class RecordingDoc : public CTestDoc {
public:
  // Values are copied when a person is computed, because the document's own members move on with
  // the next person and no longer show that state after Calculate().
  struct Pass {
    QString persId;
    QString groupName;
    double groupTotal;
    int decimalHours;
  };
  std::vector<Pass> passes;

  // Takes the place of the base class's balance step, which it doesn't call. Adding 1 before
  // recording turns the group total into a running count of persons since it was last cleared, so
  // three persons in one department give 1, 2, 3.
  void FillBalances() override
  {
    m_dGroupTotal[0] += 1;
    // g_nDecimalHours is global and is put back after the run, so the value in force during the
    // calculation has to be caught here.
    passes.push_back({m_strPersId, m_strGroupName, m_dGroupTotal[0], g_nDecimalHours});
  }

  // Ids stand in order of computation and repeats are kept: a person computed on three days
  // appears three times.
  QStringList PersIds() const
  {
    QStringList ids;
    for (const Pass& pass : passes)
      ids << pass.persId;
    return ids;
  }
};

// Gives one number per block in list order, taken from the first column's cells. A document
// without blocks gives an empty vector, while a block without lines gives a 0, and the page format
// test relies on that difference.
std::vector<int> LinesPerBlock(const CTestDoc& doc)
{
  std::vector<int> lines;
  for (const CReportRow* row = doc.m_pFirstRow; row; row = row->m_pNext) {
    lines.push_back(static_cast<int>(row->m_Cells[0].size()));
    // Checks the double linking during the walk: the next row must point back to this one, and the
    // row without a successor must be the document's last row. A failed EXPECT doesn't stop the
    // walk, so the line counts are still returned.
    EXPECT_EQ(row->m_pNext ? row->m_pNext->m_pPrev : doc.m_pLastRow, row);
  }
  return lines;
}

// A block without a person adds an empty string, so the result has as many entries as
// LinesPerBlock for the same document.
QStringList Emails(const CTestDoc& doc)
{
  QStringList emails;
  for (const CReportRow* row = doc.m_pFirstRow; row; row = row->m_pNext)
    emails << row->m_strEmail;
  return emails;
}

// A definition's columns: heading and code text, format text when given.
struct ColumnDef {
  QString heading;
  QString code;
  QString format;
};

// Extra settings such as PageFormat come in through values, which is taken by copy and extended.
// Numbering starts at 0, so the second column fills Header1, Field1 and Format1. A column entry
// replaces an extra setting of the same key, and an empty format is stored as an empty text.
std::map<QString, QString> Columns(const std::vector<ColumnDef>& columns, std::map<QString, QString> values = {})
{
  for (size_t i = 0; i < columns.size(); ++i) {
    values[QStringLiteral("Header%1").arg(i)] = columns[i].heading;
    values[QStringLiteral("Field%1").arg(i)] = columns[i].code;
    values[QStringLiteral("Format%1").arg(i)] = columns[i].format;
  }
  return values;
}

// Code 10 is the date column, which belongs to no table. Tests that care about blocks, persons or
// groups use it because it needs no further data.
const std::vector<ColumnDef> kOneColumn{{QStringLiteral("Datum"), QStringLiteral("10"), QString()}};
} // namespace

// The text has a format part and, from position 15, a condition. In "HH:MM          >480 " five
// characters and ten blanks come before ">480 ". The format loses its trailing blanks, the
// condition keeps its own. A plain number is itself the width (10), other formats count their
// characters (HH:MM gives 5), and without a format the catalog length 7 applies.
TEST(ReportColumnFormat, FormatTextGivesFormatConditionAndWidth)
{
  struct Case {
    QString text;
    QString catalogLength;
    QString format;
    QString condition;
    int width;
  } cases[] = {
    {QStringLiteral("10"), QStringLiteral("7"), QStringLiteral("10"), QString(), 10},
    {QStringLiteral("HH:MM"), QStringLiteral("7"), QStringLiteral("HH:MM"), QString(), 5},
    {QString(), QStringLiteral("7"), QString(), QString(), 7},
    {QStringLiteral("0.00    "), QStringLiteral("7"), QStringLiteral("0.00"), QString(), 4},
    {QStringLiteral("HH:MM          >480 "), QStringLiteral("7"), QStringLiteral("HH:MM"), QStringLiteral(">480 "), 5},
  };
  for (const Case& c : cases) {
    CReportColumn column;
    column.SetFormatText(c.text);
    EXPECT_EQ(column.m_strFormat, c.format) << c.text.toStdString();
    EXPECT_EQ(column.m_strCondition, c.condition) << c.text.toStdString();
    // The width is taken from the format already split off, so SetFormatText has to run first; the
    // raw text would count blanks and condition too.
    EXPECT_EQ(CReportColumn::WidthOf(column.m_strFormat, c.catalogLength), c.width) << c.text.toStdString();
  }
}

// Both end dates count: 1 to 31 March are 31 days, times 2 entries is 62. The turn of the year
// gives 2 days times 2 entries, and a last day before the first gives 0 instead of a negative
// range.
TEST(RecalcProgress, RangeIsDaysTimesEntriesAndStepsCount)
{
  struct Case {
    int entries;
    QString first;
    QString last;
    int range;
  } cases[] = {
    {3, QStringLiteral("20240301"), QStringLiteral("20240301"), 3},
    {2, QStringLiteral("20240301"), QStringLiteral("20240331"), 62},
    {2, QStringLiteral("20231231"), QStringLiteral("20240101"), 4},
    {4, QStringLiteral("20240302"), QStringLiteral("20240301"), 0},
  };
  for (const Case& c : cases) {
    CRecalcProgressDlg progress;
    progress.SetRange(c.entries, c.first, c.last);
    EXPECT_EQ(progress.Range(), c.range) << c.first.toStdString() << " " << c.last.toStdString();
  }
  CRecalcProgressDlg progress;
  progress.SetRange(1, QStringLiteral("20240301"), QStringLiteral("20240310"));
  std::vector<int> shown;
  // Step(-1) moves on by one, but the first call shows 0, so five calls end at 4. Any other
  // argument tested here is an absolute position: Step(7) jumps from 4 to 7. The position is kept
  // even though no window was opened.
  for (int i = 0; i < 5; ++i) {
    progress.Step(-1);
    shown.push_back(progress.Position());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4}));
  progress.Step(7);
  EXPECT_EQ(progress.Position(), 7);
}

// The window exists between Open() and Close() and Window() is null outside that span. The range
// is set before opening, and the bar still takes it as its maximum: 2 entries times 31 days is 62.
TEST(RecalcProgress, WindowIsModelessWithTheReportTexts)
{
  CRecalcProgressDlg progress;
  EXPECT_EQ(progress.Window(), nullptr);
  progress.SetRange(2, QStringLiteral("20240301"), QStringLiteral("20240331"));
  progress.Open();
  progress.SetPersonText(QStringLiteral("Kurz"));
  CCalcProgressDlg* window = progress.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Neuberechnung"));
  EXPECT_EQ(window->GetDlgItemText(IDC_CALC_LABEL), QStringLiteral("Reportgenerierung für"));
  EXPECT_EQ(window->GetDlgItemText(IDC_CALC_NAME), QStringLiteral("Kurz"));
  EXPECT_EQ(window->GetDlgItemText(IDC_CALC_PERIOD), QStringLiteral("vom: 01.03.24 bis: 31.03.24"));
  const auto* bar = static_cast<QProgressBar*>(window->GetDlgItem(IDC_CALC_PROGRESS));
  EXPECT_EQ(bar->maximum(), 62);
  progress.Step(62);
  EXPECT_EQ(bar->value(), 62);
  progress.Close();
  EXPECT_EQ(progress.Window(), nullptr);
}

// The column with the blank heading at index 8 ends the set-up. The project column behind it is
// therefore never taken over, which is why the last column is 7, the project split stays off and
// heading 9 is empty.
TEST_F(ReportTest, ColumnSetUpReadsTheCatalogIntoColumnsAndTheTableList)
{
  Exec("INSERT INTO persstam (FileNr, Name) VALUES (7, 'Kurz')");
  AddDefinition(QStringLiteral("Spalten"),
                Columns({{QStringLiteral("Datum"), QStringLiteral("10"), QString()},
                         {QStringLiteral("Zeit"), QStringLiteral("21"), QStringLiteral("HH:MM")},
                         {QStringLiteral("Zähler"), QStringLiteral("22"), QStringLiteral("10")},
                         {QStringLiteral("Buchung"), QStringLiteral("30"), QString()},
                         {QStringLiteral("Konto"), QStringLiteral("40"), QString()},
                         {QStringLiteral("Abteilung"), QStringLiteral("50"), QString()},
                         {QStringLiteral("Kurz"), QStringLiteral("51"), QString()},
                         {QStringLiteral("Kosten"), QStringLiteral("60"), QStringLiteral("HH:MM          >480 ")},
                         {QStringLiteral("   "), QStringLiteral("21"), QString()},
                         {QStringLiteral("Projekt"), QStringLiteral("203"), QString()}},
                        {{QStringLiteral("WeekSum"), QStringLiteral("T")}, {QStringLiteral("Firm"), QStringLiteral("T")}}));
  RequestScope scope(QStringLiteral("Spalten"), {QStringLiteral("7")}, QStringLiteral("20240315"));
  CTestDoc doc;
  ASSERT_TRUE(doc.Calculate());

  EXPECT_EQ(doc.m_nLastColumn, 7);
  // PersStam comes first, then each table once, at its first use. Both Counter columns share index
  // 1 and both Deps columns index 4. The booking table carries the month of the request, so March
  // 2024 gives bk202403.
  EXPECT_EQ(doc.m_strTableName, (QStringList{"PersStam", "Counter", "bk202403", "Cntnames", "Deps", "Cost"}));
  EXPECT_EQ(doc.m_nDayTable, 1);
  EXPECT_EQ(doc.m_nDepsTable, 4);
  EXPECT_EQ(doc.m_dayFields, (QStringList{"time3", "count2"}));
  EXPECT_FALSE(doc.m_bProjectSplit);
  EXPECT_TRUE(doc.m_bWeekSum);
  EXPECT_TRUE(doc.m_bFirm);
  // The table is an index into m_strTableName, with -1 for the date column, which reads none.
  // depsNo numbers the department columns from 1, so the two columns that share table 4 can be
  // told apart.
  struct Expected {
    int table;
    int width;
    int depsNo;
    QString field;
  } expected[] = {{-1, 8, 0, ""},       {1, 5, 0, "time3"},    {1, 10, 0, "count2"}, {2, 5, 0, "time"},
                  {3, 10, 0, "name"},   {4, 20, 1, "name"},    {4, 10, 2, "shortname"}, {5, 5, 0, "name"}};
  // (the day evaluation lower-cases the field names)
  for (int i = 0; i <= 7; ++i) {
    const CReportColumn& column = doc.m_Columns[i];
    EXPECT_EQ(column.m_nTable, expected[i].table) << i;
    EXPECT_EQ(column.m_nWidth, expected[i].width) << i;
    EXPECT_EQ(column.m_nDepsNo, expected[i].depsNo) << i;
    EXPECT_EQ(column.m_strField, expected[i].field) << i;
  }
  EXPECT_EQ(doc.m_Columns[7].m_strCondition, QStringLiteral(">480 "));
  const CReportRow* block = doc.m_pFirstRow;
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->m_strHeadings[7], QStringLiteral("Kosten"));
  EXPECT_TRUE(block->m_strHeadings[9].isEmpty());
  // The days from the 15th to the 31st and the week sums after its three Sundays.
  EXPECT_EQ(block->m_Cells[7].size(), 17 + 3);
  EXPECT_TRUE(block->m_Cells[8].isEmpty());
}

// Here the project column stands before any blank heading, so it switches the split on. Code 23
// asks for all day fields and leaves a single star in the list instead of field names.
TEST_F(ReportTest, ProjectColumnSplitsAndAStarSelectsEveryDayColumn)
{
  Exec("INSERT INTO persstam (FileNr, Name) VALUES (7, 'Kurz')");
  AddDefinition(QStringLiteral("Projekte"), Columns({{QStringLiteral("Projekt"), QStringLiteral("203"), QString()},
                                                     {QStringLiteral("Alles"), QStringLiteral("23"), QString()}},
                                                    {{QStringLiteral("PageFormat"), QStringLiteral("1")},
                                                     {QStringLiteral("WeekSum"), QStringLiteral("T")}}));
  RequestScope scope(QStringLiteral("Projekte"), {QStringLiteral("7")});
  CTestDoc doc;
  ASSERT_TRUE(doc.Calculate());
  EXPECT_TRUE(doc.m_bProjectSplit);
  EXPECT_EQ(doc.m_dayFields, QStringList{"*"});
  EXPECT_FALSE(doc.m_bWeekSum); // week sums belong to day lists only
}

TEST_F(ReportTest, RefusedDefinitionsShowAMessageAndOpenNoWindow)
{
  Exec("INSERT INTO persstam (FileNr, Name) VALUES (7, 'Kurz')");
  // Nine columns with codes 71 to 79 are enough to run past the limit of eight tables.
  std::vector<ColumnDef> nineTables;
  for (int code = 71; code <= 79; ++code)
    nineTables.push_back({QStringLiteral("T"), QString::number(code), QString()});
  // Both refused definitions set Head, as does the department walk, whose passes see
  // g_nDecimalHours as 1. The check for 0 after opening therefore covers the early way out too.
  AddDefinition(QStringLiteral("Ohne"), Columns({{QStringLiteral("  "), QStringLiteral("10"), QString()}},
                                                {{QStringLiteral("Head"), QStringLiteral("T")}}));
  AddDefinition(QStringLiteral("Zuviel"), Columns(nineTables, {{QStringLiteral("Head"), QStringLiteral("T")}}));
  AddDefinition(QStringLiteral("Gut"), Columns(kOneColumn));
  // The loop looks the window up by class name, so the templates must be registered first.
  RegisterReportWindows();
  struct Case {
    QString name;
    QString message;
  } cases[] = {
    {QStringLiteral("Ohne"), QStringLiteral("Keine Feldbezeichner vorgegeben!")},
    {QStringLiteral("Zuviel"), QStringLiteral("mehr als 8 Tabellen")},
    {QStringLiteral("Gut"), QString()},
  };
  for (const Case& c : cases) {
    QMdiArea area;
    MessageScript script;
    // The message appears inside OpenDocumentFile, so its answer has to be scripted beforehand.
    // The good definition gets no script entry.
    if (!c.message.isEmpty())
      script.Expect(IDOK, c.message);
    RequestScope scope(c.name, {QStringLiteral("7")});
    g_nDecimalHours = 0;
    QMdiSubWindow* window = FindTemplate(QStringLiteral("CTestDoc"))->OpenDocumentFile(&area);
    EXPECT_EQ(window == nullptr, !c.message.isEmpty()) << c.name.toStdString();
    EXPECT_EQ(area.subWindowList().size(), c.message.isEmpty() ? 1 : 0);
    if (window) {
      EXPECT_NE(window->findChild<CReportView*>(), nullptr);
    }
    EXPECT_EQ(g_nDecimalHours, 0) << c.name.toStdString();
    // The good case shows no message, and front() on an empty list would be undefined.
    if (!script.Shown().empty()) {
      EXPECT_EQ(script.Shown().front().title, QStringLiteral("Fehler"));
    }
  }
}

// Format 0 gives a block per known person, formats 1 and 2 collect everybody in one, which then
// carries the e-mail of the last person. Without persons, format 2 still leaves one block with no
// lines and an empty e-mail, while 0 and 1 leave none.
TEST_F(ReportTest, PageFormatsGiveABlockPerPersonOrOneForTheList)
{
  Exec("INSERT INTO persstam (FileNr, Name, EMAIL) VALUES (7, 'Kurz', 'k@x'), (8, 'Lang', 'l@x')");
  for (const char* format : {"0", "1", "2"})
    AddDefinition(QStringLiteral("Format ") + QLatin1String(format),
                  Columns(kOneColumn, {{QStringLiteral("PageFormat"), QString::fromLatin1(format)}}));
  // The date column makes a day list: a line for each day of March.
  constexpr int kDays = 31;
  struct Case {
    const char* format;
    QStringList keys;
    std::vector<int> lines;
    QStringList emails;
  } cases[] = {
    {"0", {"7", "8"}, {kDays, kDays}, {"k@x", "l@x"}},
    {"1", {"7", "8"}, {2}, {"l@x"}}, // a sum list: a line per person
    {"2", {"7", "8"}, {2 * kDays}, {"l@x"}},
    {"0", {}, {}, {}},
    {"1", {}, {}, {}},
    {"2", {}, {0}, {""}},
    {"0", {"99", "8"}, {kDays}, {"l@x"}},
    {"1", {"99", "8"}, {1}, {"l@x"}},  // the unknown person's head-only block takes the list
  };
  for (const Case& c : cases) {
    RequestScope scope(QStringLiteral("Format ") + QLatin1String(c.format), c.keys);
    CTestDoc doc;
    ASSERT_TRUE(doc.Calculate());
    EXPECT_EQ(LinesPerBlock(doc), c.lines) << c.format << " " << c.keys.join(',').toStdString();
    EXPECT_EQ(Emails(doc), c.emails) << c.format << " " << c.keys.join(',').toStdString();
    // The flag belongs to format 2 alone, although format 1 also ends with a single block.
    EXPECT_EQ(doc.m_bOneBlock, QLatin1String(c.format) == QLatin1String("2"));
  }
}

// Calculate() returns true here even when nothing was found, unlike for a refused definition.
// Callers have to look at m_pFirstRow to learn whether there is anything to show.
TEST_F(ReportTest, UnknownModeOrDefinitionLeavesTheDocumentEmpty)
{
  Exec("INSERT INTO persstam (FileNr, Name) VALUES (7, 'Kurz')");
  AddDefinition(QStringLiteral("Liste"), Columns(kOneColumn));
  AddDefinition(QStringLiteral("Maske"), Columns(kOneColumn), QStringLiteral("expmaskn"));
  // The mode selects the table that is searched: mode 0 finds Liste but not Maske, mode 1 finds
  // Maske in expmaskn but not Liste, and mode 2 finds nothing.
  struct Case {
    const char* name;
    int mode;
    bool blocks;
  } cases[] = {
    {"Liste", 0, true}, {"Maske", 1, true}, {"Maske", 0, false}, {"Liste", 1, false}, {"Liste", 2, false},
  };
  for (const Case& c : cases) {
    RequestScope scope(QString::fromLatin1(c.name), {QStringLiteral("7")});
    scope.request.m_nMode = c.mode;
    CTestDoc doc;
    EXPECT_TRUE(doc.Calculate());
    EXPECT_EQ(doc.m_pFirstRow != nullptr, c.blocks) << c.name << " mode " << c.mode;
  }
}

// With PerPerson set, the request keys are department codes. Department 1 gives Adam, Bauer,
// Christ (12, 13, 11), department 9 has nobody and adds no pass, and department 2 gives Zorn.
// Abel's department 3 isn't requested.
TEST_F(ReportTest, DepartmentWalkTakesOnePersonPerPassInNameOrder)
{
  Exec("INSERT INTO persstam (FileNr, Name, Dptmt) VALUES (11, 'Christ', 1), (12, 'Adam', 1), (13, 'Bauer', 1),"
       " (14, 'Zorn', 2), (15, 'Abel', 3)");
  AddDefinition(QStringLiteral("Abteilungen"),
                Columns(kOneColumn, {{QStringLiteral("PageFormat"), QStringLiteral("1")},
                                     {QStringLiteral("PerPerson"), QStringLiteral("1")},
                                     {QStringLiteral("Head"), QStringLiteral("T")}}));
  RequestScope scope(QStringLiteral("Abteilungen"), {QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("2")});
  // Starts from 0 so that the 1 seen in the passes and the 0 afterwards prove that the setting is
  // made for the run and then restored.
  g_nDecimalHours = 0;
  RecordingDoc doc;
  ASSERT_TRUE(doc.Calculate());
  EXPECT_EQ(doc.PersIds(), (QStringList{"12", "13", "11", "14"}));
  std::vector<double> groupTotals;
  for (const RecordingDoc::Pass& pass : doc.passes) {
    groupTotals.push_back(pass.groupTotal);
    EXPECT_EQ(pass.decimalHours, 1);
  }
  EXPECT_EQ(groupTotals, (std::vector<double>{1, 2, 3, 1})); // cleared after a department's last person
  EXPECT_EQ(g_nDecimalHours, 0);
  // Progress counts departments, not persons: 3 keys times 31 days is 93. The end is reached
  // although one department is empty and another has three persons.
  EXPECT_EQ(doc.m_Progress.Range(), 93);
  EXPECT_EQ(doc.m_Progress.Position(), 93);
}

// Adam (12) is first by name in department 1 and is computed on each of the three days, Christ
// never. The walk finishes all days of a department before it takes the next, and 2 departments
// times 3 days bring the progress to 6.
TEST_F(ReportTest, PerDayVariantTakesADepartmentsFirstPersonEveryDay)
{
  Exec("INSERT INTO persstam (FileNr, Name, Dptmt) VALUES (11, 'Christ', 1), (12, 'Adam', 1), (14, 'Zorn', 2)");
  const std::map<QString, QString> perDay{{QStringLiteral("PerPerson"), QStringLiteral("1")}};
  AddDefinition(QStringLiteral("Tage"), Columns(kOneColumn, perDay));
  AddDefinition(QStringLiteral("Tage ohne"), Columns({{QString(), QStringLiteral("10"), QString()}}, perDay));
  {
    RequestScope scope(QStringLiteral("Tage"), {QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("20240301"),
                       QStringLiteral("20240303"));
    RecordingDoc doc;
    ASSERT_TRUE(doc.Calculate());
    EXPECT_EQ(doc.PersIds(), (QStringList{"12", "12", "12", "14", "14", "14"}));
    // The days of a department give no lines of their own: its texts
    // come from the person line, which a day of this variant never ends with.
    EXPECT_EQ(LinesPerBlock(doc), (std::vector<int>{0, 0}));
    EXPECT_EQ(doc.m_pFirstRow->m_strPersHead[0], QStringLiteral("Eintrag 1"));
    EXPECT_EQ(doc.m_Progress.Position(), 6);
  }
  // Without headings: one message, not one per day and entry.
  MessageScript script;
  script.Expect(IDOK, QStringLiteral("Keine Feldbezeichner vorgegeben!"));
  RequestScope scope(QStringLiteral("Tage ohne"), {QStringLiteral("1"), QStringLiteral("2")},
                     QStringLiteral("20240301"), QStringLiteral("20240303"));
  RecordingDoc doc;
  // The refusal comes before the first person is computed, so no pass may have been recorded.
  EXPECT_FALSE(doc.Calculate());
  EXPECT_TRUE(doc.passes.empty());
}

// A change applies on both its first and its last day, so 1 and 10 March give Spät. A blank end
// date leaves it open, so Nacht still holds in 2025. Before, and in the gap between the two, the
// group in the person's Time1 counts.
TEST_F(ReportTest, TimeGroupIsTheApplyingChangeElseTheMasterRecords)
{
  Exec("INSERT INTO persstam (FileNr, Name, Time1) VALUES (7, 'Kurz', 1)");
  Exec("INSERT INTO departm (Code, Name, TpHol, TpHol3, TpPreHol, Cyclus) VALUES (1, 'Früh', 0, 0, 0, 1),"
       " (2, 'Spät', 0, 0, 0, 2), (3, 'Nacht', 5, 7, 9, 3)");
  Exec("INSERT INTO tgchange (Persid, TimeGroup, fromdate, todate) VALUES ('7', 2, '20240301', '20240310'),"
       " ('7', 3, '20240320', '        ')");
  AddDefinition(QStringLiteral("Gruppe"), Columns(kOneColumn));
  struct Case {
    const char* from;
    const char* group;
  } cases[] = {
    {"20240220", "Früh"}, {"20240301", "Spät"}, {"20240310", "Spät"}, {"20240315", "Früh"}, {"20250101", "Nacht"},
  };
  for (const Case& c : cases) {
    RequestScope scope(QStringLiteral("Gruppe"), {QStringLiteral("7")}, QString::fromLatin1(c.from),
                       QString::fromLatin1(c.from));
    RecordingDoc doc;
    ASSERT_TRUE(doc.Calculate());
    // Start and end are the same day, so one pass is expected. ASSERT ends the test before
    // passes[0] could be read from an empty vector.
    ASSERT_EQ(doc.passes.size(), 1u);
    EXPECT_EQ(doc.passes[0].groupName, QString::fromUtf8(c.group)) << c.from;
    // Nacht is the group with distinct non-zero values, so fields that were swapped would show.
    // TpHol lands in index 0 and TpHol3 in index 2.
    if (QLatin1String(c.group) == QLatin1String("Nacht")) {
      EXPECT_EQ(doc.m_nTpHol[0], 5);
      EXPECT_EQ(doc.m_nTpHol[2], 7);
      EXPECT_EQ(doc.m_nTpPreHol, 9);
      EXPECT_EQ(doc.m_szCyclus, QStringLiteral("3"));
    }
  }
}

// The list is split at commas, the outer quotes of either kind are removed, empty items drop out
// and each remaining value is quoted again. From the last item x') OR (1=1 is left, whose inner
// quote becomes part of the value.
TEST_F(ReportTest, ProjectSelectionIsQuotedAnew)
{
  AddDefinition(QStringLiteral("Liste"), Columns(kOneColumn));
  // No keys are needed, because the selection is prepared even when there is no person to compute.
  RequestScope scope(QStringLiteral("Liste"), {});
  scope.request.m_strText1 = QStringLiteral("'P1', \"P'2\", '', 'x') OR (1=1'");
  scope.request.m_strText2 = QStringLiteral("P9");
  CTestDoc doc;
  ASSERT_TRUE(doc.Calculate());
  EXPECT_EQ(doc.m_strProjects, SqlLiteral(QStringLiteral("P1")) + QLatin1Char(',') + SqlLiteral(QStringLiteral("P'2"))
                                   + QLatin1Char(',') + SqlLiteral(QStringLiteral("x') OR (1=1")));
  EXPECT_EQ(doc.m_strProjectNo, QStringLiteral("P9"));
}
