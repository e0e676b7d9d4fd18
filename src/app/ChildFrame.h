#pragma once
// The frame of every document window: a tab of the main window's document
// area holding one view.

#include <QMdiSubWindow>

class CChildFrame : public QMdiSubWindow {
  Q_OBJECT
public:
  explicit CChildFrame(QWidget* view);
};
