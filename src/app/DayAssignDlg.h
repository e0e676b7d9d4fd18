#pragma once
// "Tageszuordnung": a typed time that can lie before or after midnight of
// a day whose frame reaches into the next one; the user picks which.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"

#include <QRadioButton>

enum : int {
  IDD_DAY_ASSIGN = 1419,
  IDC_DAY_ASSIGN_BEFORE = 1001,
  IDC_DAY_ASSIGN_AFTER = 1002,
};

class CDayAssignDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CDayAssignDlg(QWidget* parent = nullptr);

  // 0 "< 24 Uhr" (the current day), 1 "> 24 Uhr" (the next day); read after
  // the dialog ended. Closing it without OK keeps 0.
  int m_nChoice = 0;

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void BuildControls();

  QRadioButton m_radioBefore;
  QRadioButton m_radioAfter;
  CButtonOk m_btnOk;
};
