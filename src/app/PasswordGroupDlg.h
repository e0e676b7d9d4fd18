#pragma once
// The password groups: the list of groups, a group's number, name and
// person scope, and its right for every menu point of the language table.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "common/gui/NumberEdit.h"
#include "shell/PasswordGroups.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

enum : int {
  IDC_PWGROUP_RIGHTS = 101,
  IDC_PWGROUP_SCOPE_ALL = 1038,
  IDC_PWGROUP_SCOPE_OWN = 1040,
  IDC_PWGROUP_FILTER = 1041,
  IDC_PWGROUP_NAME = 1131,
  IDC_PWGROUP_NUMBER = 1134,
  IDC_PWGROUP_NEW = 1147,
  IDC_PWGROUP_DELETE = 1148,
  IDC_PWGROUP_LIST = 1185,
  IDC_PWGROUP_EDIT_FILTERS = 1264,
  IDC_PWGROUP_SCOPE_FILTER = 1324,
};

class CPasswordGroupDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CPasswordGroupDlg(QWidget* parent = nullptr);

  bool m_bSaved = false;  // a group was saved: the menus follow

protected:
  void OnInitDialog() override;
  void OnAnyCommand() override;
  void OnOK() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  void BuildControls();
  void FillMenuPoints();
  void ResetRights();
  void FillGroupList();
  void LoadGroup();
  void FillFilterGroupCombo();
  void OnScopeChanged();
  void OnNew();
  int SaveGroup();
  void OnDelete();
  void OnEditFilterGroups();
  void SetAllLevels(int level);
  int Scope() const;
  void SetScope(int scope);

  CGridBase m_groups;
  CGridBase m_rights;
  QComboBox m_comboFilter;
  CNumberEdit m_editNumber;
  QLineEdit m_editName;
  QRadioButton m_radioAll;
  QRadioButton m_radioFilter;
  QRadioButton m_radioOwn;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  CButtonDelete m_btnDelete;
  CButtonAdd m_btnNew;
  CButtonGroup m_btnFilters;
};
