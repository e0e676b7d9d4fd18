#pragma once
// "Terminalkommunikation": runs one terminal function on the chosen
// terminals through the driver of each terminal's type (drivers/TermDispatch.h),
// shows the drivers' progress in its status list and busy icon, and lets
// the user cancel. Modeless; the main frame keeps the object until the next
// opening replaces it. The dialog is the drivers' link (ITermCommLink).

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"
#include "drivers/TermDispatch.h"
#include "terminals/TermCommLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <optional>

enum : int {
  IDC_TC_PICTURE = 3,
  IDC_TC_BUSY_ICON = 202,
  IDC_TC_MINIMIZE = 1015,
  IDC_TC_GROUP_FUNCTION = 1072,
  IDC_TC_GROUP_TERMINALS = 1073,
  IDC_TC_LABEL_AVAILABLE = 1074,
  IDC_TC_LABEL_TARGETS = 1075,
  IDC_TC_ADD = 1147,
  IDC_TC_REMOVE = 1148,
  IDC_TC_TARGETS = 1150,
  IDC_TC_ADD_ALL = 1179,
  IDC_TC_FUNCTION = 1183,
  IDC_TC_AVAILABLE = 1184,
  IDC_TC_STATUS = 1273,
  IDC_TC_LABEL_STATUS = 1343,
  IDC_TC_ABORT = 1354,
};

// The icons of control 202: the two busy phases and the failure.
enum : int { IDI_BUSY_FIRST = 139, IDI_BUSY_SECOND = 140, IDI_FAILED = 141 };

// The dialog tells its parent that it closed with this notice.
constexpr int kTermCommClosedCode = 10005;

class CTermCommDlg : public CAppDialog, public ITermCommLink {
  Q_OBJECT
public:
  explicit CTermCommDlg(QWidget* parent = nullptr);

  // The function selected when the dialog opens (0, 1 or 2).
  void SetInitialFunction(int function) { m_nInitialFunction = function; }
  // Shows the dialog centred on the main window.
  void CreateCentered();

  bool IsRunning() const { return m_nRunDepth > 0; }
  int ShownIcon() const { return m_nShownIcon; }
  static constexpr int kStatusLimit = 100;
  static constexpr int kIconPeriodMs = 500;
  static constexpr int kOnlineTimerId = 10000;

  // ITermCommLink
  void AddStatusLines(const QString& text) override;
  // 1: the next busy phase, at most every 500 ms; 0: the failure icon.
  void TickBusyIcon(int state) override;
  bool IsCancelled() const override { return m_bCancel; }
  bool IsConnected() const override { return m_bConnected; }
  void SetConnected(bool connected) override { m_bConnected = connected; }
  void Pump() override;

  // "changed" to the local receiver; silent when nobody takes it.
  void NotifyServerChanged();

protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Target {
    int type = 0;
    QString code;
  };
  // What one run hands to the targets' operations.
  struct RunState {
    int function = 0;
    std::vector<Target> targets;
    CTermPersonList persons;
    bool withGroups = false;
    bool startProjectTime = false;
  };

  void BuildControls();
  void LayoutButtons();
  void TranslateTexts();
  void FillTerminals();
  void OnAddTerminal();
  void OnAddAllTerminals();
  void OnRemoveTerminal();
  void OnAbort();
  void OnTimer(int id);

  void Run();
  void BeginRun();
  void EndRun();
  std::vector<Target> ResolveTargets();
  // The persons of function 10; false when the user cancelled the choice.
  bool ChooseUserPersons(CTermPersonList& persons, bool& withGroups);
  // One target's step; false ends the loop over the targets.
  bool RunTarget(RunState& run, const Target& target);
  void RunReadAndSend();
  void RunOnlineDevices(const std::vector<Target>& targets);
  void WaitOnline();
  void ReportResult(std::optional<int> result);
  void ShowIcon(int icon);
  void SelectFunction(int function) { m_comboFunction.setCurrentIndex(function); }
  // The main window: closing it while a run pumps waits for the run.
  QWidget* MainWindow() const;

  QPushButton m_btnPicture;
  CButtonCancel m_btnCancel;
  CImageButton m_btnOk;
  CButtonCancel2 m_btnAbort;
  QComboBox m_comboFunction;
  QListWidget m_listAvailable;
  QListWidget m_listTargets;
  QListWidget m_listStatus;
  QCheckBox m_checkMinimize;
  QLabel m_busyIcon;
  QTimer m_onlineTimer;

  int m_nInitialFunction = 0;
  bool m_bMayRun = true;
  bool m_bCancel = false;
  bool m_bConnected = false;
  bool m_bOnlineWaitEnded = false;
  bool m_bIconPhase = false;
  qint64 m_nIconStamp = 0; // ms since the epoch of the last icon change
  int m_nShownIcon = 0;
  int m_nRunDepth = 0;
  bool m_bCloseMainAfterRun = false;
  QPointer<QWidget> m_pWatchedMain;
};
