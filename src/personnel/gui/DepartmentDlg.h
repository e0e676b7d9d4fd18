#pragma once
// "Abteilungesdefinition": the departments (Deps) with their five
// service-kind codes for the report engine and the yearly vacation
// deadline with its minimum number of days.

#include "personnel/gui/OrganisationDlg.h"

class CDateEdit;

enum : int {
  IDC_DEP_TARGET = 1273,    // Soll
  IDC_DEP_ACTUAL = 1274,    // Ist
  IDC_DEP_BALANCE = 1029,   // Saldo
  IDC_DEP_CUT = 1030,       // KappP
  IDC_DEP_SAVETIME = 1081,  // Savetime
  IDC_DEP_DEADLINE = 1026,  // HolidayTo
  IDC_DEP_MINDAYS = 1027,   // HolidayMin
  IDC_DEP_KINDS = 1014,     // separator "Leistungsart"
  IDC_DEP_VACATION = 1013,  // separator "Urlaub"
};

class CDepartmentDlg : public COrganisationDlg {
  Q_OBJECT
public:
  explicit CDepartmentDlg(QWidget* parent = nullptr);

protected:
  void ClearRecord() override;
  void LoadRecord(const MasterRecord& record) override;
  bool CheckRecord() override;
  void CollectValues(FieldValues& values) override;

private:
  CDateEdit* m_pDeadline = nullptr;
};
