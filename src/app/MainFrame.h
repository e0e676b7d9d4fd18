#pragma once
// The program's one main window: tabbed documents, the menu bar, three
// toolbars with the person selector, four docking panes, and the state many
// windows read (the current person and day, the logged-in user). Every
// command of menus, toolbars and panes runs through RunCommand, which tests
// the command's right first. Modeless windows are recorded until they
// announce their closing; refresh notices fan out to views and panes.

#include "common/data/TACommunicator.h"
#include "common/gui/Notify.h"
#include "shell/FrameAccess.h"
#include "app/MenuLogo.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>

class QAction;
class QComboBox;
class QDockWidget;
class QMdiArea;
class QMenu;
class QToolBar;

// Ids of the bars and panes.
enum : int {
  IDR_MAIN_TOOLBAR = 32897,
  IDR_PERSON_TOOLBAR = 32896,
  IDR_PAGE_TOOLBAR = 32898,
  ID_PANE_CALENDAR = 1001,
  ID_PANE_TOOLBOX = 32899,
  ID_PANE_DAY = 131,
  ID_PANE_ACCOUNTS = 32973,
  ID_ACCESS_CONTROL = 32847,  // "Zutritt": no handler, shown disabled
};

// Closing codes of the modeless windows; 10000 is the month overview view.
enum ClosingCode : int {
  NM_CLOSED_MONTH_OVERVIEW = 10000,
  NM_CLOSED_BOOKINGS = 10001,
  NM_CLOSED_ACCOUNT_EDIT = 10002,
  NM_CLOSED_COUNT_ACCOUNTS = 10003,
  NM_CLOSED_TIME_ACCOUNTS = 10004,
  NM_CLOSED_TERMINAL_COMM = 10005,
  NM_CLOSED_YEAR_ABSENCES = 10006,
};

class CMainFrame : public QMainWindow, public CNotifyReceiver, public IMainFrame {
  Q_OBJECT
public:
  CMainFrame();
  ~CMainFrame() override;

  // Builds bars and panes; false when the menu bar or a bar fails.
  bool OnCreate();

  // IMainFrame
  std::vector<PersonEntry> PersonEntries() const override;
  int CurrentPersonIndex() const override;
  bool SelectPerson(const QString& fileNr) override;
  QString CurrentPersonNumber() const override;
  QString CurrentPersonName() const override;
  QString CurrentDay() const override { return m_strCurrentDay; }
  // The calendar marks the day, whichever window chose it.
  void SetCurrentDay(const QString& day) override;
  const FrameUser& User() const override { return m_user; }
  const PersonScope& Scope() const override { return m_scope; }
  void NotifyPersonChanged() override;
  void SendRefresh(int kind, bool only) override;
  void ShowBookingsPane() override;
  void RunCommand(int id) override;
  bool OpenDocument(const QString& documentClass) override;
  void SetMonthOverviewView(QWidget* view) override { m_pMonthOvView = view; }
  QWidget* MainWindow() const override { return const_cast<CMainFrame*>(this); }

  int OnNotify(int code, NotifyRecord& record) override;

  // Refills the person selector by the user's group and selects the first.
  void RefillPersonList();
  void SetUser(const FrameUser& user);
  // The time-task dialog, then closes the frame when a background mode ran it.
  void OnTimeTasks();
  // "Berechnung", "Neuaufbau Konten" (the balance columns untouched) and
  // "Neuaufbau Saldo" (the running balance chained again without
  // calculation) for the persons and period of the filter dialog.
  void OnRecalculate();
  void OnRebuildAccounts();
  void OnRebuildBalances();
  // Opens a new month overview document, or raises the open one.
  void OnMonthOverview();
  // Before a popup shows: texts of the user's language, items the group
  // may not use removed, the person import for the service account alone.
  void OnShowPopupMenu(QMenu* popup);
  // Top-level menus the group may not use become gaps that cannot open.
  void HideMenusByRights();
  void ApplyMenuRights() { HideMenusByRights(); }
  // Listens for the neighbours' lines on the loopback port of the setting;
  // a port that cannot be bound is reported and the frame runs on without.
  bool StartListener();
  // A click in the navigation toolbox opens what its button names; the
  // command from elsewhere shows or hides the toolbox.
  void OnToolBoxLink(bool fromToolBox);

  QMdiArea* MdiArea() const { return m_pMdiArea; }
  QDockWidget* Pane(int id) const;
  QComboBox* PersonCombo() const { return m_pPersonCombo; }
  QAction* Action(int id) const;
  bool IsWindowOpen(int closingCode) const;

  bool m_bCloseAfterTimeTasks = false;
  COXTACommunicator m_sockListener;
  COXTACommunicator m_sockClient; // for the time-task scheduler

private:
  struct ModelessRecord {
    bool open = false;
    QPointer<QWidget> window;
  };

  void BuildMenuBar();
  QAction* MakeAction(int id, const QString& text);
  void BuildToolBars();
  QToolBar* AddToolBar(int id, const QString& caption);
  void BuildPersonSelector(QToolBar* bar);
  void FillPersonCombo(const std::vector<PersonEntry>& persons);
  void BuildPanes();
  void AddPane(int id, const QString& caption, Qt::DockWidgetArea side, QSize size);
  void TakeCalcLock();

  bool DispatchToActiveView(int id);
  // Items and buttons of commands the user may not run, and the page
  // commands while no page view is active, show disabled with the reason as
  // their tip: none of them looks usable and then does nothing.
  void UpdateCommandStates(const QList<QAction*>& actions) const;
  void UpdatePageCommandStates() const;
  void UpdateToolBoxStates() const;
  bool ActiveViewTakes(int id) const;
  bool CommandAllowed(int id) const;
  void RunTarget(int id);
  void OpenModeless(int closingCode, const QString& className, int mode);
  void SelectIndex(int index);
  void OnFirstPerson();
  void OnPrevPerson();
  void OnNextPerson();
  void OnLastPerson();
  void OnAppAbout();
  void OnGeneralOptions();
  void OnPasswordGroups();
  void OnToggleSqlErrors();
  void OnExportLink(const QString& name);
  // The evaluations that open a report or overview, and the predefined
  // statistics (MainFrameReports.cpp).
  void OnPrevMonthOverview();
  void OnWorkTimeOverview();
  void AddStatisticHandlers();
  // Outside programs, files, printer and the personnel sheet (MainFrameTools.cpp).
  void OnLogbook();
  void OnHelpFile();
  void OnImportBookingFiles();
  void OnPersonnelRecords();
  void OnFilePrintSetup();
  // The persons and period of the filter dialog; false when the user
  // cancelled or a date is missing (with a message).
  bool ChoosePersonsAndPeriod(std::vector<PersonEntry>& persons, QString& from, QString& to);
  void InitHandlers();
  void RunRecalculation(bool noBalance);

  void Send(QWidget* receiver, int code);

  QMdiArea* m_pMdiArea;
  QComboBox* m_pPersonCombo = nullptr;
  std::map<int, QAction*> m_actions;
  std::map<int, QDockWidget*> m_panes;
  std::map<int, ModelessRecord> m_records;
  std::map<int, std::function<void()>> m_handlers;
  QPointer<QWidget> m_pMonthOvView;
  QString m_strCurrentDay;
  FrameUser m_user;
  PersonScope m_scope;
  QImage m_imgMenuLogo = MenuLogoImage(); // the strip beside the first menu
};
