#pragma once
// "Vertreterregelung": the deputy rules of the persons of the main
// window's person selector. The rules grid shows each person with their
// deputy; the choice grid offers the same persons as deputies. Rows are
// kept by file number, so two persons of one name stay apart. Only changed
// rows are stored, and only by a user with full access at "&Personal".

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "common/data/PersonSelector.h"

#include <vector>

enum : int {
  IDC_SI_RULES = 1005,
  IDC_SI_CHOICE = 1318,
  IDC_SI_SELECT = 1271,
  IDC_SI_REMOVE = 1270,
};

class CStandInDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CStandInDlg(QWidget* parent = nullptr);

  int OnNotify(int code, NotifyRecord& record) override;
  // Whether the row was changed since the last store.
  bool IsRowChanged(int row) const;

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void BuildControls();
  void OnSelect();
  void OnRemove();
  // The deputy of the current rule row, then on to the next row.
  void SetDeputy(const QString& fileNr, const QString& name);
  void MarkRow(int row, bool changed);
  bool FullAccess() const { return m_nAccessLevel == 0; }

  CGridBase m_rules;
  CGridBase m_choice;
  CImageButton m_btnSelect;
  CImageButton m_btnRemove;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  std::vector<PersonEntry> m_persons;  // the selector's entries, one per row
  std::vector<QString> m_deputies;     // per row: the deputy's file number, empty for none
  int m_nAccessLevel = 0;
};
