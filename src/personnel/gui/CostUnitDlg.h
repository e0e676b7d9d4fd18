#pragma once
// "Kostenträger": the cost units (Projects); "Standardprojekt" is kept as
// 1 / 0 and held by at most one unit, black is stored as white.

#include "personnel/gui/CostRecordDlg.h"

class CCostUnitDlg : public CCostRecordDlg {
  Q_OBJECT
public:
  explicit CCostUnitDlg(QWidget* parent = nullptr);

protected:
  SaveResult WriteRecord(int code, const FieldValues& values, int recNo) override;
};
