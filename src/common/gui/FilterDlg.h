#pragma once
// The person and period filter: the user fills a ticked list of persons
// (the current one, all he may see, or those of seven organisational
// filters), picks a period, and for reports that need it the projects.
// The list can show departments or filter groups instead, start with a
// filter group chosen, hide the period and confirm itself unseen. The
// caller reads the list, the period and the project choice after OK.

#include "common/data/PersonSelector.h"
#include "common/gui/AppDialog.h"
#include "common/gui/DateEdit.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <array>
#include <vector>

// Control ids.
enum : int {
  IDC_FILTER_LIST = 1185,
  IDC_FILTER_PROJECTS = 1186,
  IDC_FILTER_PROJECTS_SPARE = 1187,
  IDC_FILTER_PERSON_ALL = 1020,
  IDC_FILTER_PERSON_CURRENT = 1021,
  IDC_FILTER_PERSON_USER = 1022,
  IDC_FILTER_ADD = 1013,
  IDC_FILTER_CLEAR = 1014,
  IDC_FILTER_TERMINAL_GROUPS = 1012,
  IDC_FILTER_DEPARTMENT = 1255,
  IDC_FILTER_COMPANY_AREA = 1256,
  IDC_FILTER_GROUP = 1258,
  IDC_FILTER_CLIENT = 1027,
  IDC_FILTER_TIME_GROUP = 1029,
  IDC_FILTER_COST_CENTRE = 1257,
  IDC_FILTER_COST_UNIT = 1259,
  IDC_FILTER_FROM_LABEL = 1067,
  IDC_FILTER_TO_LABEL = 1068,
  IDC_FILTER_FROM = 1220,
  IDC_FILTER_TO = 1221,
};

// The period radios, in the order of their values 0 to 6.
constexpr std::array<int, 7> kFilterPeriodIds{1213, 1214, 1217, 1218, 1222, 1223, 1219};

// The codes chosen with the filter combos; empty codes and lists add no condition.
struct PersonFilter {
  QString department;   // Deps
  QString companyArea;  // CompGrp
  QString client;       // FltGrp: the first three characters of Pass, as a number
  QString costCentre;   // Cost
  QString timeGroup;    // Departm
  QStringList groupMembers;    // of the GroupDef group
  QStringList projectPersons;  // assigned to the Projects code
};

// The statement that selects the persons of the filter, ordered by name.
QString PersonFilterStatement(const PersonFilter& filter);
// The period of a preset radio (0..5) on the day today (YYYYMMDD); false for
// "Benutzerdefiniert", which changes nothing.
bool PeriodPreset(int radio, const QString& today, QString& from, QString& to);
// The ticked project codes, in list order (negative: productive), as quoted
// values for an SQL IN list; productive receives the last productive code.
QString ProjectListText(const QStringList& tickedCodes, QString& productive);

class CFilterDlg : public CAppDialog {
  Q_OBJECT
public:
  CFilterDlg(const QString& from, const QString& to, int listKind, int presetGroup, int autoConfirm,
             QWidget* parent = nullptr);

  // The ticked rows of the list with a file number (heading) and a name.
  std::vector<PersonEntry> CheckedPersons() const;

  QString m_strFrom;
  QString m_strTo;
  int m_nListKind;     // 0 persons, 1 departments, 2 filter groups
  CGridBase m_list;
  CGridBase m_projects;
  int m_nAutoConfirm;
  int m_nPresetGroup;  // a GroupDef code; 1 or more preselects it
  bool m_bHidePeriod = false;
  QString m_strReportName;
  int m_nPersonRadio = 0;  // 0 current person, 1 all, 2 user-defined; 4 none marked
  int m_nPeriodRadio = 3;
  bool m_bIncludeTerminalGroups = true;
  QString m_strProjectList;
  QString m_strProductiveProject;

protected:
  void OnInitDialog() override;
  void OnOK() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  struct FilterCombo {
    int labelId;
    int comboId;
    const char* label;
    const char* table;
    const char* langKey;  // none: the label keeps its German text
  };
  static const std::array<FilterCombo, 7> kCombos;

  void BuildControls();
  QWidget* BuildFilterPanel();
  QWidget* BuildPeriodPanel();
  void SetUpList(CGridBase& list, const QString& addText, const QString& removeText);
  void LoadTexts();
  void FillFilterLists();
  void FillList(int kind);
  void OnPersonRadio();
  void OnUserDefined();
  void OnAddPersons();
  void OnClearList();
  void OnPeriodPreset();
  void UpdateData();
  void ShowPersonRadio();
  void EnableFilters(bool enable);
  void ShowPeriod(bool show);
  bool ReportNeedsProjects() const;
  void FillProjects();
  QString ComboCode(int comboId) const;
  bool ListHolds(const QString& fileNr) const;
  void AppendRow(CGridBase& list, const QString& heading, const QString& name);

  std::array<QComboBox, 7> m_combos;
  std::array<QLabel, 7> m_labels;
  QButtonGroup m_personRadios;
  QButtonGroup m_periodRadios;
  QCheckBox m_checkTerminalGroups;
  CDateEdit m_editFrom;
  CDateEdit m_editTo;
  QLabel m_labelFrom;
  QLabel m_labelTo;
  QWidget* m_pProjectColumn = nullptr;  // the project list's column, cut off when not needed
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
};
