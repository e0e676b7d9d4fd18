#pragma once
// Which of the nine fields of its day overview the web client outputs,
// stored as the GeneralOptions row "WCFIELDS": nine characters "1" or "0"
// in the order of the grid's rows. The captions typed into the column
// "Menübezeichner" are not kept.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"

#include <QStringList>

// Control ids.
enum : int {
  IDC_WEBDAY_GRID = 101,
};

// The stored choice from the texts of the check-box cells, one per field:
// each read as a number ("1" ticked; "0" or empty not) and written with %d.
QString WebClientFieldsText(const QStringList& outputCells);

// Makes the dialog known to the main frame's command under its class name.
void RegisterWebDayOverviewDlg();

class CWebDayOverviewDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CWebDayOverviewDlg(QWidget* parent = nullptr);

  static constexpr int kFieldCount = 9;
  enum Column : int { COL_FIELD = 0, COL_CAPTION = 1, COL_OUTPUT = 2 };

protected:
  void OnInitDialog() override;
  void OnOK() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  void BuildControls();
  void SetUpGrid();

  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  CGridBase m_grid;
};
