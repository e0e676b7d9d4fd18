#pragma once
// "Formeleditor": the formula lines of one plan in a grid (number,
// formula, day filter, remark), with rows inserted and deleted from the
// grid's menu. It works on its own copy of the lines; "&Übernehmen" hands
// them back. For day plans it also copies the stored formulas of the plan
// to all day plans, for a user with full access to the day plans.

#include "calc/FormulaLine.h"
#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"

#include <vector>

enum : int {
  IDC_FE_GRID = 1185,
  IDC_FE_COPY = 1412,
};
enum FormulaColumn { kColNumber = 0, kColFormula, kColDayFilter, kColRemark, kFormulaColumns };
constexpr int ID_FE_INSERT_ROW = 1000;
constexpr int ID_FE_DELETE_ROW = 1001;
constexpr int kFormulaDayPlanKind = 0;

class CFormulaEditorDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CFormulaEditorDlg(QWidget* parent = nullptr);

  // Set by the caller before the dialog runs; the lines come back on OK.
  std::vector<CFormulaLine> m_lines;
  int m_nLineCount = 15;
  int m_nPlanCode = -1;
  int m_nKind = -1;  // 0 day plans (the day-plan form), -1 others (the fixed form)

  int OnNotify(int code, NotifyRecord& record) override;
  CGridBase& Grid() { return m_grid; }

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void OnCopyToAll();
  void InsertRow();
  void DeleteRow();
  void CopyRow(int from, int to);
  void EmptyRow(int row);
  CFormulaLine LineOfRow(int row) const;

  CGridBase m_grid;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  CButtonCopy m_btnCopy;
};
