#pragma once
// "Funktionsdefinitionen": the editor of the function codes (McDef). On
// the master-data base it declares the table, the plain fields, the
// labels and the changes that count; it adds the kinds of code with their
// controls, the account lists and the web-client settings.

#include "common/gui/ColorButton.h"
#include "common/gui/MasterDataDlg.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/NumberEdit.h"
#include "common/gui/TimeEdit.h"
#include "rules/FunctionCode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <array>

// Control ids.
enum : int {
  IDC_FC_CODE = 1001,
  IDC_FC_SHORT = 1002,
  IDC_FC_NAME = 1003,
  IDC_FC_COLOR = 1004,
  IDC_FC_FUNCTION = 1005,
  IDC_FC_PRIORITY = 1006,
  IDC_FC_CALC = 1007,
  IDC_FC_HOURS = 1008,
  IDC_FC_PLAN = 1009,
  IDC_FC_TODAY = 1010,         // AbsValid1
  IDC_FC_REPLACE = 1011,       // AbsValid2
  IDC_FC_UNTIL_NEXT = 1012,    // AbsValid3
  IDC_FC_FREE_DAYS = 1013,     // AbsValid4
  IDC_FC_HOLSTAT = 1014,
  IDC_FC_ILLSTAT = 1015,
  IDC_FC_FROM_SAVE = 1016,
  IDC_FC_FROM_PKAPP = 1017,
  IDC_FC_ONLY_ACCOUNTS = 1018, // Ctrl1
  IDC_FC_RELEASE = 1019,       // Ctrl2 inverted
  IDC_FC_STEPS = 1020,
  IDC_FC_LEVEL = 1021,
  IDC_FC_TIME1 = 1030,         // 1030..1033, maximum 1034
  IDC_FC_TIME_MAX = 1034,
  IDC_FC_COUNT1 = 1035,        // 1035..1038, maximum 1039
  IDC_FC_COUNT_MAX = 1039,
  IDC_FC_FLEX1 = 1040,         // 1040..1043, maximum 1044
  IDC_FC_FLEX_MAX = 1044,
  IDC_FC_GROUP = 1050,         // "Abwesenheit", or the kind of plan
  IDC_FC_ACCOUNTS = 1051,      // "Kontenzuordnung"
  IDC_FC_WEB = 1052,
  IDC_FC_OVERVIEW = 1053,      // "F2 - Übersicht"
  IDC_FC_LABEL_CODE = 1060,
  IDC_FC_LABEL_SHORT = 1061,
  IDC_FC_LABEL_NAME = 1062,
  IDC_FC_LABEL_FUNCTION = 1063,
  IDC_FC_LABEL_PRIORITY = 1064,
  IDC_FC_LABEL_CALC = 1065,
  IDC_FC_LABEL_TIME = 1066,
  IDC_FC_LABEL_COUNT = 1067,
  IDC_FC_LABEL_FLEX = 1068,
};

class CFunctionCodeDlg : public CMasterDataDlg {
  Q_OBJECT
public:
  explicit CFunctionCodeDlg(QWidget* parent = nullptr);

  // Shows the controls of a kind of code by its list position; the plan
  // list is filled anew for the plan changes.
  void ShowFunctionControls(int position);

protected:
  void OnInitForm() override;
  void ClearRecord() override;
  void LoadRecord(const MasterRecord& record) override;
  bool CheckRecord() override;
  void CollectValues(FieldValues& values) override;

private:
  QWidget* BuildForm();
  QWidget* BuildAbsence();
  QWidget* BuildAccounts();
  QWidget* BuildWeb();
  void DeclareForm();
  void FillPlanList(int position);
  void SelectPlan(int code);
  void LoadAccounts(const MasterRecord& record);
  QString AccountList(int firstId, bool timeList) const;
  QLabel* Label(int id, const QString& text);
  QCheckBox* Check(int id, const QString& text);

  // Containers first: members go in reverse order, so the widgets inside
  // a container leave it before it deletes its children.
  QGroupBox m_group;
  QWidget m_absence;  // the absence's controls inside the group
  CDigitEdit m_editCode;
  CMaskEdit m_editShort;
  QLineEdit m_editName;
  CColorButton m_btnColor;
  QComboBox m_comboFunction;
  CDigitEdit m_editPriority;
  QComboBox m_comboCalc;
  CDurationEdit m_editHours;
  QComboBox m_comboPlan;
  std::array<CNumberEdit, 14> m_accounts;  // time 1..4, count 1..4 and maximum, flex 1..4 and maximum
  CTimeEdit m_editTimeMax;
  QComboBox m_comboSteps;
  QComboBox m_comboLevel;
  QString m_strAbsenceTitle = QStringLiteral("Abwesenheit");
};
