#pragma once
// A double click on the last character an edit shows, as a clerk's mouse
// gives it: on a time, its last minute digit.

#include <QLineEdit>
#include <QTest>

inline void DoubleClickLastPlace(QLineEdit* edit)
{
  edit->setCursorPosition(int(edit->text().size()) - 1);
  const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  QTest::mouseDClick(edit, Qt::LeftButton, {}, cursor.center() + QPoint(2, 0));
}
