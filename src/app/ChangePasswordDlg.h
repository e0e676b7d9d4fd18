#pragma once
// The change of the own password: the logged-in user proves the current
// password and gives the new one twice. The dialog closes only after a change.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"

#include <QGroupBox>
#include <QLineEdit>

enum : int {
  IDC_CHANGEPW_GROUP = 1172,
  IDC_CHANGEPW_CURRENT = 1272,
  IDC_CHANGEPW_NEW = 1273,
  IDC_CHANGEPW_CONFIRMATION = 1274,
  IDC_CHANGEPW_USER = 1275,
};

class CChangePasswordDlg : public CAppDialog {
  Q_OBJECT
public:
  // userName: the name the logged-in user typed at log-in.
  explicit CChangePasswordDlg(const QString& userName, QWidget* parent = nullptr);

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void BuildControls();

  QString m_strUserName;
  QGroupBox m_group;
  QLineEdit m_editUser;
  QLineEdit m_editCurrent;
  QLineEdit m_editNew;
  QLineEdit m_editConfirmation;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
};
