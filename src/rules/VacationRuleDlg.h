#pragma once
// "Urlaub": the company-wide vacation rule. Two tabs, age steps and years
// of service, share one grid; changing tabs reads the grid into the steps
// of the tab left. The holder reads and writes the stored rule.

#include "common/data/VacationRuleHolder.h"
#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/SeparatorStatic.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

// Control ids.
enum : int {
  IDC_VR_SEPARATOR2 = 1013,
  IDC_VR_SEPARATOR1 = 1014,
  IDC_VR_BASE = 1019,
  IDC_VR_AGE_ON = 1020,
  IDC_VR_SERVICE_ON = 1021,
  IDC_VR_PROBATION = 1028,
  IDC_VR_GRID = 1185,
  IDC_VR_TABS = 1192,
};

class CVacationRuleDlg : public CAppDialog, public CVacationRuleHolder {
  Q_OBJECT
public:
  explicit CVacationRuleDlg(QWidget* parent = nullptr);

  void ReadAgeSteps() { ReadSteps(AgeSteps); }
  void ReadServiceSteps() { ReadSteps(ServiceSteps); }
  void ShowAgeSteps() { ShowSteps(AgeSteps); }
  void ShowServiceSteps() { ShowSteps(ServiceSteps); }

protected:
  void OnInitDialog() override;
  void OnOK() override;
  int OnNotify(int code, NotifyRecord& record) override;
  void OnChangeActiveTab(int tab);

private:
  void BuildControls();
  void ReadSteps(std::array<CVacationStep, 10>& steps);
  void ShowSteps(const std::array<CVacationStep, 10>& steps);

  CSeparatorStatic m_separator1;
  CSeparatorStatic m_separator2;
  QLineEdit m_editBase;
  QLineEdit m_editProbation;
  QCheckBox m_checkAge;
  QCheckBox m_checkService;
  QTabBar m_tabs;
  CGridBase m_grid;
  QPushButton m_btnOk;
  QPushButton m_btnCancel;
  int m_nActiveTab = 0;
  bool m_bOpened = false;
  bool m_bReadOnly = false;
};
