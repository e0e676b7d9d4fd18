// The grid: the notices 9000 to 9014 that clicks, keys, edits and sorting
// send to the parent, with their records, the grey current row, fixed
// columns, cell images and raised borders.

#include "ControlTest.h"
#include "common/gui/GridBase.h"
#include "support/LastPlaceClick.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Drives a real CGridBase inside a shown window that records the notices it receives, and checks
// their codes, order and record values together with cell texts, current cell, editors and painted
// pixels. A test acts through simulated mouse and key events or direct calls, then compares what
// the window recorded; several clear the recorded notices halfway so that the check covers just
// the last action. Where a test sets the window's onNotice, it plays the parent that answers a
// notice while the grid is still sending it. Columns come before rows in the helpers and in the
// grid's own cell methods, but Qt's index, item and setCurrentCell take the row first. The derived
// heading fixture adds three heading rows, numbered -3 at the top to -1 next to the cells.
class GridBaseTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(&grid);
    layout->addWidget(&other);
    window.resize(500, 400);
    // The id comes back in value[7] of most records, which is why ExpectRecord expects 101 unless
    // told otherwise.
    SetControlId(&grid, 101);
    grid.SetColCount(3);
    // The texts name their place, letter for column and digit for row: column 1, row 2 holds "b2".
    // Just the column count was set before, as writing a cell below the last row adds the rows.
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        grid.SetCellText(col, row, QStringLiteral("%1%2").arg(QChar(u'a' + col)).arg(row));
    window.show();
    // Focus needs an active window, and most tests depend on focus. A failure here is fatal, so
    // the test body is not run.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid.setFocus();
    // Tests rely on starting at column 0, row 0: a first click elsewhere then gives a predictable
    // set of column, row and cell notices.
    grid.setCurrentCell(0, 0);
    QApplication::processEvents();
    // Must stay last, after the pending events have run, or notices caused by the setup itself
    // would show up in the exact code lists the tests compare.
    window.notices.clear();
  }

  // The point is in viewport coordinates, so clicks must go to grid.viewport() and not to the
  // grid, whose origin lies outside the headings.
  QPoint CellPoint(int col, int row) const { return grid.visualRect(grid.model()->index(row, col)).center(); }
  void Click(int col, int row, Qt::MouseButton button = Qt::LeftButton)
  {
    QTest::mouseClick(grid.viewport(), button, {}, CellPoint(col, row));
  }
  void ClickHeading(int col)
  {
    QHeaderView* heading = grid.horizontalHeader();
    // Aims 5 pixels inside the section's left edge at half the heading's height, which with
    // several heading rows would hit whichever row lies there.
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                      QPoint(heading->sectionViewportPosition(col) + 5, heading->height() / 2));
  }
  // Reads the texts from top to bottom, so comparing the list checks the row order after a sort as
  // well as the contents.
  QStringList Column(int col) const
  {
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row)
      texts << grid.GetCellText(col, row);
    return texts;
  }
  QColor PaintedColor(int col, int row)
  {
    const QRect cell = grid.visualRect(grid.model()->index(row, col));
    // Samples 3 pixels in from the top right corner, away from the short text, so that the pixel
    // shows the background.
    return grid.viewport()->grab().toImage().pixelColor(cell.right() - 3, cell.top() + 3);
  }
  // The drop list open in the cell once its list shows; none when it does not.
  QComboBox* ShownList(int col, int row)
  {
    QComboBox* list = nullptr;
    // The widget is looked up again on each try because the list may be created or shown only once
    // events have run. After a timeout the pointer can still name a hidden list, hence the
    // separate result.
    const bool shown = QTest::qWaitFor([&] {
      list = qobject_cast<QComboBox*>(grid.indexWidget(grid.model()->index(row, col)));
      return list && list->view()->isVisible();
    });
    return shown ? list : nullptr;
  }
  // The open in-cell editor: it has the focus.
  QLineEdit* Editor() const
  {
    // The ancestor check matters because the fixture's other field is a QLineEdit too and may hold
    // the focus without being a cell editor.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return edit && grid.isAncestorOf(edit) ? edit : nullptr;
  }

  // Declared before the grid and the field because the layout makes them its children: members are
  // destroyed in reverse order, so both leave the window before it would delete them itself.
  CNoticeWindow window;
  CGridBase grid;
  QLineEdit other;
};

// The first number is normally the column counted from 1 and the second the row counted from 0, so
// a click on column 2, row 1 gives 3 and 1. Unsuitable for NM_GRID_CELLTYPE, whose value[7] holds
// the cell type instead of the control id.
void ExpectRecord(const NotifyRecord& record, int first, int second, int id = 101)
{
  EXPECT_EQ(record.value[0], first);
  EXPECT_EQ(record.value[1], second);
  EXPECT_EQ(record.value[7], id);
}
} // namespace

// The first click goes from column 0, row 0 to column 1, row 1 and so changes both; the second
// stays in row 1, so the row notice must be absent. The click notice comes after the movement
// notices.
TEST_F(GridBaseTest, MovingWithoutChangeSendsCellNoticeOnly)
{
  Click(1, 1);
  EXPECT_EQ(window.Codes(), (std::vector<int>{NM_GRID_COLCHANGED, NM_GRID_ROWCHANGED, NM_GRID_CELLCHANGED,
                                              NM_GRID_LCLICKED}));
  EXPECT_EQ(window.Find(NM_GRID_COLCHANGED).value[1], 1);
  // The row notice has 1 in its first place although the click notice for this same column would
  // have 2.
  ExpectRecord(window.Find(NM_GRID_ROWCHANGED), 1, 1);
  window.notices.clear();
  Click(2, 1);
  EXPECT_EQ(window.Codes(), (std::vector<int>{NM_GRID_COLCHANGED, NM_GRID_CELLCHANGED, NM_GRID_LCLICKED}));
  ExpectRecord(window.Find(NM_GRID_CELLCHANGED), 3, 1);
  ExpectRecord(window.Find(NM_GRID_LCLICKED), 3, 1);
}

// Writing to the current cell by SetCellText counts as an edit, which is told when the cell is
// left. It goes ahead of the cell notice, yet after the row notice.
TEST_F(GridBaseTest, LeavingAChangedCellSendsEditedNoticeFirst)
{
  Click(1, 0);
  grid.SetCellText(1, 0, QStringLiteral("neu"));
  window.notices.clear();
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(window.Codes(), (std::vector<int>{NM_GRID_ROWCHANGED, NM_GRID_CELLEDITED, NM_GRID_CELLCHANGED}));
  ExpectRecord(window.Find(NM_GRID_ROWCHANGED), 1, 1);
  // The edited notice names the cell left, column 1, row 0, while the cell notice below names the
  // one entered, column 1, row 1.
  ExpectRecord(window.Find(NM_GRID_CELLEDITED), 2, 0);
  ExpectRecord(window.Find(NM_GRID_CELLCHANGED), 2, 1);
}

TEST_F(GridBaseTest, ClicksCarryCellAndPoint)
{
  Click(2, 1, Qt::RightButton);
  const NotifyRecord right = window.Find(NM_GRID_RCLICKED);
  ExpectRecord(right, 3, 1);
  // The record's point is in viewport coordinates, the same ones the click was sent in.
  EXPECT_EQ(right.Point(), CellPoint(2, 1));
  window.notices.clear();
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellPoint(1, 2));
  const NotifyRecord twice = window.Find(NM_GRID_DCLICKED);
  ExpectRecord(twice, 2, 2);
  EXPECT_EQ(twice.Point(), CellPoint(1, 2));
}

TEST_F(GridBaseTest, DoubleClickOnSideHeadingGivesItsColumnAndRow)
{
  QHeaderView* side = grid.verticalHeader();
  QTest::mouseDClick(side->viewport(), Qt::LeftButton, {},
                     QPoint(side->width() / 2, side->sectionViewportPosition(2) + 3));
  const NotifyRecord record = window.Find(NM_GRID_DCLICKED);
  // The side heading is column -1 and is sent as it is; the usual counting from 1 would have given
  // 0.
  EXPECT_EQ(record.value[0], -1);
  EXPECT_EQ(record.value[1], 2);
}

TEST_F(GridBaseTest, HeadingClicksSortUpDownAndAnotherColumnUpAgain)
{
  // Column 0 becomes b, c, a from top to bottom, an order that is neither rising nor falling, so
  // both sort directions have to move rows.
  for (const auto& [row, text] : {std::pair{0, "b"}, {1, "c"}, {2, "a"}})
    grid.SetCellText(0, row, QString::fromLatin1(text));
  grid.SetCellText(-1, 2, QStringLiteral("A"));  // the side heading moves with its row
  grid.EnableSortOnHeading(true);
  ClickHeading(0);
  ExpectRecord(window.Find(NM_GRID_HEADINGCLICKED), 1, -1);
  EXPECT_EQ(Column(0), (QStringList{"a", "b", "c"}));
  // Whole rows move: "a" came from row 2, "b" from row 0 and "c" from row 1, so column 1 follows
  // as b2, b0, b1.
  EXPECT_EQ(Column(1), (QStringList{"b2", "b0", "b1"}));
  EXPECT_EQ(grid.GetCellText(-1, 0), QStringLiteral("A"));
  EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
  ClickHeading(0);
  EXPECT_EQ(Column(0), (QStringList{"c", "b", "a"}));
  EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  // The direction belongs to the column last sorted: column 0 stands at descending, yet the first
  // click on column 1 starts ascending again.
  ClickHeading(1);
  EXPECT_EQ(Column(1), (QStringList{"b0", "b1", "b2"}));
  EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 1);
}

TEST_F(GridBaseTest, TotalsRowStaysLastAndSingleRowSortsDown)
{
  grid.SetCellText(0, 2, QStringLiteral("Summe"));
  grid.SetCellText(0, 0, QStringLiteral("z"));
  // The second argument keeps the last row out of the sort. Without it "Summe" would come before
  // "z" going up, so the expected order really depends on it.
  grid.EnableSortOnHeading(true, true);
  ClickHeading(0);
  EXPECT_EQ(Column(0), (QStringList{"a1", "z", "Summe"}));
  ClickHeading(0);
  EXPECT_EQ(Column(0), (QStringList{"z", "a1", "Summe"}));

  grid.setRowCount(1);
  grid.EnableSortOnHeading(true);
  ClickHeading(2);
  // A first click on a new column otherwise sorts upwards; with a single row left the indicator
  // shows descending at once.
  EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(GridBaseTest, WithoutSortTheHeadingOnlyNotifies)
{
  grid.SetCellText(0, 0, QStringLiteral("z"));
  ClickHeading(0);
  // The list is compared whole, so the heading click must not move the current cell either.
  // Sorting is off until EnableSortOnHeading is called.
  EXPECT_EQ(window.Codes(), std::vector<int>{NM_GRID_HEADINGCLICKED});
  EXPECT_EQ(Column(0), (QStringList{"z", "a1", "a2"}));
}

TEST_F(GridBaseTest, WritingBelowTheLastRowGrowsTheGrid)
{
  // Row 10 needs 11 rows, so the call adds eight to the existing three and returns 0. The rows
  // between have no text and read as empty.
  EXPECT_EQ(grid.SetCellText(0, 10, QStringLiteral("x")), 0);
  EXPECT_EQ(grid.rowCount(), 11);
  EXPECT_EQ(grid.GetCellText(0, 10), QStringLiteral("x"));
  EXPECT_EQ(grid.GetCellText(0, 9), QString());
}

TEST_F(GridBaseTest, CurrentRowTurnsGreyWhileFocusIsElsewhere)
{
  const QColor colors[] = {QColor(255, 255, 234), QColor(255, 255, 220)};
  // Gives neighbouring rows different colours, so a row restored with its neighbour's colour would
  // be noticed. The items exist because SetUp wrote a text into each cell.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      grid.item(row, col)->setBackground(colors[row % 2]);
  Click(0, 1);
  FocusControl(&other);
  EXPECT_TRUE(grid.IsRowGreyed(1));
  // Column 2 is sampled although column 0 was clicked: the grey has to cover the row, not just the
  // current cell.
  EXPECT_EQ(PaintedColor(2, 1), QColor(230, 230, 230));
  EXPECT_EQ(PaintedColor(2, 0), colors[0]);

  grid.setCurrentCell(2, 0);  // the grey row follows the current row
  EXPECT_EQ(PaintedColor(2, 2), QColor(230, 230, 230));
  // Row 1 gets its own colour back as soon as the current row moves on, while the focus is still
  // elsewhere.
  EXPECT_EQ(PaintedColor(2, 1), colors[1]);

  FocusControl(&grid);
  EXPECT_FALSE(grid.IsRowGreyed(2));
  EXPECT_EQ(PaintedColor(2, 2), colors[0]);
  EXPECT_EQ(PaintedColor(2, 1), colors[1]);
  // The item's stored background must be unharmed at the end, not just the painted pixel.
  EXPECT_EQ(grid.item(2, 2)->background().color(), colors[0]);
}

TEST_F(GridBaseTest, RowHighlightCanBeSwitchedOff)
{
  // The following steps are the ones that turn row 1 grey in the test before, so the switch alone
  // makes the difference.
  grid.EnableRowHighlight(false);
  Click(0, 1);
  FocusControl(&other);
  EXPECT_FALSE(grid.IsRowGreyed(1));
}

TEST_F(GridBaseTest, EnterEndsEditAndEditingMovesOnToTheNextRow)
{
  Click(1, 0);
  window.notices.clear();
  ASSERT_TRUE(grid.StartEdit());
  // Fatal on purpose: the next lines use the editor without a further check.
  ASSERT_NE(Editor(), nullptr);
  // Selects the old "b0" so that the typed text replaces it.
  Editor()->selectAll();
  TypeText(Editor(), QStringLiteral("neu"));
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_EQ(grid.GetCellText(1, 0), QStringLiteral("neu"));
  // The finished and moving notices come while the old cell is still current. The edited notice
  // waits until the cell is really left, between the row and the cell notice.
  EXPECT_EQ(window.Codes(), (std::vector<int>{NM_GRID_EDITFINISHED, NM_GRID_EDITMOVING, NM_GRID_ROWCHANGED,
                                              NM_GRID_CELLEDITED, NM_GRID_CELLCHANGED}));
  const NotifyRecord finished = window.Find(NM_GRID_EDITFINISHED);
  EXPECT_EQ(finished.value[0], 1);  // the column itself here
  EXPECT_EQ(finished.value[1], 0);
  const NotifyRecord moving = window.Find(NM_GRID_EDITMOVING);
  // Names the target in the usual counting: column 1, row 1 gives 2 and 1. The record is compared
  // whole, so the remaining places are fixed as well.
  EXPECT_EQ(moving.value, (std::array<int, 8>{2, 1, 1, 0, 0, 0, 0, 101}));
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_NE(Editor(), nullptr);  // editing goes on there
}

// A key that ends the edit with no cell to move on to leaves the cell
// current: its edit is told at once, as moving on tells it, and once.
TEST_F(GridBaseTest, AnEditEndedByAKeyWithNoCellToMoveOnToIsToldAtOnce)
{
  // Enter moves down, Tab right and Shift+Tab left, and each case starts at the edge where that
  // direction ends for a text cell.
  const struct {
    const char* name;
    int col;
    int row;
    Qt::Key key;
  } cases[] = {
    {"Enter in the last row", 1, 2, Qt::Key_Return},
    {"Tab in the last column", 2, 1, Qt::Key_Tab},
    {"Shift+Tab in the first column", 0, 1, Qt::Key_Backtab},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Click(c.col, c.row);
    ASSERT_TRUE(grid.StartEdit());
    Editor()->selectAll();
    TypeText(Editor(), QStringLiteral("neu"));
    // Cleared after typing, so the codes checked below begin with the key that ends the edit.
    window.notices.clear();
    QTest::keyClick(Editor(), c.key);
    EXPECT_EQ(grid.GetCellText(c.col, c.row), QStringLiteral("neu"));
    EXPECT_EQ(window.Codes(), (std::vector<int>{NM_GRID_EDITFINISHED, NM_GRID_CELLEDITED}));
    ExpectRecord(window.Find(NM_GRID_CELLEDITED), c.col + 1, c.row);
    EXPECT_EQ(Editor(), nullptr);
    window.notices.clear();
    // Goes to another column of row 0, so the cell is really left in all three cases. The edit was
    // already told, and leaving must not tell it a second time.
    Click(c.col == 1 ? 0 : 1, 0);
    const std::vector<int> moved = window.Codes();
    EXPECT_EQ(std::count(moved.begin(), moved.end(), NM_GRID_CELLEDITED), 0);
  }
}

TEST_F(GridBaseTest, EscapeCancelsTheEdit)
{
  Click(1, 0);
  ASSERT_TRUE(grid.StartEdit());
  TypeText(Editor(), QStringLiteral("x"));
  window.notices.clear();
  QTest::keyClick(Editor(), Qt::Key_Escape);
  // A cancelled edit still sends the finished notice, so a parent cannot take that code as proof
  // of a change; the edited notice is what stays away.
  EXPECT_EQ(window.Codes(), std::vector<int>{NM_GRID_EDITFINISHED});
  EXPECT_EQ(grid.GetCellText(1, 0), QStringLiteral("b0"));
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(window.isVisible());  // the key did not reach the window
}

TEST_F(GridBaseTest, ParentRedirectsTheEditDuringItsNotice)
{
  window.onNotice = [this](int code, NotifyRecord&) {
    // The redirect is called from inside the notice, when the target has been announced but not
    // yet entered. It replaces the cell that Tab had chosen, column 2, row 0, with column 0, row
    // 2.
    if (code == NM_GRID_EDITMOVING)
      grid.RedirectEdit(0, 2);
  };
  Click(1, 0);
  ASSERT_TRUE(grid.StartEdit());
  QTest::keyClick(Editor(), Qt::Key_Tab);
  const NotifyRecord moving = window.Find(NM_GRID_EDITMOVING);
  EXPECT_EQ(moving.value[0], 3);  // Tab moves to the next column
  EXPECT_EQ(moving.value[1], 0);
  EXPECT_EQ(grid.currentColumn(), 0);
  EXPECT_EQ(grid.currentRow(), 2);
  EXPECT_NE(Editor(), nullptr);
}

TEST_F(GridBaseTest, MaskedCellsEditWithTheirMask)
{
  grid.SetCellMask(1, 0, QStringLiteral("99:99"));
  // Empties the cell first, since its "b0" does not fit a mask of digits.
  grid.SetCellText(1, 0, QString());
  Click(1, 0);
  ASSERT_TRUE(grid.StartEdit());
  // The cell mask is given without a blank character; the editor gets the underscore added as its
  // blank.
  EXPECT_EQ(Editor()->inputMask(), QStringLiteral("99:99;_"));
  Editor()->setCursorPosition(0);
  // The colon is not typed: the mask steps over it, so four digits fill 08 and 30, and the cell
  // text gets the colon too.
  TypeText(Editor(), QStringLiteral("0830"));
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_EQ(grid.GetCellText(1, 0), QStringLiteral("08:30"));

  // A double click on the minutes selects the whole time: a time typed
  // then goes in from the first place.
  Click(1, 0);
  ASSERT_TRUE(grid.StartEdit());
  QLineEdit* editor = Editor();
  DoubleClickLastPlace(editor);
  EXPECT_EQ(editor->selectedText(), QStringLiteral("08:30"));
  // The colon after a single digit closes the hours, so "1:" becomes "01:" and the zeros fill the
  // minutes.
  TypeText(editor, QStringLiteral("1:00"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(grid.GetCellText(1, 0), QStringLiteral("01:00"));
}

// A date or time cell typed by the keys alone, the first key opening it: a
// point after a day or month of one digit ends it with that digit, as a
// colon does the hours, and digits, separators after two, Backspace and
// typing over the cell's text go as before.
TEST_F(GridBaseTest, ASeparatorAfterOneDigitOfADateOrTimeCellsPartEndsIt)
{
  // Plays the parent. A key typed on the selected cell is told as a double click, and a text cell
  // opens because the parent answers with StartEdit; the edit trigger alone opens nothing.
  window.onNotice = [this](int code, NotifyRecord& record) {
    if (code == NM_GRID_DCLICKED) {
      // Undoes the record's counting: value[0] is the column plus one, value[1] the row as it is.
      grid.setCurrentCell(record.value[1], record.value[0] - 1);
      grid.StartEdit();
    }
  };
  grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);
  // The shown text keeps the mask's blanks and the stored one drops them: "5.11.26" shows as
  // "05.11.26__" and is stored as "05.11.26". In the Backspace case "3." first becomes "03.", two
  // Backspaces clear the day again, and "4." then gives "04.".
  const struct {
    const char* mask;
    const char* cell;
    const char* typed;
    const char* shown;
    const char* stored;
  } cases[] = {
    {"99.99.99", "", "1.1.89", "01.01.89", "01.01.89"},
    {"99.99.99", "", "12.3.89", "12.03.89", "12.03.89"},
    {"99.99.99", "", "010189", "01.01.89", "01.01.89"},
    {"99.99.9999", "", "5.11.26", "05.11.26__", "05.11.26"},
    {"99.99.9999", "", "05.11.2026", "05.11.2026", "05.11.2026"},
    {"99.99.9999", "04.11.2026", "1.1.2027", "01.01.2027", "01.01.2027"},
    {"99.99.9999", "", "3.\b\b4.5.26", "04.05.26__", "04.05.26"},
    {"99.99.", "", "9.9.", "09.09.", "09.09."},
    {"99:99", "", "1:00", "01:00", "01:00"},
    {"99:99", "08:30", "7:15", "07:15", "07:15"},
    {"99:99", "", "12:30", "12:30", "12:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.typed);
    grid.SetCellMask(1, 1, QString::fromUtf8(c.mask));
    grid.SetCellText(1, 1, QString::fromUtf8(c.cell));
    // Enter in the previous case moved editing on to row 2, so focus and current cell have to be
    // brought back before the next one.
    grid.setFocus();
    grid.setCurrentCell(1, 1);
    const QString typed = QString::fromUtf8(c.typed);
    // The first character goes to the grid, because it is the key that opens the editor; the rest
    // goes to the editor. Sending it all to one of them would miss the handover.
    QTest::keyClick(&grid, typed.at(0).toLatin1());
    ASSERT_NE(Editor(), nullptr);
    TypeText(Editor(), typed.mid(1));
    EXPECT_EQ(Editor()->displayText().toStdString(), c.shown);
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(grid.GetCellText(1, 1).toStdString(), c.stored);
  }
}

TEST_F(GridBaseTest, CheckBoxTogglesBeforeTheClickNotice)
{
  grid.SetCellType(2, 1, CGridBase::CELLTYPE_CHECKBOX);
  grid.SetCellText(2, 1, QStringLiteral("0"));
  // Collects the cell text as it stands during the click notice, so the parent is shown to read
  // the new state "1" and not the old "0".
  std::vector<QString> seen;
  window.onNotice = [&](int code, NotifyRecord&) {
    if (code == NM_GRID_LCLICKED)
      seen.push_back(grid.GetCellText(2, 1));
  };
  Click(2, 1);
  EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("1")});
  const NotifyRecord record = window.Find(NM_GRID_CELLTYPE);
  EXPECT_EQ(record.value[0], 3);
  EXPECT_EQ(record.value[1], 1);
  EXPECT_EQ(record.value[4], CGridBase::CTM_CHECKED);
  // For this notice value[7] is the cell type, where other records have the control id; value[4]
  // says what happened to the cell.
  EXPECT_EQ(record.value[7], CGridBase::CELLTYPE_CHECKBOX);
  // A check box has no text editor, so StartEdit refuses.
  EXPECT_FALSE(grid.StartEdit());
  Click(2, 1);
  EXPECT_EQ(grid.GetCellText(2, 1), QStringLiteral("0"));
}

TEST_F(GridBaseTest, SpinButtonsReportUpAndDown)
{
  grid.SetCellType(1, 1, CGridBase::CELLTYPE_SPIN);
  const QRect cell = grid.visualRect(grid.model()->index(1, 1));
  // Near the right edge the upper part of the cell is the up button and the lower part the down
  // button.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.top() + 2));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.bottom() - 2));
  // A click at the left edge misses the buttons. It must add no spin message, which is why just
  // two are expected from three clicks.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 3, cell.top() + 2));
  std::vector<int> messages;
  for (const Notice& notice : window.notices)
    if (notice.code == NM_GRID_CELLTYPE)
      messages.push_back(notice.record.value[4]);
  EXPECT_EQ(messages, (std::vector<int>{CGridBase::CTM_SPIN_UP, CGridBase::CTM_SPIN_DOWN}));
}

TEST_F(GridBaseTest, DropListChoiceBecomesTheCellText)
{
  // The choices are separated by line breaks, and the one at the end does not add an empty entry:
  // the count below is 2.
  grid.SetCellType(1, 2, CGridBase::CELLTYPE_DROPLIST, QStringLiteral("Früh\nSpät\n"));
  grid.SetCellText(1, 2, QStringLiteral("Früh"));
  Click(1, 2);
  // A single click is enough to open a drop list and give it the focus; StartEdit is not needed.
  auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 2);
  // With the list closed, Down changes the choice itself and the cell is written at once, instead
  // of just moving the mark in an open list.
  list->hidePopup();
  window.notices.clear();
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(grid.GetCellText(1, 2), QStringLiteral("Spät"));
  const NotifyRecord record = window.Find(NM_GRID_CELLTYPE);
  EXPECT_EQ(record.value[4], CGridBase::CTM_DROPLIST_SELECTED);
  EXPECT_EQ(record.value[7], CGridBase::CELLTYPE_DROPLIST);
}

// A drop list opened by Tab from the cell before it starts on the cell's
// choice, on none where the cell is empty or holds no choice; closed and
// left for another control without a pick, it writes and tells nothing.
TEST_F(GridBaseTest, ADropListStartsOnTheCellsChoiceAndWritesNothingUnpicked)
{
  // Row -1 means nothing is chosen. "Nacht" is not among the two choices, so it gives -1 as the
  // empty cell does, and it must survive unchanged.
  const struct {
    const char* cell;
    int startRow;
  } cases[] = {{"", -1}, {"Spät", 1}, {"Nacht", -1}};
  for (const auto& c : cases) {
    grid.SetCellType(1, 1, CGridBase::CELLTYPE_DROPLIST, QStringLiteral("Früh\nSpät\n"));
    grid.SetCellText(1, 1, QString::fromUtf8(c.cell));
    grid.setFocus();
    grid.setCurrentCell(1, 0);
    // Starts in column 0 of the same row, so that Tab brings editing into the drop list in column
    // 1.
    ASSERT_TRUE(grid.StartEdit());
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClick(Editor(), Qt::Key_Tab);
    QComboBox* list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      list = qobject_cast<QComboBox*>(grid.indexWidget(grid.model()->index(1, 1)));
      return list && list->view()->isVisible();
    })) << c.cell;
    EXPECT_EQ(list->currentIndex(), c.startRow) << c.cell;
    // The open list's view has its own current row, so it is checked apart from the box: a first
    // entry marked there could be picked by mistake.
    EXPECT_EQ(list->view()->currentIndex().row(), c.startRow) << c.cell;
    window.notices.clear();
    // Escape closes the open list and the click then takes the focus away, so both ways of ending
    // without a pick are passed through.
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QTest::mouseClick(&other, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return other.hasFocus(); })) << c.cell;
    EXPECT_EQ(grid.GetCellText(1, 1), QString::fromUtf8(c.cell));
    const std::vector<int> codes = window.Codes();
    for (const int told : {NM_GRID_CELLTYPE, NM_GRID_CELLEDITED})
      EXPECT_EQ(std::count(codes.begin(), codes.end(), told), 0) << c.cell;
  }
}

// Tab from a drop list, its list open or closed, goes on as from a text:
// from the line's end to the next line's first cell (Shift+Tab to the cell
// before), whose editor opens. Nothing was picked, so nothing is written.
TEST_F(GridBaseTest, TabFromADropListGoesOnToTheNextCell)
{
  // The drop list is in the last column of row 1: Tab therefore goes to column 0 of row 2, and
  // Shift+Tab to column 1 of row 1.
  const struct {
    const char* name;
    bool open;
    Qt::Key key;
    int col;
    int row;
  } cases[] = {
    {"Tab, list open", true, Qt::Key_Tab, 0, 2},
    {"Tab, list closed", false, Qt::Key_Tab, 0, 2},
    {"Shift+Tab, list open", true, Qt::Key_Backtab, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetCellType(2, 1, CGridBase::CELLTYPE_DROPLIST, QStringLiteral("Früh\nSpät\n"));
    grid.SetCellText(2, 1, QString());
    Click(2, 1);
    QComboBox* list = ShownList(2, 1);
    ASSERT_NE(list, nullptr);
    if (!c.open)
      list->hidePopup();
    window.notices.clear();
    // An open list receives its keys in the view, a closed one in the box itself. The cast gives
    // both branches a common pointer type.
    QTest::keyClick(c.open ? static_cast<QWidget*>(list->view()) : list, c.key);
    EXPECT_EQ(std::pair(grid.currentColumn(), grid.currentRow()), std::pair(c.col, c.row));
    ASSERT_NE(Editor(), nullptr);
    // Makes sure the editor with the focus belongs to the new current cell.
    EXPECT_EQ(grid.indexWidget(grid.currentIndex()), Editor());
    EXPECT_EQ(grid.GetCellText(2, 1), QString());
    const std::vector<int> codes = window.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), NM_GRID_CELLTYPE), 0);
    // Ends the editor that Tab opened, so the next case does not start in the middle of an edit.
    QTest::keyClick(Editor(), Qt::Key_Escape);
  }
}

// An entry a key marked in an open drop list (a letter, an arrow), also the
// letter that opened the list, is taken by Tab as by Enter, told once, and
// editing goes on; an entry the mouse moved to after the key is not taken.
TEST_F(GridBaseTest, TabTakesTheEntryAKeyMarkedInAnOpenDropList)
{
  const struct {
    const char* name;
    const char* cell;  // before
    bool typed;        // the letter is typed into the cell only selected
    Qt::Key mark;
    bool mouse;        // the mouse moves onto the first entry after the key
    Qt::Key key;
    const char* written;
    int col;
    int row;
  } cases[] = {
    {"a letter, Tab", "", false, Qt::Key_S, false, Qt::Key_Tab, "Spät", 0, 2},
    {"an arrow, Shift+Tab", "Früh", false, Qt::Key_Down, false, Qt::Key_Backtab, "Spät", 1, 1},
    {"the letter opening the list, Tab", "", true, Qt::Key_S, false, Qt::Key_Tab, "Spät", 0, 2},
    {"a letter, the mouse, Tab", "", false, Qt::Key_S, true, Qt::Key_Tab, "", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid.setEditTriggers(c.typed ? QAbstractItemView::AnyKeyPressed : QAbstractItemView::NoEditTriggers);
    // "Nacht" is a third entry so that the mouse has another row to come from, and "Spät" is the
    // sole one starting with S.
    grid.SetCellType(2, 1, CGridBase::CELLTYPE_DROPLIST, QStringLiteral("Früh\nSpät\nNacht\n"));
    grid.SetCellText(2, 1, QString::fromUtf8(c.cell));
    grid.setFocus();
    if (c.typed) {
      // Selects the cell without opening it, as the letter itself has to open the list here; a
      // click would open it first.
      grid.setCurrentCell(1, 2);
      QTest::keyClick(&grid, c.mark);
    } else {
      Click(2, 1);
    }
    QComboBox* list = ShownList(2, 1);
    ASSERT_NE(list, nullptr);
    if (!c.typed)
      QTest::keyClick(list->view(), c.mark);
    // Waits until the key has marked row 1, for the list may still be opening. Tab sent earlier
    // would find nothing marked.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->currentIndex().row() == 1; }));
    if (c.mouse) {
      QAbstractItemView* view = list->view();
      for (const int row : {2, 0})  // a move, wherever the pointer was
        QTest::mouseMove(view->viewport(), view->visualRect(view->model()->index(row, 0)).center());
      ASSERT_TRUE(QTest::qWaitFor([view] { return view->currentIndex().row() == 0; }));
    }
    window.notices.clear();
    QTest::keyClick(list->view(), c.key);
    EXPECT_EQ(grid.GetCellText(2, 1), QString::fromUtf8(c.written));
    const std::vector<int> codes = window.Codes();
    // An empty expected text means nothing is taken and nothing told; otherwise the choice is told
    // exactly once, although Tab also leaves the cell.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), NM_GRID_CELLTYPE), *c.written ? 1 : 0);
    EXPECT_EQ(std::pair(grid.currentColumn(), grid.currentRow()), std::pair(c.col, c.row));
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClick(Editor(), Qt::Key_Escape);
  }
}

// F2 opens a cell of a grid that takes typing as a typed key does, on the
// cell's text; in a grid that does not, nothing opens.
TEST_F(GridBaseTest, F2OpensTheCellWhereTheGridTakesTyping)
{
  // F2 reaches the parent as a double click notice like a typed key, so the same answer opens the
  // cell.
  window.onNotice = [this](int code, NotifyRecord& record) {
    if (code == NM_GRID_DCLICKED) {
      grid.setCurrentCell(record.value[1], record.value[0] - 1);
      grid.StartEdit();
    }
  };
  // The refusing grid goes first and leaves "b1" untouched, which the second round then expects to
  // find in the editor.
  for (const bool typing : {false, true}) {
    SCOPED_TRACE(typing ? "takes typing" : "takes no typing");
    grid.setEditTriggers(typing ? QAbstractItemView::AnyKeyPressed : QAbstractItemView::NoEditTriggers);
    grid.setCurrentCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_EQ(Editor() != nullptr, typing);
    if (!typing)
      continue;
    EXPECT_EQ(Editor()->text(), QStringLiteral("b1"));
    // No selectAll is needed: the editor opens with its text selected, so the result is "neu" and
    // not "b1neu".
    TypeText(Editor(), QStringLiteral("neu"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(grid.GetCellText(1, 1), QStringLiteral("neu"));
  }
}

// A letter typed into a selected drop list of a grid that takes typing
// opens its list on the first entry starting with it, and the cell stays
// current (no row starting with the letter is searched for, also where
// the key opens nothing); only Enter picks the entry, Escape writes nothing.
TEST_F(GridBaseTest, ALetterTypedIntoADropListOpensItsListOnTheFirstEntryStartingWithIt)
{
  grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);
  // A bait in row 2 of the same column: Qt's usual search by typed letter would move the current
  // cell there.
  grid.SetCellText(1, 2, QStringLiteral("s2"));
  grid.setCurrentCell(1, 1);
  // No onNotice is set in this test, so nobody answers the key and the text cell stays closed.
  QTest::keyClick(&grid, Qt::Key_S);
  EXPECT_EQ(std::pair(grid.currentColumn(), grid.currentRow()), std::pair(1, 1)) << "a text cell the dialog does not open";
  const struct {
    Qt::Key end;
    const char* written;
  } cases[] = {{Qt::Key_Return, "Spät"}, {Qt::Key_Escape, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // "Spät" and "Sonder" both start with S; the first in list order, row 1, must be marked.
    grid.SetCellType(1, 1, CGridBase::CELLTYPE_DROPLIST, QStringLiteral("Früh\nSpät\nSonder\n"));
    grid.SetCellText(1, 1, QString());
    grid.setFocus();
    grid.setCurrentCell(1, 1);
    window.notices.clear();
    QTest::keyClick(&grid, Qt::Key_S);
    QComboBox* list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      list = qobject_cast<QComboBox*>(grid.indexWidget(grid.model()->index(1, 1)));
      return list && list->view()->isVisible() && list->view()->currentIndex().row() == 1;
    }));
    EXPECT_EQ(std::pair(grid.currentColumn(), grid.currentRow()), std::pair(1, 1));
    EXPECT_EQ(grid.GetCellText(1, 1), QString()) << "nothing picked yet";
    QTest::keyClick(list->view(), c.end);
    // Leaving the cell must not write the marked entry after Escape, nor change what Enter picked.
    QTest::mouseClick(&other, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return other.hasFocus(); }));
    EXPECT_EQ(grid.GetCellText(1, 1), QString::fromUtf8(c.written));
    EXPECT_EQ(std::pair(grid.currentColumn(), grid.currentRow()), std::pair(1, 1));
  }
}

// A dialog closed while a drop list is open in its grid: the list goes with
// the grid and its last events reach nothing of the grid.
TEST_F(GridBaseTest, AGridGoesWithItsDropListOpen)
{
  auto* dialogGrid = new CGridBase(&window);
  dialogGrid->SetColCount(1);
  dialogGrid->SetCellText(0, 0, QStringLiteral("Früh"));
  dialogGrid->SetCellType(0, 0, CGridBase::CELLTYPE_DROPLIST, QStringLiteral("Früh\nSpät\n"));
  dialogGrid->setGeometry(0, 0, 300, 200);
  dialogGrid->show();
  dialogGrid->setFocus();
  QTest::mouseClick(dialogGrid->viewport(), Qt::LeftButton, {},
                    dialogGrid->visualRect(dialogGrid->model()->index(0, 0)).center());
  // A QPointer turns null when its object is destroyed, so it can be asked about the list after
  // the grid is gone.
  const QPointer<QComboBox> list = dialogGrid->findChild<QComboBox*>();
  ASSERT_NE(list, nullptr);
  // Drops the notices from opening the list, so that whatever is found below came from the
  // destruction.
  window.notices.clear();
  delete dialogGrid;
  EXPECT_TRUE(list.isNull());
  EXPECT_TRUE(window.notices.empty());
}

TEST_F(GridBaseTest, RightClickOpensTheMenuTheParentFills)
{
  grid.EnableMenu(true);
  window.onNotice = [this](int code, NotifyRecord&) {
    if (code == NM_GRID_MENUOPENING) {
      // The menu keeps its items between openings, so a parent that fills it at each opening has
      // to empty it first.
      grid.EmptyMenu();
      grid.AddMenuItem(1000, QStringLiteral("Tagesübersicht"));
      grid.AddMenuItem(1002, QString());
      grid.AddMenuItem(1001, QStringLiteral("Abwesenheitsübersicht"));
    }
  };
  // Set before the click because the menu must be served while Click is still running: the command
  // is expected to have arrived once Click returns.
  QTimer::singleShot(0, [] {
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = static_cast<QMenu*>(menu)->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[1]->isSeparator()) << "an empty text gives a separator";
    // The first Down marks item 1000, the second steps over the separator to 1001, and Return
    // chooses it.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  Click(2, 1, Qt::RightButton);
  EXPECT_EQ(window.Codes().back(), NM_GRID_MENUCOMMAND);
  ExpectRecord(window.Find(NM_GRID_MENUOPENING), 3, 1);
  const NotifyRecord chosen = window.Find(NM_GRID_MENUCOMMAND);
  // The chosen item's id is in the record's code and the control's id in idFrom, not in the value
  // places that ExpectRecord reads.
  EXPECT_EQ(chosen.code, 1001);
  EXPECT_EQ(chosen.idFrom, 101);
  // The right click also made the clicked cell current, having started from column 0.
  EXPECT_EQ(grid.currentColumn(), 2);
}

TEST_F(GridBaseTest, WithoutMenuARightClickOnlyNotifies)
{
  Click(2, 1, Qt::RightButton);
  const std::vector<int> codes = window.Codes();
  // The menu is off unless enabled, and the right click notice then ends the sequence.
  EXPECT_EQ(codes.back(), NM_GRID_RCLICKED);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), NM_GRID_MENUOPENING), 0);
}

// Three heading rows as a day split into hours: "Tag" over both columns,
// an hour over each, an empty thin row next to the cells.
class GridHeadingTest : public GridBaseTest {
protected:
  // The base setup runs first because the heading rows are added to a filled grid that is already
  // shown. The last event run lets the heading take its new height before a test measures or grabs
  // it.
  void SetUp() override
  {
    GridBaseTest::SetUp();
    grid.SetColCount(3);
    grid.SetHeadingRowCount(3);
    grid.SetHeadingRowHeight(-3, 20);
    grid.SetHeadingRowHeight(-2, 22);
    grid.SetHeadingRowHeight(-1, 5);
    grid.SetCellText(0, -3, QStringLiteral("Tag"));
    grid.JoinCells(0, -3, 1, -3);
    grid.SetCellText(0, -2, QStringLiteral("0"));
    grid.SetCellText(1, -2, QStringLiteral("1"));
    QApplication::processEvents();
  }
  QImage Heading() { return grid.horizontalHeader()->viewport()->grab().toImage(); }
  int ColumnEdge(int col) const { return grid.horizontalHeader()->sectionViewportPosition(col); }
};

TEST_F(GridHeadingTest, RowsKeepTheirTextsAndHeightsAndTheHeadingGrowsToThem)
{
  EXPECT_EQ(grid.GetCellText(0, -3), QStringLiteral("Tag"));
  EXPECT_EQ(grid.GetCellText(1, -2), QStringLiteral("1"));
  // Row -4 lies above the top heading row; reading it gives an empty text instead of failing.
  EXPECT_EQ(grid.GetCellText(1, -4), QString());
  EXPECT_EQ(grid.horizontalHeader()->height(), 20 + 22 + 5);
  EXPECT_EQ(grid.HeadingRowHeight(-2), 22);

  grid.SetHeadingRowCount(2);  // the top row goes with its text and join
  // Heading rows are counted upwards from the cells, so -2 and -1 keep their numbers and texts and
  // the row that was -3 is lost.
  EXPECT_EQ(grid.GetCellText(0, -2), QStringLiteral("0"));
  EXPECT_EQ(grid.GetCellText(0, -3), QString());
  EXPECT_EQ(grid.HeadingBlock(1, -2), QRect(1, -2, 1, 1));
  EXPECT_EQ(grid.horizontalHeader()->height(), 22 + 5);
}

TEST_F(GridHeadingTest, AJoinReplacesTheJoinsItOverlaps)
{
  EXPECT_EQ(grid.HeadingBlock(1, -3), QRect(QPoint(0, -3), QPoint(1, -3)));
  // The new block covers columns 1 to 2 and rows -3 to -1 and meets the old one in column 1, row
  // -3. The old join is dissolved completely, so column 0 stands alone afterwards.
  grid.JoinCells(2, -1, 1, -3);  // corners in any order
  EXPECT_EQ(grid.HeadingBlock(2, -2), QRect(QPoint(1, -3), QPoint(2, -1)));
  EXPECT_EQ(grid.HeadingBlock(0, -3), QRect(0, -3, 1, 1));
  grid.JoinCells(1, -2, 1, -2);  // a single cell only unjoins
  // Column 2, row -1 was in the block but not in the call: naming one cell of a block releases all
  // of its cells.
  EXPECT_EQ(grid.HeadingBlock(2, -1), QRect(2, -1, 1, 1));
  grid.JoinCells(0, -4, 1, -3);  // beyond the rows: nothing
  EXPECT_EQ(grid.HeadingBlock(0, -3), QRect(0, -3, 1, 1));
}

TEST_F(GridHeadingTest, AJoinedBlockIsPaintedWithoutTheLineBetweenItsColumns)
{
  const QImage joined = Heading();
  // The joined picture must be taken before this, since the call undoes the join to get a picture
  // for comparison.
  const QImage single = [this] {
    grid.JoinCells(0, -3, 0, -3);
    return Heading();
  }();
  // The last pixel of column 0, where its dividing line is drawn. Height 10 lies in the top row (0
  // to 19), and 20 further down, at 30, is the middle row (20 to 41).
  const QPoint onEdge(ColumnEdge(1) - 1, 10);
  EXPECT_NE(joined.pixelColor(onEdge), single.pixelColor(onEdge));
  // The middle row keeps its line either way.
  EXPECT_EQ(joined.pixelColor(onEdge + QPoint(0, 20)), single.pixelColor(onEdge + QPoint(0, 20)));
}

TEST_F(GridHeadingTest, AClickNamesTheHeadingRowHit)
{
  // Height 25 is past the top row's 20 pixels and within the 22 of row -2; column 1 is sent as 2.
  QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(ColumnEdge(1) + 5, 25));
  ExpectRecord(window.Find(NM_GRID_HEADINGCLICKED), 2, -2);
}

TEST_F(GridBaseTest, JoinedCellsSpanAndBordersArePaintedAcrossThem)
{
  // Without grid lines a dark pixel at the column's edge can only come from the border.
  grid.setShowGrid(false);
  grid.JoinCells(0, 1, 2, 1);
  EXPECT_EQ(grid.columnSpan(1, 0), 3);
  // Unlike writing a text, joining below the last row does not add rows.
  grid.JoinCells(0, 5, 1, 5);  // below the last row: nothing
  EXPECT_EQ(grid.rowCount(), 3);
  // Column 1 is hidden under the joined cell that starts in column 0, yet its border is still to
  // be painted at its own left edge, through the middle of the join.
  grid.SetCellBorder(1, 1, Qt::LeftEdge);
  EXPECT_EQ(grid.CellBorder(1, 1), Qt::Edges(Qt::LeftEdge));
  const QImage image = grid.viewport()->grab().toImage();
  const int left = grid.columnViewportPosition(1);
  const int middle = grid.rowViewportPosition(1) + grid.rowHeight(1) / 2;
  EXPECT_EQ(image.pixelColor(left, middle), grid.palette().color(QPalette::WindowText));
  EXPECT_NE(image.pixelColor(left + 2, middle), grid.palette().color(QPalette::WindowText));
}

TEST_F(GridBaseTest, FixedColumnsStayWhenScrollingSidewaysAndTakeTheClicks)
{
  // Twelve columns of 80 pixels need 960, far more than the 500 of the window, so there is
  // something to scroll.
  grid.SetColCount(12);
  for (int col = 0; col < 12; ++col) {
    grid.setColumnWidth(col, 80);
    grid.SetCellText(col, 0, QStringLiteral("c%1").arg(col));
  }
  grid.SetFixedColumns(2);
  grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
  QApplication::processEvents();
  // The two fixed columns take up 160 pixels, so without the fixed view other columns would show
  // at the points used below.
  ASSERT_GT(grid.horizontalScrollBar()->value(), 160);  // column 1 scrolled away underneath

  // The fixed view paints the first two columns at the left edge.
  const QPoint first(40, grid.rowViewportPosition(0) + 8);
  EXPECT_EQ(grid.indexAt(first).column(), 0);
  window.notices.clear();
  // At x = 120 lies column 1 of the fixed view (80 to 159), sent as 2, although a scrolled column
  // lies beneath it.
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(120, first.y()));
  ExpectRecord(window.Find(NM_GRID_DCLICKED), 2, 0);
  EXPECT_EQ(grid.currentColumn(), 1);
  // Past the fixed columns the clicks reach the scrolled ones.
  window.notices.clear();
  // With the bar at its maximum the last column, 11, ends at the right edge and is sent as 12.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(grid.viewport()->width() - 10, first.y()));
  ExpectRecord(window.Find(NM_GRID_LCLICKED), 12, 0);
}

TEST_F(GridBaseTest, CellImagesAndRaisedBordersArePainted)
{
  grid.setColumnWidth(1, 80);
  grid.verticalHeader()->setDefaultSectionSize(24);
  QPixmap image(12, 12);
  image.fill(Qt::red);
  grid.SetCellImage(1, 1, image);
  grid.SetCellRaised(2, 2, true);
  EXPECT_TRUE(grid.IsCellRaised(2, 2));
  EXPECT_FALSE(grid.IsCellRaised(1, 2));
  EXPECT_EQ(grid.CellImage(1, 1).toImage(), image.toImage());
  // Keeps the current cell's marking away from the two cells whose pixels are read.
  grid.setCurrentCell(0, 0);
  const QImage shot = grid.viewport()->grab().toImage();
  const QRect withImage = grid.visualRect(grid.model()->index(1, 1));
  // Counts red pixels along the cell's middle line within 24 pixels of its left edge. More than 5
  // of the image's 12 suffices, so the exact position may vary.
  int red = 0;
  for (int x = withImage.left(); x < withImage.left() + 24; ++x)
    red += shot.pixelColor(x, withImage.center().y()) == QColor(Qt::red);
  EXPECT_GT(red, 5);
  // Raised: light top-left edge, dark bottom-right edge.
  const QRect raised = grid.visualRect(grid.model()->index(2, 2));
  const QColor top = shot.pixelColor(raised.center().x(), raised.top());
  const QColor bottom = shot.pixelColor(raised.center().x(), raised.bottom() - 1);
  // Compares the brightness of the two edges instead of fixed colours, which depend on the
  // palette; the margin of 40 demands a clear difference.
  EXPECT_GT(qGray(top.rgb()), qGray(bottom.rgb()) + 40);
}
