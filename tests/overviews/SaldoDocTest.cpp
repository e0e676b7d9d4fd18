// The exception list over a real database: each check and mode, the
// first-and-last-only choice, the closing sums, and a second build.
#include "overviews/SaldoDoc.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "support/TestDatabase.h"
#include "CancelProgress.h"
#include "common/data/ReportRequest.h"
#include "overviews/OverviewWindows.h"
#include "overviews/WeekListView.h"
#include "app/ReportDocuments.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// The switches stand in the order in which BuildExceptionList takes them, and the cases below fill
// them by position. By default the four checks are on and all bookings of a day count, not just
// the first and last.
struct Checks {
  int firstAndLastOnly = 0, coreTime = 1, frame = 1, noEntry = 1, oddCount = 1;
};

// Persons 7 and 8, in this order.
class PersonList {
public:
  // The first call has no tail yet and starts the list at head; the node it returns is the tail to
  // which person 8 is appended.
  PersonList()
  {
    GroupPersonNode* tail = AppendPerson(head, nullptr, QStringLiteral("7"), QStringLiteral("Sieben"));
    AppendPerson(head, tail, QStringLiteral("8"), QStringLiteral("Acht"));
  }
  ~PersonList() { FreePersonList(head); }
  // A copy would share the nodes, and both destructors would free them.
  PersonList(const PersonList&) = delete;
  PersonList& operator=(const PersonList&) = delete;
  // The initialiser runs before the constructor's body, so the first append meets a null head.
  GroupPersonNode* head = nullptr;
};

// The document stores its cells by column, so a row has to be gathered across the columns before
// it can be compared.
QStringList Row(const CSaldoDoc& document, int row)
{
  QStringList texts;
  for (int column = 0; column < document.m_nColumns; ++column)
    texts << document.m_columns[size_t(column)][row];
  return texts;
}
} // namespace

// The bookings are entered once and the tests only read them. The expected counts of all tests
// rest on the same few days of March, so a changed booking shifts several of them.
class SaldoDocTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    SetClockOverride([] { return QDateTime(QDate(2024, 4, 10), QTime(12, 0)); });
    CDbTable table;
    // Bookings and day records lie in one table per month, with year and month in the name. The
    // April tables stay empty.
    for (const char* name : {"Report", "PersStam", "Deps", "Cost", "CompGrp", "DayProg", "ct202403", "ct202404", "bk202403",
                             "bk202404"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    // Both persons share department 1, cost centre 2 and company group 3, which the next inserts
    // name.
    Exec("INSERT INTO persstam (FileNr, PersNr, Name, StartCyc, Dptmt, Cost, Blz) VALUES"
         " (7, 'P7', 'Sieben', '20240101', 1, 2, 3), (8, 'P8', 'Acht', '20240101', 1, 2, 3)");
    Exec("INSERT INTO deps (Code, Name) VALUES (1, 'Montage')");
    Exec("INSERT INTO cost (Code, Name) VALUES (2, 'Halle')");
    Exec("INSERT INTO compgrp (Code, Name) VALUES (3, 'Werk')");
    // Plan 1 a working day framed 6:00 to 20:00, plan 2 free, plan 3 open to the day's end.
    Exec("INSERT INTO dayprog (Code, Name, FreeDay, FrameStart, FrameEnde, DayEnd) VALUES"
         " (1, 'Tag', 'F', 360, 1200, 0), (2, 'Frei', 'T', 0, 0, 0), (3, 'Offen', 'F', 360, 0, 0)");
    // Person 7: the 4th four bookings, the second a hard core-time one; the
    // 5th three; the 6th nothing; the 7th an absence; the 8th two outside
    // the frame; the 9th free; the 10th late bookings under an open frame;
    // the 11th a plan that does not exist, outside any frame.
    Exec("INSERT INTO ct202403 (CardNr, Datum, Hard9, MC) VALUES ('7', '20240304', '1', -1),"
         " ('7', '20240305', '1', -1), ('7', '20240306', '1', -1), ('7', '20240307', '1', 20),"
         " ('7', '20240308', '1', -1), ('7', '20240309', '2', -1), ('7', '20240310', '3', -1),"
         " ('7', '20240311', '9', -1), ('8', '20240304', '1', -1)");
    // Person 8's balances: a free last day of March closes the month.
    Exec("UPDATE ct202403 SET DSaldo=30, Saldo=120 WHERE CardNr='8' AND Datum='20240304'");
    // The balances are minutes: 105 reads as 1:45 in the balance list and '40' as 0:40. The day
    // balances 30 and -15 add up to its 0:15.
    Exec("INSERT INTO ct202403 (CardNr, Datum, Hard9, MC, DSaldo, Saldo, Hard6, Hard7) VALUES"
         " ('8', '20240331', '2', -1, -15, 105, '40', '5')");
    // This page format makes the report "Konten" open as the balance list in the last test.
    Exec("INSERT INTO report (Name, PageFormat) VALUES ('Konten', '5')");
    // Times are minutes of the day. On the 8th, 300 lies before the frame's start at 360 and 1300
    // after its end at 1200, which makes two exceptions. On the 10th, 1400 is none, because plan 3
    // has no frame end. The '1' on the 4th at 600 marks the hard core-time booking.
    Exec("INSERT INTO bk202403 (PersId, Date, Time, OrgTime, RndTime, ClockState, Sft) VALUES"
         " ('7', '20240304', 420, 420, 420, 50, '0'), ('7', '20240304', 600, 600, 600, 51, '1'),"
         " ('7', '20240304', 630, 630, 630, 50, '0'), ('7', '20240304', 900, 900, 900, 51, '0'),"
         " ('7', '20240305', 420, 420, 420, 50, '0'), ('7', '20240305', 600, 600, 600, 51, '0'),"
         " ('7', '20240305', 630, 630, 630, 50, '0'),"
         " ('7', '20240308', 300, 300, 300, 50, '0'), ('7', '20240308', 1300, 1300, 1300, 51, '0'),"
         " ('7', '20240310', 420, 420, 420, 50, '0'), ('7', '20240310', 1400, 1400, 1400, 51, '0'),"
         " ('7', '20240311', 10, 10, 10, 50, '0'), ('7', '20240311', 1430, 1430, 1430, 51, '0'),"
         " ('8', '20240304', 420, 420, 420, 50, '0'), ('8', '20240304', 900, 900, 900, 51, '0')");
  }
  static void TearDownTestSuite()
  {
    SetClockOverride({});
    DbTest::TearDownTestSuite();
  }

  // Builds the list for persons 7 and 8 and expects the result 1, a completed build. The person
  // list is freed on return, so the tests look only at what the document itself holds.
  static void Build(CSaldoDoc& document, int mode, const Checks& checks = {}, const QString& first = "20240301",
                    const QString& last = "20240331")
  {
    PersonList persons;
    EXPECT_EQ(document.BuildExceptionList(persons.head, first, last, mode, checks.firstAndLastOnly, checks.coreTime,
                                          checks.frame, checks.noEntry, checks.oddCount),
              1);
  }
};

TEST_F(SaldoDocTest, ModeTwoGivesDayRowsThenThePersonRow)
{
  CSaldoDoc document;
  Build(document, 2);
  EXPECT_EQ(document.m_header.m_strTitle, QStringLiteral("Ausnahmeliste"));
  EXPECT_EQ(document.m_nColumns, 12);
  // Headings are not indexed like the cells: "Datum" is heading 1, while the dates stand in column
  // 6 of the rows.
  EXPECT_EQ(document.m_heads1[1], QStringLiteral("Datum"));
  EXPECT_EQ(document.m_widths[6], 12);
  EXPECT_EQ(document.m_widths[7], 0);
  const QStringList expected[] = {
    {"Sieben", "P7", "Montage", "Halle", "Werk", "", "04.03.24", "", "", "1", "", ""},
    {"Sieben", "P7", "Montage", "Halle", "Werk", "", "05.03.24", "1", "", "", "", ""},
    {"Sieben", "P7", "Montage", "Halle", "Werk", "", "06.03.24", "", "", "", "", "1"},
    {"Sieben", "P7", "Montage", "Halle", "Werk", "", "08.03.24", "", "", "", "2", ""},
    {"Sieben", "P7", "Montage", "Halle", "Werk", "", "", "1", "", "1", "2", "1"},
    {"Summe :", "", "", "", "", "", "", "1", "", "1", "2", "1"},
  };
  // Four days give a row: the 4th for the hard booking, the 5th for its three bookings, the 6th
  // for having none and the 8th for the frame. The absence on the 7th and the free 9th give none,
  // and person 8, with two bookings inside the frame, does not appear at all.
  ASSERT_EQ(document.RowCount(), int(std::size(expected)));
  for (int row = 0; row < document.RowCount(); ++row)
    EXPECT_EQ(Row(document, row), expected[row]) << row;

  // One file number for each row, in step with the cells; the closing row belongs to nobody and
  // has an empty one.
  EXPECT_EQ(document.m_fileNumbers, QStringList({"7", "7", "7", "7", "7", ""}));

  // Built again on the same document: the same list, not twice as long.
  Build(document, 2);
  EXPECT_EQ(document.RowCount(), int(std::size(expected)));
  EXPECT_EQ(document.m_fileNumbers.size(), document.RowCount());
}

TEST_F(SaldoDocTest, ModesAndChecks)
{
  CSaldoDoc document;
  // Mode 0: the person row only, without organisation texts; no date heading.
  Build(document, 0);
  // Person 7's row and the closing row; person 8 has no exceptions and is left out here too.
  ASSERT_EQ(document.RowCount(), 2);
  EXPECT_EQ(Row(document, 0), QStringList({"Sieben", "P7", "", "", "", "", "", "1", "", "1", "2", "1"}));
  EXPECT_EQ(document.m_widths[1], 0);
  EXPECT_TRUE(document.m_heads1[1].isEmpty());
  // Mode 1: day rows and the closing row.
  Build(document, 1);
  // The same four days as in mode 2 plus the closing row, but no row that sums up the person.
  ASSERT_EQ(document.RowCount(), 5);
  EXPECT_EQ(document.m_columns[0][4], QStringLiteral("Summe :"));

  struct Case {
    const char* name;
    Checks checks;
    // The counts expected in the closing row's columns 7, 9, 10 and 11.
    int odd, hard, frame, none;
  };
  // With the first and last booking only, the 4th is judged by 420 and 900, so the hard one at 600
  // drops out. The 5th still counts as odd with its three bookings, and both bookings of the 8th
  // remain, being its first and last. In the other cases just the counts of the checks switched
  // off fall to 0.
  const Case cases[] = {
    {"first and last only", {1, 1, 1, 1, 1}, 1, 0, 2, 1},
    {"no odd check", {0, 1, 1, 1, 0}, 0, 1, 2, 1},
    {"no frame check", {0, 1, 0, 1, 1}, 1, 1, 0, 1},
    {"nothing checked", {0, 0, 0, 0, 0}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Build(document, 2, c.checks);
    const int last = document.RowCount() - 1;
    // An empty cell reads as 0 here, so this cannot tell "" from "0"; the emptiness is checked
    // after the loop.
    const auto count = [&](int column) { return document.m_columns[size_t(column)][last].toInt(); };
    EXPECT_EQ(count(7), c.odd) << c.name;
    EXPECT_EQ(count(9), c.hard) << c.name;
    EXPECT_EQ(count(10), c.frame) << c.name;
    EXPECT_EQ(count(11), c.none) << c.name;
    EXPECT_EQ(count(8), 0) << c.name;
  }
  // Nothing checked: only the closing row, its counts empty.
  EXPECT_EQ(document.RowCount(), 1);
  // The document still holds the last case, the one with nothing checked.
  EXPECT_EQ(document.m_columns[7][0], QString());
}

TEST_F(SaldoDocTest, PeriodEdges)
{
  CSaldoDoc document;
  // A first day after the last evaluates the first day.
  Build(document, 1, {}, QStringLiteral("20240305"), QStringLiteral("20240301"));
  // The 5th and the closing row. Had the two dates been swapped instead, the 4th would be listed
  // as well and there would be three rows.
  ASSERT_EQ(document.RowCount(), 2);
  EXPECT_EQ(document.m_columns[6][0], QStringLiteral("05.03.24"));
  // No persons: the closing row alone.
  document.BuildExceptionList(nullptr, QStringLiteral("20240301"), QStringLiteral("20240331"), 2, 0, 1, 1, 1, 1);
  // A null list head is accepted and still gives the closing row.
  EXPECT_EQ(document.RowCount(), 1);
}

TEST_F(SaldoDocTest, CancelledBuildLeavesNoRows)
{
  CSaldoDoc document;
  // A full build comes first, so that there are rows which the cancelled one has to remove.
  Build(document, 2);
  PersonList persons;
  // This acts on the next build, so it has to follow the one above. The build below is called
  // directly because Build expects 1, while a cancelled one returns 0.
  CancelNextListBuild();
  EXPECT_EQ(document.BuildExceptionList(persons.head, QStringLiteral("20240301"), QStringLiteral("20240331"), 2, 0, 1, 1,
                                        1, 1),
            0);
  EXPECT_EQ(document.RowCount(), 0);
  // The file numbers are emptied together with the rows, or the two would no longer match.
  EXPECT_TRUE(document.m_fileNumbers.isEmpty());
}

TEST_F(SaldoDocTest, BalanceListOpensForPageFormatFive)
{
  // The windows are registered before the report asks for one.
  RegisterOverviewWindows();
  QMdiArea area;
  area.resize(1200, 700);
  area.show();
  CReportRequest request;
  // The name is the link to the row in the report table that holds the page format.
  request.m_strName = QStringLiteral("Konten");
  QMdiSubWindow* window = OpenReportDocument(&area, &request);
  ASSERT_TRUE(window);
  auto* view = qobject_cast<CWeekListView*>(window->widget());
  ASSERT_TRUE(view);
  const CSaldoDoc* document = nullptr;
  // The document is found among the view's child objects; the pointer stays null if there is none,
  // which the assertion after the loop catches.
  for (QObject* child : view->children())
    if (auto* saldo = dynamic_cast<CSaldoDoc*>(child))
      document = saldo;
  ASSERT_TRUE(document);
  EXPECT_EQ(document->m_header.m_strTitle, QStringLiteral("Zeitkonten"));
  // Without a main window: the first person by name.
  ASSERT_EQ(document->RowCount(), 2);
  // Acht comes before Sieben by name, although 7 is the lower file number. Only the first eight
  // cells are compared, joined so that a failure shows them in one line.
  EXPECT_EQ(Row(*document, 0).mid(0, 8).join(QLatin1Char('|')).toStdString(),
            "Acht|P8|+  1:45| 0:40| 0:00|+  0:15| 0:00| 0:00");
  EXPECT_EQ(document->m_columns[0][1], QStringLiteral("Summe :"));
  // With a single person the sum equals that person's balance, 105 minutes.
  EXPECT_EQ(document->m_columns[2][1], QStringLiteral("+  1:45"));
  const QString folder = qEnvironmentVariable("QV_SHOT_DIR");
  if (!folder.isEmpty())
    area.grab().save(folder + QStringLiteral("/balance_list.png"));
}
