/*
 * Builds a fixed, borderless tool bar whose buttons run callbacks supplied by the owner, and keeps
 * each action by id for later lookup.
 */
#include "app/DayInfoToolBar.h"

#include <QAction>

CDayInfoToolBar::CDayInfoToolBar(QWidget* parent)
    : QToolBar(parent)
{
  setObjectName(QStringLiteral("toolbar%1").arg(IDR_DAY_TOOLBAR));
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(16, 16));
  setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
}

void CDayInfoToolBar::AddCommand(int id, const QString& toolTip, const QIcon& icon, std::function<void()> handler)
{
  QAction* action = addAction(icon, toolTip);
  action->setToolTip(toolTip);
  action->setStatusTip(toolTip);
  action->setData(id);
  connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  // A second command with the same id takes over this entry, while the earlier button stays on the
  // bar.
  m_actions[id] = action;
}

QAction* CDayInfoToolBar::Action(int id) const
{
  const auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}
