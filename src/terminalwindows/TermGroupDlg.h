#pragma once
// "Terminalgruppen": named sets of terminals (TermGroup). On the master-data
// base (groups list, buttons, changed state, save and delete) it adds the
// terminals grid with one check box per terminal and its context menu; the
// member list is written in terminal-name order.

#include "common/gui/GridBase.h"
#include "common/gui/MasterDataDlg.h"

#include <QLabel>
#include <QLineEdit>

enum : int {
  IDC_TG_GROUPS = 101,
  IDC_TG_CODE = 1134,
  IDC_TG_NAME = 1131,
  IDC_TG_TERMINALS = 1320,
  IDC_TG_ADD = 1147,
  IDC_TG_DELETE = 1148,
  IDC_TG_LABEL_CODE = 1135,
  IDC_TG_LABEL_NAME = 1136,
  IDM_TG_ALL = 1000,   // "Alle hinzufügen"
  IDM_TG_NONE = 1001,  // "Alle löschen"
};

class CTermGroupDlg : public CMasterDataDlg {
  Q_OBJECT
public:
  explicit CTermGroupDlg(QWidget* parent = nullptr);

  CGridBase& Terminals() { return m_terminals; }

protected:
  void OnInitForm() override;
  void ClearRecord() override;
  void LoadRecord(const MasterRecord& record) override;
  bool CheckRecord() override;
  void CollectValues(FieldValues& values) override;
  bool CanDelete(int code) override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  QWidget* BuildForm();
  // One row per terminal in name order, checked when in the member list.
  void FillTerminals(const QString& members);
  void CheckAll(bool member);
  QString MemberListOfGrid() const;

  QLineEdit m_editCode;
  QLineEdit m_editName;
  CGridBase m_terminals;
};
