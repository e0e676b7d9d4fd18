#pragma once
// "Neuaufbau Urlaubskartei": rebuilds the vacation card of the person of
// the vacation page, or of a group of persons chosen with "Gruppen ...",
// over a range of years. The range choice only fills "Von:" and "Bis:",
// which are edited for "Benutzer definiert". The run shows its progress
// and may be cancelled between persons; each year is stored whole.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"
#include "personnel/VacationCard.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <vector>

enum : int {
  IDC_VRB_GROUPS = 1254,
  IDC_VRB_PREVIOUS_YEAR = 1213,
  IDC_VRB_CURRENT_YEAR = 1214,
  IDC_VRB_SINCE_START = 1217,
  IDC_VRB_USER_DEFINED = 1219,
  IDC_VRB_FROM = 1220,
  IDC_VRB_TO = 1221,
};

class CVacationRebuildDlg : public CAppDialog {
  Q_OBJECT
public:
  CVacationRebuildDlg(const QString& fileNr, int department, QWidget* parent = nullptr);

  // The persons the rebuild runs for: the page's person, or the group chosen.
  const std::vector<VacationRebuildPerson>& Persons() const { return m_persons; }

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void BuildControls();
  void OnPreviousYear();
  void OnCurrentYear();
  void OnSinceStart();
  void OnUserDefined();
  void OnGroups();
  void SetRange(const QString& from, const QString& to, bool editable);
  // The OK button: checks the range, runs the rebuild; false keeps the dialog.
  bool RebuildVacationCard();

  int m_nDepartment;
  std::vector<VacationRebuildPerson> m_persons;
  QGroupBox m_period;
  QRadioButton m_previousYear;
  QRadioButton m_currentYear;
  QRadioButton m_sinceStart;
  QRadioButton m_userDefined;
  QLabel m_lblFrom;
  QLabel m_lblTo;
  QLineEdit m_from;
  QLineEdit m_to;
  CButtonRelease m_btnOk;
  CButtonCancel m_btnCancel;
  CButtonGroup m_btnGroups;
};
