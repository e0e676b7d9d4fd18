#pragma once
// Presses "Abbrechen" in the progress window of the next list build, as
// soon as the build first lets the window take input.

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

inline void CancelNextListBuild()
{
  QTimer::singleShot(0, [] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<QProgressDialog*>(window))
        progress->cancel();
  });
}
