#pragma once
// The common form of the organisation master tables (departments, cost
// centres, clients, company parts, cost units) on the master-data base:
// the group "Definition" with the number, the name and, where the table has
// one, the short name; the refusals "Fehlerhafte Eingabe" and "Bitte einen
// Bezeichner eingeben."; the list's row height and number alignment. Each
// member declares its table, texts and differences.

#include "common/gui/MasterDataDlg.h"

class QGridLayout;
class QLineEdit;

// Control ids of the forms.
enum : int {
  IDC_ORG_CODE = 1134,
  IDC_ORG_NAME = 1131,
  IDC_ORG_SHORT = 1413,
  IDC_ORG_DEFINITION = 1035,
  IDC_ORG_CODE_LABEL = 1089,
  IDC_ORG_NAME_LABEL = 1341,
  IDC_ORG_SHORT_LABEL = 1130,
};

// What differs in the look of the members' lists and titles.
struct OrganisationLook {
  int rowHeight = 18;
  bool numbersRight = false;       // the number column right-aligned
  bool titleWithoutBlank = false;  // the title's language text set once more, without the blank
};

// The setup every member starts from: table, right and title key, caption,
// and the number refusal "Fehlerhafte Eingabe"; a number that exists
// already is saved over that record.
MasterDataSetup OrganisationSetup(const QString& table, const QString& rightKey, const QString& caption);

class COrganisationDlg : public CMasterDataDlg {
  Q_OBJECT
protected:
  COrganisationDlg(int templateId, MasterDataSetup setup, OrganisationLook look, QWidget* parent);

  // The group "Definition" with the number field, the name and (when its
  // label is given) the short name; members add their rows to the grid.
  QGridLayout* BuildDefinition(QLineEdit* code, const QString& nameLabel, const QString& shortLabel = QString());
  void AddRow(QGridLayout* grid, int labelId, const QString& label, int id, QWidget* field);

  // Shows "Fehlerhafte Eingabe" and puts the focus into the field.
  void RefuseInput(int id);
  // Makes the list's first row current without loading its record (from
  // ClearRecord, while the base ignores the list's notices).
  void MoveListToFirstRow();

  void OnInitDialog() override;
  void OnInitForm() override;
  bool CheckRecord() override;

private:
  OrganisationLook m_look;
  QString m_strRightKey;
};
