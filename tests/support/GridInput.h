#pragma once
// Typing into a grid cell as the user does: the text changes, and the grid
// reports the cell left after its text changed (notice 9002).

#include "common/gui/GridBase.h"
#include "common/gui/Notify.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

inline void EditGridCell(CGridBase& grid, int column, int row, const QString& text)
{
  grid.SetCellText(column, row, text);
  NotifyRecord record;
  record.value[0] = column + 1;
  record.value[1] = row;
  SendNotify(&grid, NM_GRID_CELLEDITED, record);
}

// The grid's window made the active one and the grid given the focus, as
// the user's click gives them; false where the focus does not come.
inline bool FocusGrid(CGridBase& grid)
{
  grid.activateWindow();
  grid.setFocus();
  return QTest::qWaitFor([&grid] { return grid.hasFocus(); });
}

// How a clerk leaves a cell's editor: a click into the next cell (right,
// else left), Tab, or a click on a button of the dialog, which the test
// gives after typing (the editor is left open for it).
enum class CellLeaving { Click, Tab, Button };
inline constexpr CellLeaving kCellLeavings[] = {CellLeaving::Click, CellLeaving::Tab, CellLeaving::Button};

inline const char* LeavingName(CellLeaving how)
{
  switch (how) {
  case CellLeaving::Click: return "click";
  case CellLeaving::Tab: return "Tab";
  case CellLeaving::Button: return "button";
  }
  return "";
}

// The same by key events: the cell's editor opens as a click or a key opens
// it, the text typed replaces the cell's, and the cell is left. The grid's
// window is made the active one and the grid gets the focus first, as the
// user's click gives them, so the editor has the focus and loses it as it
// does for the user. (A dialog counts as active for Qt while its parent
// window is: only the focus tells.)
inline void TypeIntoGridCell(CGridBase& grid, int column, int row, const QString& text,
                             CellLeaving how = CellLeaving::Click)
{
  if (!FocusGrid(grid))
    return;
  grid.setCurrentCell(row, column);
  if (!grid.StartEdit())
    return;
  auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
  if (!editor)
    return;
  editor->selectAll();
  QTest::keyClicks(editor, text);
  if (how == CellLeaving::Tab) {
    QTest::keyClick(editor, Qt::Key_Tab);
  } else if (how == CellLeaving::Click) {
    const int beside = column + 1 < grid.columnCount() ? column + 1 : column - 1;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, beside)).center());
  }
}

// How a clerk opens a cell's editor before typing: a single click (the first
// key typed opens it), a double click, or a double click and a further
// click into the middle of the open editor.
enum class CellOpening { Click, DoubleClick, ClickIntoEditor };
inline constexpr CellOpening kCellOpenings[] = {CellOpening::Click, CellOpening::DoubleClick,
                                                CellOpening::ClickIntoEditor};

inline const char* OpeningName(CellOpening how)
{
  switch (how) {
  case CellOpening::Click: return "click";
  case CellOpening::DoubleClick: return "double click";
  case CellOpening::ClickIntoEditor: return "double click, click into the editor";
  }
  return "";
}

// Opens the cell that way and types the text, each key to the widget that
// has the focus as the user's keys go, by mouse and key events only; the
// editor is left open.
inline void OpenAndTypeIntoGridCell(CGridBase& grid, int column, int row, const QString& text, CellOpening how)
{
  if (!FocusGrid(grid))
    return;
  const QPoint cell = grid.visualRect(grid.model()->index(row, column)).center();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
  if (how != CellOpening::Click) {
    // The second click of a double click goes to what lies under the mouse
    // by then: the editor, where the first click opened one.
    QWidget* under = grid.viewport()->childAt(cell);
    QWidget* target = under ? under : grid.viewport();
    const QPoint at = target->mapFrom(grid.viewport(), cell);
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(target, &twice);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
  }
  if (how == CellOpening::ClickIntoEditor)
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
      QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
  for (const QChar key : text)
    QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
}

// Makes the row whose first column holds code the current one, as a click
// on it does.
inline void SelectRowOfCode(CGridBase& list, int code)
{
  for (int row = 0; row < list.rowCount(); ++row)
    if (list.GetCellText(0, row).toInt() == code)
      list.setCurrentCell(row, 0);
}
