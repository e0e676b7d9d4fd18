#pragma once
// "Kontenzuordnung": edits the five account windows of the day plan shown
// in the day-plan editor, in the editor's block. It reads and writes no
// table; only "&Übernehmen" changes the block.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"
#include "common/gui/NumberEdit.h"
#include "common/gui/TimeEdit.h"
#include "rules/DayProgRecord.h"

#include <array>

// The control ids of window r: "Von", "Bis", threshold, "Min", "Max",
// account field k (0, 1 line ">", 2, 3 line "<", 4 the factor) and the
// event of line ">" (upper) or "<".
int WindowFromId(int r);
int WindowToId(int r);
int WindowThresholdId(int r);
int WindowLowerId(int r);
int WindowCapId(int r);
int WindowAccountId(int r, int k);
int WindowEventId(int r, bool upper);

class CAccountAssignDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CAccountAssignDlg(QWidget* parent = nullptr);

  CAccountWindowBlock* m_pBlock = nullptr; // the editor's block

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  struct WindowRow {
    CExtendedTimeEdit from;
    CExtendedTimeEdit to;
    CDurationEdit threshold;
    CDurationEdit lower;
    CDurationEdit cap;
    std::array<CNumberEdit, 5> accounts;
    std::array<CNumberEdit, 2> events;
  };

  void BuildControls();
  void ShowValues();
  // False (with a message, the focus on the field) when a time cannot be
  // read; the block then stays as it was.
  bool StoreValues();

  std::array<WindowRow, 5> m_rows;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
};
