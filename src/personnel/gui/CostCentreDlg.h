#pragma once
// "Kostenstelle": the cost centres (Cost); "Produktiv" is kept as "T" / "F"
// and black as light grey.

#include "personnel/gui/CostRecordDlg.h"

class CCostCentreDlg : public CCostRecordDlg {
  Q_OBJECT
public:
  explicit CCostCentreDlg(QWidget* parent = nullptr);
};
