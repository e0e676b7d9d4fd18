// The day loop of one person over real month tables: groups by key, day and
// month mode, the project split, line conditions, filler lines, week sums
// and the cycle start. The day evaluation is replaced by one that writes
// the group's day and actual time into every column, so lines can be told
// apart.
#include "ReportFixture.h"
#include "ReportTables.h"
#include "reports/TestDoc.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <gtest/gtest.h>

namespace {
const QString kWeekSum = QStringLiteral("Wochensumme: ");

// Lists compare as one text, so that a failure shows them readably.
std::string Joined(const QStringList& texts) { return texts.join(QStringLiteral(" / ")).toStdString(); }

// Each group becomes a line "DD:Ist" in every column, its actual time the
// line's value and added to the week sums; column 1 gets extraLines more.
class CLineDoc : public CTestDoc {
public:
  QStringList groups; // day|card|project|Ist|Time3|Saldo
  int extraLines = 0;

  bool EvaluateDayColumns(int lastColumn, CDayResult& group) override
  {
    groups << QStringList{m_strDate, group.cardNr, group.project, QString::number(group.Ist),
                          QString::number(group.Time[2]), QString::number(group.Saldo)}
                .join(QLatin1Char('|'));
    const QString text = m_strDate.right(2) + QLatin1Char(':') + QString::number(group.Ist);
    for (int column = 0; column <= lastColumn; ++column) {
      m_pCurRow->m_Cells[column] << text;
      m_dDayValue[column] = group.Ist;
      m_dWeekSum[column] += group.Ist;
    }
    for (int line = 0; line < extraLines; ++line)
      m_pCurRow->m_Cells[1] << QStringLiteral("extra");
    return false;
  }
};

class PersonRowsTest : public ReportTest {
protected:
  static void SetUpTestSuite()
  {
    ReportTest::SetUpTestSuite();
    Exec("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) VALUES ('Ist', 6, 'Counter', 6, 'ist'),"
         " ('Saldo', 8, 'Counter', 6, 'saldo'), ('Nr', 152, 'NODB', 3, ''), ('Pers.-Nr.', 5, 'NODB', 6, '')");
  }

  void SetUp() override { AddPerson("20240101"); }

  void TearDown() override
  {
    for (const char* table : {"ct202403", "cj202403", "chexcnt"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    Exec("DELETE FROM cntnames");
    ReportTest::TearDown();
  }

  static void AddPerson(const QString& startCyc)
  {
    Exec("DELETE FROM persstam");
    Exec("INSERT INTO persstam (FileNr, Name, StartCyc, Time1) VALUES (7, 'Person 7', '" + startCyc + "', 1)");
  }

  // Headings "C0", "C1", ... over the codes; further definition columns as given.
  static void Define(const std::vector<int>& codes, std::map<QString, QString> values = {},
                     const QString& table = QStringLiteral("report"))
  {
    Exec("DELETE FROM " + table);
    for (size_t n = 0; n < codes.size(); ++n) {
      values["Header" + QString::number(n)] = "C" + QString::number(n);
      values["Field" + QString::number(n)] = QString::number(codes[n]);
    }
    AddDefinition("Liste", values, table);
  }

  // Person 7 over the period, into a new document.
  void Calculate(const QString& from, const QString& to, int mode = 0)
  {
    doc = std::make_unique<CLineDoc>();
    doc->extraLines = extraLines;
    doc->m_bQueryPerDay = queryPerDay;
    RequestScope scope("Liste", {"7"}, from, to);
    scope.request.m_nMode = mode;
    scope.request.m_nFlag = mode == 1;
    ASSERT_TRUE(doc->Calculate());
    ASSERT_NE(doc->m_pFirstRow, nullptr);
  }

  QStringList Cells(int column) const { return doc->m_pFirstRow->m_Cells[column]; }

  std::unique_ptr<CLineDoc> doc;
  int extraLines = 0;
  bool queryPerDay = false;
};

QString Day(int day) { return QStringLiteral("202403%1").arg(day, 2, 10, QLatin1Char('0')); }

// Person 7 on the days of March: Ist = the day's number (none on the
// 15th), Time3 = twice that, running balance ten times that (the 31st's
// marks "no balance"); another person's rows beside them.
void WriteMarch()
{
  std::vector<DayRow> rows;
  for (int day = 1; day <= 31; ++day) {
    if (day != 15)
      rows.push_back({7, Day(day), day, 480, day - 480, day == 31 ? -60039 : day * 10, QString(), day * 2});
    rows.push_back({8, Day(day), 1000, 480});
  }
  WriteDayRows("ct", rows);
}

TEST_F(PersonRowsTest, DayModeGivesALinePerDayAndMonthModeOneLineWithThePeriodsSums)
{
  WriteMarch();
  struct {
    std::vector<int> codes;
    qsizetype lines;
    QString firstGroup, fifteenth, lastGroup;
  } cases[] = {
    // The 31st is not calculated: the 30th's balance stands.
    {{10, 21}, 31, "20240301|||1|2|10", "20240315|-1||0|0|0", "20240331|||31|62|300"},
    {{21, 5}, 1, "20240331|||481|962|300", "20240331|||481|962|300", "20240331|||481|962|300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codes.front());
    Define(c.codes);
    Calculate("20240301", "20240331");
    ASSERT_EQ(doc->groups.size(), c.lines);
    EXPECT_EQ(doc->groups.first().toStdString(), c.firstGroup.toStdString());
    EXPECT_EQ(doc->groups[std::min<qsizetype>(14, c.lines - 1)].toStdString(), c.fifteenth.toStdString());
    EXPECT_EQ(doc->groups.last().toStdString(), c.lastGroup.toStdString());
    EXPECT_EQ(Cells(0).size(), c.lines);
    EXPECT_EQ(Cells(1).size(), c.lines);
    EXPECT_EQ(doc->m_strDate.toStdString(), "20240331");
    EXPECT_EQ(doc->m_nActualTotal, 481);
    EXPECT_EQ(doc->m_nTargetTotal, 30 * 480);
    EXPECT_EQ(doc->m_nClosingBalance, 300);
  }
}

TEST_F(PersonRowsTest, ProjectSplitReadsTheProjectTableAndGroupsByProject)
{
  WriteMarch(); // ct rows stay unread
  WriteDayRows("cj", {{7, Day(1), 100, 0, 0, 0, "A"}, {7, Day(1), 200, 0, 0, 0, "B"}, {7, Day(1), 50, 0, 0, 0, "A"},
                      {8, Day(1), 999, 0, 0, 0, "A"}, {7, Day(3), 30, 0, 0, 0, "B"}});
  Define({10, 203, 21});
  for (bool perDay : {false, true}) { // a statement per month or per day: the same groups in the same order
    queryPerDay = perDay;
    Calculate(Day(1), Day(3));
    EXPECT_EQ(Joined(doc->groups),
              "20240301||A|150|0|0 / 20240301||B|200|0|0 / 20240302|-1||0|0|0 / 20240303||B|30|0|0");
  }
}

// An export of project rows marks the person's day row of the day; a day
// marked before takes its corrections in place of its project rows, read a
// month or a day at a time alike.
TEST_F(PersonRowsTest, AnExportOfProjectRowsMarksTheDayRowAndTakesTheCorrectionsOfADayMarkedBefore)
{
  CDbTable corrections;
  ASSERT_TRUE(OpenOrCreateTable(corrections, QStringLiteral("chexcnt")));
  WriteDayRows("cj", {{7, Day(4), 100, 0, 0, 0, "A"}, {7, Day(5), 200, 0, 0, 0, "A"}});
  Define({10, 203, 6}, {}, QStringLiteral("expmaskn"));
  for (bool perDay : {false, true}) {
    SCOPED_TRACE(perDay);
    Exec("DROP TABLE IF EXISTS ct202403");
    WriteMarch();
    Exec("UPDATE ct202403 SET hard13=1 WHERE cardnr='7' AND datum='20240305'");
    Exec("DELETE FROM chexcnt");
    Exec("INSERT INTO chexcnt (CardNr, Datum, Ist) VALUES ('7', '20240305', 9), ('7', '20240306', 4)");
    queryPerDay = perDay;
    Calculate(Day(4), Day(5), 1);
    EXPECT_EQ(Joined(doc->groups), "20240304||A|100|0|0 / 20240305|7||9|0|0");
    ASSERT_TRUE(doc->MarkExported());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ct202403 WHERE hard13=1"), "2");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ct202403 WHERE hard13=1 AND cardnr='7' AND datum IN ('20240304', '20240305')"),
              "2");
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(ist) FROM chexcnt"), "4");
  }
}

TEST_F(PersonRowsTest, LineConditionsKeepOnlyTheLinesWhoseValueHolds)
{
  WriteDayRows("ct", {{7, Day(1), 479}, {7, Day(2), 480}, {7, Day(3), 481}, {7, Day(4), 484}});
  struct {
    const char *row1, *filter1, *row2, *filter2;
    QStringList lines;
  } cases[] = {
    {"", "", "", "", {"01:479", "02:480", "03:481", "04:484"}},
    {"3", ">480", "", "", {"03:481", "04:484"}},
    {"3", "=ODD", "", "", {"01:479", "03:481"}},
    {"3", ">480", "2", "= odd", {"03:481"}},
    {"0", ">480", "3", "<= 480", {"01:479", "02:480"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter1) + " " + c.filter2);
    Define({10, 21, 22}, {{"Row1", c.row1}, {"Filter1", c.filter1}, {"Row2", c.row2}, {"Filter2", c.filter2}});
    Calculate(Day(1), Day(4));
    EXPECT_EQ(Joined(Cells(0)), Joined(c.lines));
    EXPECT_EQ(Joined(Cells(2)), Joined(c.lines));
  }
}

TEST_F(PersonRowsTest, WeekSumLinesFollowEverySundayAndTheLastDay)
{
  // Friday 1 March to Tuesday 12 March: Sundays are the 3rd and the 10th.
  std::vector<DayRow> rows;
  for (int day = 1; day <= 12; ++day)
    rows.push_back({7, Day(day), 60});
  WriteDayRows("ct", rows);
  Exec("INSERT INTO cntnames (Code, TYPE, CNTTYPE) VALUES (2, 'F', 1)"); // count2 shows no week sum
  Define({10, 6, 22, 8}, {{"WeekSum", "T"}, {"Format1", "HH:MM"}});
  Calculate(Day(1), Day(12));
  const QStringList days = Cells(0);
  EXPECT_EQ(Joined(days), Joined({"01:60", "02:60", "03:60", kWeekSum, "04:60", "05:60", "06:60", "07:60", "08:60",
                                  "09:60", "10:60", kWeekSum, "11:60", "12:60", kWeekSum}));
  const qsizetype first = days.indexOf(kWeekSum);
  EXPECT_EQ(Cells(1)[first].toStdString(), " 3:00");
  EXPECT_EQ(Cells(1).last().toStdString(), " 2:00"); // cleared after each line
  EXPECT_TRUE(Cells(2)[first].isEmpty());
  EXPECT_FALSE(Cells(3)[first].isEmpty());

  // Without a date column the one line of the period gets one.
  Define({6}, {{"WeekSum", "T"}, {"Format0", "HH:MM"}});
  Calculate(Day(1), Day(12));
  EXPECT_EQ(Joined(Cells(0)), Joined({"12:720", kWeekSum}));
}

TEST_F(PersonRowsTest, ACycleStartInsideThePeriodStartsTheLines)
{
  AddPerson(Day(29));
  Define({10});
  Calculate(Day(1), Day(31));
  EXPECT_EQ(Joined(Cells(0)), "29:0 / 30:0 / 31:0");
  EXPECT_EQ(doc->m_strDate.toStdString(), "20240331");
}

TEST_F(PersonRowsTest, ExportFillerLinesRepeatTheLastTextAndNumberTheLineColumn)
{
  WriteDayRows("ct", {{7, Day(1), 5}});
  struct {
    int mode;
    QStringList numbers, dates;
  } cases[] = {
    {0, {"01:5", "", ""}, {"01:5", "", ""}},
    {1, {"01:5", "002", "003"}, {"01:5", "01:5", "01:5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const QString table = c.mode ? "expmaskn" : "report";
    Define({152, 21, 10}, {{"Format0", "03"}}, table);
    extraLines = 2;
    Calculate(Day(1), Day(1), c.mode);
    EXPECT_EQ(Joined(Cells(0)), Joined(c.numbers));
    EXPECT_EQ(Joined(Cells(2)), Joined(c.dates));
  }
}
} // namespace
