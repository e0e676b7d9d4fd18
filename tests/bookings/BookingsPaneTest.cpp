// The bookings window in a real main frame: opened by its command and by
// the month overview's jump, raised while open, announcing its closing;
// storing through the edit area with its refusals; the rights; the "1/100"
// setting across a restart.
#include "../app/DayPaneFrame.h"
#include "BookingsFixture.h"
#include "bookings/gui/BookingWindows.h"
#include "bookings/gui/BookingsPane.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/gui/GridBase.h"
#include "common/gui/TimeEdit.h"
#include "common/gui/VirtualKey.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/Shot.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QTableView>
#include <QTest>

class BookingsPaneTest : public BookingsCompanyTest {
protected:
  void SetUp() override
  {
    BookingsCompanyTest::SetUp();
    CDbTable table;
    for (const char* name : {"GroupDef", "Cntnames", "Cost", "Projects"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("UPDATE persstam SET Disabled = 'F'");
    g_bServiceAccount = false;
    GiveRight("MPK002", 0);
    g_nCalcLockMode = 2;
    g_strCalcLockValue.clear();
    ShowDayPane(m_frame, "1", "20240110");
    RegisterBookingWindows();
  }

  void TearDown() override
  {
    m_frame.reset();
    ShellRegistry().Clear();
    BookingsCompanyTest::TearDown();
  }

  CBookingsPane* Pane() const { return m_frame->findChild<CBookingsPane*>(); }
  void Click(int id) { qobject_cast<QAbstractButton*>(Pane()->GetDlgItem(id))->click(); }
  CTimeEdit* TimeField() const { return static_cast<CTimeEdit*>(Pane()->GetDlgItem(IDC_BK_TIME)); }
  void Key(int key)
  {
    NotifyRecord record;
    record.idFrom = IDC_BK_TIME;
    record.code = key;
    Pane()->OnNotify(NM_TIMEEDIT_KEY, record);
  }
  static int Bookings() { return Scalar("SELECT COUNT(*) FROM bk202401 WHERE persid = '1'").toInt(); }

  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(BookingsPaneTest, OpensFromItsCommandsIsRaisedWhileOpenAndAnnouncesItsClosing)
{
  m_frame->RunCommand(32798);
  CBookingsPane* pane = Pane();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->isVisible());
  EXPECT_TRUE(pane->windowTitle().endsWith(" - Person 1"));
  EXPECT_EQ(pane->Day().bookings.size(), 4u);
  const auto* list = static_cast<CGridBase*>(pane->GetDlgItem(IDC_BK_BOOKINGS));
  EXPECT_EQ(list->GetCellText(1, 0), " 8:01");
  EXPECT_EQ(list->GetCellText(4, 1), "16:25");
  EXPECT_EQ(pane->GetDlgItemText(IDC_BK_DAYPLAN_CODE), "Tagesplan: 1");
  SaveShot(*pane, "bookings-pane");

  // The month overview's jump opens it the same way: open, it is only raised.
  m_frame->SetCurrentDay("20240111");
  m_frame->ShowBookingsPane();
  EXPECT_EQ(m_frame->findChildren<CBookingsPane*>().size(), 1);
  EXPECT_EQ(pane->Day().bookings[0].date, "20240111") << "told to reload";

  Click(IDCANCEL);
  EXPECT_FALSE(pane->isVisible());
  EXPECT_FALSE(m_frame->IsWindowOpen(kBookingsClosedCode));
  m_frame->ShowBookingsPane();
  EXPECT_TRUE(m_frame->IsWindowOpen(kBookingsClosedCode));
  EXPECT_TRUE(Pane()->isVisible());
}

TEST_F(BookingsPaneTest, StoresThroughTheEditAreaAndRefusesWhatDoesNotBelongToTheDay)
{
  m_frame->RunCommand(32798);
  CBookingsPane* pane = Pane();
  const int before = Bookings();

  Click(IDC_BK_ADD);
  TimeField()->setText("17:30");
  auto* codes = static_cast<QComboBox*>(pane->GetDlgItem(IDC_BK_FUNCTION));
  codes->setCurrentIndex(codes->findText("Urlaub"));
  Click(IDOK);
  EXPECT_EQ(Bookings(), before + 1);
  EXPECT_EQ(Scalar("SELECT CONCAT(mc, '/', date) FROM bk202401 WHERE persid = '1' AND time = 1050"), "20/20240110");
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(type) FROM changelog"), "10");
  EXPECT_EQ(pane->Day().bookings.size(), 5u) << "reloaded: the new booking, without a mark";

  // "> 24:00" on a day that ends at midnight, and a time with open places.
  {
    MessageScript script;
    script.Expect(IDOK, "Zeitfehler ! Buchung kann nicht diesem Tag zugeordnet werden.");
    script.Expect(IDOK, "Fehlerhafte Eingabe");
    script.Expect(IDOK, "Fehlerhafte Eingabe");
    Click(IDC_BK_ADD);
    TimeField()->setText("01:00");
    Click(IDC_BK_AFTER_MIDNIGHT);
    Click(IDOK);
    EXPECT_TRUE(static_cast<QAbstractButton*>(pane->GetDlgItem(IDC_BK_AUTO))->isChecked());
    TimeField()->setText("1_:__");
    Click(IDOK);
    EXPECT_EQ(pane->focusWidget(), TimeField());
    EXPECT_EQ(TimeField()->text(), "1_:__") << "the typed text stays";
  }
  EXPECT_EQ(Bookings(), before + 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM changelog"), "1");

  // The frame-time tick writes the day's correction row.
  Click(IDC_BK_FRAME_BEFORE);
  EXPECT_EQ(Scalar("SELECT CONCAT(hard19, '/', hard20) FROM countcorr WHERE cardnr = 1 AND datum = '20240110'"),
            "-2/-1");
  EXPECT_TRUE(static_cast<QCheckBox*>(pane->GetDlgItem(IDC_BK_FRAME_BEFORE))->isChecked());
}

// Two workstations on one day: a store or delete of a booking that the other
// changed meanwhile is refused, and the window shows the booking as stored.
TEST_F(BookingsPaneTest, AStaleWindowRefusesToStoreOrDeleteAndShowsTheStoredBooking)
{
  m_frame->RunCommand(32798);
  CBookingsPane* pane = Pane();
  auto* list = static_cast<CGridBase*>(pane->GetDlgItem(IDC_BK_BOOKINGS));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 4)).center());
  ASSERT_EQ(pane->Day().selected, 3);
  ASSERT_EQ(TimeField()->text(), "16:25");
  const QString row = QStringLiteral(" WHERE rec_num = %1").arg(pane->Day().bookings[3].recNo);
  const auto rows = [] {
    return Scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', rec_num, date, time, mc, clockstate, cost, sft) ORDER BY rec_num)"
                  " FROM bk202401");
  };
  CDayInfoBar* dayPane = m_frame->findChild<CDayInfoBar*>();
  ASSERT_EQ(dayPane->BookingList()->item(2, 3)->text(), "16:25");
  CDatabase other;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  const auto refused = [&](int otherTime, int button, const char* shown) {
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE bk202401 SET time = %1").arg(otherTime) + row));
    const QString stored = rows();
    {
      MessageScript messages;
      if (button == IDC_BK_DELETE)
        messages.Expect(IDYES, "wirklich gelöscht");
      messages.Expect(IDOK, "Die Buchung wurde inzwischen geändert oder gelöscht.");
      Click(button);
    }
    EXPECT_EQ(rows(), stored);
    EXPECT_EQ(list->GetCellText(4, 1), shown);
    EXPECT_EQ(pane->Day().selected, 3);
    EXPECT_EQ(TimeField()->text(), shown);
    QApplication::processEvents();
    EXPECT_EQ(dayPane->BookingList()->item(2, 3)->text(), shown) << "the day pane beside it";
  };
  // The other stores 17:00; this window, still at 16:25, types 16:45.
  TimeField()->setText("16:45");
  refused(1020, IDOK, "17:00");
  // The other stores 16:45; this window, at 17:00, deletes.
  refused(1005, IDC_BK_DELETE, "16:45");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM changelog"), "0");

  // Shown as stored, the booking is deleted and journalled as it was.
  const int before = Bookings();
  {
    MessageScript messages;
    messages.Expect(IDYES, "wirklich gelöscht");
    Click(IDC_BK_DELETE);
  }
  EXPECT_EQ(Bookings(), before - 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202401" + row), "0");
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', type, datefrom, timefrom) FROM changelog"), "12|20240110|1005");
}

TEST_F(BookingsPaneTest, ReadOnlyWritesNothingAndNoAccessOpensNothing)
{
  GiveRight("MPK002", 1);
  m_frame->RunCommand(32798);
  CBookingsPane* pane = Pane();
  ASSERT_NE(pane, nullptr);
  for (const int id : {int(IDC_BK_ADD), int(IDOK), int(IDC_BK_DELETE)})
    EXPECT_FALSE(pane->GetDlgItem(id)->isEnabled()) << id;
  const int before = Bookings();
  Key(VK_INSERT);
  EXPECT_FALSE(pane->Day().newBooking);
  Key(VK_DELETE);  // no question: nothing may be deleted
  TimeField()->setText("18:00");
  QTest::keyClick(pane, Qt::Key_Return);
  EXPECT_EQ(Bookings(), before);

  Click(IDCANCEL);
  GiveRight("MPK002", 2);
  delete pane;
  m_frame->RunCommand(32798);
  EXPECT_EQ(Pane(), nullptr);
}

TEST_F(BookingsPaneTest, HundredthsOutliveARestartAndShowDecimalHours)
{
  m_frame->RunCommand(32798);
  Click(IDC_BK_HUNDREDTHS);
  const auto* list = static_cast<CGridBase*>(Pane()->GetDlgItem(IDC_BK_BOOKINGS));
  EXPECT_EQ(list->GetCellText(1, 0), " 8,01") << "hundredths cut, as the time edit shows them";
  CBookingsPane restarted(nullptr);
  EXPECT_TRUE(static_cast<QCheckBox*>(restarted.GetDlgItem(IDC_BK_HUNDREDTHS))->isChecked());
  EXPECT_TRUE(static_cast<CTimeEdit*>(restarted.GetDlgItem(IDC_BK_TIME))->m_bDecimal);
}

// A day chosen with the keyboard in the calendar is the day listed and
// stored on; "Hinzufügen" after a come-marked booking starts without a mark.
TEST_F(BookingsPaneTest, KeyboardDayIsTheDayShownAndANewBookingHasNoMark)
{
  Exec("UPDATE bk202401 SET Clockstate = '50' WHERE persid = '1' AND date = '20240111'");
  m_frame->RunCommand(32798);
  CBookingsPane* pane = Pane();
  auto* calendar = static_cast<QCalendarWidget*>(pane->GetDlgItem(IDC_BK_CALENDAR));
  auto* days = calendar->findChild<QTableView*>();
  ASSERT_NE(days, nullptr);
  days->setFocus();
  QTest::keyClick(days, Qt::Key_Right);
  EXPECT_EQ(calendar->selectedDate(), QDate(2024, 1, 11));
  // The main window's day pane follows.
  const auto* dayPane = static_cast<CDayInfoBar*>(m_frame->Pane(ID_PANE_DAY)->widget());
  EXPECT_EQ(Rows(dayPane->GeneralList()).value(1), "Tag|11.01.24");
  // A typed date is the date fields' business: the calendar keeps its day
  // (its own once read "26" as the year 26, and a time as no day at all).
  for (const char* typed : {"16.12.26", "7:30", "16.12.2026"}) {
    QTest::keyClicks(days, QString::fromLatin1(typed));
    QTest::keyClick(days, Qt::Key_Return);
  }
  EXPECT_EQ(calendar->selectedDate(), QDate(2024, 1, 11));
  ASSERT_FALSE(pane->Day().bookings.empty());
  EXPECT_EQ(pane->Day().bookings[0].date, "20240111");
  auto* mark = static_cast<QComboBox*>(pane->GetDlgItem(IDC_BK_STATUS));
  EXPECT_EQ(mark->currentIndex(), 1) << "the first booking, come-marked, shown";

  Click(IDC_BK_ADD);
  EXPECT_EQ(mark->currentIndex(), 0);
  TimeField()->setText("18:00");
  Click(IDOK);
  EXPECT_EQ(Scalar("SELECT CONCAT(date, '/', TRIM(Clockstate)) FROM bk202401 WHERE persid = '1' AND time = 1080"),
            "20240111/0");
}
