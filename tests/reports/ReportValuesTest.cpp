// The field values of reports over a small company in a real database:
// the day evaluator, its value sources and the person line, computed
// through CTestDoc::Calculate. The golden files hold every cell, total and
// alignment flag of a day list, a sum list and a department list, as a
// report and as an export.
#include "ReportFixture.h"
#include "ReportTables.h"
#include "reports/TestDoc.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/NumberFormat.h"

#include <QFile>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {
class ReportValuesTest : public ReportTest {
protected:
  static void SetUpTestSuite()
  {
    ReportTest::SetUpTestSuite();
    // Local time with daylight saving: the days of a cycle stay whole days.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    SetClockOverride([] { return QDateTime(QDate(2024, 3, 20), QTime(12, 0)); });
    CDbTable table;
    for (const char* name : {"DayProg", "McDef", "Vacation", "chmsg2024"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    Exec("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) VALUES"
         " ('Kommt', 1, 'Clocking', 8, 'Time'), ('Geht', 2, 'Clocking', 8, 'Time'), ('Erste', 3, 'Clocking', 8, 'Time'),"
         " ('Letzte', 4, 'Clocking', 8, 'Time'), ('Pers.-Nr.', 5, 'NODB', 6, 'FileNr'), ('Ist', 6, 'Counter', 6, 'ist'),"
         " ('Soll', 7, 'Counter', 6, 'soll'), ('Saldo', 9, 'Counter', 7, 'saldo'), ('Tag', 11, 'NODB', 10, ''),"
         " ('Tagesplan', 12, 'NODB', 4, ''), ('Fehlzeit', 13, 'Counter', 6, 'absent'), ('Text', 19, 'NODB', 4, ''),"
         " ('Hard 7', 24, 'Counter', 6, 'hard7'), ('Hard 5', 25, 'Counter', 6, 'hard5'), ('Zeit 51', 26, 'NODB', 6, 'time51'),"
         " ('Kontoname', 103, 'NODB', 10, ''), ('Kontowert', 104, 'Counter', 6, ''), ('Nr', 152, 'NODB', 3, ''),"
         " ('Formel', 154, 'NODB', 8, ''), ('Gruppe', 178, 'NODB', 10, ''), ('Notiz', 212, 'NODB', 30, ''),"
         " ('Name', 111, 'NODB', 20, 'Name'), ('Urlaub', 219, 'NODB', 5, ''), ('Abt.', 105, 'Deps', 20, 'Name')");
  }

  void SetUp() override
  {
    Exec("INSERT INTO persstam (FileNr, Name, StartCyc, Time1, Dptmt, Birthday, Entry, HCT) VALUES"
         " (7, 'Adam', '20240101', 1, 1, '19800615', '20200101', 1), (8, 'Bauer', '20240101', 1, 1, '19700101', '20200101', 0),"
         " (9, 'Christ', '20240101', 1, 2, '19900101', '20200101', 0)");
    Exec("INSERT INTO departm (Code, Name, Cyclus, TpPreHol) VALUES (1, 'Gleitzeit', 1, 0)");
    Exec("INSERT INTO deps (Code, Name, Soll, Ist, Saldo, KappP, Savetime) VALUES (1, 'Verwaltung', 'Soll', 'Ist', 'Saldo', '', ''),"
         " (2, 'Lager', '', '', '', '', '')");
    Exec("INSERT INTO cntnames (Code, Shortname, Name, TYPE, CNTTYPE) VALUES (3, 'Reise', 'Reisezeit', 'T', 0)");
    Exec("INSERT INTO mcdef (Code, Name, Short) VALUES (4, 'Dienstgang', 'DG')");
    std::vector<DayRow> rows;
    for (int card : {7, 8, 9})
      for (int day = 4; day <= 8; ++day) {
        const int ist = day == 6 && card == 8 ? 0 : 450 + 10 * card + day;
        rows.push_back({card, QStringLiteral("202403%1").arg(day, 2, 10, QLatin1Char('0')), ist, 480, ist - 480,
                        (ist - 480) * (day - 3), QString(), day == 5 ? 90 : 0, day == 7 ? 1.5 : 0});
      }
    WriteDayRows("ct", rows);
    Exec("UPDATE ct202403 SET hard7 = 15 * cardnr, hard5 = '1', hard9 = 2, time4 = 30 WHERE datum = '20240305'");
    Exec("INSERT INTO bk202403 (PersId, Date, Time, OrgTime, RndTime, Clockstate, Mc) VALUES"
         " ('7', '20240305', 480, 478, 480, 50, 0), ('7', '20240305', 720, 0, 720, 51, 4),"
         " ('7', '20240305', 750, 750, 750, 50, 0), ('7', '20240305', 1020, 1021, 1020, 51, 0),"
         " ('7', '20240306', 485, 485, 485, 50, 0)");
    Exec("INSERT INTO chmsg2024 (persid, cmtdate, cmtfrom, remark) VALUES ('7', '20240305', 'x', '"
         + QString(30, QLatin1Char('a')) + QString(30, QLatin1Char('b')) + QString(10, QLatin1Char('c')) + "')");
    Exec("INSERT INTO vacation (Year, Persid, Holidays, Planed, PlanedBef) VALUES (2023, '7', 30, 2, 1), (2024, '7', 30, 4, 0.5)");
  }

  void TearDown() override
  {
    for (const char* table : {"ct202403", "bk202403", "deps", "cntnames", "mcdef", "chmsg2024", "vacation", "cyclus"})
      Exec(QStringLiteral("DELETE FROM ") + table);
    ReportTest::TearDown();
  }

  // Headings "C0", "C1", ...: code and format per column.
  static void Define(const std::vector<std::pair<int, QString>>& columns, std::map<QString, QString> values = {},
                     const QString& table = QStringLiteral("report"))
  {
    for (size_t n = 0; n < columns.size(); ++n) {
      values["Header" + QString::number(n)] = "C" + QString::number(n);
      values["Field" + QString::number(n)] = QString::number(columns[n].first);
      values["Format" + QString::number(n)] = columns[n].second;
    }
    AddDefinition("Liste", values, table);
  }

  // Every block as text: cells by line, then the totals and right alignments.
  static QString Dump(const CTestDoc& doc)
  {
    QString text;
    for (const CReportRow* row = doc.m_pFirstRow; row; row = row->m_pNext) {
      text += QStringLiteral("== block\n");
      for (qsizetype line = 0; line < row->m_Cells[0].size(); ++line) {
        QStringList cells;
        for (int column = 0; column <= doc.m_nLastColumn; ++column)
          cells << QLatin1Char('[') + row->m_Cells[column].value(line) + QLatin1Char(']');
        text += cells.join(QString()) + QLatin1Char('\n');
      }
      QStringList totals, align;
      for (int column = 0; column <= doc.m_nLastColumn; ++column) {
        totals << QLatin1Char('[') + row->m_strTotals[column] + QLatin1Char(']');
        align << (doc.m_Columns[column].m_bRightAlign ? QStringLiteral("R") : QStringLiteral("L"));
      }
      text += QStringLiteral("totals ") + totals.join(QString()) + QStringLiteral("\nalign ") + align.join(QString())
              + QLatin1Char('\n');
    }
    return text;
  }

  // The result of the month path; the per-day path must give the same.
  static QString Run(const QStringList& keys, const QString& from, const QString& to, int mode = 0)
  {
    RequestScope scope(QStringLiteral("Liste"), keys, from, to);
    scope.request.m_nMode = mode;
    QStringList results;
    for (const bool perDay : {false, true}) {
      g_nDecimalHours = 0;
      CTestDoc doc;
      doc.m_bQueryPerDay = perDay;
      EXPECT_TRUE(doc.Calculate());
      results << Dump(doc);
    }
    EXPECT_EQ(results[0].toStdString(), results[1].toStdString()) << "the paths differ";
    return results[0];
  }

  static void ExpectGolden(const QString& name, const QString& actual)
  {
    QFile golden(QStringLiteral(QV_REPORT_TESTS "/golden/") + name);
    if (qEnvironmentVariableIntValue("QV_UPDATE_GOLDEN") == 1) {
      ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
      golden.write(actual.toUtf8());
      return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(golden.readAll()), actual) << "differs from " << golden.fileName().toStdString();
  }
};

const QString kFirst = QStringLiteral("20240304");
const QString kLast = QStringLiteral("20240308");
} // namespace

// A day list: bookings, master data, the numeric block, the day value list,
// literals, the formula and comments, day by day for one person; as a
// report and as an export, where bookings are bare times and short columns
// repeat their last cell.
TEST_F(ReportValuesTest, DayListOfAPersonAsReportAndExport)
{
  const std::vector<std::pair<int, QString>> columns{
    {10, "DD.MM."}, {11, "2"}, {1, ""}, {2, ""}, {3, ""}, {4, "8"}, {6, "HH:MM"}, {9, ""}, {21, ""}, {105, "6"},
    {24, ""}, {25, "#"}, {26, ""}, {103, "10"}, {104, "HH:MM"}, {19, "\"x\""}, {154, "##.#           F7/60"},
    {12, ""}, {212, "30"}, {5, "04"}};
  Define(columns);
  ExpectGolden(QStringLiteral("day-list-report.txt"), Run({QStringLiteral("7")}, kFirst, kLast));
  Define(columns, {}, QStringLiteral("expmaskn"));
  ExpectGolden(QStringLiteral("day-list-export.txt"), Run({QStringLiteral("7")}, kFirst, kLast, 1));
}

// A sum list over three persons: the person lines with their sums, the
// running line number, the total line, vacation and the item lists.
TEST_F(ReportValuesTest, SumListOfPersonsAndOfDepartments)
{
  const std::vector<std::pair<int, QString>> columns{
    {152, "##"}, {111, "10"}, {105, "10"}, {6, "HH:MM"}, {9, ""}, {22, "#.##"}, {13, ""}, {104, "HH:MM"}, {103, "8"},
    {154, "####           F4-F5"}, {219, "#.#"}, {178, "4"}};
  Define(columns, {{"PageFormat", "1"}});
  ExpectGolden(QStringLiteral("sum-list-persons.txt"),
               Run({QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}, kFirst, kLast));
  Exec("DELETE FROM report");
  Define({{111, "10"}, {6, "HH:MM"}, {22, "#.##"}}, {{"PageFormat", "1"}, {"PerPerson", "1"}});
  ExpectGolden(QStringLiteral("sum-list-departments.txt"), Run({QStringLiteral("1"), QStringLiteral("2")}, kFirst, kLast));
}

// The planned vacation days without a format: each person's line and the
// total line as numbers rather than nothing.
TEST_F(ReportValuesTest, PlannedVacationWithoutAFormatAndItsTotal)
{
  Define({{111, "10"}, {219, ""}}, {{"PageFormat", "1"}});
  RequestScope scope(QStringLiteral("Liste"), {QStringLiteral("7"), QStringLiteral("8")}, kFirst, kLast);
  CTestDoc doc;
  ASSERT_TRUE(doc.Calculate());
  EXPECT_EQ(doc.m_pFirstRow->m_Cells[1], (QStringList{QStringLiteral("3.00"), QStringLiteral("0.00")}));
  EXPECT_EQ(doc.m_pFirstRow->m_strTotals[1], QStringLiteral("3.00"));
}

TEST_F(ReportValuesTest, PersonLineConditionsKeepOrDropTheLine)
{
  // Column 2 is the actual time in minutes over the period.
  struct Case {
    QString row1;
    QString filter1;
    QStringList kept;
  } cases[] = {
    {"2", "> 2400", {"Adam", "Christ"}}, // Bauer lacks a day
    {"2", "< 2400", {"Bauer"}},
    {"0", "> 99999", {"Adam", "Bauer", "Christ"}},
    {"", "", {"Adam", "Bauer", "Christ"}},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM report");
    Define({{111, "10"}, {6, "MIN"}}, {{"PageFormat", "1"}, {"Row1", c.row1}, {"Filter1", c.filter1}});
    RequestScope scope(QStringLiteral("Liste"), {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}, kFirst, kLast);
    CTestDoc doc;
    ASSERT_TRUE(doc.Calculate());
    QStringList names = doc.m_pFirstRow->m_Cells[0];
    for (QString& name : names)
      name = name.trimmed();
    EXPECT_EQ(names, c.kept) << c.row1.toStdString() << c.filter1.toStdString();
  }
}

// Day plans from the period plan: three- and four-digit week texts, the
// day row's plan first, and cycles that give none.
TEST_F(ReportValuesTest, DayPlanOfADay)
{
  Exec("INSERT INTO cyclus (Code, Name, NrDays, StartDate, Week0, Week1) VALUES"
       " (1, 'Zwei Wochen', 14, '20240101', '001002003004005006007', '4-0008000900100011001200130014'),"
       " (2, 'Leer', 0, '20240101', '001', ''), (3, 'Zu lang', 200, '20240101', '001', ''),"
       " (4, 'Kurz', 7, '20240101', '0010', '')");
  // The actual time makes the report read the day table, whose Hard9 comes first.
  Define({{12, ""}, {6, "MIN"}});
  Exec("UPDATE persstam SET StartCyc = '20230101'");
  struct Case {
    int cycle;
    const char* day;
    int plan;
  } cases[] = {
    {1, "20240110", 10}, {1, "20240115", 1}, {1, "20240112", 12}, {1, "20240103", 3},
    {1, "20231231", -4}, {2, "20240110", 0}, {3, "20240110", 0}, {4, "20240103", 0}, {9, "20240110", -3},
    {1, "20240305", 2}, {1, "20240304", 0}, // the day rows' Hard9
    {1, "20240331", 7}, {1, "20240401", 8},  // whole days across the change to summer time
  };
  for (const Case& c : cases) {
    Exec(QStringLiteral("UPDATE departm SET Cyclus = %1").arg(c.cycle));
    RequestScope scope(QStringLiteral("Liste"), {QStringLiteral("7")}, QString::fromLatin1(c.day), QString::fromLatin1(c.day));
    CTestDoc doc;
    ASSERT_TRUE(doc.Calculate());
    EXPECT_EQ(doc.m_pFirstRow->m_Cells[0], QStringList{QString::number(c.plan)})
      << c.cycle << " " << c.day;
  }
}

// The item lists of a sum list: the day values summed over the period, a
// value below the format's threshold removes its line from every column,
// labels marked "-" or "+" show the previous or next month in the date
// column; an export repeats a short column's last cell.
TEST_F(ReportValuesTest, ItemLinesThresholdsMarkersAndExportPadding)
{
  Exec("UPDATE deps SET Soll = 'S\"-\"', Ist = '\"+\"Ist' WHERE Code = 1");
  const std::vector<std::pair<int, QString>> columns{
    {105, "4"}, {10, "MM.YY"}, {103, "10"}, {104, "\">300\"HH:MM"}}; // the department gives the labels
  Define(columns, {{"PageFormat", "1"}});
  const QString report = Run({QStringLiteral("7")}, kFirst, kLast);
  // The target and actual sums pass, the balance of 4:00 does not: its line goes.
  EXPECT_EQ(report.section(QLatin1Char('\n'), 1, 3).toStdString(),
            std::string("[Verw][02.24][S\"-\"      ][40:00]\n[][04.24][Ist       ][43:50]\ntotals [Gesamt : ][][][]"));
  Define(columns, {{"PageFormat", "1"}}, QStringLiteral("expmaskn"));
  const QString exported = Run({QStringLiteral("7")}, kFirst, kLast, 1);
  EXPECT_EQ(exported.section(QLatin1Char('\n'), 1, 2).toStdString(),
            std::string("[Verw][02.24][S\"-\"      ][40:00]\n[Verw][04.24][Ist       ][43:50]"));
}

// The balance line of a sum list ends on the last calculated day: the 8th
// holds planned vacation, not calculated yet.
TEST_F(ReportValuesTest, ASumListsBalanceIsTheLastCalculatedDays)
{
  Exec("UPDATE ct202403 SET saldo = -60039 WHERE cardnr = '7' AND datum = '20240308'");
  Define({{105, "4"}, {10, "MM.YY"}, {103, "10"}, {104, "HH:MM"}}, {{"PageFormat", "1"}});
  const QString report = Run({QStringLiteral("7")}, kFirst, kLast);
  EXPECT_TRUE(report.contains(QStringLiteral("[Saldo     ][03:08]"))) << report.toStdString();
}

// Two day records of one day (two projects): the bookings fill the first;
// the second gets empty and blank texts.
TEST_F(ReportValuesTest, BookingsFillTheDaysFirstRecordOnly)
{
  Exec("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) VALUES ('Projekt', 203, 'NODB', 4, ''),"
       " ('Letzte Terminal', 157, 'Clocking', 0, 'Time')");
  WriteDayRows("cj", {{7, "20240305", 300, 0, 0, 0, "P1"}, {7, "20240305", 225, 0, 0, 0, "P2"}});
  Define({{10, "DD."}, {203, ""}, {6, "MIN"}, {1, ""}, {2, ""}, {4, ""}, {157, ""}});
  RequestScope scope(QStringLiteral("Liste"), {QStringLiteral("7")}, QStringLiteral("20240305"), QStringLiteral("20240305"));
  CTestDoc doc;
  ASSERT_TRUE(doc.Calculate());
  const CReportRow& block = *doc.m_pFirstRow;
  auto joined = [](const QStringList& cells) { return cells.join(QLatin1Char('|')).toStdString(); };
  EXPECT_EQ(joined(block.m_Cells[3]), " 8:00   |12:30   |");
  EXPECT_EQ(joined(block.m_Cells[4]), "12:00*DG|17:00   |     "); // as wide as 0 minutes
  EXPECT_EQ(joined(block.m_Cells[5]), "17:00   ||     ");
  // A column of width 0 takes the day as open.
  EXPECT_EQ(joined(block.m_Cells[6]), "     ||     ");
  Exec("DROP TABLE cj202403");
}

// The planned and remaining vacation of the vacation year holding a day:
// from the birthday in June, March belongs to the year before.
TEST_F(ReportValuesTest, VacationFiguresOfTheVacationYear)
{
  CTestDoc doc;
  doc.m_strPersId = QStringLiteral("7");
  doc.m_strDptmt = QStringLiteral("1");
  doc.m_strStartCyc = QStringLiteral("20230101");
  struct Case {
    const char* day;
    const char* planned;
  } cases[] = {{"20240301", "3.0"}, {"20240701", "4.5"}};
  for (const Case& c : cases) {
    QString planned;
    doc.GetPlannedVacation(planned, QString::fromLatin1(c.day), QStringLiteral("#.#"));
    EXPECT_EQ(planned, QString::fromLatin1(c.planned)) << c.day;
  }
  CTestDoc::VacationFigures figures{};
  doc.GetRemainingVacation(QStringLiteral("20240701"), QStringLiteral("#.#"), &figures);
  EXPECT_EQ(figures[2], 4.5);
  // At a day: the year's total less the vacation days of the day rows from
  // January on (a number of days, "H" half a day, "P" one).
  Exec("UPDATE ct202403 SET hard5 = 'H' WHERE cardnr = '7' AND datum = '20240306'");
  Exec("UPDATE ct202403 SET hard5 = 'P' WHERE cardnr = '7' AND datum = '20240308'");
  for (const auto& [day, taken] : {std::pair{"20240305", 1.0}, std::pair{"20240307", 1.5}, std::pair{"20240308", 2.5}}) {
    figures = {};
    const QString remaining = doc.GetRemainingVacationAt(QString::fromLatin1(day), QStringLiteral("##.#"), &figures);
    EXPECT_EQ(remaining, FormatNumberMask(figures[0] - taken, QStringLiteral("##.#"))) << day;
  }
  // No vacation records at all: 0.
  doc.m_strPersId = QStringLiteral("9");
  QString none;
  doc.GetPlannedVacation(none, QStringLiteral("20240301"), QStringLiteral("#.#"));
  EXPECT_EQ(none, QStringLiteral("0.0"));
}
