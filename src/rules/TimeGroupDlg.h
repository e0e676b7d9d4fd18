#pragma once
// "Zeitgruppen": the editor of the time groups (Departm) on the
// master-data base. Besides number and name a group names its period plan,
// whether and when the running balance is capped (the caps as signed hours
// and minutes), the group that replaces it on school-holiday days, its
// holiday group, the day plans of holidays by type and of the day before
// one, five overtime sums and fifteen formula lines. The small buttons
// beside the lists open the editors of what they list; a list is built
// again (keeping its choice) once such an editor has stored something.
// Choice lists keep each entry's code, so the codes stored are the ones
// listed, and a code that is gone is stored as none.

#include "calc/FormulaLine.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/MaskedEdit.h"
#include "common/gui/MasterDataDlg.h"
#include "rules/OvertimeSum.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>

// Control ids.
enum : int {
  IDC_TG_LIST = 1185,
  IDC_TG_CODE = 1130,
  IDC_TG_NAME = 1131,
  IDC_TG_PERIOD_PLAN = 1323,
  IDC_TG_PERIOD_PLANS = 1413,
  IDC_TG_END_CALC_IMAGE = 1028,
  IDC_TG_END_CALC = 1206,
  IDC_TG_FIXED = 1301,
  IDC_TG_FLEX = 1302,
  IDC_TG_SALDO_MIN = 1209,
  IDC_TG_SALDO_MAX = 1208,
  IDC_TG_CAPPING = 1205,
  IDC_TG_SCHOOL_HOLIDAY = 1212,
  IDC_TG_SCHOOL_HOLIDAYS = 1423,
  IDC_TG_HOLIDAY_GROUP = 1213,
  IDC_TG_HOLIDAYS = 1424,
  IDC_TG_PRE_HOLIDAY = 1207,
  IDC_TG_PRE_HOLIDAY_PLANS = 1425,
  IDC_TG_HOLIDAY_T1 = 1210,
  IDC_TG_HOLIDAY_T2 = 1214,  // .. 1218 for T6
  IDC_TG_HOLIDAY_PLANS = 1426,
  IDC_TG_SUMS = 1086,
  IDC_TG_FORMULAS = 1087,
  IDC_TG_ADD = 1147,
  IDC_TG_COPY = 1412,
  IDC_TG_DELETE = 1148,
  IDC_TG_GROUP_GENERAL = 1150,
  IDC_TG_GROUP_SCHOOL = 1151,
  IDC_TG_GROUP_HOLIDAY_GROUP = 1152,
  IDC_TG_GROUP_PRE_HOLIDAY = 1153,
  IDC_TG_GROUP_HOLIDAY_PLANS = 1052,
  IDC_TG_LABEL_CODE = 1089,
  IDC_TG_LABEL_NAME = 1341,
  IDC_TG_LABEL_PERIOD_PLAN = 1154,
  IDC_TG_LABEL_CARRY = 1155,
  IDC_TG_LABEL_MIN = 1310,
  IDC_TG_LABEL_MAX = 1309,
  IDC_TG_LABEL_CAPPING = 1352,
  IDC_TG_LABEL_T1 = 1156,  // .. 1161 for T6
};

constexpr int kTimeGroupFormulaCount = 15;
// The day-plan lists in the order of their columns: TpHol, TpHol2 .. TpHol6, TpPreHol.
constexpr int kTimeGroupDayPlans = 7;

MasterTableDef DepartmTable();

// "Saldokappung": entry 0 ("<keine>") is CalcType 4, entry i is i - 1; a
// stored value out of range shows as "Monatswechsel", as the engine reads it.
int CalcTypeOfEntry(int entry);
int EntryOfCalcType(int calcType);
// A cap as its mask holds it: blanks or digits in the places, minutes below 60.
bool IsCapText(const QString& text);
// EndCalc: blank (0) or a whole number 0..31.
bool IsEndCalcText(const QString& text);
// Who still uses the time group: the name of the first person whose
// standard group it is, else of the first person with a dated change to
// it (the person's number when that person is gone); none when nobody.
std::optional<QString> TimeGroupUser(int code);

class CTimeGroupDlg : public CMasterDataDlg {
  Q_OBJECT
public:
  explicit CTimeGroupDlg(QWidget* parent = nullptr);

protected:
  void OnInitForm() override;
  void ClearRecord() override;
  void LoadRecord(const MasterRecord& row) override;
  bool CheckRecord() override;
  void CollectValues(FieldValues& values) override;
  bool CanDelete(int code) override;
  void OnAnyCommand() override;
  void OnOK() override;

private:
  QWidget* BuildForm();
  QWidget* BuildGeneralGroup();
  QWidget* BuildHolidayPlanGroup();
  QWidget* ChoiceGroup(QGroupBox& group, int groupId, const char* title, QComboBox& combo, int comboId, QPushButton& button,
                       int buttonId);
  QPushButton* SmallButton(QPushButton& button, int id);
  void DeclareForm();

  void FillPeriodPlans();
  void FillSchoolHolidays();
  void FillHolidayGroups();
  void FillDayPlans();
  // Enables the capping fields ("Flex") or disables them ("Fest").
  void EnableCapping(bool enable);
  bool RefuseInput(QWidget* field);
  void ShowCaps(int saldoMax, int saldoMin);

  void OnPeriodPlans();
  void OnSchoolHolidays();
  void OnHolidays();
  void OnDayPlans();
  void OnOvertimeSums();
  void OnFormulaEditor();
  void OnCopy();

  // Each group box before the controls it holds, so they go first.
  QGroupBox m_groupGeneral;
  CDigitEdit m_editCode;
  QLineEdit m_editName;
  QComboBox m_comboPeriodPlan;
  QPushButton m_btnPeriodPlans;
  QPushButton m_btnEndCalcImage;
  QLineEdit m_editEndCalc;
  QRadioButton m_radioFixed;
  QRadioButton m_radioFlex;
  CMaskedEdit m_editSaldoMin;
  CMaskedEdit m_editSaldoMax;
  QComboBox m_comboCapping;
  QGroupBox m_groupSchool;
  QComboBox m_comboSchoolHoliday;
  QPushButton m_btnSchoolHolidays;
  QGroupBox m_groupHolidayGroup;
  QComboBox m_comboHolidayGroup;
  QPushButton m_btnHolidays;
  QGroupBox m_groupPreHoliday;
  QPushButton m_btnPreHolidayPlans;
  QGroupBox m_groupHolidayPlans;
  QPushButton m_btnHolidayPlans;
  std::array<QComboBox, kTimeGroupDayPlans> m_comboDayPlans;
  QPushButton m_btnSums;
  QPushButton m_btnFormulas;
  CButtonCopy m_btnCopy;

  COvertimeSumBlock m_sums;
  std::array<CFormulaLine, kTimeGroupFormulaCount> m_formulas;
};
