#pragma once
// "Abwesenheiten": clerks enter absences of a person or of a group (a
// reason, a period and optional minutes), list them by year with filters,
// correct their period or reason in the list, delete and print them. Every
// entry and deletion is journalled and followed by a recalculation of the
// persons concerned. Read-only at access level 1.

#include "bookings/AbsenceStore.h"
#include "common/data/GroupPersonNode.h"
#include "common/gui/AppDialog.h"

#include <vector>

class CDateEdit;
class CDurationEdit;
class CGridBase;
class CImageButton;
class CRangeCalendar;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

enum : int {
  IDC_ABS_LIST = 1317,
  IDC_ABS_PREV_YEAR = 1190,
  IDC_ABS_YEAR = 3,
  IDC_ABS_NEXT_YEAR = 1191,
  IDC_ABS_REASON = 1132,
  IDC_ABS_FROM = 1220,
  IDC_ABS_TO = 1221,
  IDC_ABS_TIME = 1171,
  IDC_ABS_GROUPS = 1254,
  IDC_ABS_GROUP_ICON = 1397,
  IDC_ABS_CALENDAR = 1000,
  IDC_ABS_FILTER_NAME = 1322,
  IDC_ABS_FILTER_REASON = 1193,
  IDC_ABS_FILTER_DEPARTMENT = 1333,
  IDC_ABS_PERIOD = 1320,
  IDC_ABS_PERIOD_FROM = 1395,
  IDC_ABS_PERIOD_TO = 1396,
  IDC_ABS_PRINT = 1135,
  IDC_ABS_DELETE = 1148,
  IDC_ABS_UNDO = 1346,
};

class CAbsenceDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CAbsenceDlg(QWidget* parent = nullptr);
  ~CAbsenceDlg() override;

  int OnNotify(int code, NotifyRecord& record) override;

  void FillList();
  int Year() const { return m_nYear; }
  const std::vector<int>& ListedRecords() const { return m_recNums; }
  bool GroupChosen() const { return m_bGroup; }

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void BuildControls();
  void TranslateTexts();
  void SetUpGrid();
  void FillCodeLists();
  void FillNameCombo(const std::vector<PersonEntry>& persons);

  void OnFilterChanged();
  void OnDepartmentChanged();
  void OnPrevYear();
  void OnNextYear();
  void OnPeriodCheck();
  void OnCalendarSelChanged();
  void OnGroups();
  void OnDelete();
  void OnPrint();
  void OnListEdited(int col, int row);

  // The persons of the next entry: the group, or the chosen person.
  GroupPersonNode* EntryPersons(GroupPersonNode*& single) const;
  void StoreForPersons(const AbsenceRecord& entry, GroupPersonNode* persons, bool askOverlap);
  void RecalculateEntry(GroupPersonNode* persons, const QString& from, const QString& to);
  void ClearGroup();
  void ShowRow(int row, const AbsenceListRow& absence);
  void RestoreRow(int row, int recNum);
  QString PeriodFilterFrom() const;
  QString PeriodFilterTo() const;
  QString FilterChoice(const QComboBox* combo) const;

  int m_nYear = 0;
  std::vector<int> m_recNums;  // Absent rec_num of each grid row
  std::vector<AbsenceRecord> m_listed;  // each grid row as last read or stored
  bool m_bListLoaded = false;
  bool m_bReadOnly = false;  // access level 1: nothing is stored
  bool m_bGroup = false;
  GroupPersonNode* m_pGroup = nullptr;
  QString m_strAll;  // the first item of the filter combos
  QString m_strCodeChoices;
  CAbsenceStore m_store;

  CGridBase* m_pList = nullptr;
  QPushButton* m_pYear = nullptr;
  QComboBox* m_pReason = nullptr;
  CDateEdit* m_pFrom = nullptr;
  CDateEdit* m_pTo = nullptr;
  CDurationEdit* m_pTime = nullptr;
  CImageButton* m_pOk = nullptr;
  QLabel* m_pGroupIcon = nullptr;
  CRangeCalendar* m_pCalendar = nullptr;
  QComboBox* m_pFilterName = nullptr;
  QComboBox* m_pFilterReason = nullptr;
  QComboBox* m_pFilterDepartment = nullptr;
  QCheckBox* m_pPeriod = nullptr;
  CDateEdit* m_pPeriodFrom = nullptr;
  CDateEdit* m_pPeriodTo = nullptr;
  CImageButton* m_pDelete = nullptr;
  CImageButton* m_pUndo = nullptr;
};
