#pragma once
// "Schulferien": the school-holiday periods in a date-range grid, one per
// row with its name, first and last day, listed by their first days.
// "&Übernehmen" replaces all stored periods by the grid's rows and loads
// them again; "&Löschen" deletes the current row's stored period at once.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"
#include "common/gui/TGChangeGrid.h"

#include <QPushButton>

// Control ids.
enum : int {
  IDC_SH_HELP = 6,
  IDC_SH_ADD = 1147,
  IDC_SH_DELETE = 1148,
  IDC_SH_GRID = 1185,
};

class CSchoolHolidayDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CSchoolHolidayDlg(QWidget* parent = nullptr);

  // The grid's notices change nothing here.
  int OnNotify(int code, NotifyRecord& record) override;
  CTGChangeGrid& Grid() { return m_grid; }

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void BuildControls();
  void SetUpGrid();
  void LoadPeriods();
  bool ValidateNames();
  void OnNew();
  void OnDelete();
  bool FullAccess() const { return m_nAccessLevel == 0; }

  CTGChangeGrid m_grid;
  CButtonAdd m_btnAdd;
  CButtonDelete m_btnDelete;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  QPushButton m_btnHelp;
  int m_nAccessLevel = 0;
};
