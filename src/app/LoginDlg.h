#pragma once
// The log-in of the interactive mode: user name and password, checked
// against the service account and table Password. After OK the caller reads
// the user's language, group, person number and row number.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"
#include "shell/Login.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>

enum : int {
  IDC_LOGIN_ACCESS_LABEL = 1042,
  IDC_LOGIN_USER_LABEL = 1173,
  IDC_LOGIN_PASSWORD = 1248,
  IDC_LOGIN_USER = 1275,
};

class CLoginDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CLoginDlg(QWidget* parent = nullptr);

  QString m_strUserName;
  QString m_strPassword;
  // Results after OK.
  bool m_bServiceAccount = false;
  int m_nLanguage = 0;
  int m_nGroup = 0;
  QString m_strPersId;
  QString m_strRecNum;

protected:
  void OnInitDialog() override;
  void OnOK() override;
  void paintEvent(QPaintEvent* event) override;

private:
  void BuildControls();

  QImage m_picture;
  QLineEdit m_editUser;
  QLineEdit m_editPassword;
  QLabel m_labelAccess;
  QLabel m_labelUser;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
};
