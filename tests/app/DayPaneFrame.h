#pragma once
// A real main frame for the day pane's tests, and typing into its bookings
// list as a user does.

#include "app/DayGridCtrl.h"
#include "app/DayInfoBar.h"
#include "app/MainFrame.h"
#include "app/ShellPanes.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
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

// Types the text into a cell of the bookings list and ends the edit.
inline void TypeBooking(CDayInfoBar* pane, int row, int column, const QString& text)
{
  CDayGridCtrl* list = pane->BookingList();
  list->setCurrentCell(row, column);
  list->editItem(list->item(row, column));
  // Closed editors are hidden until they are deleted.
  QLineEdit* editor = nullptr;
  for (QLineEdit* open : list->viewport()->findChildren<QLineEdit*>())
    if (open->isVisible())
      editor = open;
  ASSERT_NE(editor, nullptr);
  editor->setText(text);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}
