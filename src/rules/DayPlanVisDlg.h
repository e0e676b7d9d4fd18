#pragma once
// "Tagesplanvisualisierung": a stored day plan as coloured bars over the
// plan's day and the first twelve hours of the next, in quarter hours. It
// reads the plan from the table, so unsaved changes do not show.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "rules/DayPlanVisModel.h"

enum : int { IDC_VIS_GRID = 1185 };

class CDayPlanVisDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CDayPlanVisDlg(QWidget* parent = nullptr);

  int m_nPlanCode = -1;  // set by the caller before the dialog runs

  CGridBase& Grid() { return m_grid; }
  const CDayPlanVisModel& Model() const { return m_model; }

protected:
  void OnInitDialog() override;

private:
  void BuildGrid();
  void DrawPlan();

  CGridBase m_grid;
  CButtonCancel m_btnCancel;
  CDayPlanVisModel m_model;
};
