#pragma once
// Typing into a grid cell as the user does: the text changes, and the grid
// reports the cell left after its text changed (notice 9002).

#include "common/gui/GridBase.h"
#include "common/gui/Notify.h"

#include <QLineEdit>
#include <QTest>

inline void EditGridCell(CGridBase& grid, int column, int row, const QString& text)
{
  grid.SetCellText(column, row, text);
  NotifyRecord record;
  record.value[0] = column + 1;
  record.value[1] = row;
  SendNotify(&grid, NM_GRID_CELLEDITED, record);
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
  grid.activateWindow();
  grid.setFocus();
  if (!QTest::qWaitFor([&grid] { return grid.hasFocus(); }))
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

// Makes the row whose first column holds code the current one, as a click
// on it does.
inline void SelectRowOfCode(CGridBase& list, int code)
{
  for (int row = 0; row < list.rowCount(); ++row)
    if (list.GetCellText(0, row).toInt() == code)
      list.setCurrentCell(row, 0);
}
