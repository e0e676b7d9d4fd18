// The date-range grid: cells written into their rows when the current cell
// moves, editing on a double click, the keyboard skipping the name, and the
// menu's "Eintrag löschen".

#include "common/gui/TGChangeGrid.h"

#include <gtest/gtest.h>

namespace {
// Opens the grid's handlers to the test.
class ProbeGrid : public CTGChangeGrid {
public:
  using CTGChangeGrid::OnDClicked;
  using CTGChangeGrid::OnEditMoving;
  using CTGChangeGrid::OnMenuCommand;
  bool Editing() const { return state() == EditingState; }
};

class TGChangeGridTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    grid.SetColCount(3);
    grid.Rows() = {{7, 2, "20100101", "", "Früh"}, {-1, 0, "20100601", "20101231", "Spät"}};
    grid.ShowRowCount();
    for (int row = 0; row < 2; ++row)
      grid.ShowRow(row);
  }
  // As the user types into a cell and moves on.
  void Type(int col, int row, const QString& text)
  {
    grid.setCurrentCell(row, col);
    grid.SetCellText(col, row, text);
    grid.setCurrentCell(row == 0 ? 1 : 0, col);
  }

  ProbeGrid grid;
};
} // namespace

TEST_F(TGChangeGridTest, RowsAreShownAndTakeACellWhenTheCurrentCellMoves)
{
  EXPECT_EQ(grid.GetCellText(1, 0), QStringLiteral("01.01.10"));
  EXPECT_EQ(grid.GetCellText(2, 0), QString());
  EXPECT_EQ(grid.GetCellText(2, 1), QStringLiteral("31.12.10"));

  grid.SetNameLookup([](const QString& name, int& code) {
    if (name != QStringLiteral("Nacht"))
      return false;
    code = 9;
    return true;
  });
  const struct {
    int col;
    const char* text;
    const char* from;
    const char* to;
    const char* name;
    int code;
  } cases[] = {
    {1, "15.02.10", "20100215", "", "Früh", 2},
    {1, "__.__.__", "20100215", "", "Früh", 2}, // an emptied first day stays
    {2, "28.02.95", "20100215", "19950228", "Früh", 2},
    {2, "..", "20100215", "", "Früh", 2},
    {0, "Nacht", "20100215", "", "Nacht", 9},
    {0, "Unbekannt", "20100215", "", "Unbekannt", 9}, // no such group: the code stays
  };
  for (const auto& c : cases) {
    Type(c.col, 0, QString::fromUtf8(c.text));
    const TGChangeRow& row = grid.Rows()[0];
    EXPECT_EQ(row.fromDate, QString::fromLatin1(c.from)) << c.text;
    EXPECT_EQ(row.toDate, QString::fromLatin1(c.to)) << c.text;
    EXPECT_EQ(row.name, QString::fromUtf8(c.name)) << c.text;
    EXPECT_EQ(row.timeGroup, c.code) << c.text;
  }
  // Until the current cell moves, a typed text is not part of the row.
  grid.setCurrentCell(1, 1);
  grid.SetCellText(1, 1, QStringLiteral("01.07.10"));
  EXPECT_EQ(grid.Rows()[1].fromDate, QStringLiteral("20100601"));
  grid.WriteCurrentCell();
  EXPECT_EQ(grid.Rows()[1].fromDate, QStringLiteral("20100701"));
}

TEST_F(TGChangeGridTest, DoubleClickEditsUnlessReadOnlyAndTheKeyboardSkipsTheName)
{
  grid.show();
  grid.OnDClicked(1, 1, QPoint());
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_EQ(grid.currentColumn(), 1);
  EXPECT_TRUE(grid.Editing());
  grid.setCurrentCell(0, 0);

  grid.SetReadOnly(true);
  grid.OnDClicked(2, 0, QPoint());
  EXPECT_FALSE(grid.Editing());

  int col = 0;
  int row = 1;
  EXPECT_TRUE(grid.OnEditMoving(2, 0, col, row));
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 1);
}

TEST_F(TGChangeGridTest, TheMenuDeletesARowThroughTheOwnersHook)
{
  // The owner's hook is called in place of removing the row.
  std::vector<int> asked;
  grid.SetDeleteHook([&](int row) { asked.push_back(row); });
  grid.OnMenuCommand(0, 1, CGridBase::GRID, CTGChangeGrid::kDeleteEntry);
  EXPECT_EQ(asked, (std::vector<int>{1}));
  EXPECT_EQ(grid.rowCount(), 2);

  // Without a hook the menu removes the row; the current cell leaves the
  // deleted row and its texts go nowhere.
  grid.SetDeleteHook({});
  grid.setCurrentCell(0, 1);
  grid.OnMenuCommand(0, 0, CGridBase::GRID, CTGChangeGrid::kDeleteEntry);
  ASSERT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(grid.Rows()[0].name, QStringLiteral("Spät"));
  EXPECT_EQ(grid.Rows()[0].fromDate, QStringLiteral("20100601"));
  EXPECT_EQ(grid.GetCellText(0, 0), QStringLiteral("Spät"));
}
