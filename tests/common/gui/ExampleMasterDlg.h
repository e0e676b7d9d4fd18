#pragma once
// The pattern of a master-data editor: it builds its form, declares its
// table, plain fields, labels and the controls whose changes count, and
// adds one check and a reference test for deletion. List, buttons,
// rights and saving come from the base.
//
// The editor keeps cost centres (Cost): number, short name, name, a
// productive flag and a colour.

#include "common/gui/ColorButton.h"
#include "common/gui/MasterDataDlg.h"
#include "common/gui/MaskEdit.h"

#include <QCheckBox>
#include <QLineEdit>

enum : int {
  IDC_EXMASTER_CODE = 2001,
  IDC_EXMASTER_SHORT = 2002,
  IDC_EXMASTER_NAME = 2003,
  IDC_EXMASTER_PRODUCTIVE = 2004,
  IDC_EXMASTER_COLOR = 2005,
  IDC_EXMASTER_LABEL_NAME = 2010,
};

// The number another table still uses: it cannot be deleted.
constexpr int kExampleCodeInUse = 99;

class CExampleMasterDlg : public CMasterDataDlg {
  Q_OBJECT
public:
  explicit CExampleMasterDlg(QWidget* parent = nullptr);

protected:
  void OnInitForm() override;
  bool CheckRecord() override;
  bool CanDelete(int code) override;

private:
  CDigitEdit m_editCode;
  QLineEdit m_editShort;
  QLineEdit m_editName;
  QCheckBox m_checkProductive;
  CColorButton m_btnColor;
};
