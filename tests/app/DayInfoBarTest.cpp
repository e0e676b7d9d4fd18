// The day pane inside a real main frame over a real database: its three
// lists for a day with and without results, times typed into the bookings
// list stored on the right day (midnight cases included), the deferred
// recalculation, deleting, the right these need, and the job bookings of
// persons who book jobs.
#include "CalendarCell.h"
#include "DayPaneFrame.h"
#include "app/CalendarBar.h"
#include "app/DayAssignDlg.h"
#include "shell/DayBookingEdit.h"
#include "app/DayGridCtrl.h"
#include "app/DayInfoBar.h"
#include "app/DayInfoToolBar.h"
#include "app/MainFrame.h"
#include "app/ShellPanes.h"
#include "shell/ShellRegistry.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/gui/GridBase.h"
#include "overviews/MonthOvView.h"
#include "overviews/OverviewWindows.h"
#include "overviews/VisualManager.h"
#include "personnel/gui/ChangeCommentDlg.h"
#include "support/JournalMark.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <functional>

namespace {
struct Recalculation {
  QString day;
  QString person;
  bool extend;
};


// Stands for the open month overview: counts the reload notices it gets.
class CountingOverview : public QWidget, public CNotifyReceiver {
public:
  int reloads = 0;
  int OnNotify(int code, NotifyRecord&) override
  {
    reloads += code == NM_REFRESH_VIEWS;
    return 1;
  }
};

// A listed booking as the pane reads one that Book stored.
DayBookingEntry Listed(int time, const QString& date)
{
  DayBookingEntry entry;
  entry.time = time;
  entry.date = date;
  return entry;
}

// The pixels of a drawn button that differ from its face (the top-left
// pixel) by at least step grey levels.
int PixelsStandingOut(const QImage& image, int step)
{
  const int face = qGray(image.pixel(0, 0));
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += std::abs(qGray(image.pixel(x, y)) - face) >= step ? 1 : 0;
  return count;
}

bool Editable(const CDayGridCtrl* list, int row, int column)
{
  const QTableWidgetItem* cell = list->item(row, column);
  return cell && (cell->flags() & Qt::ItemIsEditable);
}
} // namespace

class DayInfoBarTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    // Without Cntnames the pane lists no accounts.
    for (const char* name : {"PersStam", "Passgrp", "GroupDef", "Cntnames"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO persstam (FileNr, Name, Disabled, InJob) VALUES (1, 'Berg', 'F', 'F'), (2, 'Adler', 'F', 'T')");
    Exec("INSERT INTO passgrp (sgroup, Name, slimit, Department, Field1) VALUES (10, 'alle', 0, '', '0000000')");
  }

  void SetUp() override
  {
    ASSERT_TRUE(m_config.isValid());
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    SetDayRecalculator([this](const QString& day, const QString& person, bool extend) {
      m_recalculations.push_back({day, person, extend});
    });
  }

  void TearDown() override
  {
    m_frame.reset();
    SetDayRecalculator({});
    ShellRegistry().Clear();
    unsetenv("QUORVALIS_CONFIG_DIR");
    for (const char* table : {"bk202401", "bk202402", "jb202401", "jb202402", "ct202401", "CalcBDE", "DayProg",
                              "McDef", "StaticID", "ChangeLog", "access"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
    // A case may have dropped the definitions.
    if (CDbTable cntnames; !OpenOrCreateTable(cntnames, QStringLiteral("Cntnames")))
      ADD_FAILURE() << "no Cntnames";
    Exec("DELETE FROM cntnames");
  }

  CDayInfoBar* ShowDay(const QString& person, const QString& day) { return ShowDayPane(m_frame, person, day); }

  // The frame's calendar on the frame's day, its window active and the
  // keys in its day grid.
  CPeriodCalendar* FocusCalendar()
  {
    m_frame->SendRefresh(REFRESH_CALENDAR, true);
    m_frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    CPeriodCalendar* calendar = static_cast<CCalendarBar*>(m_frame->Pane(ID_PANE_CALENDAR)->widget())->Calendar();
    calendar->findChild<QTableView*>()->setFocus();
    return calendar;
  }

  static void Book(const QString& date, int time, int mc = 0, const QString& person = QStringLiteral("1"))
  {
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("bk") + date.left(6)));
    ASSERT_TRUE(table.AppendRow({{"PersId", person}, {"Date", date}, {"Time", time}, {"OrgTime", time}, {"Mc", mc},
                                {"Sft", 0}}));
  }

  static void DayResult(const QString& date, const QString& columns, const QString& values,
                        const QString& person = QStringLiteral("1"))
  {
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("ct") + date.left(6)));
    Exec("INSERT INTO ct" + date.left(6) + " (CardNr, Datum, " + columns + ") VALUES (" + person + ", '" + date
         + "', " + values + ")");
  }

  static void Type(CDayInfoBar* pane, int row, int column, const QString& text)
  {
    TypeBooking(pane, row, column, text);
  }

  // Date and time of the person's bookings in the month, in stored order.
  static QString Stored(const QString& month, const QString& person = QStringLiteral("1"))
  {
    return Scalar("SELECT GROUP_CONCAT(CONCAT(Date, ' ', Time, ' ', Sft) ORDER BY Date, Time SEPARATOR ', ') FROM bk"
                  + month + " WHERE PersId = '" + person + "'");
  }

  QTemporaryDir m_config;
  std::unique_ptr<CMainFrame> m_frame;
  std::vector<Recalculation> m_recalculations;
};

TEST_F(DayInfoBarTest, DayWithoutResultsListsBookingsTwoPerRow)
{
  for (int time : {450, 720, 960})
    Book("20240110", time);
  Book("20240111", 480);
  CDayInfoBar* pane = ShowDay("1", "20240110");
  EXPECT_EQ(Rows(pane->GeneralList()), (QStringList{"Allgemein", "Tag|10.01.24"}));
  EXPECT_EQ(Rows(pane->AccountList()), QStringList{"Konten"});
  EXPECT_EQ(Rows(pane->BookingList()), (QStringList{"Buchungen", "07:30||12:00", "16:00"}));
  EXPECT_EQ(pane->State().count, 3);
  EXPECT_EQ(pane->State().windowStart, 0);
  // Listed cells are fixed; the open go cell takes a time.
  EXPECT_FALSE(Editable(pane->BookingList(), 1, 0));
  EXPECT_FALSE(Editable(pane->BookingList(), 1, 3));
  EXPECT_TRUE(Editable(pane->BookingList(), 2, 3));
  EXPECT_FALSE(Editable(pane->GeneralList(), 1, 1));
  EXPECT_EQ(pane->BookingList()->GetGroupName(CDayGridCtrl::kGroupColumn, 2), "Buchungen");
}

TEST_F(DayInfoBarTest, DayWithResultsShowsAccountsPlanAndItsWindow)
{
  Exec("INSERT INTO cntnames (Code, Name, TYPE) VALUES (1, 'Krank', 'F')");
  ASSERT_TRUE(OpenOrCreateTable(*std::make_unique<CDbTable>(), QStringLiteral("DayProg")));
  Exec("INSERT INTO dayprog (Code, Name) VALUES (3, 'Frueh   ')");
  // The day before ends at 1:30 of this day: an earlier booking is not this day's.
  DayResult("20240109", "Hard6, Hard8, Hard11", "'0', '10', '1530.0'");
  DayResult("20240110", "Ist, Soll, DSaldo, Hard6, Hard8, Hard9, Hard11, Time7, Count1, Count12",
            "480, 450, -45, '5', '40', '3', '1000.0', '60', '2.5', '0'");
  Book("20240110", 60);
  Book("20240110", 480);
  CDayInfoBar* pane = ShowDay("1", "20240110");
  EXPECT_EQ(Rows(pane->AccountList()),
            (QStringList{"Konten", "Ist|8:00", "Soll|7:30", "Saldo|-  0:45", "VHZ|+  0:30", "Kapp+|+  0:05", "T7|1:00",
                         "Krank|2.50"}));
  EXPECT_EQ(Rows(pane->GeneralList()), (QStringList{"Allgemein", "Tag|10.01.24", "Tagesplan|Frueh"}));
  EXPECT_EQ(Rows(pane->BookingList()), (QStringList{"Buchungen", "08:00"}));
  EXPECT_EQ(pane->State().windowStart, 90);
  EXPECT_EQ(pane->State().dayEnd, 1000);
}

TEST_F(DayInfoBarTest, AccountLabelsComeFromTheLanguageTable)
{
  ASSERT_TRUE(OpenOrCreateTable(*std::make_unique<CDbTable>(), QStringLiteral("StaticID")));
  // The second key wins over the first; a missing key keeps the short label.
  Exec("INSERT INTO staticid (ID, Text) VALUES ('ID000013', 'Anwesend'), ('ID000040', 'Istzeit'), "
       "('ID000012', 'Sollzeit')");
  DayResult("20240110", "Ist, Soll, DSaldo", "60, 60, 0");
  CDayInfoBar* pane = ShowDay("1", "20240110");
  EXPECT_EQ(Rows(pane->AccountList()), (QStringList{"Konten", "Istzeit|1:00", "Sollzeit|1:00", "Saldo|+  0:00"}));
}

TEST_F(DayInfoBarTest, WindowComesFromTheNeighbouringDays)
{
  const struct {
    const char* name;
    const char* previous;  // Hard11 of the day before; none when null
    const char* day;       // Hard11, Hard12 of the day; none when null
    const char* next;      // Hard12 of the day after; none when null
    int start;
    int end;
  } cases[] = {
    {"no row the day before: no window, whatever the day holds", nullptr, "'1530', '300'", "'60'", 0, 0},
    {"the day before reaches into the day", "'1530.0'", "'1000', '300'", nullptr, 90, 0},
    {"the day decides: its start and end", "'1000'", "'1560', '1500'", nullptr, 60, 1560},
    {"the day without an end: the next day's start", "'1000'", "'0', '300'", "'90'", 300, 90},
    {"no row for the day", "'1000'", nullptr, nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    if (c.previous)
      DayResult("20240109", "Hard11", c.previous);
    if (c.day)
      DayResult("20240110", "Hard11, Hard12", c.day);
    if (c.next)
      DayResult("20240111", "Hard12", c.next);
    const DayWindow window = ReadDayWindow("20240110", "1");
    // An injected person key matches no row.
    EXPECT_EQ(ReadDayWindow("20240110", "1' OR '1'='1").start, 0);
    EXPECT_EQ(window.start, c.start) << c.name;
    EXPECT_EQ(window.end, c.end) << c.name;
    Exec("DROP TABLE IF EXISTS ct202401");
  }
}

TEST_F(DayInfoBarTest, TypedTimesAreStoredAndRecalculatedOnceAfterTheLastEdit)
{
  for (int time : {450, 720, 960})
    Book("20240110", time);
  CDayInfoBar* pane = ShowDay("1", "20240110");
  Type(pane, 2, 3, "17:15");  // the open go of row 2: booking 3, a new one
  QTest::qWait(200);
  Type(pane, 2, 3, "18:00");  // the same booking, changed
  EXPECT_TRUE(m_recalculations.empty());
  EXPECT_EQ(Stored("202401"), "20240110 450 0, 20240110 720 0, 20240110 960 0, 20240110 1080 -1");
  QTest::qWait(300);
  EXPECT_TRUE(m_recalculations.empty()) << "the second edit restarted the timer";
  for (int wait = 0; wait < 100 && m_recalculations.empty(); ++wait)
    QTest::qWait(20);
  ASSERT_EQ(m_recalculations.size(), 1u);
  EXPECT_EQ(m_recalculations[0].day, "20240110");
  EXPECT_EQ(m_recalculations[0].person, "1");
  EXPECT_FALSE(m_recalculations[0].extend);
}

TEST_F(DayInfoBarTest, TextsThatAreNoClockTimeOfTheDayAreRefusedAndStoreNothing)
{
  ASSERT_TRUE(OpenOrCreateTable(*std::make_unique<CDbTable>(), QStringLiteral("bk202401")));
  CDayInfoBar* pane = ShowDay("1", "20240110");
  for (const char* text : {"x1", "0745", "24:00", "7:5", "1:75", "-0:30", "8h"}) {
    SCOPED_TRACE(text);
    pane->ToolBar()->Action(ID_DAY_NEW_BOOKING)->trigger();
    MessageScript messages;
    messages.Expect(IDOK, "Fehlerhafte Eingabe!");
    Type(pane, 1, 0, text);
    EXPECT_EQ(Stored("202401"), QString());
    EXPECT_FALSE(pane->RecalcPending());
  }
  Type(pane, 1, 0, " 7:45");
  EXPECT_EQ(Stored("202401"), "20240110 465 -1");
}

TEST_F(DayInfoBarTest, RecalculatedEditReloadsTheOpenMonthOverview)
{
  Book("20240110", 450);
  CDayInfoBar* pane = ShowDay("1", "20240110");
  CountingOverview month;
  m_frame->SetMonthOverviewView(&month);
  Type(pane, 1, 3, "16:00");
  EXPECT_EQ(month.reloads, 0) << "not before the recalculation";
  for (int wait = 0; wait < 100 && m_recalculations.empty(); ++wait)
    QTest::qWait(20);
  ASSERT_EQ(m_recalculations.size(), 1u);
  EXPECT_EQ(month.reloads, 1);
  m_frame->SetMonthOverviewView(nullptr);
  SaveShot(*m_frame, QStringLiteral("day-pane"));
}

TEST_F(DayInfoBarTest, NewRowTakesTheNextBookingIndex)
{
  for (int time : {450, 720, 780, 960})
    Book("20240110", time);
  CDayInfoBar* pane = ShowDay("1", "20240110");
  pane->ToolBar()->Action(ID_DAY_NEW_BOOKING)->trigger();
  EXPECT_EQ(Rows(pane->BookingList()).back(), "Neu");
  EXPECT_EQ(pane->BookingList()->currentRow(), 3);
  EXPECT_EQ(pane->BookingList()->currentColumn(), 3);
  Type(pane, 3, 0, "19:00");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202401 WHERE Time = 1140 AND Date = '20240110'"), "1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202401"), "5");
}

// "Neue Buchung" gives the keys to the new row's time cell, wherever they
// were: before, a time typed "into" it went to the calendar as a date.
TEST_F(DayInfoBarTest, AfterNewBookingTheTypedTimeGoesIntoTheNewRow)
{
  for (int time : {480, 720})
    Book("20240110", time);
  CDayInfoBar* pane = ShowDay("1", "20240110");
  const CPeriodCalendar* calendar = FocusCalendar();
  ClickToolBar(pane, ID_DAY_NEW_BOOKING);
  TypeToFocus("19:00");
  EnterOnFocus();
  EXPECT_EQ(Stored("202401"), "20240110 480 0, 20240110 720 0, 20240110 1140 -1");
  EXPECT_EQ(calendar->selectedDate(), QDate(2024, 1, 10));
}

// The calendar takes no typed date, so nothing typed into it leaves the
// years the date fields take (its own typed date once gave the year 26, a
// time an invalid day, and then the year 1 with a table of its own); a
// booking typed afterwards is stored on the day shown.
TEST_F(DayInfoBarTest, TheCalendarTakesNoTypedDateAndTheNextBookingKeepsToTheShownDay)
{
  CDayInfoBar* pane = ShowDay("1", "20240110");
  const CPeriodCalendar* calendar = FocusCalendar();
  for (const char* typed : {"16.12.26", "7:30", "16.12.2026"}) {
    TypeToFocus(QString::fromLatin1(typed));
    EnterOnFocus();
    SCOPED_TRACE(typed);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 1, 10));
    EXPECT_EQ(calendar->yearShown(), 2024);
    EXPECT_EQ(m_frame->CurrentDay(), "20240110");
  }
  ClickToolBar(pane, ID_DAY_NEW_BOOKING);
  TypeToFocus("8:00");
  EnterOnFocus();
  const QString day = m_frame->CurrentDay();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(table_name) FROM information_schema.tables WHERE table_schema = DATABASE() "
                   "AND table_name LIKE 'bk%'"),
            "bk" + day.left(6));
  EXPECT_EQ(Stored(day.left(6)), day + " 480 -1");

  // Its year field keeps to the years as well.
  QTest::mouseClick(calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton")), Qt::LeftButton);
  TypeToFocus("26");
  EnterOnFocus();
  EXPECT_EQ(calendar->yearShown(), 2024);
}

// A day chosen in the month overview is the calendar's too: after a click
// on the 14th in the calendar and one on the 21st's row of the overview,
// the calendar marks the 21st, and "Neue Buchung" stores on that day; the
// overview's arrow to the month before takes the pane and the calendar to
// its first day.
TEST_F(DayInfoBarTest, TheCalendarMarksTheDayChosenInTheMonthOverview)
{
  RegisterOverviewWindows();
  CDayInfoBar* pane = ShowDay("1", "20240110");
  m_frame->RunCommand(32800);
  auto* month = m_frame->findChild<CMonthOvView*>();
  ASSERT_NE(month, nullptr);
  CPeriodCalendar* calendar = FocusCalendar();
  QTest::mouseClick(calendar->findChild<QTableView*>()->viewport(), Qt::LeftButton, {}, DayCell(calendar, 14));
  ASSERT_EQ(calendar->SelectedDates(), QList<QDate>{QDate(2024, 1, 14)});
  ASSERT_EQ(month->MonthTitle(), "Januar 2024");

  CGridBase* grid = month->Grid();
  const QModelIndex row21 = grid->model()->index(20, MCOL_TARGET);
  grid->scrollTo(row21);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(row21).center());
  EXPECT_EQ(Rows(pane->GeneralList()).value(1), "Tag|21.01.24");
  EXPECT_EQ(calendar->SelectedDates(), QList<QDate>{QDate(2024, 1, 21)});

  ClickToolBar(pane, ID_DAY_NEW_BOOKING);
  TypeToFocus("8:00");
  EnterOnFocus();
  EXPECT_EQ(Stored("202401"), calendar->selectedDate().toString("yyyyMMdd") + " 480 -1");
  EXPECT_EQ(calendar->selectedDate(), QDate(2024, 1, 21));

  // The overview's arrow turns the month: the pane and the calendar go with it.
  QTest::mouseClick(month->PrevButton(), Qt::LeftButton);
  EXPECT_EQ(Rows(pane->GeneralList()).value(1), "Tag|01.12.23");
  EXPECT_EQ(calendar->SelectedDates(), QList<QDate>{QDate(2023, 12, 1)});
}

// The overview marks the pane's day whichever window chose it: after a
// click on its row 10, a click on the 21st in the calendar moves the mark to
// the 21st, where "Neue Buchung" stores; the calendar's arrow and the
// overview's own take the mark along to the day they choose, and a day of a
// shorter month picked after the 31st stays the day picked.
TEST_F(DayInfoBarTest, TheMonthOverviewMarksTheDayChosenInTheCalendar)
{
  RegisterOverviewWindows();
  CDayInfoBar* pane = ShowDay("1", "20240105");
  m_frame->RunCommand(32800);
  auto* month = m_frame->findChild<CMonthOvView*>();
  ASSERT_NE(month, nullptr);
  CGridBase* grid = month->Grid();
  // The days of the selected rows, and that of the current row (grey while
  // the grid has no focus).
  const auto marked = [grid] {
    QStringList days;
    for (const QModelIndex& row : grid->selectionModel()->selectedRows())
      days << grid->GetCellText(MCOL_DAY, row.row());
    const int current = grid->currentRow();
    return days.join(u',') + " current " + (current < 0 ? QString() : grid->GetCellText(MCOL_DAY, current));
  };
  const QModelIndex row10 = grid->model()->index(9, MCOL_TARGET);
  grid->scrollTo(row10);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(row10).center());
  ASSERT_EQ(Rows(pane->GeneralList()).value(1), "Tag|10.01.24");
  ASSERT_EQ(marked().toStdString(), "10 current 10");

  CPeriodCalendar* calendar = FocusCalendar();
  QTest::mouseClick(calendar->findChild<QTableView*>()->viewport(), Qt::LeftButton, {}, DayCell(calendar, 21));
  EXPECT_EQ(Rows(pane->GeneralList()).value(1), "Tag|21.01.24");
  EXPECT_EQ(marked().toStdString(), "21 current 21");
  ClickToolBar(pane, ID_DAY_NEW_BOOKING);
  TypeToFocus("8:00");
  EnterOnFocus();
  EXPECT_EQ(Stored("202401"), "20240121 480 -1");
  EXPECT_EQ(marked().toStdString(), "21 current 21");

  QTest::mouseClick(calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")), Qt::LeftButton);
  EXPECT_EQ(Rows(pane->GeneralList()).value(1), "Tag|21.02.24");
  EXPECT_EQ(month->MonthTitle(), "Februar 2024");
  EXPECT_EQ(marked().toStdString(), "21 current 21");

  QTest::mouseClick(month->PrevButton(), Qt::LeftButton);
  EXPECT_EQ(Rows(pane->GeneralList()).value(1), "Tag|01.01.24");
  EXPECT_EQ(marked().toStdString(), "01 current 01");

  // From the 31st to a day of a shorter month, one of those the calendar
  // shows after January's: that day, not the shorter month's last.
  const QModelIndex row31 = grid->model()->index(30, MCOL_TARGET);
  grid->scrollTo(row31);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(row31).center());
  ASSERT_EQ(Rows(pane->GeneralList()).value(1), "Tag|31.01.24");
  const auto* days = calendar->findChild<QTableView*>();
  const int lastRow = days->model()->rowCount() - 1;
  const QModelIndex february4 = days->model()->index(lastRow, days->model()->columnCount() - 1);
  ASSERT_EQ(february4.data().toInt(), 4);  // the last cell: Sunday 4 February
  QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(february4).center());
  EXPECT_EQ(Rows(pane->GeneralList()).value(1), "Tag|04.02.24");
  EXPECT_EQ(calendar->SelectedDates(), QList<QDate>{QDate(2024, 2, 4)});
  EXPECT_EQ(marked().toStdString(), "04 current 04");
}

// The pane's buttons stand out from their bar in every scheme: the light
// sheet of "Neue Buchung", with a faint rim, had all but vanished on the
// light ones. An eye picks out the lines that differ from the face by a
// good step of grey; a 16-pixel icon's outline alone has some 50 pixels.
TEST_F(DayInfoBarTest, TheToolBarsIconsShowInEveryScheme)
{
  const VisualStyle before = CurrentVisualStyle();
  CDayInfoBar* pane = ShowDay("1", "20240110");
  CDayInfoToolBar* bar = pane->ToolBar();
  const char* const names[] = {"Blue", "Black", "Aqua", "Silver"};
  for (int scheme = 0; scheme < 4; ++scheme) {
    ApplyVisualStyle({scheme, false, 0xFFFFFFFFu});
    QApplication::processEvents();  // the windows take the palette from posted events
    for (QAction* action : bar->actions()) {
      const QWidget* button = bar->widgetForAction(action);
      // As the window shows it, on the bar's face.
      const QImage shown = m_frame->grab(QRect(button->mapTo(m_frame.get(), QPoint()), button->size())).toImage();
      EXPECT_GE(PixelsStandingOut(shown, 72), 32) << names[scheme] << " " << action->toolTip().toStdString();
    }
  }
  ApplyVisualStyle(before);
}

// A booking typed into the pane is the pane's from then on: listed in its
// place without "Neu" and selected, a second time typed into its cell
// changes it (refused while another workstation has changed it), and the
// trash deletes it.
TEST_F(DayInfoBarTest, ABookingThePaneStoredIsChangedAndDeletedThroughItsCell)
{
  const struct {
    const char* name;
    std::vector<int> listed;
    bool newRow;  // typed into the row of "Neu"
    int row;
    int column;
    QStringList before;  // the list without the typed booking
    const char* shown;   // its row, the booking at 16:30
  } cases[] = {
    {"the open go", {480}, false, 1, 3, {"Buchungen", "08:00"}, "08:00||16:30"},
    {"the new row", {480, 720}, true, 2, 0, {"Buchungen", "08:00||12:00"}, "16:30"},
  };
  CDatabase other;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int time : c.listed)
      Book("20240110", time);
    const QString listed = Stored("202401");
    CDayInfoBar* pane = ShowDay("1", "20240110");
    CDayGridCtrl* list = pane->BookingList();
    if (c.newRow)
      ClickToolBar(pane, ID_DAY_NEW_BOOKING);
    ClickAndTypeBooking(pane, c.row, c.column, "16:00");
    EXPECT_EQ(Rows(list).mid(c.row), QStringList{QString(c.shown).replace("16:30", "16:00")});
    ClickAndTypeBooking(pane, c.row, c.column, "16:30");
    EXPECT_EQ(Stored("202401"), listed + ", 20240110 990 -1");
    EXPECT_EQ(Rows(list), c.before.mid(0, c.row) + QStringList{c.shown});
    EXPECT_EQ(pane->State().count, int(c.listed.size()) + 1);
    EXPECT_EQ(list->currentRow(), c.row);
    EXPECT_EQ(list->currentColumn(), c.column);

    const int index = BookingIndex(c.column, c.row);
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE bk202401 SET time = 1020 WHERE rec_num = %1")
                                  .arg(pane->State().recNums[index])));
    {
      MessageScript messages;
      messages.Expect(IDOK, "Die Buchung wurde inzwischen geändert oder gelöscht.");
      ClickAndTypeBooking(pane, c.row, c.column, "16:45");
    }
    EXPECT_EQ(Stored("202401"), listed + ", 20240110 1020 -1");
    EXPECT_EQ(Rows(list).back(), QString(c.shown).replace("16:30", "17:00"));

    ClickBookingCell(pane, c.row, c.column);
    ClickToolBar(pane, ID_DAY_DELETE_BOOKING);
    EXPECT_EQ(Stored("202401"), listed);
    EXPECT_EQ(Rows(list), c.before);
    Exec("DROP TABLE bk202401");
  }
}

// The pane adds and deletes bookings with the right of "Buchungen", asked
// at each click and typed time: a group that may only read, whatever its
// person circle, is told so and the stored rows stay; full access changes
// them, and a right taken away after the new row was opened refuses its time.
// A store the server refuses (here a trigger) is told, and the typed time
// leaves the list: left there, it looked stored. Trying again would not
// help: the box says that the server refused and that the journal, which
// has the server's message once, names why. A deletion alike.
TEST_F(DayInfoBarTest, AStoreTheServerRefusesIsToldAndLeavesTheListAsStored)
{
  for (int time : {480, 960})
    Book("20240110", time);
  for (const char* statement : {"INSERT", "DELETE"})
    Exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON bk202401 FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no %1'")
             .arg(QLatin1String(statement)));
  CDayInfoBar* pane = ShowDay("1", "20240110");
  const struct {
    const char* what;
    std::function<void()> act;
    const char* shown;
    const char* reason;  // the trigger's message
  } cases[] = {
    {"new booking",
     [pane] {
       ClickToolBar(pane, ID_DAY_NEW_BOOKING);
       TypeToFocus("18:00");
       EnterOnFocus();
       QApplication::processEvents();
     },
     "Die Buchung konnte nicht gespeichert werden. "
     "Der Datenbankserver hat das Speichern abgelehnt; der Grund steht im Journal.",
     "no INSERT"},
    {"deletion",
     [pane] {
       ClickBookingCell(pane, 1, 3);
       ClickToolBar(pane, ID_DAY_DELETE_BOOKING);
     },
     "Die Buchung konnte nicht gelöscht werden. "
     "Der Datenbankserver hat das Speichern abgelehnt; der Grund steht im Journal.",
     "no DELETE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const JournalMark journal;
    {
      MessageScript messages;
      messages.Expect(IDOK);
      c.act();
      ASSERT_EQ(messages.Shown().size(), 1u);
      EXPECT_EQ(messages.Shown()[0].text.toStdString(), c.shown);
    }
    const QStringList lines = journal.NewLines();
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("Nicht gespeichert, der Datenbankserver lehnte ab: "))
                && lines[0].contains(QLatin1String(c.reason)) && lines[0].contains(QLatin1String("SQLSTATE 45000")))
        << lines[0].toStdString();
    EXPECT_EQ(Stored("202401"), "20240110 480 0, 20240110 960 0");
    EXPECT_EQ(Rows(pane->BookingList()), (QStringList{"Buchungen", "08:00||16:00"}));
  }
  EXPECT_TRUE(m_recalculations.empty());
}

TEST_F(DayInfoBarTest, AddingAndDeletingNeedFullAccessToTheBookingsWindow)
{
  const struct {
    const char* name;
    int digit;       // of "MPK002" at the icons
    int typedDigit;  // when the time is typed
    bool iconsRefused;
    bool typedRefused;
    const char* stored;  // after the trash on 12:00, the new-booking icon and 18:00 typed
    QStringList rows;
  } cases[] = {
    {"read only", 1, 1, true, true, "20240110 480 0, 20240110 720 0, 20240110 960 0",
     {"Buchungen", "08:00||12:00", "16:00"}},
    {"read only, own person", 4, 4, true, true, "20240110 480 0, 20240110 720 0, 20240110 960 0",
     {"Buchungen", "08:00||12:00", "16:00"}},
    {"read only since the new row", 0, 1, false, true, "20240110 480 0, 20240110 960 0", {"Buchungen", "08:00||16:00"}},
    {"full access", 0, 0, false, false, "20240110 480 0, 20240110 960 0, 20240110 1080 -1",
     {"Buchungen", "08:00||16:00", "18:00"}},
    {"full access, own person", 3, 3, false, false, "20240110 480 0, 20240110 960 0, 20240110 1080 -1",
     {"Buchungen", "08:00||16:00", "18:00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int time : {480, 720, 960})
      Book("20240110", time);
    GiveRight("MPK002", c.digit);
    CDayInfoBar* pane = ShowDay("1", "20240110");
    const auto refusedWhen = [](bool refused) {
      auto messages = std::make_unique<MessageScript>();
      if (refused)
        messages->Expect(IDOK, "Dafür fehlt Ihnen die Berechtigung.");
      return messages;
    };
    {
      const auto messages = refusedWhen(c.iconsRefused);
      ClickBookingCell(pane, 1, 3);
      ClickToolBar(pane, ID_DAY_DELETE_BOOKING);
    }
    {
      const auto messages = refusedWhen(c.iconsRefused);
      ClickToolBar(pane, ID_DAY_NEW_BOOKING);
    }
    GiveRight("MPK002", c.typedDigit);
    {
      const auto messages = refusedWhen(c.typedRefused);
      // Refused, the icon opened no row: the time goes into the open go.
      ClickAndTypeBooking(pane, 2, c.iconsRefused ? 3 : 0, "18:00");
      QApplication::processEvents();
    }
    EXPECT_EQ(Stored("202401"), c.stored);
    EXPECT_EQ(Rows(pane->BookingList()), c.rows);
    Exec("DROP TABLE bk202401");
  }
}

TEST_F(DayInfoBarTest, TimesAroundMidnightGoToTheDayTheFrameSays)
{
  const struct {
    const char* name;
    const char* previousDayEnd;  // Hard11 of the day before, none when empty
    const char* dayEnd;          // Hard11 of the day
    int choice;                  // -1: no "Tageszuordnung" expected
    const char* message;         // expected box, or none
    const char* stored;
  } cases[] = {
    {"frame to 1:30 of the next day: the user picks that day", "0", "1530.0", 1, nullptr, "20240111 60 -1"},
    {"frame to 1:30 of the next day: the user keeps this day", "0", "1530.0", 0, nullptr, "20240110 60 -1"},
    {"before the window and inside the frame: the next day", "1530.0", "1530.0", -1, nullptr, "20240111 60 -1"},
    {"before the window without a late frame", "1530.0", "0", -1, "Buchung konnte nicht im Tagesschema eingeordnet",
     nullptr},
    {"not a time", "0", "0", -1, "Fehlerhafte Eingabe!", nullptr},
  };
  // The account definitions have nothing to do with where a booking goes.
  for (const bool definitions : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (definitions ? "" : ", without Cntnames"));
      if (!definitions)
        Exec("DROP TABLE IF EXISTS cntnames");
      ASSERT_TRUE(OpenOrCreateTable(*std::make_unique<CDbTable>(), QStringLiteral("bk202401")));
      DayResult("20240109", "Hard11", QStringLiteral("'%1'").arg(c.previousDayEnd));
      DayResult("20240110", "Hard11", QStringLiteral("'%1'").arg(c.dayEnd));
      CDayInfoBar* pane = ShowDay("1", "20240110");
      pane->ToolBar()->Action(ID_DAY_NEW_BOOKING)->trigger();
      MessageScript messages;
      ModalScript dialogs;
      if (c.message)
        messages.Expect(IDOK, c.message);
      if (c.choice >= 0)
        dialogs.Expect<CDayAssignDlg>([&c](CDayAssignDlg& dialog) {
          EXPECT_EQ(dialog.windowTitle(), "Tageszuordnung");
          static_cast<QRadioButton*>(dialog.GetDlgItem(c.choice ? IDC_DAY_ASSIGN_AFTER : IDC_DAY_ASSIGN_BEFORE))->click();
          static_cast<QAbstractButton*>(dialog.GetDlgItem(IDOK))->click();
        });
      Type(pane, 1, 0, c.message && QString(c.message).startsWith("Fehl") ? "1:75" : "1:00");
      EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(Date, ' ', Time, ' ', Sft)) FROM bk202401"),
                c.stored ? QString(c.stored) : QString());
      Exec("DROP TABLE IF EXISTS bk202401");
      Exec("DROP TABLE ct202401");
    }
  }
}

TEST_F(DayInfoBarTest, StoreMovesAListedBookingToItsNewDateAndUpdatesOneInPlace)
{
  Book("20240110", 450);
  Book("20240110", 1000);
  DayBookingState state;
  state.day = "20240110";
  state.person = "1";
  state.count = 2;
  state.bookings[0] = Listed(450, "20240110");
  state.bookings[1] = Listed(1000, "20240110");
  state.recNums = {1, 2};
  StoredBooking written;
  EXPECT_EQ(StoreDayBooking(state, 0, 460, "20240110", written), 1);
  EXPECT_EQ(written, (StoredBooking{"20240110", 1}));
  EXPECT_EQ(StoreDayBooking(state, 1, 60, "20240201", written), 0);
  EXPECT_EQ(written, (StoredBooking{"20240201", 1})) << "the row appended in February";
  EXPECT_EQ(Stored("202401"), "20240110 460 -1");
  EXPECT_EQ(Stored("202402"), "20240201 60 -1");
}

TEST_F(DayInfoBarTest, DeleteRemovesTheSelectedBookingFromTheListAndRecalculatesAtOnce)
{
  for (int time : {450, 720, 960, 1020, 1080})
    Book("20240110", time);
  CDayInfoBar* pane = ShowDay("1", "20240110");
  CDayGridCtrl* list = pane->BookingList();
  QAction* remove = pane->ToolBar()->Action(ID_DAY_DELETE_BOOKING);
  // The heading row and the open go cell name no booking.
  for (const auto& [row, column] : std::vector<std::pair<int, int>>{{0, 0}, {3, 3}}) {
    list->setCurrentCell(row, column);
    remove->trigger();
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202401"), "5");
  EXPECT_TRUE(m_recalculations.empty());

  list->setCurrentCell(1, 4);  // the go terminal of row 1: 12:00, not the last
  remove->trigger();
  EXPECT_EQ(Stored("202401"), "20240110 450 0, 20240110 960 0, 20240110 1020 0, 20240110 1080 0");
  EXPECT_EQ(Rows(list), (QStringList{"Buchungen", "07:30||16:00", "17:00||18:00"})) << "gone from the list at once";
  ASSERT_EQ(m_recalculations.size(), 1u);
  EXPECT_FALSE(m_recalculations[0].extend);
  EXPECT_EQ(m_recalculations[0].person, "1");

  list->setCurrentCell(2, 3);  // the last booking, with two before it: codes alike keep the day open
  remove->trigger();
  EXPECT_EQ(Stored("202401"), "20240110 450 0, 20240110 960 0, 20240110 1020 0");
  EXPECT_EQ(Rows(list), (QStringList{"Buchungen", "07:30||16:00", "17:00"}));
  ASSERT_EQ(m_recalculations.size(), 2u);
  EXPECT_TRUE(m_recalculations[1].extend);
}

// Two workstations on one day: the pane stores over or deletes a booking
// only while it holds what the pane shows; refused, the pane shows the day
// as stored. Of two equal bookings, one is deleted.
TEST_F(DayInfoBarTest, AStalePaneNeitherOverwritesNorDeletesAnotherWorkstationsChange)
{
  Book("20240110", 480);
  Book("20240110", 990);
  CDayInfoBar* pane = ShowDay("1", "20240110");
  CDayGridCtrl* list = pane->BookingList();
  QAction* remove = pane->ToolBar()->Action(ID_DAY_DELETE_BOOKING);
  CDatabase other;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  const QString row = QStringLiteral(" WHERE rec_num = %1").arg(pane->State().recNums[1]);
  ASSERT_TRUE(other.Execute("UPDATE bk202401 SET time = 1020" + row));

  StoredBooking written;
  EXPECT_LT(StoreDayBooking(pane->State(), 1, 1005, "20240110", written), 0);
  list->setCurrentCell(1, 3);
  {
    MessageScript messages;
    messages.Expect(IDOK, "Die Buchung wurde inzwischen geändert oder gelöscht.");
    remove->trigger();
  }
  QApplication::processEvents();
  EXPECT_EQ(Stored("202401"), "20240110 480 0, 20240110 1020 0");
  EXPECT_EQ(Rows(list), (QStringList{"Buchungen", "08:00||17:00"}));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM changelog"), "0");
  EXPECT_TRUE(m_recalculations.empty());

  list->setCurrentCell(1, 3);
  remove->trigger();
  EXPECT_EQ(Rows(list), (QStringList{"Buchungen", "08:00"}));
  EXPECT_EQ(Scalar("SELECT CONCAT_WS(' ', Type, PersId, DateFrom, TimeFrom) FROM changelog"), "12 1 20240110 1020");

  Book("20240110", 480);
  pane = ShowDay("1", "20240110");
  list->setCurrentCell(1, 0);
  remove->trigger();
  EXPECT_EQ(Stored("202401"), "20240110 480 0");
  EXPECT_EQ(Rows(list), (QStringList{"Buchungen", "08:00"}));
}

TEST_F(DayInfoBarTest, LastBookingExtendsOnlyWhenItsCodeMatchesThePreviousOne)
{
  CDbTable codes;
  ASSERT_TRUE(OpenOrCreateTable(codes, QStringLiteral("McDef")));
  Exec("INSERT INTO mcdef (Code, `Function`, AbsValid3) VALUES (5, 0, 'T'), (6, 0, 'F'), (7, 3, 'T')");
  const struct {
    int previousCode;
    int lastCode;
    bool extend;
  } cases[] = {{5, 5, true}, {6, 5, false}, {6, 7, true}, {0, 6, true}, {0, 5, false}};
  for (const auto& c : cases) {
    Book("20240110", 450);
    Book("20240110", 720, c.previousCode);
    Book("20240110", 960, c.lastCode);
    CDayInfoBar* pane = ShowDay("1", "20240110");
    pane->BookingList()->setCurrentCell(2, 0);
    pane->ToolBar()->Action(ID_DAY_DELETE_BOOKING)->trigger();
    ASSERT_FALSE(m_recalculations.empty());
    EXPECT_EQ(m_recalculations.back().extend, c.extend) << c.previousCode << " " << c.lastCode;
    Exec("DROP TABLE bk202401");
  }
}

TEST_F(DayInfoBarTest, PersonWhoBooksJobsGetsJobRowsAndTheQueue)
{
  Book("20240110", 450, 0, "2");
  CDbTable jobs;
  ASSERT_TRUE(OpenOrCreateTable(jobs, QStringLiteral("jb202401")));
  CDayInfoBar* pane = ShowDay("2", "20240110");
  Type(pane, 1, 3, "12:00");
  EXPECT_EQ(Scalar("SELECT CONCAT(Date, ' ', Time, ' ', Id, ' ', Sft, ' ', PersId) FROM jb202401"),
            "20240110 720 31 -1 2");
  EXPECT_EQ(Scalar("SELECT CONCAT(Persid, ' ', Date) FROM calcbde"), "2 20240110");

  // Deleting skips the job's 71 and 82 rows and takes the first other one.
  Exec("INSERT INTO jb202401 (PersId, Date, Time, Id) VALUES ('2', '20240110', 400, 71), ('2', '20240110', 410, 82)");
  pane->BookingList()->setCurrentCell(1, 0);
  pane->ToolBar()->Action(ID_DAY_DELETE_BOOKING)->trigger();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(Id ORDER BY Time) FROM jb202401"), "71,82");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM calcbde"), "2");
}

TEST_F(DayInfoBarTest, AMoveWritesItsBookingAndJobBookingWholeOrNotAtAll)
{
  Book("20240131", 1000, 0, "2");
  CDbTable jobs;
  ASSERT_TRUE(OpenOrCreateTable(jobs, QStringLiteral("jb202401")));
  Exec("INSERT INTO jb202401 (PersId, Date, Time, Id) VALUES ('2', '20240131', 900, 31), ('2', '20240131', 1000, 31)");
  ASSERT_TRUE(OpenOrCreateTable(jobs, QStringLiteral("jb202402")));
  DayBookingState state;
  state.day = "20240131";
  state.person = "2";
  state.count = 1;
  state.bookings[0] = Listed(1000, "20240131");
  state.recNums[0] = Scalar("SELECT rec_num FROM bk202401").toInt();
  const auto jobRows = [] {
    return Scalar("SELECT GROUP_CONCAT(CONCAT(Date, ' ', Time) ORDER BY Date, Time) FROM "
                  "(SELECT Date, Time FROM jb202401 UNION ALL SELECT Date, Time FROM jb202402) j");
  };

  // The server refuses the new job booking: nothing of the move remains.
  Exec("CREATE TRIGGER jb_refuse BEFORE INSERT ON jb202402 FOR EACH ROW "
       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
  StoredBooking written;
  EXPECT_EQ(StoreDayBooking(state, 0, 60, "20240201", written), kBookingNotStored);
  EXPECT_EQ(Stored("202401", "2"), "20240131 1000 0");
  EXPECT_EQ(Stored("202402", "2"), "");
  EXPECT_EQ(jobRows(), "20240131 900,20240131 1000");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM changelog"), "0");
  Exec("DROP TRIGGER jb_refuse");

  // Moved whole: the booking and its job booking at the old time.
  EXPECT_EQ(StoreDayBooking(state, 0, 60, "20240201", written), 0);
  EXPECT_EQ(Stored("202401", "2"), "");
  EXPECT_EQ(Stored("202402", "2"), "20240201 60 -1");
  EXPECT_EQ(jobRows(), "20240131 900,20240201 60");
  // A change of the booking in the change log.
  EXPECT_EQ(Scalar("SELECT CONCAT_WS(' ', Type, PersId, DateFrom, TimeFrom) FROM changelog"), "11 2 20240201 60");
}

TEST_F(DayInfoBarTest, EveryStoreAndDeletionOfThePaneWritesItsChangeLogRow)
{
  g_strCurrentUser = "7";
  Book("20240110", 450, 4);
  CDayInfoBar* pane = ShowDay("1", "20240110");
  Type(pane, 1, 3, "12:00");  // a new go
  pane = ShowDay("1", "20240110");
  pane->BookingList()->setCurrentCell(1, 3);
  pane->ToolBar()->Action(ID_DAY_DELETE_BOOKING)->trigger();
  g_strCurrentUser.clear();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS(' ', Type, PersId, DateFrom, TimeFrom, Fct, level1) "
                   "ORDER BY rec_num SEPARATOR ', ') FROM changelog"),
            "10 1 20240110 720 0 7, 12 1 20240110 720 0 7");
}

TEST_F(DayInfoBarTest, ChangeCommentOpensForThePanesDay)
{
  CDayInfoBar* pane = ShowDay("1", "20240110");
  ModalScript dialogs;
  dialogs.Expect<CChangeCommentDlg>([](CChangeCommentDlg& dialog) { dialog.EndDialog(IDCANCEL); });
  pane->ToolBar()->Action(ID_DAY_CHANGE_COMMENT)->trigger();
}
