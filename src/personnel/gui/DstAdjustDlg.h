#pragma once
// "Sommer-/Winterzeitanpassung": moves the booking times of a period by one
// hour forward or back (personnel/DstAdjust.h). Modal; OK runs the shift
// and closes the dialog.

#include "common/gui/AppDialog.h"
#include "common/gui/DateEdit.h"
#include "common/gui/TimeEdit.h"

#include <QPushButton>
#include <QRadioButton>

enum : int {
  IDC_DST_FROM_DATE = 1220,
  IDC_DST_TO_DATE = 1221,
  IDC_DST_FROM_TIME = 1222,
  IDC_DST_TO_TIME = 1223,
  IDC_DST_SUMMER = 1224,
  IDC_DST_WINTER = 1225,
};

class CDstAdjustDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CDstAdjustDlg(QWidget* parent = nullptr);

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void BuildControls();

  CDateEdit m_fromDate;
  CTimeEdit m_fromTime;
  CDateEdit m_toDate;
  CTimeEdit m_toTime;
  QRadioButton m_summer;
  QRadioButton m_winter;
  QPushButton m_btnOk;
  QPushButton m_btnCancel;
};
