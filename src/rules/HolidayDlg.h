#pragma once
// "Feiertage": the editor of the holiday groups. A list of the groups
// beside the group's number and name and a grid of its thirty holidays:
// rows 1 to 18 the standard holidays (their dates computed for today's
// year), rows 19 to 30 the group's own. "&Übernehmen" replaces the group's
// rows whole (HolidayStore.h); "&Löschen" removes them unless a time group
// still names the group.

#include "calc/HolidayList.h"
#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "common/gui/MaskEdit.h"
#include "rules/HolidayStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

// Control ids.
enum : int {
  IDC_HD_HELP = 6,
  IDC_HD_GRID = 1100,
  IDC_HD_NAME = 1131,
  IDC_HD_CODE = 1134,
  IDC_HD_ADD = 1147,
  IDC_HD_DELETE = 1148,
  IDC_HD_LIST = 1185,
  IDC_HD_APPLY = 1015,
  IDC_HD_CLOSE = 1016,
  IDC_HD_LABEL_CODE = 1089,
  IDC_HD_LABEL_NAME = 1341,
};

// The holiday grid's columns.
enum HolidayColumn { kColHolidayName = 0, kColHolidayDate, kColInForce, kColHalfDay, kColType, kHolidayColumns };

class CHolidayDlg : public CAppDialog {
  Q_OBJECT
public:
  static constexpr int kGridRows = 30;

  explicit CHolidayDlg(QWidget* parent = nullptr);

  int OnNotify(int code, NotifyRecord& record) override;
  CGridBase& GroupList() { return m_list; }
  CGridBase& HolidayGrid() { return m_grid; }
  // The number behind the type cell of a row (type - 1).
  int TypeNumber(int row) const { return m_typeNumbers[row]; }

  // Repentance Day of the year as YYYYMMDD.
  static QString RepentanceDay(int year);

protected:
  void OnInitDialog() override;

private:
  void BuildControls();
  void SetUpGroupList();
  void SetUpHolidayGrid();
  void FillGroupList();
  // Shows the list in the grid and frees it.
  void FillHolidayGrid(HolidayList list);
  void LoadSelectedGroup();
  // False at the first date cell that is no date (made current).
  bool ValidateDates();
  std::vector<HolidayEntry> GridEntries() const;
  void OnApply();
  // A change of the grid, also one still in a cell's editor, may be applied.
  void OfferApply();
  void OnNew();
  void OnDelete();
  void StepType(int row, int step);
  bool FullAccess() const { return m_nAccessLevel == 0; }

  CGridBase m_list;
  CGridBase m_grid;
  QLabel m_labelCode;
  QLabel m_labelName;
  CDigitEdit m_editCode;
  QLineEdit m_editName;
  CButtonAdd m_btnAdd;
  CButtonDelete m_btnDelete;
  CButtonOk m_btnApply;
  CButtonCancel m_btnClose;
  QPushButton m_btnHelp;
  std::array<int, kGridRows> m_typeNumbers{};
  int m_nAccessLevel = 0;
  bool m_bFilling = false;  // list fills and selections load nothing
};
