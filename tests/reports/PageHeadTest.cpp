// The head of a report block and its balance and vacation blocks, computed
// through CTestDoc::Calculate over a real database.
#include "ReportFixture.h"
#include "ReportTables.h"
#include "reports/TestDoc.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"

#include <gtest/gtest.h>

namespace {
// Each month has its own day table, "ct" plus year and month. The list starts a month before the
// earliest period tested, because the opening balance is read from the day before the period.
constexpr const char* kMonths[] = {"202401", "202402", "202403", "202404", "202405"};

// Fixture with two persons in time group 1 and department 2. The group itself is not created in
// SetUp(): each test calls Group() with the settlement rule it needs, then Define(), and sets up a
// RequestScope before calculating.
class PageHeadTest : public ReportTest {
protected:
  static void SetUpTestSuite()
  {
    ReportTest::SetUpTestSuite();
    CDbTable table;
    for (const char* month : kMonths)
      ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("ct") + QLatin1String(month)));
    // Freezes the clock at 20 June 2024, 9:05, so the date and time lines of the head can be
    // compared with fixed texts.
    SetClockOverride([] { return QDateTime(QDate(2024, 6, 20), QTime(9, 5)); });
  }
  static void TearDownTestSuite()
  {
    // The override is global, so it is removed here, otherwise later suites in the same program
    // would run on the frozen time.
    SetClockOverride({});
    ReportTest::TearDownTestSuite();
  }

  void SetUp() override
  {
    Exec("INSERT INTO persstam (FileNr, Name, PersNr, CardNr, StartCyc, Time1, Dptmt, Free10) VALUES"
         " (7, 'Adam', 'P-7', '4711', '20230101', 1, 2, '80'), (8, 'Bauer', 'P-8', '4712', '20230101', 1, 2, '0')");
    Exec("INSERT INTO deps (Code, Name) VALUES (2, 'Lager')");
  }
  // Also called by hand between the cases of the two balance tests, so it has to leave the tables
  // ready for another SetUp().
  void TearDown() override
  {
    Exec("DELETE FROM deps");
    for (const char* month : kMonths)
      Exec(QStringLiteral("DELETE FROM ct") + QLatin1String(month));
    ReportTest::TearDown();
  }

  // Creates the group with code 1 that the persons' Time1 refers to. The limits are minutes: -600
  // and 600 are ten hours either way.
  static void Group(int calcType, int endCalc, int flex = 1)
  {
    Exec(QStringLiteral("INSERT INTO departm (Code, Name, Flex, SaldoMin, SaldoMax, CalcType, EndCalc)"
                        " VALUES (1, 'Gleitzeit', %1, -600, 600, %2, %3)")
             .arg(flex)
             .arg(calcType)
             .arg(endCalc));
  }

  static void Define(std::map<QString, QString> values = {})
  {
    const std::map<QString, QString> defaults{
      {"Header", "Monatsliste   "}, {"Header0", "Zeit"}, {"Field0", "21"}, {"PageFormat", "0"}, {"PerPerson", "0"},
      {"Salden", "T"},            {"Sums", "T"},       {"Absence", "T"},  {"PersHead", "T"},  {"Period", "T"},
      {"Date", "1"}};
    // insert() skips keys that are already there, so the caller's values win and the defaults just
    // fill the gaps. Assigning the defaults over them would undo every override.
    values.insert(defaults.begin(), defaults.end());
    AddDefinition("Liste", values);
  }
};

// The balance block of one person over CalcType and EndCalc: an opening
// balance of 900 at the end of the month before, a closing balance of
// 1000, limits -600 and 600.
TEST_F(PageHeadTest, BalanceBlockCapsAtSettlements)
{
  const struct {
    int calcType, endCalc;
    const char *from, *to;
    bool openingCapped, forfeits;
  } cases[] = {
    {1, 0, "20240301", "20240331", false, false}, // reference February, ends in March
    {1, 0, "20240501", "20240531", true, false},  // reference April closes a quarter
    {1, 0, "20240401", "20240430", false, true},  // ends in April
    {2, 0, "20240401", "20240430", false, false},
    {3, 0, "20240201", "20240229", true, false},  // reference January
    {4, 0, "20240201", "20240229", false, false},
    {0, 0, "20240301", "20240331", true, true},   // every month's last day
    {0, 15, "20240301", "20240315", false, true}, // only the 15th
    {0, 15, "20240301", "20240320", false, false},
    {0, 31, "20240401", "20240430", true, true},  // EndCalc 28 and more: the last day too
  };
  // Two separate days decide a case: the day before the period caps the opening balance, the
  // period's last day forfeits the excess at the end. With EndCalc 15 a period up to the 20th
  // forfeits nothing, although it contains the 15th.
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(c.calcType).arg(c.endCalc).arg(c.to).toStdString());
    Group(c.calcType, c.endCalc);
    Define();
    QString reference = QString::fromLatin1(c.from);
    // Steps the text back by one day in place: 20240301 becomes 20240229, which lies in another
    // month's table.
    PrevDay(reference);
    // The period's one row is its first day, so the closing balance of 1000 is found there even
    // when the period runs to the end of the month.
    WriteDayRows("ct", {DayRow(7, reference, 480, 480, 0, 900), DayRow(7, QString::fromLatin1(c.from), 500, 480, 20, 1000)});
    // CTestDoc takes no arguments and works on the current request, so the scope must exist before
    // Calculate() and live as long as doc is used.
    RequestScope scope(QStringLiteral("Liste"), {QStringLiteral("7")}, QString::fromLatin1(c.from),
                       QString::fromLatin1(c.to));
    CTestDoc doc;
    ASSERT_TRUE(doc.Calculate());
    ASSERT_TRUE(doc.m_pFirstRow);
    EXPECT_TRUE(doc.m_bBalances);
    const auto& b = doc.m_pFirstRow->m_strBalances;
    const int opening = c.openingCapped ? 600 : 900;
    const int forfeited = c.forfeits ? 400 : 0;
    EXPECT_EQ(b[CReportRow::Opening], FormatSignedMinutesEx(opening));
    EXPECT_EQ(b[CReportRow::CurrentMonth], FormatSignedMinutesEx(20));
    EXPECT_EQ(b[CReportRow::Closing], FormatSignedMinutesEx(1000));
    // The correction is what the day figures leave unexplained. With an opening of 900 it is 480 +
    // 1000 - 900 - 500 = 80 minutes; capped to 600 it becomes 380.
    EXPECT_EQ(b[CReportRow::Correction], FormatSignedMinutesEx(480 + 1000 - opening - 500));
    EXPECT_EQ(b[CReportRow::Forfeited], FormatSignedMinutesEx(forfeited));
    // The excess is 1000 - 600 = 400, so a forfeiting case ends at the limit of 600, while Closing
    // keeps the full 1000.
    EXPECT_EQ(b[CReportRow::ClosingCapped], FormatSignedMinutesEx(1000 - forfeited));
    // Clears this case's group, definition and day rows. The next case inserts the same keys
    // again.
    TearDown();
    SetUp();
  }
}

// Invalid stored balances, a cycle that starts late, a group without
// flexitime and a definition that reads no day table.
TEST_F(PageHeadTest, BalanceBlockWithoutAUsableOpeningBalance)
{
  // The shown and the counted opening balance can differ, hence two columns. Both invalid values
  // are shown as empty, but -60039 counts as 0 while -60100 enters the correction as it is: 480 +
  // 1000 + 60100 - 500 = 61080.
  const struct {
    const char* name;
    int storedOpening;
    const char* startCyc;
    int flex;
    const char* field;
    QString opening;
    int countedOpening;
  } cases[] = {
    {"invalid mark", -60039, "20230101", 1, "21", QString(), 0},
    {"invalid", -60100, "20230101", 1, "21", QString(), -60100},
    {"late cycle start", 900, "20240301", 1, "21", FormatSignedMinutesEx(0), 0},
    {"no flexitime", 900, "20230101", 0, "21", FormatSignedMinutesEx(900), 900},
    {"no day table", 900, "20230101", 1, "10", QString(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // CalcType 0 and EndCalc 0 settle at each month's end, which would cap 900 to 600. Without
    // flexitime the 900 stays, so the rule is skipped for such a group.
    Group(0, 0, c.flex);
    Define({{"Field0", QString::fromLatin1(c.field)}});
    Exec(QStringLiteral("UPDATE persstam SET StartCyc = '%1'").arg(QString::fromLatin1(c.startCyc)));
    WriteDayRows("ct", {DayRow(7, "20240229", 480, 480, 0, c.storedOpening), DayRow(7, "20240301", 500, 480, 20, 1000)});
    RequestScope scope(QStringLiteral("Liste"), {QStringLiteral("7")}, QStringLiteral("20240301"),
                       QStringLiteral("20240331"));
    CTestDoc doc;
    ASSERT_TRUE(doc.Calculate());
    const auto& b = doc.m_pFirstRow->m_strBalances;
    EXPECT_EQ(b[CReportRow::Opening], c.opening);
    // Wrapped in QLatin1String to compare the texts; comparing the plain pointers would compare
    // addresses. Field 10 reads no day table, so its case has no correction to check.
    if (QLatin1String(c.field) == QLatin1String("21")) {
      EXPECT_EQ(b[CReportRow::Correction], FormatSignedMinutesEx(480 + 1000 - c.countedOpening - 500));
    }
    TearDown();
    SetUp();
  }
}

TEST_F(PageHeadTest, HeadTextsAndFlagsFollowTheDefinition)
{
  Group(0, 0);
  Define();
  RequestScope scope(QStringLiteral("Liste"), {QStringLiteral("7"), QStringLiteral("8")}, QStringLiteral("20240301"),
                     QStringLiteral("20240331"));
  CTestDoc doc;
  ASSERT_TRUE(doc.Calculate());
  const CReportRow* adam = doc.m_pFirstRow;
  ASSERT_TRUE(adam && adam->m_pNext);
  // The defined header ends in three blanks, which are cut off here.
  EXPECT_EQ(adam->m_Header.m_strTitle, QStringLiteral("Monatsliste"));
  EXPECT_EQ(adam->m_Header.m_strDateLine, QStringLiteral("Datum: 20.06.24"));
  // 545 is the frozen 9:05 in minutes: 9 * 60 + 5.
  EXPECT_EQ(adam->m_Header.m_strThirdLine, QStringLiteral("Zeit: ") + FormatTimeMinutes(545, true));
  EXPECT_EQ(doc.m_strFromText, QStringLiteral("01.03.24"));
  EXPECT_EQ(doc.m_strToText, QStringLiteral("31.03.24"));
  EXPECT_EQ(doc.m_nDateStyle, 1);
  EXPECT_TRUE(doc.m_bPersHead && doc.m_bSums && doc.m_bBalances && doc.m_bAbsence);
  const auto& head = adam->m_strPersHead;
  // The name comes from the request's entry, not from persstam, where person 7 is called Adam.
  EXPECT_EQ(head[CReportRow::NameLine], QStringLiteral("Eintrag 7"));
  EXPECT_EQ(head[CReportRow::CardLine], QStringLiteral("Ausweis-Nr.: 4711"));
  EXPECT_EQ(head[CReportRow::TimeGroupLine], QStringLiteral("Zeitgruppe: Gleitzeit"));
  EXPECT_EQ(head[CReportRow::PersNrLine], QStringLiteral("Pers.-Nr.: P-7"));
  EXPECT_EQ(head[CReportRow::DepartmentLine], QStringLiteral("Abteilung: Lager"));
  EXPECT_EQ(head[CReportRow::PartTimeLine], QStringLiteral("Teilzeitfaktor: 80%"));
  // Person 8 has the factor 0, and the line is then left empty instead of showing 0%.
  EXPECT_EQ(adam->m_pNext->m_strPersHead[CReportRow::PartTimeLine], QString());
  // Checks the form and not the amount: each vacation figure has exactly two characters after its
  // first point.
  for (const QString& figure : adam->m_strVacation)
    EXPECT_TRUE(figure.contains(QLatin1Char('.')) && figure.section(QLatin1Char('.'), 1).size() == 2) << figure.toStdString();
}

// Period and Salden count only when exactly "T"; a sum list names the
// department in its person head.
TEST_F(PageHeadTest, OnlyAnExactTShowsPeriodAndBalances)
{
  // The group is created once, outside the loop, because the loop below replaces nothing but the
  // definition.
  Group(0, 0);
  for (const char* flag : {"t", "F", ""}) {
    Define({{"Period", QString::fromLatin1(flag)}, {"Salden", QString::fromLatin1(flag)}});
    RequestScope scope(QStringLiteral("Liste"), {QStringLiteral("7")});
    CTestDoc doc;
    ASSERT_TRUE(doc.Calculate());
    EXPECT_TRUE(doc.m_strFromText.isEmpty() && doc.m_strToText.isEmpty()) << flag;
    EXPECT_FALSE(doc.m_bBalances) << flag;
    // The definition keeps its name from pass to pass, so the old one is removed before the next
    // is added.
    Exec("DELETE FROM report");
  }
  Define({{"PageFormat", "1"}});
  RequestScope scope(QStringLiteral("Liste"), {QStringLiteral("7")});
  CTestDoc doc;
  ASSERT_TRUE(doc.Calculate());
  EXPECT_EQ(doc.m_pFirstRow->m_strPersHead[CReportRow::NameLine], QStringLiteral("Lager"));
  // Sums, Salden and Absence are all "T" by default in Define(), so it is PageFormat 1, the sum
  // list, that turns these blocks off.
  EXPECT_FALSE(doc.m_bSums || doc.m_bBalances || doc.m_bAbsence);
}
} // namespace
