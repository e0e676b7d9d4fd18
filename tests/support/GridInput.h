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

// The same by key events: the cell's editor opens as a click or a key opens
// it, the text typed replaces the cell's, and a click into the next cell to
// the left (or right of the first) leaves it.
inline void TypeIntoGridCell(CGridBase& grid, int column, int row, const QString& text)
{
  grid.setCurrentCell(row, column);
  if (!grid.StartEdit())
    return;
  auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
  if (!editor)
    return;
  editor->selectAll();
  QTest::keyClicks(editor, text);
  grid.setCurrentCell(row, column == 0 ? 1 : column - 1);
}

// Makes the row whose first column holds code the current one, as a click
// on it does.
inline void SelectRowOfCode(CGridBase& list, int code)
{
  for (int row = 0; row < list.rowCount(); ++row)
    if (list.GetCellText(0, row).toInt() == code)
      list.setCurrentCell(row, 0);
}
