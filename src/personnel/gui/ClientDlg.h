#pragma once
// "Filtergruppe": the clients (FltGrp), number, name and short name.

#include "personnel/gui/OrganisationDlg.h"

class CClientDlg : public COrganisationDlg {
  Q_OBJECT
public:
  explicit CClientDlg(QWidget* parent = nullptr);

protected:
  void ClearRecord() override;
};
