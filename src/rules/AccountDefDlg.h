#pragma once
// "Kontendefinition": the account definitions of Cntnames in three modes,
// one per kind: time accounts ("T", mode 0), count accounts ("F", mode 1)
// and flex accounts ("V" holding minutes, "E" a count; mode 2). Number and
// kind name a definition, so a "V" and an "E" account may share a number.
// The form keeps name, short name, rate and carry level; "&Hinzufügen"
// keeps rate and carry level. Modes 0 and 1 are modeless and tell the main
// window when they close (10004, 10003); mode 2 runs modally.

#include "common/gui/MasterDataDlg.h"
#include "common/gui/NumberEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

enum : int {
  IDC_ACCDEF_NAME = 1131,
  IDC_ACCDEF_CODE = 1134,
  IDC_ACCDEF_SHORT = 1413,
  IDC_ACCDEF_RATE = 1414,
  IDC_ACCDEF_TIME = 1146,
  IDC_ACCDEF_COUNT = 1149,
  IDC_ACCDEF_CARRY = 1319,
  IDC_ACCDEF_LIST = 1185,
  IDC_ACCDEF_ADD = 1147,
  IDC_ACCDEF_DELETE = 1148,
  IDC_ACCDEF_GROUP = 1035,
  IDC_ACCDEF_LABEL_CODE = 1089,
  IDC_ACCDEF_LABEL_NAME = 1341,
};

enum AccountDefMode : int { kTimeAccounts = 0, kCountAccounts = 1, kFlexAccounts = 2 };

class CAccountDefDlg : public CMasterDataDlg {
  Q_OBJECT
public:
  explicit CAccountDefDlg(int mode, QWidget* parent = nullptr);

  // Shows the window modeless (modes 0 and 1).
  void CreateModeless();
  int Mode() const { return m_nMode; }

  int OnNotify(int code, NotifyRecord& record) override;

protected:
  void OnInitForm() override;
  void ClearRecord() override;
  void LoadRecord(const MasterRecord& record) override;
  bool CheckRecord() override;
  void CollectValues(FieldValues& values) override;
  QString FormType() const override;
  void OnCancel() override;

private:
  QWidget* BuildForm();

  int m_nMode;
  CNumberEdit m_editCode;
  QLineEdit m_editName;
  QLineEdit m_editShort;
  QLineEdit m_editRate;
  QRadioButton m_radioTime;
  QRadioButton m_radioCount;
  QComboBox m_comboCarry;
};
