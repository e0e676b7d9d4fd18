#pragma once
// "Schichtplan": the editor of the shift plans (Shift). On the master-data
// base it adds ten rows of an until time and a day plan, and the standard
// day plan; the day plans are chosen from drop lists of their names in
// name order. A plan that a period plan of shift plans names cannot be
// deleted. The record and its stored forms are ShiftPlanRecord.h.

#include "common/gui/MaskEdit.h"
#include "common/gui/MasterDataDlg.h"
#include "common/gui/TimeEdit.h"
#include "rules/ShiftPlanRecord.h"

#include <QComboBox>
#include <QLineEdit>
#include <array>
#include <vector>

// Control ids; row k (0..9) has its time at IDC_SP_TIME + k, its day plan
// at IDC_SP_DAY_PLAN + k.
enum : int {
  IDC_SP_LABEL_CODE = 1089,
  IDC_SP_NAME = 1131,
  IDC_SP_CODE = 1134,
  IDC_SP_ADD = 1147,
  IDC_SP_DELETE = 1148,
  IDC_SP_TIME = 1176,
  IDC_SP_LIST = 1186,
  IDC_SP_LABEL_NAME = 1341,
  IDC_SP_STD_DAY_PLAN = 1366,
  IDC_SP_DAY_PLAN = 1367,
  IDC_SP_LABEL_STD_DAY_PLAN = 1408,
  IDC_SP_COPY = 1412,
};

// The id of the "Tagesplan" label of row k: 1133, then 1135 .. 1143.
int ShiftRowLabelId(int k);

class CShiftPlanDlg : public CMasterDataDlg {
  Q_OBJECT
public:
  explicit CShiftPlanDlg(QWidget* parent = nullptr);

protected:
  void OnInitForm() override;
  void ClearRecord() override;
  void LoadRecord(const MasterRecord& row) override;
  bool CheckRecord() override;
  void CollectValues(FieldValues& values) override;
  bool CanDelete(int code) override;
  SaveResult WriteRecord(int code, const FieldValues& values, int recNo) override;

private:
  QWidget* BuildForm();
  void DeclareForm();
  void FillDayPlanLists();
  // Chooses the plan of the code, the first name when it has none.
  void SelectDayPlan(QComboBox& list, int code);
  int ChosenDayPlan(const QComboBox& list) const;
  CShiftRecord FormRecord() const;

  CDigitEdit m_editCode;
  QLineEdit m_editName;
  QComboBox m_stdDayPlan;
  std::array<CTimeEdit, kShiftRows> m_times;
  std::array<QComboBox, kShiftRows> m_dayPlans;
  CButtonCopy m_btnCopy;
  std::vector<MasterListRow> m_plans;  // the day plans in name order, as the lists show them
};
