// The year absence overview over a real database: the year model (free
// days, short months, absences, hidden codes, missing tables, unknown
// persons), the context menu and the legend, the period of a selection,
// and the overview in a real main frame: opened by its command, following
// the current person, entering a period through the absence store. Its
// print: the pages' counts, and a PDF read back as text and as pictures.
#include "../bookings/BookingsFixture.h"
#include "../app/DayPaneFrame.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "overviews/OverviewWindows.h"
#include "overviews/YearAbsenceDlg.h"
#include "overviews/YearCalendarWnd.h"
#include "overviews/YearOVPrint.h"
#include "overviews/YearOVPrintView.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/Shot.h"
#include "support/TestRights.h"

#include "common/gui/FilterDlg.h"
#include "common/gui/ZoomView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Three fixture layers build on each other: the first seeds one person's March 2024 and a few
// codes, the second adds a main frame with rights and registered windows, the third a PDF printer.
// The model tests call the loading and selection functions directly, while the dialog tests go
// through the frame's command, mouse clicks and grid notifications and then read the database
// back. The seeded rows are shared by the tests down to the printed page, so a changed date, code
// or colour in them shifts expectations in all layers. Each SetUp runs its base first, and each
// TearDown undoes its own part before the base.
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Cell of the model by month and day, both from 1.
const YearCell& Cell(const YearModel& model, int month, int day)
{
  // The arrays count from 0, so Cell(model, 3, 5) reads cells[2][4], the 5th of March. Month and
  // day must be at least 1: a 0 would turn into a huge index through size_t.
  return model.cells[size_t(month - 1)][size_t(day - 1)];
}
} // namespace

// Fixture with the company database and the rows that the year model is read from. It holds the
// frame pointer for the derived fixtures, but creates no frame itself.
class YearAbsenceTest : public BookingsCompanyTest {
protected:
  void SetUp() override
  {
    // The base has to run first, because the updates below need persstam and mcdef, which are not
    // among the tables opened here.
    BookingsCompanyTest::SetUp();
    CDbTable table;
    // Of the month tables only March 2024 is created here; a test below relies on April having
    // none.
    for (const char* name : {"Absent", "ChangeLog", "ct202403"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("UPDATE persstam SET Disabled = 'F'");
    // The colour numbers keep red in the lowest byte: 255 is pure red, and 16711680, hexadecimal
    // FF0000, is pure blue. The tests compare them with kRed and kBlue.
    Exec("UPDATE mcdef SET short = 'U', color = 255 WHERE code = 20");
    Exec("UPDATE mcdef SET short = 'K', color = 16711680 WHERE code = 21");
    // March: the 5th on vacation, the 6th without a code, the 7th sick.
    Exec("INSERT INTO ct202403 (CardNr, Datum, Hard9, Soll, Ist, DSaldo, Saldo, MC) VALUES"
         " ('1', '20240305', '1', 480, 0, -480, 120, 20), ('1', '20240306', '2', 480, 510, 30, 150, 0),"
         " ('1', '20240307', '1', 480, 0, 0, 150, 21), ('2', '20240304', '1', 480, 0, 0, 0, 21)");
  }
  void TearDown() override
  {
    // The frame and its windows go first, while the registry and the database they were opened
    // with still exist.
    m_frame.reset();
    ShellRegistry().Clear();
    BookingsCompanyTest::TearDown();
  }

  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(YearAbsenceTest, TheYearModelShadesFreeDaysAndShowsAbsences)
{
  // The arguments are the year, the person, the flag for shading free days and the list of hidden
  // codes, empty here.
  const YearModel year = LoadYearModel(2024, "1", true, {});
  ASSERT_TRUE(year.found);
  struct Case {
    int month;
    int day;
    QColor color;
    const char* text;
    const char* why;
  };
  // Each month has 31 cells, even where the calendar has fewer days. A surplus cell takes the
  // shading of the date it rolls over to, which is why 30 February is white and 31 February
  // shaded.
  const Case cases[] = {
    {1, 1, kYearHolidayColor, "", "New Year, a Monday"},
    {1, 2, kWhite, "", "a working day"},
    {1, 6, kYearHolidayColor, "", "Epiphany, a Saturday: the holiday wins"},
    {1, 13, kYearWeekendColor, "", "a Saturday"},
    {1, 14, kYearWeekendColor, "", "a Sunday"},
    {2, 30, kWhite, "", "30 February rolls over to Friday 1 March"},
    {2, 31, kYearWeekendColor, "", "31 February rolls over to Saturday 2 March"},
    {11, 31, kYearWeekendColor, "", "31 November rolls over to Sunday 1 December"},
    {3, 5, kRed, "U", "vacation"},
    {3, 6, kWhite, "", "a day without a code"},
    {3, 7, kBlue, "K", "sick"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cell(year, c.month, c.day).color, c.color) << c.why;
    EXPECT_EQ(Cell(year, c.month, c.day).text, c.text) << c.why;
  }
  // The items are filled up to 31 for each month as well. The assertion stops the test before the
  // fixed indexes below could reach past a shorter list.
  for (int month = 0; month < kYearMonths; ++month)
    ASSERT_EQ(year.items[size_t(month)].size(), 31u) << "month " << month + 1;
  const auto& march = year.items[2];
  // Index 3 is the 4th of March. Person 2 has a row on that day, so this also shows that another
  // person's absence does not slip in.
  EXPECT_EQ(march[3].absence, "keine") << "days before the first row";
  EXPECT_EQ(march[4].absence, "U");
  EXPECT_EQ(march[4].target, 480);
  EXPECT_EQ(march[4].dayBalance, -480);
  EXPECT_EQ(march[4].balance, 120);
  // The day plan's name follows from Hard9 in the row: '1' on the 5th gives "Normal", '2' on the
  // 6th gives "Frei".
  EXPECT_EQ(march[4].dayPlan, "Normal");
  EXPECT_EQ(march[5].absence, "keine");
  EXPECT_EQ(march[5].dayPlan, "Frei");
  EXPECT_EQ(march[5].actual, 510);
  EXPECT_EQ(march[6].absence, "K");
  EXPECT_EQ(march[30].absence, "keine") << "after the last row";
  EXPECT_EQ(year.items[3][0].absence, "keine") << "April has no month table";
}

TEST_F(YearAbsenceTest, HolidaysWinOverWeekendsAndHiddenCodesKeepTheirItems)
{
  EXPECT_EQ(Cell(LoadYearModel(2023, "1", true, {}), 1, 1).color, kYearHolidayColor) << "a Sunday New Year";

  // Hiding a code works on the cell alone, which loses both text and colour. The item behind it
  // keeps the absence, and codes not in the list, such as 20, are drawn as before.
  const YearModel hidden = LoadYearModel(2024, "1", false, {21});
  EXPECT_EQ(Cell(hidden, 1, 1).color, kWhite) << "no shading without the flag";
  EXPECT_EQ(Cell(hidden, 1, 13).color, kWhite);
  EXPECT_EQ(Cell(hidden, 3, 7).text, "");
  EXPECT_EQ(Cell(hidden, 3, 7).color, kWhite);
  EXPECT_EQ(hidden.items[2][6].absence, "K") << "the pop-up still names a hidden absence";
  EXPECT_EQ(Cell(hidden, 3, 5).text, "U");

  const YearModel other = LoadYearModel(2024, "2", true, {});
  EXPECT_EQ(Cell(other, 3, 4).text, "K") << "each person reads only the own rows";
  EXPECT_EQ(Cell(other, 3, 5).text, "");

  // The shading flag is on and 13 January 2024 is a Saturday, so a white cell shows that the model
  // stops at the missing person before it shades anything. The items stay empty instead of being
  // filled with "keine".
  const YearModel unknown = LoadYearModel(2024, "99", true, {});
  EXPECT_FALSE(unknown.found);
  EXPECT_EQ(Cell(unknown, 1, 13).color, kWhite) << "an unknown person leaves the calendar white";
  EXPECT_TRUE(unknown.items[0].empty());
}

TEST_F(YearAbsenceTest, TheMenuOffersAbsenceCodesAndTheLegendGroupsByFive)
{
  // Each new code tests one side of the filter: 22 fails by AbsCalc 1, 25 by Function 1, while 23
  // and 24 pass with AbsCalc 0 and 5.
  Exec("INSERT INTO mcdef (Code, Name, `Function`, AbsCalc) VALUES (22, 'Dienstgang', 0, 1), (23, '', 0, 0),"
       " (24, 'Schule', 0, 5), (25, 'Kommen', 1, 0)");
  const std::vector<AbsenceMenuItem> menu = ReadAbsenceMenu();
  ASSERT_EQ(menu.size(), 4u) << "AbsCalc 1 and function codes other than 0 are not offered";
  // The ids number the offered entries from 1000 on and do not follow the codes: code 23 gets 1002
  // because 22 was left out before the counting.
  const std::pair<int, int> expected[] = {{1000, 20}, {1001, 21}, {1002, 23}, {1003, 24}};
  for (size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(menu[i].id, expected[i].first);
    EXPECT_EQ(menu[i].code, expected[i].second);
  }
  EXPECT_TRUE(menu[2].name.isEmpty()) << "a blank name is a separator that uses up its id";
  EXPECT_EQ(menu[3].name, "Schule");

  // The legend does not use the menu's filter: it lists Dienstgang, which AbsCalc 1 keeps out of
  // the menu. The blank name sorts before it, hence index 1.
  const std::vector<LegendCode> legend = ReadLegendCodes();
  ASSERT_EQ(legend.size(), 6u);
  EXPECT_EQ(legend[1].name, "Dienstgang") << "by name";
  // Four and five codes lie on either side of a full group of five; no codes at all still give
  // three columns.
  for (auto [codes, columns] : {std::pair(0, 3), std::pair(4, 5), std::pair(5, 6), std::pair(12, 10)})
    EXPECT_EQ(LegendColumnCount(codes), columns) << codes << " codes";
}

// SelectionPeriod works on plain pairs of column and row, so no grid is needed here.
TEST_F(YearAbsenceTest, ASelectionGivesOnePeriodWithinOneMonth)
{
  struct Case {
    std::vector<std::pair<int, int>> cells;  // column, row in selection order
    bool across;
    const char* from;
    const char* to;
    const char* why;
  };
  // Both numbers count from 0, and -1 stands for a heading: {9, 2} is 10 March and {26, 1} is 27
  // February. The result spans from the earliest to the latest valid day whatever the order of
  // selection, and the days between them need not be selected.
  const Case cases[] = {
    {{{9, 2}, {2, 2}, {3, 2}}, false, "20240303", "20240310", "3, 4 and 10 March, the 10th first"},
    {{{-1, 2}, {3, -1}}, false, "", "", "heading cells alone"},
    {{{-1, 0}, {4, 2}, {6, 2}}, false, "20240305", "20240307", "a side heading cell is skipped"},
    {{{4, 2}, {4, 3}}, true, "", "", "March and April"},
    {{{29, 1}, {30, 1}}, false, "", "", "only days that do not exist"},
    {{{30, 1}, {26, 1}, {27, 1}}, false, "20240227", "20240228", "31 February is left out"},
  };
  for (const Case& c : cases) {
    const YearSelectionPeriod period = SelectionPeriod(2024, c.cells);
    // An empty period has two causes, and only this flag tells them apart: days in two months set
    // it, a selection without a real day does not. In the dialog the first brings a message box,
    // the second none.
    EXPECT_EQ(period.acrossMonths, c.across) << c.why;
    EXPECT_EQ(period.from, c.from) << c.why;
    EXPECT_EQ(period.to, c.to) << c.why;
  }
}

// Adds a real main frame showing person 1, with the rights and window registrations that the
// overview's command needs.
class YearAbsenceDlgTest : public YearAbsenceTest {
protected:
  void SetUp() override
  {
    YearAbsenceTest::SetUp();
    // Rights and registrations are set before the frame comes up. The registration has to be
    // repeated for each test, since TearDown clears the registry.
    g_bServiceAccount = false;
    GiveRight("MPW009", 0);
    GiveRight("MPK004", 0);
    RegisterOverviewWindows();
    ShowDayPane(m_frame, "1", "20240110");
  }

  // Runs the overview's menu command and returns the last overview found below the frame, or null
  // if none opened. As the command raises an overview that is already open, a second call returns
  // the same pointer.
  CYearAbsenceDlg* Open()
  {
    m_frame->RunCommand(32891);
    const auto open = m_frame->findChildren<CYearAbsenceDlg*>();
    return open.isEmpty() ? nullptr : open.back();
  }
  // Replaces the grid's selection by the given cells, added one by one in their order. The pairs
  // are column first, whereas Qt's index() wants the row first, so they are swapped here. A column
  // of -1 gives an invalid index and selects nothing.
  static void Select(CYearCalendarWnd* calendar, const std::vector<std::pair<int, int>>& cells)
  {
    calendar->clearSelection();
    for (const auto& [col, row] : cells)
      calendar->selectionModel()->select(calendar->model()->index(row, col), QItemSelectionModel::Select);
  }
  // Chooses the context-menu item as the grid reports it.
  static void Choose(CYearCalendarWnd* calendar, int commandId)
  {
    // No menu is popped up; the notification alone carries the choice. The number is the entry's
    // menu id, such as 1000, not the absence code.
    NotifyRecord record;
    record.code = commandId;
    SendNotify(calendar, NM_GRID_MENUCOMMAND, record);
  }
  static void ClickCell(CGridBase* grid, int col, int row)
  {
    // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the grid widget.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, col)).center());
  }
  static QString Absences()
  {
    // Puts the whole table into one string, so a single comparison checks the number of periods
    // along with their contents. One period reads "1/20/20240115-20240117": person, code, first
    // and last day.
    return Scalar("SELECT GROUP_CONCAT(CONCAT(persid, '/', abscode, '/', fromdate, '-', todate) ORDER BY rec_num"
                  " SEPARATOR ' ') FROM absent");
  }
};

TEST_F(YearAbsenceDlgTest, OpensOnceFollowsThePersonAndReopensAfterClosing)
{
  CYearAbsenceDlg* overview = Open();
  ASSERT_NE(overview, nullptr);
  EXPECT_TRUE(overview->isVisible());
  EXPECT_EQ(overview->windowTitle(), "Jahresfehlzeit-Übersicht Person 1");
  CYearCalendarWnd* calendar = overview->Calendar();
  // GetCellText takes the column first, so (4, 2) is 5 March. Qt's item() further down takes the
  // row first: item(0, 12) is 13 January, a Saturday.
  EXPECT_EQ(calendar->GetCellText(4, 2), "U");
  EXPECT_EQ(calendar->verticalHeaderItem(2)->text(), "März");
  EXPECT_EQ(calendar->item(0, 12)->background().color(), kYearWeekendColor);
  EXPECT_EQ(Open(), overview) << "a second command raises the open overview";
  EXPECT_EQ(m_frame->findChildren<CYearAbsenceDlg*>().size(), 1);

  // The overview is neither closed nor reopened here: the pointers taken above stay in use and
  // must show the new person's rows.
  ShowDayPane(m_frame, "2", "20240110");
  EXPECT_EQ(calendar->GetCellText(4, 2), "");
  EXPECT_EQ(calendar->GetCellText(3, 2), "K");
  EXPECT_TRUE(overview->windowTitle().endsWith("Person 2"));

  // The pop-up beside a double-clicked day, gone at the next mouse move.
  const QPoint day = calendar->visualRect(calendar->model()->index(2, 3)).center();
  QTest::mouseDClick(calendar->viewport(), Qt::LeftButton, {}, day);
  EXPECT_TRUE(calendar->Popup()->isVisible());
  // Person 2's row of 4 March supplies the text: Hard9 '1' gives the plan's name, and the target
  // of 480 minutes is written as 8:00.
  EXPECT_TRUE(calendar->Popup()->m_strText.startsWith("Tagesplan: Normal\nSoll:  8:00\n"))
      << qPrintable(calendar->Popup()->m_strText);
  EXPECT_TRUE(calendar->Popup()->m_strText.endsWith("Abwesenheit: K"));
  QTest::mouseMove(calendar->viewport(), day + QPoint(5, 3));
  EXPECT_FALSE(calendar->Popup()->isVisible());

  // Hiding "Krank" in the legend (by name: Krank first, Urlaub second) and showing it again.
  ASSERT_EQ(overview->Legend()->GetCellText(2, 0), "Krank");
  // Column 0 holds the check box and column 2 the name. Each click on the box toggles the code,
  // and the calendar is redrawn at once.
  ClickCell(overview->Legend(), 0, 0);
  EXPECT_EQ(overview->HiddenCodes(), std::vector<int>{21});
  EXPECT_EQ(calendar->GetCellText(3, 2), "");
  ClickCell(overview->Legend(), 1, 0);
  EXPECT_EQ(overview->HiddenCodes(), std::vector<int>{21}) << "only the check-box column counts";
  ClickCell(overview->Legend(), 0, 0);
  EXPECT_TRUE(overview->HiddenCodes().empty());
  EXPECT_EQ(calendar->GetCellText(3, 2), "K");

  static_cast<QAbstractButton*>(overview->GetDlgItem(IDC_YEAR_NEXT))->click();
  EXPECT_EQ(overview->YearText().left(4), "2025");
  EXPECT_EQ(calendar->GetCellText(3, 2), "");
  // The step back to 2024 matters for the check below: 13 January 2025 is a Monday and would be
  // white even with the shading on.
  static_cast<QAbstractButton*>(overview->GetDlgItem(IDC_YEAR_PREV))->click();
  static_cast<QAbstractButton*>(overview->GetDlgItem(IDC_YEAR_FREE_DAYS))->click();
  EXPECT_EQ(calendar->item(0, 12)->background().color(), kWhite) << "the check box turns the shading off";
  SaveShot(*overview, "YearAbsenceDlg");

  overview->close();
  // Closing has to clear the frame's record of the open window; otherwise the next command would
  // take the overview for still open.
  EXPECT_FALSE(m_frame->IsWindowOpen(kYearAbsencesClosedCode));
  CYearAbsenceDlg* again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisible());
  EXPECT_TRUE(m_frame->IsWindowOpen(kYearAbsencesClosedCode));
}

TEST_F(YearAbsenceDlgTest, EnteringWritesOneJournalledPeriodAndRecalculates)
{
  CYearAbsenceDlg* overview = Open();
  ASSERT_NE(overview, nullptr);
  CYearCalendarWnd* calendar = overview->Calendar();
  // Columns 16 and 14 are 17 and 15 January, selected with the later day first.
  Select(calendar, {{16, 0}, {14, 0}});
  // Id 1000 is the first menu entry, code 20.
  Choose(calendar, 1000);
  EXPECT_EQ(Absences(), "1/20/20240115-20240117") << "the unselected 16th belongs to the period";
  // One journal entry covers the whole period; there is not one for each day.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(type, '/', persid)) FROM changelog"), "30/1");
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(mc ORDER BY datum) FROM ct202401 WHERE cardnr = 1"
                   " AND datum BETWEEN '20240115' AND '20240117'"),
            "20,20,20")
      << "recalculated";
  EXPECT_EQ(calendar->GetCellText(15, 0), "U") << "reloaded through the main window's refresh";

  // One attempt that must leave the database as it is, with the digit of the right MPK004 in force
  // and the message box it leads to.
  struct Refusal {
    std::vector<std::pair<int, int>> cells;
    int rightDigit;
    int answer;  // of the one box shown; 0: none
    const char* text;
    const char* why;
  };
  // The last case depends on the period stored above: 17 to 19 January meets 15 to 17 January on
  // the 17th, and answering No keeps the old entry alone.
  const Refusal refusals[] = {
    {{{3, 1}, {3, 2}}, 0, IDOK, "innerhalb \neines Monats", "across months"},
    {{{-1, 1}}, 0, 0, "", "a heading cell alone"},
    {{{20, 0}}, 1, IDOK, "keine Berechtigung", "a read-only user"},
    {{{16, 0}, {18, 0}}, 0, IDNO, "liegt bereits eine Abwesenheit vor", "an overlap answered No"},
  };
  for (const Refusal& refusal : refusals) {
    // The right is set anew in each round, after the overview has opened. So it is checked at the
    // moment of the choice, and the read-only case does not carry over into the next one.
    GiveRight("MPK004", refusal.rightDigit);
    Select(calendar, refusal.cells);
    // The script lives for one round, which ties each expected box to its own case.
    MessageScript boxes;
    if (refusal.answer)
      boxes.Expect(refusal.answer, QString::fromUtf8(refusal.text));
    // Id 1001 is code 21, different from the stored 20, so a period written by mistake would show
    // up as a second entry.
    Choose(calendar, 1001);
    EXPECT_EQ(Absences(), "1/20/20240115-20240117") << refusal.why;
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM changelog"), "1");
}

// Needs neither database nor frame: the year is put together by hand and given straight to
// BuildPage.
TEST(YearPrintPageTest, CountsEveryColouredDayOfAnAbsenceOnce)
{
  YearModel year;
  // Each day starts as "keine" with the model's default cell, which is white. The 2nd of January
  // keeps that cell and gets an absence only.
  for (auto& month : year.items)
    month.assign(31, CYearDayItem{QString(), QStringLiteral("keine")});
  // A hidden code's days: white or shaded, no text, but counted.
  year.items[0][1].absence = "K";
  year.cells[0][2].color = kYearWeekendColor;
  year.items[0][2].absence = "K";
  year.cells[1][0] = {"U", kRed};
  year.items[1][0].absence = "U";
  // Neutral grey is no colour: the day is not counted.
  year.cells[1][1].color = QColor(192, 192, 192);
  year.items[1][1].absence = "U";
  // The 6th of March is red and has a text, but its month ends after three items. The page must
  // not read past the list, and the day adds nothing to U, whose total stays 1.
  year.items[2].resize(3);  // a month with fewer items
  year.cells[2][5] = {"U", kRed};

  const CYearPrintRow page = CYearOVPrint::BuildPage("Berg", year);
  EXPECT_EQ(page.name, "Berg");
  // The two tables are indexed differently: texts by column and then month, colors by month and
  // then column. So texts[0][2] is the name of March, while colors[0][2] is 2 January.
  EXPECT_EQ(page.texts[0][2], "März");
  EXPECT_EQ(page.texts[1][1], "U");
  EXPECT_FALSE(page.colors[1][2].isValid());
  EXPECT_EQ(page.colors[0][2], kWhite) << "white is a colour";
  EXPECT_FALSE(page.colors[0][0].isValid()) << "the month column has none";
  ASSERT_EQ(page.sums.size(), 2u) << "\"keine\" is never counted";
  // Entries come column by column: the 1st of February before the 2nd of January.
  EXPECT_EQ(page.sums[0].text, "U");
  EXPECT_EQ(page.sums[0].color, kRed);
  // The days are counted by month from 0: index 1 is February.
  EXPECT_EQ(page.sums[0].days[1], 1);
  EXPECT_EQ(page.sums[0].total, 1);
  EXPECT_EQ(page.sums[1].text, "K");
  EXPECT_EQ(page.sums[1].color, kWhite) << "the colour of its first day";
  // Both days count, the white 2nd and the shaded 3rd of January, though neither has a text in its
  // cell.
  EXPECT_EQ(page.sums[1].days[0], 2);
  EXPECT_EQ(page.sums[1].total, 2);

  // Two months of 31 days with a different absence each, A0 to A61, make 62 candidates for the 50
  // entries.
  YearModel many;
  for (int day = 0; day < 31; ++day)
    for (int month = 0; month < 2; ++month)
      many.items[size_t(month)].push_back({QString(), QStringLiteral("A%1").arg(month * 31 + day)});
  EXPECT_EQ(CYearOVPrint::BuildPage("Viele", many).sums.size(), 50u) << "at most 50 entries";
}

// Sends the print into a PDF file in a temporary folder, where command-line tools can read it
// back.
class YearPrintTest : public YearAbsenceDlgTest {
protected:
  void SetUp() override
  {
    YearAbsenceDlgTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(m_dir.filePath("year.pdf"));
    // Only the paper size is set, not the orientation: the landscape pages checked below come from
    // the print itself. Without margins, positions on the page can be computed from the paper's
    // edge.
    m_printer.setPageSize(QPageSize(QPageSize::A4));
    m_printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    SetDefaultPrinter(&m_printer);
  }
  void TearDown() override
  {
    // The application holds a bare pointer to m_printer, so it has to be withdrawn before the
    // fixture is destroyed.
    SetDefaultPrinter(nullptr);
    YearAbsenceDlgTest::TearDown();
  }

  // The print view that the print button opens after the filter chose all
  // persons.
  CYearOVPrintView* PrintFromOverview()
  {
    CYearAbsenceDlg* overview = Open();
    EXPECT_NE(overview, nullptr);
    if (!overview)
      return nullptr;
    {
      // The answers must be in place before the click, because the filter runs as a modal dialog
      // inside it and the click returns only after the dialog has closed.
      ModalScript dialogs;
      dialogs.Expect<CFilterDlg>([](CFilterDlg& filter) {
        static_cast<QAbstractButton*>(filter.GetDlgItem(IDC_FILTER_PERSON_ALL))->click();
        static_cast<QAbstractButton*>(filter.GetDlgItem(IDOK))->click();
      });
      static_cast<QAbstractButton*>(overview->GetDlgItem(IDC_YEAR_PRINT))->click();
    }
    EXPECT_EQ(g_pYearPrintRequest, nullptr) << "published only while the document opens";
    // Picks the print view out of all MDI windows by its type; null if none opened, which the
    // caller has to check.
    CYearOVPrintView* view = nullptr;
    for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
      if (auto* print = dynamic_cast<CYearOVPrintView*>(window->widget()))
        view = print;
    return view;
  }
  QString Run(const char* program, const QStringList& arguments) const
  {
    // Returns only what the program writes to its standard output. pdftoppm writes its picture to
    // a file, so its result is an empty string.
    QProcess process;
    process.start(QString::fromLatin1(program), arguments);
    EXPECT_TRUE(process.waitForFinished()) << program;
    return QString::fromUtf8(process.readAllStandardOutput());
  }
  // The first row at which a column of the picture turns to the colour, and
  // how many rows it stays so; from the row given on.
  static std::pair<int, int> RunOf(const QImage& page, int x, const QColor& color, int from = 0)
  {
    // If the colour does not occur, the result is the picture's height and a length of 0; callers
    // compare with the height before they use the row.
    int y = from;
    while (y < page.height() && page.pixelColor(x, y) != color)
      ++y;
    int end = y;
    while (end < page.height() && page.pixelColor(x, end) == color)
      ++end;
    return {y, end - y};
  }

  // Declared before the printer and therefore destroyed after it, so the folder outlives the
  // printer that writes into it.
  QTemporaryDir m_dir;
  QPrinter m_printer{QPrinter::HighResolution};
};

TEST_F(YearPrintTest, TwoPersonsPrintTwoLandscapePagesWithCalendarAndSummary)
{
  CYearOVPrintView* view = PrintFromOverview();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPageCount(), 2);
  EXPECT_EQ(view->windowTitle(), "Jahresübersicht für 2024");
  // With two persons the first step goes from 0 to 1, and the second has nowhere to go.
  view->OnPageCommand(ID_PAGE_NEXT);
  view->OnPageCommand(ID_PAGE_NEXT);
  EXPECT_EQ(view->CurrentPerson(), 1) << "the last person stays";
  view->OnPageCommand(ID_PAGE_FIRST);
  EXPECT_EQ(view->CurrentPerson(), 0);
  view->OnPageCommand(ID_ZOOM_IN);
  EXPECT_EQ(view->Zoom(), 1.0f) << "zoom commands do nothing";
  SaveShot(*view, "YearOVPrintView");

  // Printing starts from the first person's page but covers both, so the screen's position has no
  // say in what is printed.
  ASSERT_TRUE(view->OnPageCommand(ID_FILE_PRINT));
  EXPECT_EQ(view->CurrentPerson(), 0) << "the screen keeps its page";
  const QString info = Run("pdfinfo", {m_printer.outputFileName()});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << qPrintable(info);
  const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
  ASSERT_TRUE(size.hasMatch()) << qPrintable(info);
  EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape: " << qPrintable(info);
  // The option -layout keeps the columns of a line together; the patterns for the summary rows
  // depend on it.
  const QString text = Run("pdftotext", {"-layout", m_printer.outputFileName(), "-"});
  const QStringList pages = text.split(QChar(u'\f'), Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 2);
  for (const char* part : {"Jahresübersicht für 2024", "Datum: 31.01.24", "Seite: 1", "Person 1", "Monat", "März",
                           "Dezember", "Abwesenheit", "Gs."})
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8(part))) << part;
  EXPECT_TRUE(pages[1].contains("Seite: 2") && pages[1].contains("Person 2"));
  // Person 1's summary: U and K, once each in March and in the year.
  EXPECT_TRUE(pages[0].contains(QRegularExpression("\\bU\\s+1\\s+1\\b"))) << qPrintable(pages[0]);
  EXPECT_TRUE(pages[0].contains(QRegularExpression("\\bK\\s+1\\s+1\\b")));

  // At 100 dots per inch a picture's pixel is a hundredth: the 5th of March
  // (column 5 after the 17-character month column, 6 a character, from 36)
  // and the summary's name cell (from 63, 120 wide) are red, read beside
  // their texts.
  ASSERT_EQ(Run("pdftoppm", {"-r", "100", "-png", "-f", "1", "-l", "1", m_printer.outputFileName(),
                             m_dir.filePath("page")}),
            "");
  QImage page(m_dir.filePath("page-1.png"));
  ASSERT_FALSE(page.isNull());
  // The month column ends at 36 + 17 * 6 = 138. Four day columns of 30 follow, so the 5th spans
  // 258 to 288: 259 and 286 must be red, 256 and 290 not. 262 lies left of the letter.
  const auto [cellTop, cellHeight] = RunOf(page, 262, kRed);
  ASSERT_LT(cellTop, page.height());
  EXPECT_GT(cellTop, 100);
  const int cellMiddle = cellTop + cellHeight / 2;
  EXPECT_EQ(page.pixelColor(259, cellMiddle), kRed);
  EXPECT_EQ(page.pixelColor(286, cellMiddle), kRed);
  EXPECT_NE(page.pixelColor(256, cellMiddle), kRed);
  EXPECT_NE(page.pixelColor(290, cellMiddle), kRed);
  // In the calendar, 120 falls into the uncoloured month column, so the first red found there
  // belongs to the summary. Its cell spans 63 to 183, which is why 181 is red and 186 is not.
  const auto [sumTop, sumHeight] = RunOf(page, 120, kRed);
  // March is the third row, so only nine more months follow it; twelve row heights reach past the
  // last of them.
  EXPECT_GT(sumTop, cellTop + 12 * cellHeight) << "the summary lies below the twelve months";
  EXPECT_NEAR(sumHeight, cellHeight, 2);
  EXPECT_EQ(page.pixelColor(65, sumTop + sumHeight / 2), kRed);
  EXPECT_EQ(page.pixelColor(181, sumTop + sumHeight / 2), kRed);
  EXPECT_NE(page.pixelColor(186, sumTop + sumHeight / 2), kRed);
}

TEST_F(YearPrintTest, NoPersonGivesOneEmptyPage)
{
  // The filter refuses OK without a person; a request without one still opens.
  CYearAbsenceDlg* overview = Open();
  ASSERT_NE(overview, nullptr);
  CYearPrintRequest request{"20240131", overview, {}};
  // The view finds its request through this global while the document opens. The pointer is reset
  // right after, as the request is a local object.
  g_pYearPrintRequest = &request;
  ASSERT_TRUE(m_frame->OpenDocument("CYearOVPrint"));
  g_pYearPrintRequest = nullptr;
  // The list comes in order of creation, so the window just opened is the last.
  auto* view = dynamic_cast<CYearOVPrintView*>(m_frame->MdiArea()->subWindowList().back()->widget());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPageCount(), 1);
  // With no persons, going to the last page must stay at 0 and not end up at -1.
  view->OnPageCommand(ID_PAGE_LAST);
  EXPECT_EQ(view->CurrentPerson(), 0);
  ASSERT_TRUE(view->OnPageCommand(ID_FILE_PRINT));
  const QString text = Run("pdftotext", {m_printer.outputFileName(), "-"});
  EXPECT_TRUE(text.contains("Jahresübersicht für 2024") && text.contains("Monat") && text.contains("Abwesenheit"));
  // The headings are printed without a person, but the rows with the month names are not.
  EXPECT_FALSE(text.contains("März"));
}
