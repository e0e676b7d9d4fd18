#pragma once
// A real main frame for the day pane's tests, and typing into its bookings
// list as a user does.

#include "app/DayGridCtrl.h"
#include "app/DayInfoBar.h"
#include "app/DayInfoToolBar.h"
#include "app/MainFrame.h"
#include "app/ShellPanes.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QStringList>
#include <QTableWidgetItem>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The frame (built on first use, shown) on the person's day, its day pane filled.
inline CDayInfoBar* ShowDayPane(std::unique_ptr<CMainFrame>& frame, const QString& person, const QString& day)
{
  if (!frame) {
    RegisterShellPanes();
    frame = std::make_unique<CMainFrame>();
    EXPECT_TRUE(frame->OnCreate());
    frame->SetUser(FrameUser{10, 0, QStringLiteral("user"), QString()});
    frame->RefillPersonList();
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  EXPECT_TRUE(frame->SelectPerson(person));
  frame->SetCurrentDay(day);
  frame->NotifyPersonChanged();
  return static_cast<CDayInfoBar*>(frame->Pane(ID_PANE_DAY)->widget());
}

// The open editor of the bookings list, null when none (closed editors
// are hidden until they are deleted).
inline QLineEdit* OpenEditor(const CDayGridCtrl* list)
{
  for (QLineEdit* open : list->viewport()->findChildren<QLineEdit*>())
    if (open->isVisible())
      return open;
  return nullptr;
}

// Enter ends the edit once the editor has had the key; the list then tells
// the pane, which fills itself anew after that.
inline void EndBookingEdit(QLineEdit* editor)
{
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  QApplication::processEvents();
}

// Types the text into a cell of the bookings list and ends the edit.
inline void TypeBooking(CDayInfoBar* pane, int row, int column, const QString& text)
{
  CDayGridCtrl* list = pane->BookingList();
  list->setCurrentCell(row, column);
  list->editItem(list->item(row, column));
  QLineEdit* editor = OpenEditor(list);
  ASSERT_NE(editor, nullptr);
  editor->setText(text);
  EndBookingEdit(editor);
}

// A click on a cell of the bookings list.
inline void ClickBookingCell(CDayInfoBar* pane, int row, int column)
{
  CDayGridCtrl* list = pane->BookingList();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, column)).center());
}

// The same with the mouse and the keys: a click on the cell, then the time
// typed and Enter. The first key opens the editor, or on the cell already
// selected the click does, after the double-click time.
inline void ClickAndTypeBooking(CDayInfoBar* pane, int row, int column, const QString& text)
{
  CDayGridCtrl* list = pane->BookingList();
  const bool selected = list->selectionModel()->isSelected(list->model()->index(row, column));
  ClickBookingCell(pane, row, column);
  if (selected)
    ASSERT_TRUE(QTest::qWaitFor([list] { return OpenEditor(list) != nullptr; }));
  else
    QTest::keyClicks(list, text.left(1));
  QLineEdit* editor = OpenEditor(list);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, selected ? text : text.mid(1));
  EndBookingEdit(editor);
}

// Keys typed as a user types them: each goes to the widget that has the
// keyboard focus at that moment (the first key of a cell opens its editor).
inline void TypeToFocus(const QString& text)
{
  for (const QChar key : text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the keys";
    QTest::keyClicks(target, QString(key));
  }
}

// Enter to the widget that has the focus; the list's notice and the pane's
// refill come after the key.
inline void EnterOnFocus()
{
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr) << "no widget has the keys";
  QTest::keyClick(target, Qt::Key_Return);
  QApplication::processEvents();
  QApplication::processEvents();
}

// A click on a button of the pane's toolbar.
inline void ClickToolBar(CDayInfoBar* pane, int id)
{
  CDayInfoToolBar* bar = pane->ToolBar();
  QTest::mouseClick(bar->widgetForAction(bar->Action(id)), Qt::LeftButton);
}

// The texts of a list, row by row, cells of a row joined by "|" (the group column left out).
inline QStringList Rows(const CDayGridCtrl* list)
{
  QStringList rows;
  for (int row = 0; row < list->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < list->columnCount(); ++column) {
      if (column == CDayGridCtrl::kGroupColumn)
        continue;
      const QTableWidgetItem* cell = list->item(row, column);
      cells << (cell ? cell->text().trimmed() : QString());
    }
    while (!cells.isEmpty() && cells.back().isEmpty())
      cells.removeLast();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}
