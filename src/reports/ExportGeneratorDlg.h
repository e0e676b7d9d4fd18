#pragma once
// "Exportgenerator": the export masks (rows of ExpMaskN) with their period,
// person selection, file, separators, header text and up to thirty field
// columns; RunExport runs a stored mask by its code, from the dialog or from
// the tool box without showing it.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "reports/ReportDefStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <vector>

// Control ids.
enum : int {
  IDC_EG_FIELDS = 101,
  IDC_EG_DELETE = 171,
  IDC_EG_ADD = 172,
  IDC_EG_RUN = 173,
  IDC_EG_LOCATION = 1007,
  IDC_EG_FILE = 1008,
  IDC_EG_SEPFIELDS = 1011,
  IDC_EG_LASTMONTH = 1014,
  IDC_EG_LASTQUARTER = 1015,
  IDC_EG_ASKBEFORE = 1016,
  IDC_EG_DECIMAL = 1017,
  IDC_EG_INMENU = 1018,
  IDC_EG_BROWSE = 1019,
  IDC_EG_ALL = 1020,
  IDC_EG_ONCE = 1022,
  IDC_EG_USERPERIOD = 1219,
  IDC_EG_AREA = 1220,
  IDC_EG_SEPLINES = 1258,
  IDC_EG_HEADER = 1297,
  IDC_EG_DEPARTMENT = 1323,
  IDC_EG_FILTERGROUP = 1324,
  IDC_EG_CLIENT = 1325,
  IDC_EG_COSTCENTRE = 1326,
  IDC_EG_SUMLIST = 1380,
  IDC_EG_DAYLIST = 1381,
  IDC_EG_GROUPING = 1382,
  IDC_EG_NAME = 1131,
  IDC_EG_UNIT = 1132,
  IDC_EG_CODE = 1134,
  IDM_EG_INSERT_ROW = 1000,
  IDM_EG_DELETE_ROW = 1001,
};

class CExportGeneratorDlg : public CAppDialog {
  Q_OBJECT
public:
  static constexpr int kFieldRows = 30;
  enum FieldColumn { ColField, ColFormat, ColHeading };

  explicit CExportGeneratorDlg(QWidget* parent = nullptr);

  // Runs the stored mask of the code; nothing happens for an unknown code.
  // True when its file was written, whose path goes into written.
  bool RunExport(int code, QString* written = nullptr);
  // RunExport as the user starts it: a message names the file written.
  void RunAndNameFile(int code);
  // The units of the selection kind into the list, the one of the code chosen.
  void FillGroupList(int code);
  // Shows the mask of the name chosen in the name list.
  void LoadMask();
  // Saves the shown mask (a new one under the code typed into "Nr.:").
  void SaveMask();

  bool IsModified() const { return m_bModified; }
  bool IsNewMask() const { return m_bNewMask; }
  const QString& HeaderText() const { return m_strHeaderText; }

protected:
  void OnInitDialog() override;
  void OnAnyCommand() override;
  void OnOK() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  struct CatalogField {
    QString code;
    QString name;
  };
  void BuildControls();
  QWidget* BuildOptions();
  QWidget* BuildSelection();
  QWidget* BuildFile();
  void SetUpFieldGrid();
  void FillNames(const QString& select);
  void Clean();
  void SetModified();
  int Selected(const std::vector<QRadioButton*>& radios) const;
  void Choose(const std::vector<QRadioButton*>& radios, int index);
  void OnPeriodKind();
  void OnSelectionKind();
  void OnAdd();
  void OnDelete();
  void OnHeaderText();
  void OnBrowse();
  void OnRun();
  void MoveRows(int row, bool insert);
  void SetFieldRow(int row, const std::array<QString, 3>& cells);
  std::array<QString, 3> FieldRow(int row) const;
  QString FieldOfCode(const QString& code) const;
  QString UnitTable() const;
  QString UnitCode() const;
  CReportDefStore::Values CollectValues(const QString& code) const;

  CReportDefStore m_store;
  std::vector<CatalogField> m_catalog; // in table order
  QString m_strHeaderText;
  bool m_bNewMask = false;
  bool m_bModified = false;
  QLineEdit m_code, m_file, m_location, m_sepFields;
  QComboBox m_name, m_unit, m_sepLines, m_grouping;
  QRadioButton m_lastMonth, m_lastQuarter, m_userPeriod;
  QRadioButton m_all, m_department, m_area, m_client, m_costCentre, m_filterGroup;
  QRadioButton m_dayList, m_sumList;
  QCheckBox m_inMenu, m_askBefore, m_once, m_decimal;
  QPushButton m_browse, m_header;
  CGridBase m_fields;
  CButtonAdd m_add;
  CButtonDelete m_delete;
  CButtonOk m_ok;
  CButtonCancel m_cancel;
  CImageButton m_run;
  std::vector<QRadioButton*> m_periods, m_selections;
};

// Makes the dialog the target of its command and RunExport the tool box's call.
void RegisterExportGenerator();
