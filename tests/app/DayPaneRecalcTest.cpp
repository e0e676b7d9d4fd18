// The day pane with the real engine: a deleted booking is recalculated at
// once, a typed one half a second later, and the day's results follow; a
// refused stale delete shows the stored day in the month overview too.
#include "DayPaneFrame.h"
#include "calc/SyntheticCompany.h"
#include "app/DayGridCtrl.h"
#include "app/DayInfoBar.h"
#include "app/DayInfoToolBar.h"
#include "app/MainFrame.h"
#include "app/ShellPanes.h"
#include "shell/ShellRegistry.h"

#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/gui/GridBase.h"
#include "overviews/MonthOvView.h"
#include "overviews/OverviewWindows.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

// Runs a real main frame over a synthetic company's January 2024 and compares what the windows
// show with what the calculation stored. Both tests calculate first, open 10 January through
// ShowDayPane, then act on the bookings list and read the results table back. The frame is kept in
// m_frame, so a second ShowDayPane within a test refills the same pane. The shell registry, the
// clock and the environment belong to the whole process, which is why TearDown undoes them.
class DayPaneRecalcTest : public DbTest {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_config.isValid());
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    DropAllTables();
    WriteSyntheticCompany(2, "20240101", "20240131");
    CDbTable table;
    for (const char* name : {"Passgrp", "GroupDef", "Cntnames"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO passgrp (sgroup, Name, slimit, Department, Field1) VALUES (10, 'alle', 0, '', '0000000')");
    Exec("UPDATE persstam SET Disabled = 'F'");
    g_nCalcLockMode = 2;
    g_strCalcLockValue.clear();
    SetClockOverride([] { return QDateTime(QDate(2024, 1, 31), QTime(18, 0)); });
  }

  void TearDown() override
  {
    // The frame goes first, while the registrations and the clock it was built with still stand;
    // left to the fixture's destructor it would outlive them.
    m_frame.reset();
    SetClockOverride({});
    ShellRegistry().Clear();
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  // A missing row reads as 0 here, so a test must first see a positive value before a comparison
  // means anything.
  static int Ist() { return Scalar("SELECT Ist FROM ct202401 WHERE CardNr = 1 AND Datum = '20240110'").toInt(); }

  QTemporaryDir m_config;
  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(DayPaneRecalcTest, DeletedAndTypedBookingsChangeTheDaysResults)
{
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20240110", "20240110", "1"), 1);
  const int before = Ist();
  ASSERT_GT(before, 0);

  CDayInfoBar* pane = ShowDayPane(m_frame, "1", "20240110");
  ASSERT_EQ(pane->State().count, 4);
  pane->BookingList()->setCurrentCell(2, 3);  // the day's last go
  pane->ToolBar()->Action(ID_DAY_DELETE_BOOKING)->trigger();
  // Read with no event processed since the trigger: the delete has to recalculate before it
  // returns.
  const int withoutGo = Ist();
  EXPECT_NE(withoutGo, before);

  pane = ShowDayPane(m_frame, "1", "20240110");
  ASSERT_EQ(pane->State().count, 3);
  TypeBooking(pane, 2, 3, QStringLiteral("18:00"));
  EXPECT_EQ(Ist(), withoutGo) << "the day waits for the timer";
  // At most 100 waits of 20 ms, about 2 seconds, well over the half second of the timer; the loop
  // ends as soon as nothing is pending.
  for (int wait = 0; wait < 100 && pane->RecalcPending(); ++wait)
    QTest::qWait(20);
  EXPECT_FALSE(pane->RecalcPending());
  EXPECT_GT(Ist(), before);
}

// Another workstation moves the day's last go and recalculates: the pane,
// still showing the old go, refuses to delete it, and the open month
// overview beside it shows the stored day and the balances after it.
TEST_F(DayPaneRecalcTest, ARefusedStaleDeleteShowsTheStoredDayInTheMonthOverview)
{
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20240101", "20240131", "1"), 1);
  RegisterOverviewWindows();
  CDayInfoBar* pane = ShowDayPane(m_frame, "1", "20240110");
  m_frame->RunCommand(32800);
  auto* month = m_frame->findChild<CMonthOvView*>();
  ASSERT_NE(month, nullptr);
  // The grid has one row per day counted from 0, so "20240110" gives 10 - 1 = row 9 and "20240131"
  // row 30.
  const auto shown = [month](int column, const QString& day) {
    return month->Grid()->GetCellText(column, day.right(2).toInt() - 1).trimmed();
  };
  const auto stored = [](const char* column, const QString& day) {
    return Scalar(QStringLiteral("SELECT %1 FROM ct202401 WHERE CardNr = 1 AND Datum = '%2'").arg(column, day)).toInt();
  };
  const QString before = shown(MCOL_LAST, "20240110");
  ASSERT_NE(before, "17:15");

  CDatabase other;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  // 1035 minutes are 17 * 60 + 15, the 17:15 expected below. The change goes through a second
  // connection, so the pane hears nothing of it.
  ASSERT_TRUE(other.Execute(
      QStringLiteral("UPDATE bk202401 SET Time = 1035 WHERE rec_num = %1").arg(pane->State().recNums[3])));
  ASSERT_EQ(calc.Calc("20240110", "20240131", "1"), 1);
  // The overview must still be stale here, or the check after the refusal would prove nothing.
  ASSERT_EQ(shown(MCOL_LAST, "20240110"), before);

  ClickBookingCell(pane, 2, 3);  // the day's last go
  {
    MessageScript messages;
    messages.Expect(IDOK, "Die Buchung wurde inzwischen geändert oder gelöscht.");
    ClickToolBar(pane, ID_DAY_DELETE_BOOKING);
  }
  QApplication::processEvents();
  EXPECT_EQ(pane->BookingList()->item(2, 3)->text(), "17:15");
  EXPECT_EQ(shown(MCOL_LAST, "20240110"), "17:15");
  EXPECT_EQ(shown(MCOL_ACTUAL, "20240110"), FormatTimeMinutes(stored("Ist", "20240110"), false).trimmed());
  // The balance of the 31st is compared because a change on the 10th carries through to the end of
  // the month.
  EXPECT_EQ(shown(MCOL_BALANCE, "20240131"), FormatSignedMinutes(stored("Saldo", "20240131")).trimmed());
}
