#pragma once
// Picks a group of persons: all, a time group, a department, a filter group
// (client) or a company area, and hands the persons back as a list that the
// caller owns and frees (FreePersonList). Only persons of the main window's
// person selector are chosen.

#include "common/data/GroupPersonNode.h"
#include "common/gui/AppDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <array>

// Control ids.
enum : int {
  IDC_GROUPSEL_ALL = 1131,
  IDC_GROUPSEL_TIME_GROUP = 1254,
  IDC_GROUPSEL_DEPARTMENT = 1255,
  IDC_GROUPSEL_CLIENT = 1324,
  IDC_GROUPSEL_COMPANY_AREA = 1229,
  IDC_GROUPSEL_TIME_GROUP_LIST = 1307,
  IDC_GROUPSEL_DEPARTMENT_LIST = 1308,
  IDC_GROUPSEL_CLIENT_LIST = 1395,
  IDC_GROUPSEL_COMPANY_AREA_LIST = 1220,
};

class CGroupSelectDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CGroupSelectDlg(QWidget* parent = nullptr);

  int m_nKind = 0;  // 0 all, 1 time group, 2 department, 3 filter group, 4 company area
  GroupPersonNode* m_pResult = nullptr;
  int m_nUnused = 1;

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  struct Kind {
    int radioId;
    int comboId;
    const char* text;
    const char* table;
    const char* column;  // the PersStam column that holds the group's code
  };
  static const std::array<Kind, 5> kKinds;

  void BuildControls();
  void OnSelectKind();
  void AppendAllPersons();
  void AppendGroupPersons(const Kind& kind, const QString& groupName);

  QButtonGroup m_radios;
  std::array<QComboBox, 4> m_combos;  // of kinds 1 to 4
  QPushButton m_btnOk;
  QPushButton m_btnCancel;
};
