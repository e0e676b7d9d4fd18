#pragma once
// "Periodenplan": the editor of the period plans (Cyclus). On the
// master-data base it adds the cycle: its length, its start date with the
// weekday, whether its days name day plans or shift plans, and a day grid
// whose plan column becomes a drop list of the plans on the current cell.
// The overtime sums and the fifteen week formulas are edited in their own
// dialogs. The record and its stored forms are PeriodPlanRecord.h.

#include "common/gui/DateEdit.h"
#include "common/gui/GridBase.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/MasterDataDlg.h"
#include "rules/PeriodPlanRecord.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

// Control ids.
enum : int {
  IDC_PP_SUMS = 1086,
  IDC_PP_FORMULAS = 1087,
  IDC_PP_LABEL_CODE = 1089,
  IDC_PP_LENGTH = 1104,
  IDC_PP_START = 1105,
  IDC_PP_CODE = 1109,
  IDC_PP_NAME = 1131,
  IDC_PP_LABEL_LENGTH = 1144,
  IDC_PP_LABEL_START = 1145,
  IDC_PP_USAGE_GROUP = 1146,
  IDC_PP_ADD = 1147,
  IDC_PP_DELETE = 1148,
  IDC_PP_DAYS_UNIT = 1149,
  IDC_PP_LIST = 1185,
  IDC_PP_WEEKDAY = 1194,
  IDC_PP_DAYS = 1323,
  IDC_PP_LABEL_NAME = 1341,
  IDC_PP_DAY_PLANS = 1378,
  IDC_PP_SHIFT_PLANS = 1379,
  IDC_PP_COPY = 1412,
};

// The columns of the day grid.
enum PeriodDayColumn { kColDay = 0, kColWeekday, kColPlan, kPeriodDayColumns };

class CPeriodPlanDlg : public CMasterDataDlg {
  Q_OBJECT
public:
  explicit CPeriodPlanDlg(QWidget* parent = nullptr);

  // Whether a plan was stored or deleted while the dialog ran (the caller
  // refills its list of the plans then).
  bool PlanStored() const { return m_bPlanStored; }
  CGridBase& DayGrid() { return m_days; }

  int OnNotify(int code, NotifyRecord& record) override;

protected:
  void OnInitForm() override;
  void ClearRecord() override;
  void LoadRecord(const MasterRecord& row) override;
  bool CheckRecord() override;
  void CollectValues(FieldValues& values) override;
  bool CanDelete(int code) override;
  SaveResult WriteRecord(int code, const FieldValues& values, int recNo) override;
  void OnOK() override;

private:
  QWidget* BuildForm();
  void DeclareForm();
  void OnUsageChanged();
  void OnOvertimeSums();
  void OnFormulaEditor();
  void OnCodeKillFocus();
  void OnCycleLengthKillFocus();
  void OnStartDateKillFocus();
  bool RefuseFault(CyclusFault fault);

  int ShiftDp() const { return m_radioShiftPlans.isChecked() ? 1 : 0; }
  void SetShiftDp(int shiftDp);
  int CycleLength() const;
  CCyclusRecord FormRecord() const;

  // The plans the days may name, in code order, and the drop list's text.
  void BuildPlanChoices();
  QString ChoicesText() const;
  int CodeOfName(const QString& name) const;
  QString NameOfCode(int code) const;
  // The code of a day row by its plan name; a name that is no plan gives
  // 0, or with keepUnknown the code the row showed.
  int RowCode(int row, bool keepUnknown) const;
  std::vector<int> RowCodes(bool keepUnknown) const;
  void FillDayGrid(const std::vector<int>& codes);
  void ShowDayRow(int row, const QString& planName);
  // The weekday name of the start date, and its letters in every day row.
  void ShowStartWeekday();
  void ShowWeekdays();

  CDigitEdit m_editCode;
  QLineEdit m_editName;
  QLineEdit m_editLength;
  CDateEdit m_editStart;
  QLabel m_labelWeekday;
  QGroupBox m_groupUsage;
  QRadioButton m_radioDayPlans;
  QRadioButton m_radioShiftPlans;
  QGroupBox m_groupCycle;
  CGridBase m_days;
  QPushButton m_btnSums;
  QPushButton m_btnFormulas;
  CButtonCopy m_btnCopy;

  int m_nProgramLen = 3;
  COvertimeSumBlock m_sums;
  std::array<CFormulaLine, kPeriodFormulaCount> m_formulas;
  std::vector<MasterListRow> m_choices;
  std::vector<int> m_dayCodes;  // the code each day row showed when filled
  int m_nRows = 0;              // the day rows at the last fill
  bool m_bPlanStored = false;
};
