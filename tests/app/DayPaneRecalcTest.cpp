// The day pane with the real engine: a deleted booking is recalculated at
// once, a typed one half a second later, and the day's results follow.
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
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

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
    m_frame.reset();
    SetClockOverride({});
    ShellRegistry().Clear();
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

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
  const int withoutGo = Ist();
  EXPECT_NE(withoutGo, before);

  pane = ShowDayPane(m_frame, "1", "20240110");
  ASSERT_EQ(pane->State().count, 3);
  TypeBooking(pane, 2, 3, QStringLiteral("18:00"));
  EXPECT_EQ(Ist(), withoutGo) << "the day waits for the timer";
  for (int wait = 0; wait < 100 && pane->RecalcPending(); ++wait)
    QTest::qWait(20);
  EXPECT_FALSE(pane->RecalcPending());
  EXPECT_GT(Ist(), before);
}
