#pragma once
// "Tagesplan": the editor of the day plans (DayProg) on the master-data
// base. The form shows one CDayProgRecord: its plain values in controls,
// and its account windows, overtime sums and formula lines in blocks that
// the sub-dialogs edit. The number field is open only for a new plan
// ("&Hinzufügen", "\nKopieren"), and a new plan may not take a number in
// use. A new plan starts from an empty record, blocks included; a copy
// keeps everything but number and names. The opener reads IsSaved().

#include "common/gui/ColorButton.h"
#include "common/gui/MasterDataDlg.h"
#include "common/gui/TimeEdit.h"
#include "rules/DayProgRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <array>

// Control ids.
enum : int {
  IDC_DP_LIST = 1185,
  IDC_DP_ADD = 3,
  IDC_DP_DELETE = 1148,
  IDC_DP_CODE = 1069,
  IDC_DP_SHORT = 1070,
  IDC_DP_NAME = 1131,
  IDC_DP_FREE_DAY = 1401,
  IDC_DP_HOLIDAY = 1311,
  IDC_DP_COLOR = 1150,
  IDC_DP_SOLL = 1071,
  IDC_DP_KERN_START = 1072,
  IDC_DP_KERN_END = 1073,
  IDC_DP_STAND_START = 1074,
  IDC_DP_STAND_END = 1075,
  IDC_DP_FRAME_START = 1079,
  IDC_DP_FRAME_END = 1080,
  IDC_DP_DAY_START = 1083,
  IDC_DP_DAY_END = 1076,
  IDC_DP_SALDO_MAX = 1077,
  IDC_DP_DAY_MIN = 1078,
  IDC_DP_BREAK1 = 1121,  // .. 1124
  IDC_DP_BREAK_MIN = 1081,
  IDC_DP_BREAK_MAX = 1082,
  IDC_DP_FUNCTION_CODE = 1133,
  IDC_DP_ROUNDING = 1361,
  IDC_DP_ACCOUNTS = 2006,
  IDC_DP_SUMS = 1086,
  IDC_DP_FORMULAS = 1087,
  IDC_DP_VISUALISATION = 263,
  IDC_DP_BREAK_PLANS = 1149,
  IDC_DP_ROUNDING_PLANS = 1085,
  IDC_DP_COPY = 1412,
  IDC_DP_GROUP_PLAN = 1035,
  IDC_DP_GROUP_PARAMETER = 1103,
  IDC_DP_GROUP_BREAKS = 1113,
  IDC_DP_LABEL_CODE = 1089,
  IDC_DP_LABEL_NAME = 1341,
  IDC_DP_LABEL_SHORT = 1130,
  IDC_DP_LABEL_SOLL = 1043,
  IDC_DP_LABEL_KERN = 1114,
  IDC_DP_LABEL_STAND = 1115,
  IDC_DP_LABEL_FRAME = 1363,
  IDC_DP_LABEL_DAY_END = 1116,
  IDC_DP_LABEL_SALDO_MAX = 1117,
  IDC_DP_LABEL_DAY_MIN = 1118,
  IDC_DP_LABEL_ROUNDING = 1129,
};

class CDayPlanDlg : public CMasterDataDlg {
  Q_OBJECT
public:
  explicit CDayPlanDlg(QWidget* parent = nullptr);

  // Set by every successful "&Übernehmen".
  bool IsSaved() const { return m_bSaved; }
  // What the form holds now, blocks included.
  CDayProgRecord FormRecord() const;

protected:
  void OnInitForm() override;
  void ClearRecord() override;
  void LoadRecord(const MasterRecord& record) override;
  bool CheckRecord() override;
  void CollectValues(FieldValues& values) override;
  bool CanDelete(int code) override;
  SaveResult WriteRecord(int code, const FieldValues& values, int recNo) override;

private:
  struct TimeField {
    CTimeEdit* edit;
    int CDayProgRecord::* value;
    bool signedTime;
  };

  // A label, registered under its id unless that is 0.
  QLabel* Label(int id, const char* text);
  QWidget* BuildForm();
  QWidget* BuildPlanGroup();
  QWidget* BuildParameterGroup();
  QWidget* BuildBreakGroup();
  QWidget* BuildButtons();
  void DeclareForm();
  void FillChoices();
  void ShowRecord(const CDayProgRecord& record);
  int FormCode() const;
  bool RefuseField(const QString& message, QWidget* field);

  void OnAddPlan();
  void OnCopy();
  void OnAccountAssignment();
  void OnOvertimeSums();
  void OnFormulaEditor();
  void OnVisualisation();
  void OnBreakPlans();
  void OnRoundingPlans();

  // The time fields in the order their checks run.
  std::array<TimeField, 13> m_timeFields;
  CDayProgRecord m_record;  // the blocks of the plan shown
  bool m_bSaved = false;

  QGroupBox m_groupPlan;
  QGroupBox m_groupParameter;
  QGroupBox m_groupBreaks;
  QLineEdit m_editCode;
  QLineEdit m_editShort;
  QLineEdit m_editName;
  QCheckBox m_checkFreeDay;
  QCheckBox m_checkHoliday;
  CColorButton m_btnColor;
  CDurationEdit m_editSoll;
  CExtendedTimeEdit m_editKernStart;
  CExtendedTimeEdit m_editKernEnd;
  CExtendedTimeEdit m_editStandStart;
  CExtendedTimeEdit m_editStandEnd;
  CExtendedTimeEdit m_editFrameStart;
  CExtendedTimeEdit m_editFrameEnd;
  CDurationEdit m_editDayStart;
  CDurationEdit m_editDayEnd;
  CDurationEdit m_editSaldoMax;
  CDurationEdit m_editDayMin;
  std::array<QComboBox, kDayPlanBreakChoices> m_comboBreaks;
  CTimeEdit m_editBreakMin;
  CTimeEdit m_editBreakMax;
  QComboBox m_comboFunctionCode;
  QComboBox m_comboRounding;
  QPushButton m_btnAccounts;
  QPushButton m_btnSums;
  QPushButton m_btnFormulas;
  CImageButton m_btnVisualisation;
  CImageButton m_btnBreakPlans;
  CImageButton m_btnRoundingPlans;
  CButtonCopy m_btnCopy;
};
