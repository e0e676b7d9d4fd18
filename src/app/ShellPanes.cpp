/*
 * Hands the shell registry one factory per pane id; no pane is built here, each lambda creates its
 * widget with new under the parent it is given when the registry calls it.
 */
#include "app/ShellPanes.h"

#include "app/AccountPane.h"
#include "app/CalendarBar.h"
#include "app/DayInfoBar.h"
#include "app/MainFrame.h"
#include "app/NavigationToolBox.h"
#include "shell/ShellRegistry.h"

void RegisterShellPanes()
{
  ShellRegistry().RegisterPane(ID_PANE_CALENDAR, [](QWidget* parent) { return new CCalendarBar(parent); });
  ShellRegistry().RegisterPane(ID_PANE_TOOLBOX, [](QWidget* parent) { return new CNavigationToolBox(parent); });
  ShellRegistry().RegisterPane(ID_PANE_DAY, [](QWidget* parent) { return new CDayInfoBar(parent); });
  ShellRegistry().RegisterPane(ID_PANE_ACCOUNTS, [](QWidget* parent) { return new CAccountPane(parent); });
}
