// The statistics as users reach them from the main window: "Statistikgenerator"
// opens the generator, the five predefined statistics ask for persons and a
// period and show their table or chart, also when their row is missing, and
// the toolbox runs a stored statistic as a chart.
#include "statistics/gui/StatisticChartDlg.h"
#include "statistics/gui/StatisticDlg.h"
#include "statistics/gui/StatisticGenDlg.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "platform/Profile.h"
#include "app/MainFrame.h"
#include "app/NavigationToolBox.h"
#include "app/ShellPanes.h"
#include "support/FilterInput.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QChart>
#include <QDockWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
class StatisticCommandsTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"PersStam", "ListFlds", "Statistic", "ct202403"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    Exec("INSERT INTO persstam (FileNr, Name, StartCyc, Time1, Disabled) VALUES (7, 'Adam', '20230101', 1, 'F')");
    // Code 6 ties this catalog row to Field0 '6' of the statistics below, which is how their one
    // column finds the Ist values.
    Exec("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) VALUES ('Ist', 6, 'Counter', 5, 'Ist')");
    Exec("INSERT INTO ct202403 (CardNr, Datum, Ist) VALUES ('7', '20240304', 480)");
    // "Intern 4" is missing on purpose; the others count Ist by month.
    for (const char* name : {" 0Intern 1", " 0Intern 2", " 0Intern 3", " 0Intern 5"})
      Exec(QStringLiteral("INSERT INTO statistic (Name, Header, PerPerson, WeekSum, SepLines, Field0, Format0, Header0, Line0)"
                          " VALUES ('%1', 'Intern', '0', '2', '1', '6', 'MIN', 'Ist', '1 0')")
               .arg(QString::fromLatin1(name)));
    // SepLines is '0' here and '1' in the internal rows above, and this is the one row expected in
    // the generator's list and in the toolbox. Line0 '1 0' is the chart flag followed by a
    // two-character chart type, here type 0.
    Exec("INSERT INTO statistic (Name, Header, PerPerson, WeekSum, SepLines, Field0, Format0, Header0, Line0)"
         " VALUES (' 2Monate', 'Monate', '0', '2', '0', '6', 'MIN', 'Ist', '1 0')");
  }

  // Settings are in place before the frame exists, and the windows and panes are registered before
  // it is created, so whatever OnCreate looks up is already there.
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    ApplicationProfile()->setValue(QStringLiteral("Folders/CommonData"), m_config.path());
    g_bServiceAccount = true;
    RegisterStatisticWindows();
    RegisterShellPanes();
    m_frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(m_frame->OnCreate());
    m_frame->SetUser(FrameUser{10, 0, QStringLiteral("user"), QString()});
    m_frame->RefillPersonList();
  }
  void TearDown() override
  {
    // The frame goes first, so anything it does while closing still sees the temporary
    // configuration directory.
    m_frame.reset();
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  static void ConfirmAdam(CFilterDlg& filter)
  {
    ConfirmFilter(filter, {{"7", "Adam"}}, QStringLiteral("01.03.24"), QStringLiteral("31.03.24"));
  }

  QTemporaryDir m_config;
  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(StatisticCommandsTest, MenuAndToolboxOpenTheStatistics)
{
  ModalScript modal;
  modal.Expect<CStatisticGenDlg>([](CStatisticGenDlg& dlg) {
    // The internal statistics are not listed.
    EXPECT_EQ(static_cast<CGridBase*>(dlg.GetDlgItem(IDC_SG_LIST))->rowCount(), 1);
    dlg.EndDialog(IDCANCEL);
  });
  m_frame->RunCommand(32880);

  // Each command asks for persons and period before it shows a result, so the two expectations are
  // queued in that order and before the command runs. The row count is captured by value because
  // this helper has returned by the time the window opens.
  const auto expectTable = [&](int rows) {
    modal.Expect<CFilterDlg>(ConfirmAdam);
    modal.Expect<CStatisticDlg>([rows](CStatisticDlg& table) {
      EXPECT_EQ(static_cast<CGridBase*>(table.GetDlgItem(IDC_ST_GRID))->rowCount(), rows);
      table.EndDialog(IDOK);
    });
  };
  const auto expectChart = [&](int series) {
    modal.Expect<CFilterDlg>(ConfirmAdam);
    modal.Expect<CStatisticChartDlg>([series](CStatisticChartDlg& chart) {
      EXPECT_EQ(chart.Chart()->series().size(), series);
      chart.EndDialog(IDOK);
    });
  };
  expectTable(1);
  m_frame->RunCommand(32776);  // "Abwesenheiten"
  // These three commands find their stored rows, each with a single column flagged for the chart,
  // hence one series.
  for (const int id : {32795, 32790, 32801}) {
    expectChart(1);
    m_frame->RunCommand(id);
  }
  // "Überstundenentwicklung" without its row: an empty chart.
  expectChart(0);
  m_frame->RunCommand(32803);

  auto* box = static_cast<CNavigationToolBox*>(m_frame->Pane(ID_PANE_TOOLBOX)->widget());
  const auto buttons = box->Buttons(TOOLBOX_STATISTICS);
  // Five statistics are stored but a single button appears, so the internal ones stay out of the
  // toolbox as well.
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons.front()->text(), QStringLiteral("Monate (2)"));
  expectChart(1);
  buttons.front()->click();
}
} // namespace
