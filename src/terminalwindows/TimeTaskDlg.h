#pragma once
// "Zeitaufträge": edits the stored time tasks (TimeTask) and runs them. The
// editing side finds a task by its number, shows the fields of its function
// and writes it whole; the running side drives a CTimeTaskRunner with timer
// 1000 every 30 seconds until "&Beenden", or in a background mode until the
// program is asked to end (the service: until 23:59). "Ablegen in
// Task-Leiste" hides the windows behind an icon in the desktop's
// notification area; a desktop without one leaves the box cleared and says
// so when it is ticked.

#include "common/gui/AppDialog.h"
#include "common/gui/DateEdit.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/TimeEdit.h"
#include "drivers/OnlineDevices.h"
#include "drivers/TimeTaskRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>

struct CTimeTask;

enum : int {
  IDC_TT_PATH = 1008,
  IDC_TT_BROWSE = 1009,
  IDC_TT_FILENAME = 1010,
  IDC_TT_TRAY = 1015,
  IDC_TT_SERVICE = 1016,
  IDC_TT_MONDAY = 1055, // to Friday 1059
  IDC_TT_SATURDAY = 1063,
  IDC_TT_SUNDAY = 1064,
  IDC_TT_NAME = 1131,
  IDC_TT_CODE = 1134,
  IDC_TT_FROM = 1141,
  IDC_TT_TO = 1142,
  IDC_TT_TIME = 1146,
  IDC_TT_NEW = 1147,
  IDC_TT_DELETE = 1148,
  IDC_TT_ADD = 1149,
  IDC_TT_TARGETS = 1150,
  IDC_TT_REMOVE = 1151,
  IDC_TT_START = 1152,
  IDC_TT_TIME_TO = 1153,
  IDC_TT_ADD_ALL = 1179,
  IDC_TT_AVAILABLE = 1184,
  IDC_TT_INTERVAL = 1223,
  IDC_TT_GROUP = 1254,
  IDC_TT_STATISTIC = 1255,
  IDC_TT_NO_CALC = 1266,
  IDC_TT_FUNCTION = 1356,
  IDC_TT_TASKS = 1357,
};

class CTimeTaskDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CTimeTaskDlg(QWidget* parent = nullptr);
  ~CTimeTaskDlg() override;

  // Before a background run: the next dialog starts the tasks by itself.
  static void PrepareAutoStart();

  static constexpr int kTimerId = 1000;
  static constexpr int kTickMs = 30000;

  bool IsRunning() const { return m_bRunning; }
  CTimeTaskRunner& Runner() { return m_runner; }
  COnlineDevices& OnlineDevices() { return m_online; }
  // Timer 1000's message, for tests that fire the ticks themselves.
  void OnTimer(int id);

  // The editor's steps; SaveTask: 1 updated, 0 appended, -1 refused.
  void LoadTask();
  int SaveTask();
  void OnAddTask();
  void OnDeleteTask();
  void OnStart();
  // Check box 1016: the service manager's process 1 entered or removed, the
  // service reinstalled when any process remains, the state kept in RunAsServ.
  void OnStartAsService();

protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildControls();
  QWidget* BuildTaskFields();
  QWidget* BuildTerminalFields();
  QWidget* BuildFileFields();
  void FillCombos();
  void FillAvailable();
  void FillTaskList();
  void MoveTargets(const std::vector<int>& codes);
  void ApplyVisibility();
  void ShowTask(const CTimeTask& task);
  bool ReadTask(CTimeTask& task);
  std::vector<int> TargetCodes() const;
  int SelectedCode() const;
  void OnBrowse();
  void OnTrayClicked();
  void HideToTray();
  void ShowFromTray();
  void EndRun(int result);

  QListWidget m_listTasks;
  CDigitEdit m_editCode;
  QLineEdit m_editName;
  QComboBox m_comboFunction;
  QListWidget m_listAvailable;
  QListWidget m_listTargets;
  CTimeEdit m_editTime;
  CTimeEdit m_editTimeTo;
  CTimeEdit m_editInterval;
  std::array<QCheckBox, 7> m_checkDays;
  QCheckBox m_checkNoCalc;
  QLineEdit m_editPath;
  QLineEdit m_editFilename;
  CDateEdit m_editFrom;
  CDateEdit m_editTo;
  QComboBox m_comboGroup;
  QComboBox m_comboStatistic;
  QCheckBox m_checkTray;
  QCheckBox m_checkService;
  QPushButton m_btnSave;
  QPushButton m_btnNew;
  QPushButton m_btnDelete;
  QPushButton m_btnStart;
  QPushButton m_btnEnd;
  QWidget* m_pTerminalFields = nullptr;
  std::vector<QWidget*> m_fileFields;     // shown for statistics
  std::vector<QWidget*> m_pathFields;     // shown for statistics and imports
  QTimer m_timer;

  CTimeTaskRunner m_runner;
  // The online terminals of the run, started by the runner's start.
  COnlineDevices m_online;
  int m_nShownRecNo = -1; // the row of the shown task; -1 for a new one
  bool m_bReadOnly = false;
  bool m_bTray = true;
  QSystemTrayIcon* m_pTrayIcon = nullptr;  // made on the first hiding
  bool m_bAutoStart = false;
  bool m_bRunning = false;
  bool m_bClosing = false;
};
