// The list grid: filling by SetItemValue, clearing, sorting by a heading
// click, taking a placeholder's place, and notice 9002 on a user's change.

#include "ControlTest.h"
#include "common/gui/QVGridCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Takes the column before the row, as SetItemValue does, while QTableWidget::item wants the row
// first. A cell without an item reads as a null string, which compares equal to an empty one.
QString Text(const CQVGridCtrl& grid, int col, int row)
{
  const QTableWidgetItem* item = grid.item(row, col);
  return item ? item->text() : QString();
}
} // namespace

TEST(QVGridCtrlTest, ValuesFillRowsInAscendingOrder)
{
  CQVGridCtrl grid;
  grid.InsertColumns(3);
  // A row past the end appends a single row: row 5 on an empty grid lands in row 0 and the count
  // becomes 1, not 6.
  EXPECT_TRUE(grid.SetItemValue(1, 5, QStringLiteral("x")));
  EXPECT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(Text(grid, 1, 0), QStringLiteral("x"));
  EXPECT_TRUE(grid.SetItemValue(2, 0, QStringLiteral("y")));
  EXPECT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(Text(grid, 2, 0), QStringLiteral("y"));
  // Row -1 addresses the heading, so the row count stays as it was.
  EXPECT_TRUE(grid.SetItemValue(0, -1, QStringLiteral("Datum")));
  EXPECT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Datum"));
}

TEST(QVGridCtrlTest, NewColumnsHaveTheDefaultWidthAndNoTitle)
{
  CQVGridCtrl grid;
  EXPECT_EQ(grid.SetDefaultColumnWidth(80), 80);
  grid.InsertColumns(2);
  EXPECT_EQ(grid.columnWidth(1), 80);
  // The item is dereferenced, so InsertColumns has to create a heading item even for a column
  // without a title.
  EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QString());
}

TEST(QVGridCtrlTest, ClearKeepsRowsOnlyWhenAsked)
{
  CQVGridCtrl grid;
  grid.InsertColumns(1);
  grid.SetItemValue(0, 0, QStringLiteral("a"));
  grid.SetItemValue(0, 1, QStringLiteral("b"));
  EXPECT_TRUE(grid.Clear(true, true));
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_TRUE(grid.Clear(false, true));
  EXPECT_EQ(grid.rowCount(), 0);
}

TEST(QVGridCtrlTest, HeadingClicksSortUpThenDown)
{
  CQVGridCtrl grid;
  grid.InsertColumns(1);
  // Passing the current row count as the row appends. The start order b, c, a is neither ascending
  // nor descending, so each click must visibly move rows.
  for (const char* text : {"b", "c", "a"})
    grid.SetItemValue(0, grid.rowCount(), QString::fromLatin1(text));
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QHeaderView* heading = grid.horizontalHeader();
  const QPoint point(heading->sectionViewportPosition(0) + 5, heading->height() / 2);
  QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, point);
  EXPECT_EQ((QStringList{Text(grid, 0, 0), Text(grid, 0, 1), Text(grid, 0, 2)}), (QStringList{"a", "b", "c"}));
  QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, point);
  EXPECT_EQ((QStringList{Text(grid, 0, 0), Text(grid, 0, 1), Text(grid, 0, 2)}), (QStringList{"c", "b", "a"}));
}

TEST(QVGridCtrlTest, TakesThePlaceholdersPlaceAndReportsChangedValues)
{
  CNoticeWindow window;
  auto* layout = new QVBoxLayout(&window);
  auto* placeholder = new QWidget;
  SetControlId(placeholder, 101);
  layout->addWidget(placeholder);
  // Declared after the window, the grid is destroyed first and leaves its parent before the window
  // deletes its children. Otherwise the window would delete an object on the stack.
  CQVGridCtrl grid;
  EXPECT_FALSE(grid.CreateOverControl(&window, 102));
  ASSERT_TRUE(grid.CreateOverControl(&window, 101));
  EXPECT_EQ(grid.parentWidget(), &window);
  EXPECT_TRUE(placeholder->isHidden());
  EXPECT_EQ(layout->indexOf(&grid), 0);

  grid.InsertColumns(2);
  for (int row = 0; row < 4; ++row)
    grid.SetItemValue(0, row, QStringLiteral("r%1").arg(row));
  grid.setEditTriggers(QAbstractItemView::DoubleClicked);  // the day lists let users type
  window.show();
  // QApplication::focusWidget() finds the cell editor only while the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid.setCurrentCell(3, 0);
  grid.editItem(grid.item(3, 0));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("8:30"));
  QTest::keyClick(editor, Qt::Key_Return);
  // Qt's item delegate commits on Return through a queued call, so the cell gets its text only
  // once events are processed.
  QApplication::processEvents();
  EXPECT_EQ(Text(grid, 0, 3), QStringLiteral("8:30"));
  // Exactly one notice: filling the grid with SetItemValue after it joined the window sent none.
  ASSERT_EQ(window.Codes(), std::vector<int>{NM_GRID_CELLEDITED});
  const NotifyRecord record = window.Find(NM_GRID_CELLEDITED);
  // The record counts columns from 1 and rows from 0, so column 0, row 3 arrives as 1 and 3.
  EXPECT_EQ(record.value[0], 1);
  EXPECT_EQ(record.value[1], 3);
  EXPECT_EQ(record.value[7], -1);

  grid.editItem(grid.item(3, 0));  // ending an edit without a change is no notice
  editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(window.notices.size(), 1u);
}
