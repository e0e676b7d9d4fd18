#pragma once
// "Pausendefinitionen": the editor of the break plans (Breakgrp). A plan
// is a zone break, or an automatic break deducted after a working time,
// optionally within a zone. On the master-data base it declares the
// table, the name field and the labels; it adds the kind with its
// enabling, the durations and their checks. Saving under the number of
// an existing plan overwrites that plan; after a save the form shows the
// first plan of the list.

#include "common/gui/MasterDataDlg.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/TimeEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

// Control ids.
enum : int {
  IDC_BP_WITH_ZONE = 1016,
  IDC_BP_BDE = 1017,
  IDC_BP_NAME = 1113,
  IDC_BP_ZONE_BREAK = 1115,
  IDC_BP_AUTO_BREAK = 1116,
  IDC_BP_PAID = 1117,  // in the template only: neither shown nor stored
  IDC_BP_AFTER = 1119,
  IDC_BP_DURATION = 1120,
  IDC_BP_CODE = 1121,
  IDC_BP_FROM = 1122,
  IDC_BP_TO = 1123,
  IDC_BP_LABEL_DURATION = 1060,
  IDC_BP_KIND_GROUP = 1064,
  IDC_BP_LABEL_FROM = 1067,
  IDC_BP_LABEL_TO = 1068,
  IDC_BP_LABEL_CODE = 1089,
  IDC_BP_LABEL_AFTER = 1189,
  IDC_BP_ZONE_GROUP = 1190,
  IDC_BP_LABEL_NAME = 1341,
};

class CBreakPlanDlg : public CMasterDataDlg {
  Q_OBJECT
public:
  explicit CBreakPlanDlg(QWidget* parent = nullptr);

protected:
  void OnInitForm() override;
  void ClearRecord() override;
  void LoadRecord(const MasterRecord& record) override;
  bool CheckRecord() override;
  void CollectValues(FieldValues& values) override;
  void OnOK() override;

private:
  QWidget* BuildForm();
  void DeclareForm();
  void OnZoneBreak();
  void OnAutoBreak();
  void OnWithZone();
  bool IsAutoBreak() const { return m_radioAuto.isChecked(); }
  // The zone is stored for a zone break, and for an automatic break "mit Zone".
  bool ZoneUsed() const { return !IsAutoBreak() || m_checkWithZone.isChecked(); }
  // The time fields in the order of their checks.
  std::array<CTimeEdit*, 4> TimeFields();

  QGroupBox m_groupKind;
  QGroupBox m_groupZone;
  CDigitEdit m_editCode;
  QLineEdit m_editName;
  CDurationEdit m_editDuration;
  QRadioButton m_radioZone;
  QRadioButton m_radioAuto;
  CDurationEdit m_editAfter;
  QCheckBox m_checkWithZone;
  QCheckBox m_checkBde;
  QCheckBox m_checkPaid;
  // Times of the day, as the day plan's: hours up to 23.
  CTimeEdit m_editFrom;
  CTimeEdit m_editTo;
};
