#pragma once
// The common form of cost centres and cost units: beside number, name and
// short name a factor (six decimals), a flag and a colour. The colour
// stays when "&Hinzufügen" empties the form; black is stored as the
// member's replacement.

#include "personnel/gui/OrganisationDlg.h"

class CColorButton;
class QCheckBox;

enum : int {
  IDC_COST_FACTOR = 1015,
  IDC_COST_FACTOR_LABEL = 1200,
  IDC_COST_PRODUCTIVE = 1016,       // cost centres: "Produktiv"
  IDC_COST_DEFAULT_PROJECT = 1017,  // cost units: "Standardprojekt"
  IDC_COST_COLOR = 1150,
};

// How a member keeps its flag.
struct CostFlag {
  int id;
  const char* text;
  bool numeric;      // 1 / 0 (read: a number other than 0); else "T" / "F" (read: exactly "T")
  bool checkedByAdd; // "&Hinzufügen" checks it
  int blackColor;    // what black is stored as
};

class CCostRecordDlg : public COrganisationDlg {
  Q_OBJECT
protected:
  // Builds the form around the member's number field.
  CCostRecordDlg(int templateId, MasterDataSetup setup, CostFlag flag, QLineEdit* code, QWidget* parent);

  bool FlagChecked() const;

  void ClearRecord() override;
  void LoadRecord(const MasterRecord& record) override;
  bool CheckRecord() override;
  void CollectValues(FieldValues& values) override;

private:
  CostFlag m_flag;
  QCheckBox* m_pFlag = nullptr;
  CColorButton* m_pColor = nullptr;
};
