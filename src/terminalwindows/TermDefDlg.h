#pragma once
// "Terminaldefinition": the terminals of table TermDef. On the master-data
// base (list in name order, buttons, rights, changed state, save and
// delete) it adds the series and type lists that give the driver type, the
// interface (a fixed list for the CPT series, else the ComParam ports), the
// telephone number or network address, and the function-code and
// cost-centre choices.

#include "common/gui/MasterDataDlg.h"
#include "common/gui/MaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

enum : int {
  IDC_TD_ADD = 1147,
  IDC_TD_DELETE = 1148,
  IDC_TD_LIST = 1149,
  IDC_TD_CODE = 1155,
  IDC_TD_NAME = 1131,
  IDC_TD_TERMNR = 1153,
  IDC_TD_DOOR = 1157,
  IDC_TD_SERIES = 1154,
  IDC_TD_TYPE = 1156,
  IDC_TD_USERID = 1158,
  IDC_TD_CARDNR = 1159,
  IDC_TD_INTERFACE = 1151,
  IDC_TD_TEL = 1079,
  IDC_TD_IP = 1081,
  IDC_TD_TELEPHON = 1132,
  IDC_TD_PORT = 1017,
  IDC_TD_VALID = 1152,
  IDC_TD_ACCESS = 1018,
  IDC_TD_MC = 1011,
  IDC_TD_COST = 1005,
  IDC_TD_GROUP_TERMINAL = 1062,
  IDC_TD_GROUP_CONNECTION = 1035,
  IDC_TD_LABEL_CODE = 1076,
  IDC_TD_LABEL_NAME = 1341,
  IDC_TD_LABEL_TERMNR = 1077,
  IDC_TD_LABEL_INTERFACE = 1078,
  IDC_TD_LABEL_SERIES = 1064,
  IDC_TD_LABEL_TYPE = 1160,
  IDC_TD_LABEL_DOOR = 1161,
  IDC_TD_LABEL_USERID = 1162,
  IDC_TD_LABEL_CARDNR = 1163,
  IDC_TD_LABEL_PORT = 1164,
  IDC_TD_LABEL_MC = 1165,
  IDC_TD_LABEL_COST = 1166,
};

class CTermDefDlg : public CMasterDataDlg {
  Q_OBJECT
public:
  explicit CTermDefDlg(QWidget* parent = nullptr);

  // The interface list of a series: the fixed list of the CPT series, the
  // ComParam ports for every other; the type list only for "Hundure".
  void FillInterfaceCombo();

protected:
  void OnInitDialog() override;
  void OnInitForm() override;
  void ClearRecord() override;
  void LoadRecord(const MasterRecord& record) override;
  bool CheckRecord() override;
  void CollectValues(FieldValues& values) override;

private:
  QWidget* BuildForm();
  QWidget* BuildConnection();
  void DeclareForm();
  void EnableDefinition(bool enable);
  bool Refuse(const QString& message, QWidget* field);
  QLabel* Label(int id, const QString& text);

  // Containers first: members go in reverse order.
  QGroupBox m_groupTerminal;
  QGroupBox m_groupConnection;
  CDigitEdit m_editCode;
  QLineEdit m_editName;
  QLineEdit m_editTermNr;
  CDigitEdit m_editDoor;
  QComboBox m_comboSeries;
  QComboBox m_comboType;
  QComboBox m_comboUserId;
  QComboBox m_comboCardNr;
  QComboBox m_comboInterface;
  QRadioButton m_radioTel;
  QRadioButton m_radioIp;
  QLineEdit m_editTelephon;
  QLineEdit m_editPort;
  QCheckBox m_checkValid;
  QCheckBox m_checkAccess;
  QComboBox m_comboMc;
  QComboBox m_comboCost;
};
