#pragma once
// "Firmenteil": the company parts (CompGrp), laid out as the clients; a
// new part is proposed the next free number, and deleting asks nothing.

#include "personnel/gui/OrganisationDlg.h"

class CCompanyPartDlg : public COrganisationDlg {
  Q_OBJECT
public:
  explicit CCompanyPartDlg(QWidget* parent = nullptr);
};
