#pragma once
// The pattern of a dialog opened from another dialog's handler: it starts
// with a value of its caller, checks the user's entry in OnOK and hands the
// result back in a member.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"
#include "common/gui/NumberEdit.h"

enum : int {
  IDC_NUMBER_VALUE = 1001,
};

class CExampleNumberDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CExampleNumberDlg(QWidget* parent = nullptr);

  int m_nNumber = 0;  // in: the number shown first; after OK: the number chosen

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  CNumberEdit m_editNumber;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
};
