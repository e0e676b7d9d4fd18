#pragma once
// "Änderungsprotokoll": the change journal listed with readable texts,
// filtered by person and period.

#include "common/gui/AppDialog.h"
#include "common/gui/QVGridCtrl.h"

class CDateEdit;
class QCheckBox;
class QComboBox;

enum : int {
  IDC_CHANGELOG_PERIOD = 1320,
  IDC_CHANGELOG_FROM = 1220,
  IDC_CHANGELOG_TO = 1221,
  IDC_CHANGELOG_PERSON = 1322,
  IDC_CHANGELOG_LIST = 101,
  IDC_CHANGELOG_REFRESH = 1017,
};

class CChangeLogDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CChangeLogDlg(QWidget* parent = nullptr);

  CQVGridCtrl& List() { return m_list; }
  // Reads the journal under the filters into the list.
  void LoadChangeLog();

protected:
  void OnInitDialog() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  void OnRefresh() { LoadChangeLog(); }
  void FillPersons();

  CQVGridCtrl m_list;
  QCheckBox* m_pPeriod = nullptr;
  CDateEdit* m_pFrom = nullptr;
  CDateEdit* m_pTo = nullptr;
  QComboBox* m_pPerson = nullptr;
};
