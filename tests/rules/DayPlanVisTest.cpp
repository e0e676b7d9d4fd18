// The day-plan visualisation: which bar takes which quarter-hour cell and
// which cells are joined, the bars of a stored plan taken as stored, and
// the dialog painting the model into its grid with three heading rows.

#include "support/Shot.h"
#include "calc/PlanWriter.h"
#include "rules/DayPlanVisDlg.h"
#include "rules/DayProgRecord.h"
#include "support/TestDatabase.h"

#include <QHeaderView>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
using VisRun = CDayPlanVisModel::Run;

const QColor kWorkColor(60, 179, 113);
const QColor kBreakColor(255, 173, 91);
const QColor kCoreColor(255, 192, 203);

// The fields run from, to, row, colour, text, with times in minutes of the day; the working day
// starts at 0 in row 3.
CVisBar WorkingDay(int end) { return {0, end, 3, kWorkColor, QStringLiteral("Arbeitstag")}; }
CVisBar BreakZone(int from, int to) { return {from, to, 2, kBreakColor, QString()}; }
CVisBar Core(int from, int to) { return {from, to, 1, kCoreColor, QStringLiteral("Kernzeit")}; }
CVisBar Duty(int from, int to) { return {from, to, 4, QColor(255, 255, 224), QStringLiteral("Dienstgang")}; }
CVisBar Frame(int from, int to) { return {from, to, 5, QColor(125, 158, 192), QStringLiteral("Rahmenzeit")}; }

// The columns of a row that bar b took, as first-last ranges.
std::vector<std::pair<int, int>> Taken(const CDayPlanVisModel& model, int row, int b)
{
  std::vector<std::pair<int, int>> ranges;
  for (int col = 0; col < CDayPlanVisModel::kColumns; ++col) {
    if (model.BarAt(col, row) != b)
      continue;
    // A column extends the last range only when it follows directly, so columns 36 to 47 and 51 to
    // 60 stay two ranges.
    if (!ranges.empty() && ranges.back().second == col - 1)
      ranges.back().second = col;
    else
      ranges.emplace_back(col, col);
  }
  return ranges;
}
using Ranges = std::vector<std::pair<int, int>>;
} // namespace

TEST(DayPlanVisModelTest, EarlierBarsKeepTheirCellsAndLaterOnesFillTheWhiteOnes)
{
  CDayPlanVisModel model;
  // A break 12:00-12:30, then core time 9:00-15:00 over it.
  model.Draw({WorkingDay(1439), BreakZone(720, 750), Core(540, 900)});
  EXPECT_EQ(Taken(model, 3, 0), (Ranges{{0, 95}}));
  // A cell is 15 minutes wide and the cell holding the end minute is taken too: 720/15 = 48 and
  // 750/15 = 50, so half an hour fills three columns.
  EXPECT_EQ(Taken(model, 2, 1), (Ranges{{48, 50}}));
  EXPECT_EQ(Taken(model, 1, 2), (Ranges{{36, 60}}));
  // The core time belongs to row 1 but spreads into row 2, where the earlier break keeps 48 to 50
  // and cuts it in two.
  EXPECT_EQ(Taken(model, 2, 2), (Ranges{{36, 47}, {51, 60}}));
  EXPECT_EQ(model.TextAt(36, 1), QStringLiteral("Kernzeit"));
  EXPECT_EQ(model.TextAt(0, 3), QStringLiteral("Arbeitstag"));
  EXPECT_EQ(model.ColorAt(40, 2), kCoreColor);
  EXPECT_EQ(model.ColorAt(61, 1), QColor(Qt::white));
  const std::vector<VisRun> runs = model.Runs();
  for (const VisRun& run : {VisRun{3, 0, 95}, VisRun{2, 48, 50}, VisRun{1, 36, 60}, VisRun{2, 36, 47}, VisRun{2, 51, 60}})
    EXPECT_NE(std::find(runs.begin(), runs.end(), run), runs.end()) << run.row << ":" << run.first;
  // Five distinct runs were found above, so a count of five proves there are no others; their
  // order is left open.
  EXPECT_EQ(runs.size(), 5u);
  for (int row : {0, 6, 7, 8, 9})
    EXPECT_TRUE(Taken(model, row, 0).empty() && Taken(model, row, 2).empty());
}

TEST(DayPlanVisModelTest, BarsStartEndAndCoverTheirRowsAsStored)
{
  // Columns are minutes / 15, and the last one is 143. An end of 1800 falls in column 120. A start
  // of -1:00 is stored as 9939, which would be column 662, so that bar takes nothing. 2000 to 2500
  // starts at 133 and is cut off at 143.
  const struct {
    const char* what;
    CVisBar bar;
    int row;
    Ranges taken;
  } cases[] = {
    {"day end 6:00 of the next day", WorkingDay(1800), 3, {{0, 120}}},
    {"automatic break without zone", BreakZone(0, 0), 2, {}},
    {"frame from -1:00 as stored", Frame(9999 - 60, 1020), 5, {}},
    {"frame covers row 3 down to its own", Frame(420, 1020), 3, {{28, 68}}},
    {"end before start runs to the edge", Core(600, 300), 1, {{40, 143}}},
    {"end beyond the grid runs to the edge", Duty(2000, 2500), 4, {{133, 143}}},
  };
  for (const auto& c : cases) {
    CDayPlanVisModel model;
    // With a single bar in a fresh model, its index is 0 and no earlier bar competes for the
    // cells.
    model.Draw({c.bar});
    EXPECT_EQ(Taken(model, c.row, 0), c.taken) << c.what;
  }
}

TEST(DayPlanVisModelTest, ALaterBarTakesItsFirstColumnAndSplitsTheEarlierRun)
{
  CDayPlanVisModel model;
  model.Draw({WorkingDay(1439), Duty(600, 660)});
  // Row 3 was the working day's: the duty trip takes only its first column there.
  EXPECT_EQ(Taken(model, 3, 1), (Ranges{{40, 40}}));
  // Row 4 was still white, so the trip gets its full width here: 600/15 = 40 to 660/15 = 44.
  EXPECT_EQ(Taken(model, 4, 1), (Ranges{{40, 44}}));
  const std::vector<VisRun> runs = model.Runs();
  // The one cell lost at column 40 leaves two runs of the working day, 0 to 39 and 41 to 95, so
  // the cells may not be joined across the gap.
  EXPECT_NE(std::find(runs.begin(), runs.end(), VisRun{3, 0, 39}), runs.end());
  EXPECT_NE(std::find(runs.begin(), runs.end(), VisRun{3, 41, 95}), runs.end());
  EXPECT_EQ(model.TextAt(40, 4), QStringLiteral("Dienstgang"));
}

namespace {
class DayPlanVisDbTest : public DbTest {
protected:
  void SetUp() override
  {
    // The tables go first, so that rows left by an earlier test cannot add bars or turn the append
    // below into an update.
    Exec("DROP TABLE IF EXISTS dayprog");
    Exec("DROP TABLE IF EXISTS breakgrp");
    WriteBreakPlan({7, 0, 30, 720, 750, 0});
    CDayProgRecord plan;
    plan.code = 5;
    plan.name = QStringLiteral("Spät");
    plan.dayEnd = 1800;
    plan.kernStart = -90;  // stored as 9909: never drawn
    plan.kernEnde = 960;
    plan.standStart = 540;
    plan.standEnde = 600;
    plan.frameStart = 420;
    plan.frameEnde = 1560;
    plan.breakPlans = {7, 8, kNoCode, kNoCode};  // 8 is no break plan
    ASSERT_EQ(SaveDayProgRecord(plan), kSaveAppended);
  }
};
} // namespace

TEST_F(DayPlanVisDbTest, StoredPlanGivesItsBarsAsStoredAndAnUnsavedPlanNone)
{
  const std::vector<CVisBar> bars = DayPlanBars(5);
  // Working day, break plan 7, core time, duty and frame; code 8 adds no bar. The order matters
  // because earlier bars keep their cells when drawn.
  ASSERT_EQ(bars.size(), 5u);
  // Each row lists from, to and grid row. The core start stays 9909, that is 9999 - 90, and is not
  // turned back into -90.
  const int expected[][3] = {{0, 1800, 3}, {720, 750, 2}, {9909, 960, 1}, {540, 600, 4}, {420, 1560, 5}};
  for (int b = 0; b < 5; ++b) {
    EXPECT_EQ(bars[b].from, expected[b][0]) << b;
    EXPECT_EQ(bars[b].to, expected[b][1]) << b;
    EXPECT_EQ(bars[b].row, expected[b][2]) << b;
  }
  EXPECT_TRUE(DayPlanBars(6).empty());

  // A day end of 0 draws the working day to 23:59.
  CDayProgRecord midnight;
  midnight.code = 7;
  midnight.name = QStringLiteral("Mitternacht");
  ASSERT_EQ(SaveDayProgRecord(midnight), kSaveAppended);
  EXPECT_EQ(DayPlanBars(7).front().to, 1439);
}

TEST_F(DayPlanVisDbTest, DialogPaintsTheModelUnderThreeHeadingRows)
{
  CDayPlanVisDlg dlg;
  dlg.m_nPlanCode = 5;
  dlg.show();
  CGridBase& grid = dlg.Grid();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tagesplanvisualisierung"));
  // 36 hours of four quarters each: the day itself and the first twelve hours of the next.
  EXPECT_EQ(grid.columnCount(), 144);
  EXPECT_EQ(grid.rowCount(), 10);
  EXPECT_EQ(grid.horizontalHeader()->height(), 45);
  // Heading rows have negative numbers, -3 being the top one, and these calls take the column
  // first. Column 96 is 24 * 4, the first cell of the next day.
  EXPECT_EQ(grid.GetCellText(96, -3), QStringLiteral("Folgetag"));
  EXPECT_EQ(grid.HeadingBlock(50, -3), QRect(QPoint(0, -3), QPoint(95, -3)));
  // Column 100 lies four quarters after midnight at 96, so it opens hour 1, whose heading spans
  // 100 to 103.
  EXPECT_EQ(grid.GetCellText(100, -2), QStringLiteral("1"));
  EXPECT_EQ(grid.HeadingBlock(101, -2), QRect(QPoint(100, -2), QPoint(103, -2)));
  EXPECT_EQ(grid.CellBorder(4, 9), Qt::LeftEdge | Qt::BottomEdge);

  // The core time starts before midnight: only the break and the frame's
  // rows show in row 2 and 3; the working day ends at column 120.
  EXPECT_EQ(grid.item(2, 48)->background().color(), kBreakColor);
  EXPECT_EQ(grid.item(1, 50)->background().color(), QColor(Qt::white));
  EXPECT_EQ(grid.item(3, 120)->background().color(), kWorkColor);
  EXPECT_EQ(grid.item(3, 121)->background().color(), QColor(Qt::white));
  EXPECT_EQ(grid.columnSpan(2, 48), 3);
  EXPECT_EQ(grid.GetCellText(28, 5), QStringLiteral("Rahmenzeit"));

  // The checks above read only the items; this one reads the pixels, to show that the colour
  // really reaches the screen.
  const QImage painted = grid.viewport()->grab().toImage();
  const QRect cell = grid.visualRect(grid.model()->index(2, 48));
  EXPECT_EQ(painted.pixelColor(cell.center()), kBreakColor);
  SaveShot(dlg, QStringLiteral("day-plan-visualisation"));
}
