#pragma once
// "Listengenerator": the list definitions (rows of Report with reptype
// "r"): up to twenty columns of the field catalog ListFlds with format,
// formula, vertical rule and heading, the list kind, grouping, orientation,
// head switches, two line conditions, a header and a footer line. Saving
// and deleting need full access to "MPW007". RunReport runs a stored list
// for persons and a period chosen in the filter dialog.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "reports/ListFieldGrid.h"
#include "reports/ReportDefStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <vector>

// Control ids.
enum : int {
  IDC_LG_NAMES = 101,
  IDC_LG_FIELDS = 1100,
  IDC_LG_NAME = 1131,
  IDC_LG_TITLE = 1132,
  IDC_LG_FIRM = 1142,
  IDC_LG_PERIOD = 1143,
  IDC_LG_PERSHEAD = 1144,
  IDC_LG_SALDEN = 1145,
  IDC_LG_SUMS = 1146,
  IDC_LG_ABSENCE = 1147,
  IDC_LG_WEEKSUM = 1148,
  IDC_LG_SUMLIST = 1380,
  IDC_LG_DAYLIST = 1381,
  IDC_LG_GROUPING = 1382,
  IDC_LG_PORTRAIT = 1383,
  IDC_LG_LANDSCAPE = 1384,
  IDC_LG_HEADER_PLACE = 1385,
  IDC_LG_FOOTER_PLACE = 1386,
  IDC_LG_ROW1 = 1009,
  IDC_LG_ROW2 = 1010,
  IDC_LG_FILTER1 = 1271,
  IDC_LG_FILTER2 = 1133,
  IDC_LG_HEADERTEXT = 1297,
  IDC_LG_FOOTER = 1136,
  IDC_LG_DECIMAL = 1017,
  IDC_LG_NO_BREAK = 1151,
  IDC_LG_ADD = 3,
  IDC_LG_COPY = 1412,
  IDC_LG_DELETE = 1155,
  IDC_LG_PRINT = 1135,
};

class CListGeneratorDlg : public CAppDialog {
  Q_OBJECT
public:
  using enum CListFieldGrid::Column;
  static constexpr int kFieldRows = CListFieldGrid::kRows;

  explicit CListGeneratorDlg(QWidget* parent = nullptr);

  // Shows the definition whose name is selected.
  void LoadList();
  // False, after a message, when a row with a field has no heading.
  bool CheckHeadings();
  // Runs the stored list of the name for persons and a period the user chooses.
  static void RunReport(const QString& name, QWidget* parent = nullptr);

  const QString& SelectedName() const { return m_strSelected; }

protected:
  void OnInitDialog() override;
  void OnOK() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  void BuildControls();
  void SetUpFieldGrid();
  void SelectName(const QString& name);
  bool MayChange() const;
  CReportDefStore::Values CollectValues() const;
  void OnNew();
  void OnCopy();
  void OnDelete();
  void OnPrint();

  CReportDefStore m_store;
  QString m_strSelected;
  CListNameGrid m_names;
  CListFieldGrid m_fields;
  QLineEdit m_name, m_title, m_row1, m_row2, m_filter1, m_filter2, m_headerText, m_footer;
  std::array<QCheckBox*, 7> m_headChecks{};
  QCheckBox m_decimal, m_noBreak;
  QRadioButton m_dayList, m_sumList, m_portrait, m_landscape;
  QComboBox m_grouping, m_headerPlace, m_footerPlace;
  CButtonOk m_ok;
  CButtonCancel m_cancel;
  CButtonAdd m_add;
  CButtonCopy m_copy;
  CButtonDelete m_delete;
  CButtonPrint m_print;
};

// Makes the dialog the target of its commands and RunReport the tool box's call.
void RegisterListGenerator();
