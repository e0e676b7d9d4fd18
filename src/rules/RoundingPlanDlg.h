#pragma once
// "Rundungsplan": the editor of the rounding plans. A list of the plans
// beside the plan's number, name and a grid of its ten entries (window,
// interval, rounding point, kind of rounding and of booking). Only changes
// in the entry grid enable "&Übernehmen"; a save replaces the plan's rows
// whole (RoundingPlan.h).

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "common/gui/MaskEdit.h"
#include "rules/RoundingPlan.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

// Control ids.
enum : int {
  IDC_RP_HELP = 6,
  IDC_RP_ENTRIES = 101,
  IDC_RP_DEFINITION = 1035,
  IDC_RP_LABEL_CODE = 1089,
  IDC_RP_NAME = 1131,
  IDC_RP_CODE = 1134,
  IDC_RP_ADD = 1147,
  IDC_RP_DELETE = 1148,
  IDC_RP_LIST = 1185,
  IDC_RP_PLANS = 1191,
  IDC_RP_LABEL_NAME = 1341,
};

// The entry grid's columns and its menu command.
enum RoundingColumn { kColFrom = 0, kColTo, kColInterval, kColValue, kColRoundType, kColBookType, kRoundingColumns };
constexpr int ID_RP_DELETE_ENTRY = 1000;

class CRoundingPlanDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CRoundingPlanDlg(QWidget* parent = nullptr);

  int OnNotify(int code, NotifyRecord& record) override;
  CGridBase& PlanList() { return m_list; }
  CGridBase& EntryGrid() { return m_grid; }

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void BuildControls();
  void TranslateControls();
  void SetUpEntryGrid();
  void SetUpPlanList();
  void FillPlanList();
  void SelectPlanRow(int row);
  void LoadSelectedPlan();
  void FillEntryGrid();
  void ShowEntry(int row);
  void ResetEntries();
  // False when refused (a message, the focus on the field or cell).
  bool SavePlan();
  // Reads the grid into a copy of the entries; false at a time cell that
  // is no time (made current).
  bool ReadEntryGrid(CRoundingPlan& entries);
  void OnAdd();
  void OnDelete();
  void OnDeleteEntry();
  void ClearForm();
  int FormCode() const;
  bool FullAccess() const { return m_nAccessLevel == 0; }

  // Containers first: members go in reverse order, so the widgets inside
  // a container leave it before it deletes its children.
  QGroupBox m_groupPlans;
  QGroupBox m_groupDefinition;
  CGridBase m_list;
  CGridBase m_grid;
  QLabel m_labelCode;
  QLabel m_labelName;
  CDigitEdit m_editCode;
  QLineEdit m_editName;
  CButtonAdd m_btnAdd;
  CButtonDelete m_btnDelete;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  QPushButton m_btnHelp;
  CRoundingPlan m_entries;
  std::array<QString, 2> m_roundTexts;
  std::array<QString, 4> m_bookTexts;
  int m_nAccessLevel = 0;
  bool m_bFilling = false;  // list fills and selections load nothing
};
