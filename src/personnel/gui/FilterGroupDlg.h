#pragma once
// "Filtergruppe": the filter groups. The groups grid lists one row per
// group; the member list is built from the source grid, from single persons
// or from all persons of a time group, department, client, company area or
// cost centre. Members and sources are kept by file number, so two persons
// of one name stay apart. "&Übernehmen" stores the shown group and stays
// open; only a user with full access at "Pro&gramm" stores, adds or
// deletes, the others look.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "personnel/FilterGroups.h"

#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <vector>

enum : int {
  IDC_FG_GROUPS = 1185,
  IDC_FG_SOURCES = 1186,
  IDC_FG_MEMBERS = 1187,
  IDC_FG_CODE = 1134,
  IDC_FG_NAME = 1131,
  IDC_FG_SHORTNAME = 1413,
  IDC_FG_SOURCE_PERSONS = 1132,
  IDC_FG_SOURCE_TIMEGROUP = 1254,
  IDC_FG_SOURCE_DEPARTMENT = 1255,
  IDC_FG_SOURCE_CLIENT = 1324,
  IDC_FG_SOURCE_COMPANYAREA = 1229,
  IDC_FG_SOURCE_COSTCENTRE = 1326,
  IDC_FG_ADD_SOURCES = 1271,
  IDC_FG_REMOVE_MEMBERS = 1270,
  IDC_FG_COPY = 1412,
  IDC_FG_NEW = 1147,
  IDC_FG_DELETE = 1148,
  IDC_FG_SEPARATOR = 1013,
};

class CFilterGroupDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CFilterGroupDlg(QWidget* parent = nullptr);

  int OnNotify(int code, NotifyRecord& record) override;
  // The members as shown, top to bottom (file numbers).
  QStringList MemberNumbers() const;

protected:
  void OnInitDialog() override;
  void OnAnyCommand() override;
  void OnOK() override;

private:
  void BuildControls();
  void SetUpGrids();
  void FillGroupsGrid();
  void LoadSelectedGroup();
  void FillSources();
  void ShowMembers();
  void OnAddSources();
  void OnRemoveMembers();
  void OnNew(bool keepMembers);
  void OnDelete();
  // The group of the edits; false, told to the user, when an entry is refused.
  bool ReadEdits(FilterGroupHead& group);
  void SelectGroupRow(int code);
  int Source() const;
  bool HasMember(const QString& fileNr) const;
  bool FullAccess() const { return m_nAccessLevel == 0; }

  CGridBase m_groups;
  CGridBase m_sources;
  CGridBase m_members;
  QLineEdit m_editCode;
  QLineEdit m_editName;
  QLineEdit m_editShortName;
  std::array<QRadioButton, kSourceCount> m_radios;
  CImageButton m_btnAddSources;
  CImageButton m_btnRemoveMembers;
  CImageButton m_btnCopy;
  CButtonAdd m_btnNew;
  CButtonDelete m_btnDelete;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;

  std::vector<GroupCandidate> m_candidates;  // every person, by name
  QHash<QString, int> m_candidateOf;          // file number -> index
  std::vector<int> m_memberList;              // indexes of the members, as shown
  std::vector<MasterListRow> m_sourceEntries; // of the sources 1..5, as shown
  int m_nAccessLevel = 0;
  bool m_bNewGroup = false;
  bool m_bLoaded = false;
};
