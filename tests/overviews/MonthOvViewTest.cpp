// The month overview over a real database: the month's rows (leading,
// calculated, trailing days, bookings and their markers, absences, comments,
// time-group changes), the layout, the day-plan changes with their right and
// journal, the grid's notices to the main window, the month buttons, the
// title band, and the document's opening from its template.
#include "overviews/MonthOvView.h"

#include "MonthFrame.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/gui/GridBase.h"
#include "overviews/MonthPictures.h"
#include "overviews/OverviewWindows.h"
#include "app/DocTemplate.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {
const QColor kWhite(255, 255, 255);
const QColor kFreeDay(189, 207, 239);  // the default free-day colour
const QColor kBlue(0, 0, 255);

// A view whose day-plan choice is scripted: the plan the user picks, or none.
class PickingView : public CMonthOvView {
public:
  std::optional<int> pick;
  int asked = 0;

protected:
  std::optional<int> PickDayPlan(QPoint, const QString&) override
  {
    ++asked;
    return pick;
  }
};

QString Cell(const CMonthOvView& view, int col, int row) { return view.Grid()->GetCellText(col, row); }

QTableWidgetItem* Item(const CMonthOvView& view, int col, int row) { return view.Grid()->item(row, col); }

bool SamePicture(const QPixmap& shown, MonthPictureId id)
{
  return shown.toImage() == MonthPicture(id).toImage();
}
} // namespace

class MonthOvViewTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"PersStam", "Departm", "Cyclus", "DayProg", "McDef", "DpChange", "TGChange", "ct202403",
                             "bk202403", "chmsg2024", "ChangeLog"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    Exec("INSERT INTO persstam (FileNr, Name, Time1) VALUES (7, 'Kurz', 1), (8, 'Lang', 1)");
    Exec("INSERT INTO departm (Code, Name, Cyclus) VALUES (1, 'Tag', 1), (2, 'Spät', 2)");
    // Monday 1 January 2024 starts both cycles: weekdays 1 (group 1) or 9 (group 2), weekends 2.
    Exec("INSERT INTO cyclus (Code, StartDate, NrDays, Week0) VALUES (1, '20240101', 7, '001001001001001002002'),"
         " (2, '20240101', 7, '009009009009009002002')");
    Exec("INSERT INTO dayprog (Code, Name, FreeDay) VALUES (1, 'Früh', 'F'), (2, 'Frei', 'T'), (3, 'Feiertag', 'H'),"
         " (5, 'Kurz', 'F'), (9, 'Spät', 'F')");
    Exec("INSERT INTO mcdef (Code, Name, Color) VALUES (20, 'Urlaub', 65280), (30, 'Krank', 255)");
    Exec("INSERT INTO tgchange (Persid, TimeGroup, fromdate, todate) VALUES ('7', 2, '20240325', '')");
    // Results for the 5th to the 20th but the 15th; the 2nd and the 21st hold only an absence.
    for (int day = 5; day <= 20; ++day) {
      if (day == 15)
        continue;
      Exec(QStringLiteral("INSERT INTO ct202403 (CardNr, Datum, Hard9, Hard11, Soll, Ist, DSaldo, Saldo, MC, Absent)"
                          " VALUES ('7', '202403%1', '1', '%2', 480, 510, 30, %3, %4, 0)")
               .arg(day, 2, 10, QLatin1Char('0'))
               .arg(day == 10 ? 1800 : 0)
               .arg(day * 30)
               .arg(day == 12 ? 20 : 0));
    }
    Exec("INSERT INTO ct202403 (CardNr, Datum, Saldo, MC) VALUES ('7', '20240302', -60039, 30),"
         " ('7', '20240321', -60039, 30)");
    Exec("INSERT INTO dpchange (Persid, Date, DP) VALUES ('7', '20240322', 5)");
    // Three bookings on the 6th, one on the 7th, a night shift from the 10th
    // into the 11th, and one on a leading day.
    Exec("INSERT INTO bk202403 (PersId, Date, Time) VALUES ('7', '20240306', 420), ('7', '20240306', 720),"
         " ('7', '20240306', 960), ('7', '20240307', 450), ('7', '20240310', 1320), ('7', '20240311', 120),"
         " ('7', '20240311', 480), ('7', '20240304', 480)");
    Exec("INSERT INTO chmsg2024 (persid, cmtdate, cmtfrom, remark) VALUES ('7', '20240306', '7', 'Arzt'),"
         " ('7', '20240306', '8', 'Bitte prüfen'), ('7', '20240408', '7', 'April')");
  }

  void SetUp() override { GiveRight("MPK001", 0); }

  void TearDown() override
  {
    Exec("DROP TABLE IF EXISTS monthdef");
    g_strCurrentUser.clear();
  }

  MonthFrame m_frame{{{"7", "Kurz"}, {"99", "Niemand"}}};
};

TEST_F(MonthOvViewTest, MonthShowsLeadingCalculatedAndTrailingDays)
{
  m_frame.day = "20240314";
  CMonthOvView view;
  EXPECT_EQ(view.MonthTitle(), "März 2024");
  EXPECT_EQ(view.windowTitle(), "Monatsübersicht Kurz");
  ASSERT_EQ(view.Grid()->rowCount(), 31);

  const struct {
    int row;
    int col;
    const char* text;
  } cells[] = {
    {0, MCOL_DAY, "01"},       {0, MCOL_WEEKDAY, "Fr"},     {0, MCOL_DAYPLAN, "1"},
    {1, MCOL_DAYPLAN, "2"},    {1, MCOL_ABSENCE_NAME, "Krank"}, {3, MCOL_FIRST, ""},  // leading: no bookings
    {5, MCOL_FIRST, " 7:00"},  {5, MCOL_LAST, "16:00"},     {5, MCOL_TARGET, " 8:00"},
    {5, MCOL_ACTUAL, " 8:30"}, {5, MCOL_DAY_BALANCE, "+  0:30"}, {5, MCOL_BALANCE, "+  3:00"},
    {6, MCOL_FIRST, " 7:30"},  {6, MCOL_LAST, ""},           {9, MCOL_FIRST, "22:00"},
    {9, MCOL_LAST, " 2:00"},   {10, MCOL_FIRST, " 8:00"},    {10, MCOL_LAST, ""},      // the night's 2:00 is the 10th's
    {11, MCOL_ABSENCE_NAME, "Urlaub"}, {14, MCOL_DAYPLAN, "1"}, {14, MCOL_TARGET, ""}, // the 15th has no result
    {20, MCOL_ABSENCE_NAME, "Krank"}, {21, MCOL_DAYPLAN, "5"}, {23, MCOL_DAYPLAN, "2"},
    {24, MCOL_DAYPLAN, "9"},   {30, MCOL_DAYPLAN, "2"},      {30, MCOL_WEEKDAY, "So"},
  };
  for (const auto& c : cells)
    EXPECT_EQ(Cell(view, c.col, c.row), QString::fromUtf8(c.text)) << "row " << c.row << " col " << c.col;

  const QPixmap many = view.Grid()->CellImage(MCOL_MANY, 5);
  const QPixmap odd = view.Grid()->CellImage(MCOL_ODD, 5);
  EXPECT_TRUE(SamePicture(many, PICTURE_MANY_BOOKINGS));
  EXPECT_TRUE(SamePicture(odd, PICTURE_ODD_BOOKINGS));
  EXPECT_TRUE(SamePicture(view.Grid()->CellImage(MCOL_MANY, 6), PICTURE_EMPTY));
  EXPECT_TRUE(SamePicture(view.Grid()->CellImage(MCOL_ODD, 6), PICTURE_ODD_BOOKINGS));

  // Row colours by the plan's free-day mark, red day texts on free days.
  EXPECT_EQ(Item(view, MCOL_TARGET, 0)->background().color(), kWhite);
  EXPECT_EQ(Item(view, MCOL_TARGET, 1)->background().color(), kFreeDay);
  EXPECT_EQ(Item(view, MCOL_DAY, 1)->foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(Item(view, MCOL_DAY, 0)->foreground().color(), QColor(Qt::black));
  // An absence colours its narrow column on calculated and trailing days, not on leading ones.
  EXPECT_EQ(Item(view, MCOL_ABSENCE_COLOUR, 11)->background().color(), QColor(0, 255, 0));
  EXPECT_EQ(Item(view, MCOL_ABSENCE_COLOUR, 20)->background().color(), QColor(255, 0, 0));
  EXPECT_EQ(Item(view, MCOL_ABSENCE_COLOUR, 1)->background().color(), kFreeDay);
  // A changed plan is blue; the edit masks lie on calculated and later days only.
  EXPECT_EQ(Item(view, MCOL_DAYPLAN, 21)->foreground().color(), kBlue);
  EXPECT_EQ(Item(view, MCOL_DAYPLAN, 20)->foreground().color(), QColor(Qt::black));
  EXPECT_EQ(Item(view, MCOL_FIRST, 0)->data(Qt::UserRole + 3).toString(), "");
  EXPECT_EQ(Item(view, MCOL_FIRST, 5)->data(Qt::UserRole + 3).toString(), "99:99");
  EXPECT_EQ(Item(view, MCOL_LAST, 14)->data(Qt::UserRole + 3).toString(), "99:99");
  EXPECT_EQ(Item(view, MCOL_LAST, 25)->data(Qt::UserRole + 3).toString(), "99:99");
}

TEST_F(MonthOvViewTest, CommentsOfTwoAuthorsMakeOneNote)
{
  m_frame.day = "20240301";
  CMonthOvView view;
  EXPECT_EQ(Item(view, MCOL_DAY, 5)->toolTip(), "Kurz:\nArzt\n\nLang:\nBitte prüfen");
  EXPECT_EQ(Item(view, MCOL_DAY, 6)->toolTip(), "");
  EXPECT_EQ(Item(view, MCOL_DAY, 7)->toolTip(), "");  // the 8th of April is not March's
}

TEST_F(MonthOvViewTest, WithoutPersonTheGridKeepsItsRows)
{
  m_frame.day = "20240301";
  CMonthOvView view;
  m_frame.current = -1;
  m_frame.day = "20240401";
  view.LoadMonth();
  EXPECT_EQ(view.windowTitle(), "Monatsübersicht ");
  EXPECT_EQ(Cell(view, MCOL_FIRST, 5), " 7:00");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MonthOvViewTest, DefaultsWithoutLayoutAndALayoutWithAnAbsenceNameColumn)
{
  m_frame.day = "20240301";
  {
    CMonthOvView view;
    EXPECT_EQ(view.LayoutColumns()[4].heading, "Beginn");
    EXPECT_EQ(view.LayoutColumns()[11].width, 65);
    EXPECT_EQ(view.LayoutColumns()[14].code, 14);
    EXPECT_TRUE(view.Grid()->isColumnHidden(15));
  }
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("MonthDef")));
  const QStringList headings{"Tag", "WT", "TP", "Beg", ">2", "End", "!", "Soll", "Ist", "TS", "Sal", "Abw", "Grund"};
  FieldValues row{{"Location", QStringLiteral("%1%2%3").arg(0, 10).arg(0, 10).arg(0, 10)}};
  for (int i = 0; i < headings.size(); ++i) {
    row.emplace_back(QStringLiteral("Header%1").arg(i), headings[i]);
    row.emplace_back(QStringLiteral("Line%1").arg(i), QStringLiteral("30"));
    row.emplace_back(QStringLiteral("Field%1").arg(i), i == 12 ? QStringLiteral("14") : QStringLiteral("0"));
  }
  ASSERT_TRUE(table.AppendRow(row));
  CMonthOvView view;
  const auto& columns = view.LayoutColumns();
  QStringList shown;
  for (int c = 0; c < CMonthOvView::kColumnCount; ++c)
    if (!view.Grid()->isColumnHidden(c))
      shown << columns[size_t(c)].heading;
  EXPECT_EQ(shown, (QStringList{"Tag", "WT", "TP", "TP", "Beg", ">2", "End", "!", "Soll", "Ist", "TS", "Sal", "Abw",
                                "Grund", "Grund"}));
  EXPECT_EQ(columns[2].width, 10);
  EXPECT_EQ(columns[13].width, 10);
  EXPECT_EQ(columns[13].code, 0);
  EXPECT_EQ(columns[14].code, 14);
  // A zero working-day colour gives the fallback colours, not the defaults.
  EXPECT_EQ(Item(view, MCOL_TARGET, 1)->background().color(), QColor(215, 215, 0));
}

TEST_F(MonthOvViewTest, ChosenDayPlanIsStoredAndTheStandardPlanRestoredWithAJournalRow)
{
  g_strCurrentUser = "12";  // the user's key, as log-in sets it
  m_frame.day = "20240301";
  PickingView view;
  view.pick = 5;
  view.Grid()->setCurrentCell(26, MCOL_DAYPLAN);  // Wednesday 27th, group 2's plan 9
  EXPECT_EQ(Cell(view, MCOL_DAYPLAN, 26), "9");
  view.ChangeDayPlan(QPoint());
  EXPECT_EQ(Scalar("SELECT DP FROM dpchange WHERE Persid='7' AND Date='20240327'"), "5");
  EXPECT_EQ(Cell(view, MCOL_DAYPLAN, 26), "5");
  EXPECT_EQ(Item(view, MCOL_DAYPLAN, 26)->foreground().color(), kBlue);

  view.Grid()->setCurrentCell(26, MCOL_DAYPLAN);
  NotifyRecord record;
  record.code = ID_STANDARD_DAYPLAN;
  view.OnNotify(NM_GRID_MENUCOMMAND, record);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM dpchange WHERE Persid='7' AND Date='20240327'"), "0");
  EXPECT_EQ(Scalar("SELECT CONCAT(Type, '|', Fct, '|', level1) FROM changelog WHERE PersId='7'"
                   " AND DateFrom='20240327'"),
            "42|5|12");
  EXPECT_NE(Cell(view, MCOL_DAYPLAN, 26), "5");
  EXPECT_NE(Item(view, MCOL_DAYPLAN, 26)->foreground().color(), kBlue);
  Exec("DELETE FROM changelog");
  Exec("DELETE FROM ct202403 WHERE Datum = '20240327'");  // the recalculation's row
}

TEST_F(MonthOvViewTest, ReadOnlyUserAndUnknownPersonChangeNothing)
{
  m_frame.day = "20240301";
  PickingView view;
  view.pick = 5;
  view.Grid()->setCurrentCell(21, MCOL_DAYPLAN);
  GiveRight("MPK001", 1);
  view.ChangeDayPlan(QPoint());
  NotifyRecord record;
  record.code = ID_STANDARD_DAYPLAN;
  view.OnNotify(NM_GRID_MENUCOMMAND, record);
  EXPECT_EQ(view.asked, 0);
  EXPECT_EQ(Scalar("SELECT DP FROM dpchange WHERE Persid='7' AND Date='20240322'"), "5");

  GiveRight("MPK001", 0);
  m_frame.current = 1;  // a number PersStam does not know
  view.Grid()->setCurrentCell(27, MCOL_DAYPLAN);
  MessageScript script;
  script.Expect(IDOK, QStringLiteral("Konnte Persid nicht ermitteln!"));
  view.ChangeDayPlan(QPoint());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM dpchange"), "1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM changelog"), "0");
}

TEST_F(MonthOvViewTest, RowClickSetsTheCurrentDayAndRefreshesTheDayPaneOnly)
{
  m_frame.day = "20240301";
  CMonthOvView view;
  view.Grid()->setCurrentCell(8, MCOL_TARGET);
  EXPECT_EQ(m_frame.day, "20240309");
  ASSERT_FALSE(m_frame.refreshes.empty());
  EXPECT_EQ(m_frame.refreshes.back(), std::make_pair(int(REFRESH_DAY_PANE), true));
  EXPECT_EQ(view.MonthDate().left(6), "202403");
}

// A reload marks the main window's day, chosen in another window, in the
// column marked before; marking it is no pick of the view's own, which
// would set the day and refresh the day pane again.
TEST_F(MonthOvViewTest, ReloadMarksTheMainWindowsDayAndAsksTheMainWindowNothing)
{
  m_frame.day = "20240301";
  CMonthOvView view;
  view.Grid()->setCurrentCell(8, MCOL_TARGET);
  m_frame.day = "20240320";
  m_frame.refreshes.clear();
  NotifyRecord record;
  view.OnNotify(NM_REFRESH_VIEWS, record);
  EXPECT_EQ(view.Grid()->currentRow(), 19);
  EXPECT_EQ(view.Grid()->currentColumn(), MCOL_TARGET);
  EXPECT_EQ(m_frame.day, "20240320");
  EXPECT_TRUE(m_frame.refreshes.empty());
}

TEST_F(MonthOvViewTest, DoubleClickOpensTheWindowOfTheColumn)
{
  m_frame.day = "20240301";
  CMonthOvView view;
  for (const auto& [col, command] : {std::pair{MCOL_BALANCE, 32836}, {MCOL_ABSENCE_NAME, 32830}, {MCOL_FIRST, -1}}) {
    NotifyRecord record;
    record.value[0] = col + 1;
    record.value[1] = 9;
    view.OnNotify(NM_GRID_DCLICKED, record);
    ASSERT_FALSE(m_frame.commands.empty());
    EXPECT_EQ(m_frame.commands.back(), command) << col;
    EXPECT_EQ(m_frame.day, "20240310");
  }
}

TEST_F(MonthOvViewTest, MonthButtonsCrossTheYearEnd)
{
  m_frame.day = "20241215";
  CMonthOvView view;
  view.NextButton()->click();
  EXPECT_EQ(m_frame.day, "20250101");
  EXPECT_EQ(view.MonthTitle(), "Januar 2025");
  EXPECT_EQ(view.Grid()->rowCount(), 31);
  view.PrevButton()->click();
  view.PrevButton()->click();
  EXPECT_EQ(m_frame.day, "20241101");
  EXPECT_EQ(view.MonthTitle(), "November 2024");
  EXPECT_EQ(view.Grid()->rowCount(), 30);
}

// At the first and last month of the years the calendar shows, the arrow
// that leads out of them is disabled, as the calendar's, and a click on it
// leaves the month shown; the other one still turns, and back in the years
// both arrows are enabled.
TEST_F(MonthOvViewTest, MonthButtonsStopAtTheCalendarsYears)
{
  const struct {
    const char* day;
    bool next;  // the arrow that leads out
    const char* title;
    const char* turnedDay;  // after the other arrow
    const char* turnedTitle;
  } cases[] = {
    {"19900115", false, "Januar 1990", "19900201", "Februar 1990"},
    {"20891215", true, "Dezember 2089", "20891101", "November 2089"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    m_frame.day = c.day;
    CMonthOvView view;
    view.resize(800, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QPushButton* out = c.next ? view.NextButton() : view.PrevButton();
    QPushButton* back = c.next ? view.PrevButton() : view.NextButton();
    EXPECT_FALSE(out->isEnabled());
    EXPECT_TRUE(back->isEnabled());
    QTest::mouseClick(out, Qt::LeftButton);
    EXPECT_EQ(view.MonthTitle(), c.title);
    EXPECT_EQ(view.Grid()->rowCount(), 31);
    EXPECT_EQ(m_frame.day, c.day);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(view.MonthTitle(), c.turnedTitle);
    EXPECT_EQ(m_frame.day, c.turnedDay);
    EXPECT_TRUE(out->isEnabled());
    EXPECT_TRUE(back->isEnabled());
  }
}

TEST_F(MonthOvViewTest, GrabShowsBandLinesAndTitle)
{
  m_frame.day = "20240301";
  CMonthOvView view;
  view.resize(800, 400);
  const QImage shot = view.grab().toImage();
  const QColor left = shot.pixelColor(0, 5);
  EXPECT_NEAR(left.red(), 57, 2);
  EXPECT_NEAR(left.blue(), 79, 2);
  EXPECT_GT(shot.pixelColor(799, 5).blue(), 125);
  for (const int y : {12, 24, 36, 48})
    EXPECT_EQ(shot.pixelColor(5, y), QColor(80, 80, 80)) << y;
  int titlePixels = 0;
  for (int x = 300; x < 500; ++x)
    for (int y = 18; y < 44; ++y)
      titlePixels += shot.pixelColor(x, y) == QColor(192, 192, 192);
  EXPECT_GT(titlePixels, 20);
  EXPECT_EQ(view.Grid()->geometry(), QRect(0, 60, 800, 340));
}

// Shown at any width, the last shown column ends at the grid's right edge,
// none left in a narrow window; the frozen first columns show their headings
// as the grid does.
TEST_F(MonthOvViewTest, LastColumnReachesTheRightEdgeAndFrozenColumnsShowTheirHeadings)
{
  m_frame.day = "20240301";
  CMonthOvView view;
  view.resize(500, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  CGridBase* grid = view.Grid();
  EXPECT_EQ(grid->columnWidth(MCOL_ABSENCE_NAME), 0);
  EXPECT_EQ(view.ScrollSize(), QSize(600, 300));
  view.OnSize(0, 0);  // a zero size keeps the last one
  EXPECT_EQ(view.ScrollSize(), QSize(600, 300));
  for (const int width : {1400, 900, 1200}) {
    view.resize(width, 700);
    QApplication::processEvents();
    EXPECT_EQ(grid->columnViewportPosition(MCOL_ABSENCE_NAME) + grid->columnWidth(MCOL_ABSENCE_NAME),
              grid->viewport()->width())
      << width;
  }

  // The heading texts of the frozen columns in the heading's colour.
  const QHeaderView* heading = grid->horizontalHeader();
  const QImage shot = grid->grab().toImage();
  int written = 0;
  for (int x = 0; x < grid->columnViewportPosition(MCOL_TARGET); ++x)
    for (int y = 0; y < heading->height(); ++y) {
      const QColor pixel = shot.pixelColor(x, y);
      written += pixel.blue() > pixel.red() + 80 && pixel.red() < 90;
    }
  EXPECT_GT(written, 50);
  SaveShot(view, QStringLiteral("month-overview-wide"));
}

TEST_F(MonthOvViewTest, EveryColumnHasItsLayoutWidthScaledByOneFactorAndTheTextsFit)
{
  m_frame.day = "20240301";
  CMonthOvView view;
  view.resize(900, 400);
  view.OnSize(900, 400);
  const CGridBase* grid = view.Grid();
  const double scale = grid->WidthScale();
  EXPECT_GT(scale, 1.0) << "the grid's font is wider than the layouts' dialog font";
  // The narrow ones too: the gap after the date, "!" and the colour column
  // before the absence name.
  for (int c = 0; c < MCOL_ABSENCE_NAME; ++c) {
    const int width = view.LayoutColumns()[size_t(c)].width;
    EXPECT_EQ(grid->columnWidth(c), qRound(width * scale)) << c;
  }
  const QFontMetrics metrics(grid->font());
  const QFontMetrics headings(grid->horizontalHeader()->font());
  EXPECT_LT(metrics.horizontalAdvance(QStringLiteral("Mo")), grid->columnWidth(1));
  EXPECT_LT(headings.horizontalAdvance(QStringLiteral("Beginn")), grid->columnWidth(4));
  EXPECT_LT(metrics.horizontalAdvance(QStringLiteral("-99:59")), grid->columnWidth(11));
  SaveShot(view, QStringLiteral("month-overview"));
}

TEST_F(MonthOvViewTest, TemplateOpensOneMaximisedRegisteredView)
{
  m_frame.day = "20240301";
  RegisterOverviewWindows();
  QMdiArea area;
  area.resize(900, 600);
  area.show();
  QMdiSubWindow* window = FindTemplate(QStringLiteral("CMonthOvDoc"))->OpenDocumentFile(&area);
  ASSERT_NE(window, nullptr);
  auto* view = qobject_cast<CMonthOvView*>(window->widget());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(m_frame.monthView.data(), view);
  EXPECT_TRUE(window->isMaximized());
  EXPECT_EQ(window->windowTitle(), "Monatsübersicht Kurz");
  delete window;
  EXPECT_EQ(m_frame.monthView.data(), nullptr);
  ShellRegistry().Clear();
}
