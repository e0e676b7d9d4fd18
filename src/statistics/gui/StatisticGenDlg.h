#pragma once
// "Statistikgenerator": the statistics of table Statistic, each with its
// settings, chart settings and ten column slots, created, saved, copied and
// deleted here and run as a table or a chart. The object also runs a
// stored statistic without a window for the main frame's predefined
// statistics and the toolbox (ShowTable, ShowChart): it asks for persons
// and a period, computes the result and shows it.

#include "common/gui/AppDialog.h"
#include "common/gui/ColorButton.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "reports/ReportDefStore.h"
#include "statistics/StatisticCalc.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

// Control ids.
enum : int {
  IDC_SG_LIST = 101,
  IDC_SG_FIELDS = 1100,
  IDC_SG_NAME = 1131,
  IDC_SG_HEADER = 1132,
  IDC_SG_PORTRAIT = 1383,
  IDC_SG_LANDSCAPE = 1384,
  IDC_SG_INTERVAL = 1223,
  IDC_SG_GROUP = 1254,
  IDC_SG_GROUP_TOTAL = 1277,
  IDC_SG_INTERVAL_TOTAL = 1275,
  IDC_SG_MARKING = 1280,
  IDC_SG_HIGHEST = 1281,
  IDC_SG_LOWEST = 1282,
  IDC_SG_VALUE1 = 1283,
  IDC_SG_VALUE2 = 1284,
  IDC_SG_3D = 1286,
  IDC_SG_CLUSTERED = 1287,
  IDC_SG_VALUE_LABELS = 1288,
  IDC_SG_ORIENTATION = 1294,
  IDC_SG_PALETTE = 1289,
  IDC_SG_FRAME = 1290,
  IDC_SG_FRAME_COLOR = 1291,
  IDC_SG_OUTER_COLOR = 1292,
  IDC_SG_INNER_COLOR = 1293,
  IDC_SG_AXIS = 1295,
  IDC_SG_INTERNAL = 1296,
  IDC_SG_ROW1 = 1009,
  IDC_SG_ROW2 = 1010,
  IDC_SG_FILTER1 = 1271,
  IDC_SG_FILTER2 = 1133,
  IDC_SG_ADD = 1147,
  IDC_SG_COPY = 1412,
  IDC_SG_DELETE = 1148,
  IDC_SG_TABLE = 1152,
  IDC_SG_CHART = 1153,
  IDM_SG_INSERT_ROW = 1000,
  IDM_SG_DELETE_ROW = 1001,
};

class CStatisticGenDlg : public CAppDialog {
  Q_OBJECT
public:
  enum FieldColumn { ColField, ColFormula, ColFormat, ColHeader, ColChart, ColType };
  static constexpr int kFieldRows = kStatisticSlots;

  explicit CStatisticGenDlg(QWidget* parent = nullptr);

  // The stored statistic of the name as a table, after the filter dialog.
  void ShowTable(const QString& name);
  // The same as a chart: the chart file, then the program of the setting
  // "Programs/Chart" (with both arguments when the second is given), or,
  // without one, the chart window.
  void ShowChart(const QString& name, const QString& from, const QString& to, int filterGroup,
                 const QString& argument1, const QString& argument2);
  // Asks for persons and a period (the filter dialog confirms itself when
  // from is given) and computes; false when nothing was chosen.
  bool Calculate(const QString& name, const QString& from, const QString& to, int filterGroup);
  void ClearResult();
  // False, after a message, when the chart file cannot be written.
  bool WriteChartFile();

  void LoadStatistic();
  // False, after a message, when a row with a field has no title.
  bool CheckColumnTitles();
  void AddEmptyRow();

  const StatisticResult& Result() const { return m_result; }
  // The stored name of the selected list row.
  QString SelectedName() const;
  bool IsNew() const { return m_bNew; }

protected:
  void OnInitDialog() override;
  void OnOK() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  struct CatalogField {
    int code;
    QString name;
  };
  void BuildControls();
  QWidget* BuildSettings();
  QWidget* BuildChartSettings();
  QWidget* BuildButtons();
  void SetUpGrids();
  void FillList();
  void SetListRow(int row, const QString& storedName, int orientation);
  void SelectListRow(int row);
  void SetUpFieldRow(int row);
  void ClearFields();
  void ShowDefinition(const StatisticDefinition& definition);
  // False, after a message, when a value cannot be stored as it stands.
  bool CollectDefinition(StatisticDefinition& definition);
  void OnNew();
  void OnCopy();
  void OnDelete();
  void OfferSave();
  void MoveRows(int row, bool insert);
  QString FieldName(int code) const;
  int FieldCode(const QString& name) const;
  void StartChartProgram(const QString& argument1, const QString& argument2);

  CReportDefStore m_store;
  std::vector<CatalogField> m_catalog;  // in name order
  bool m_bNew = false;
  StatisticDefinition m_definition;  // of the computed result
  StatisticResult m_result;
  int m_nInternal = 0;

  CGridBase m_list;
  CGridBase m_fields;
  QLineEdit m_name, m_header, m_value1, m_value2, m_axis, m_row1, m_row2, m_filter1, m_filter2;
  QRadioButton m_portrait, m_landscape, m_highest, m_lowest;
  QComboBox m_interval, m_group, m_marking, m_orientation, m_palette, m_frame;
  QCheckBox m_groupTotal, m_intervalTotal, m_threeD, m_clustered, m_valueLabels, m_internal;
  CColorButton m_frameColor, m_outerColor, m_innerColor;
  CButtonOk m_ok;
  CButtonCancel m_cancel;
  CButtonAdd m_add;
  CButtonCopy m_copy;
  CButtonDelete m_delete;
  QPushButton m_table, m_chart;
};

// Makes the dialog the target of command 32880 and ShowTable and ShowChart
// the calls of the predefined statistics and the toolbox.
void RegisterStatisticWindows();
