#pragma once
// Asks for a period. OK takes the two dates; a date that cannot be read
// is refused with a message and its field gets the focus.

#include "common/gui/AppDialog.h"
#include "common/gui/DateEdit.h"
#include "common/gui/ImageButton.h"

enum : int { IDC_PERIOD_FROM = 1220, IDC_PERIOD_TO = 1221 };

class CPeriodDlg : public CAppDialog {
  Q_OBJECT
public:
  CPeriodDlg(const QString& from, const QString& to, QWidget* parent = nullptr);

  QString m_strFrom;  // YYYYMMDD
  QString m_strTo;

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  CDateEdit m_editFrom;
  CDateEdit m_editTo;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
};
