#pragma once
// The user administration: the users of table Password in a list, and the
// selected user's name, password, language, rights group, person, approval
// level and permissions. Only full access to both the user administration
// and the password menu point lets the dialog change anything.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <array>

enum : int {
  IDC_USER_DELETE = 171,
  IDC_USER_ADD = 172,
  IDC_USER_LEVEL = 1001,
  IDC_USER_DIRECTSTORE = 1002,
  IDC_USER_RECEPTION = 1003,
  IDC_USER_WEBTERMINAL = 1004,
  IDC_USER_ACCESS = 1005,
  IDC_USER_LANGUAGE = 1171,
  IDC_USER_LIST = 1185,
  IDC_USER_GROUP = 1254,
  IDC_USER_EDIT_GROUPS = 1264,
  IDC_USER_PASSWORD = 1273,
  IDC_USER_CONFIRMATION = 1274,
  IDC_USER_NAME = 1275,
  IDC_USER_PERSON = 1322,
  IDC_USER_LEVELTYPE = 1323,
};

class CUserAdminDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CUserAdminDlg(QWidget* parent = nullptr);

protected:
  void OnInitDialog() override;
  void OnAnyCommand() override;
  void OnOK() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  void BuildControls();
  void FillLanguageList();
  void FillGroupList();
  void FillPersonList();
  void FillUserList(const QString& current = QString());
  void LoadSelectedUser();
  void OnAdd();
  void OnDelete();
  void OnEditGroups();
  void MakeReadOnly();
  // The name of the user list's current row, trailing blanks cut.
  QString ListName() const;
  static void SelectText(QComboBox& combo, const QString& text);

  bool m_bFullAccess = false;
  bool m_bAdd = false;
  bool m_bPasswordChanged = false;
  std::array<QString, 6> m_languages;

  CGridBase m_users;
  QLineEdit m_editName;
  QLineEdit m_editPassword;
  QLineEdit m_editConfirmation;
  QComboBox m_comboLanguage;
  QComboBox m_comboGroup;
  QComboBox m_comboPerson;
  QComboBox m_comboLevel;
  QComboBox m_comboLevelType;
  QCheckBox m_checkDirectStore;
  QCheckBox m_checkReception;
  QCheckBox m_checkWebTerminal;
  QCheckBox m_checkAccess;
  CButtonGroup m_btnGroups;
  CButtonAdd m_btnAdd;
  CButtonDelete m_btnDelete;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
};
