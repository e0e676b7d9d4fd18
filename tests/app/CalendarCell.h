#pragma once
// Where a user clicks a day of the month a calendar shows.

#include <QCalendarWidget>
#include <QModelIndex>
#include <QTableView>
#include <gtest/gtest.h>

// The centre of the cell of a day of the shown month, in the day grid's
// viewport; the first rows may hold the month before's last days.
inline QPoint DayCell(const QCalendarWidget* calendar, int day)
{
  const auto* view = calendar->findChild<QTableView*>();
  for (int row = 1; row < view->model()->rowCount(); ++row)
    for (int column = 0; column < view->model()->columnCount(); ++column) {
      const QModelIndex index = view->model()->index(row, column);
      if (index.data().toInt() == day && (row > 2 || day <= 20))
        return view->visualRect(index).center();
    }
  ADD_FAILURE() << "no cell for day " << day;
  return {};
}
