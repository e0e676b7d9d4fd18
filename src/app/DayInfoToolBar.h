#pragma once
// The toolbar of the day pane: new booking, delete booking, change comment.
// Its buttons run the pane's own handlers, not the main window's commands,
// and are always enabled.

#include <QToolBar>
#include <functional>
#include <map>

enum : int {
  IDR_DAY_TOOLBAR = 229,
  ID_DAY_NEW_BOOKING = 1111,
  ID_DAY_DELETE_BOOKING = 4,
  ID_DAY_CHANGE_COMMENT = 32821,
};

class CDayInfoToolBar : public QToolBar {
  Q_OBJECT
public:
  explicit CDayInfoToolBar(QWidget* parent = nullptr);

  // A button that runs handler when clicked.
  void AddCommand(int id, const QString& toolTip, const QIcon& icon, std::function<void()> handler);
  QAction* Action(int id) const;

private:
  std::map<int, QAction*> m_actions;
};
