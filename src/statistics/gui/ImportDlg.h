#pragma once
// Imports persons and their log-ins from a delimited text file: one line
// of the file previewed column by column, each column marked for import
// with its meaning, the marks kept in "settigs.dat", then the whole file
// imported in one transaction (PersonImport.h does the work).

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "statistics/PersonImport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Control ids.
enum : int {
  IDC_IMPORT_GRID = 101,
  IDC_IMPORT_PATH = 1007,
  IDC_IMPORT_SEPARATOR = 1011,
  IDC_IMPORT_NEWONLY = 1012,
  IDC_IMPORT_REPLACE = 1013,
  IDC_IMPORT_READ = 1043,
  IDC_IMPORT_RUN = 1044,
  IDC_IMPORT_SAVEDEF = 1045,
  IDC_IMPORT_LOADDEF = 1046,
  IDC_IMPORT_PREV = 1047,
  IDC_IMPORT_NEXT = 1048,
  IDC_IMPORT_BROWSE = 1049,
};

// Makes the dialog known to the main frame's command under its class name.
void RegisterImportDlg();

class CImportDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CImportDlg(QWidget* parent = nullptr);

  enum Column : int { COL_NR = 0, COL_VALUE = 1, COL_IMPORT = 2, COL_ASSIGNMENT = 3 };

  void ReadPreview();
  void SaveDefinition();
  void LoadDefinition();
  void Import();

  int PreviewLine() const { return m_nPreviewLine; }

protected:
  void OnInitDialog() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  void BuildControls();
  void SetUpGrid();
  void Browse();
  void StepPreview(int step);
  // The previewed values, a password's masked.
  void ShowValues();
  // Per grid row: the assignment when its box is ticked, else -1.
  std::vector<int> ColumnAssignments() const;

  QLineEdit m_editPath;
  QToolButton m_btnBrowse;
  QLineEdit m_editSeparator;
  QCheckBox m_checkNewOnly;
  QCheckBox m_checkReplace;
  CGridBase m_grid;
  QPushButton m_btnRead;
  QPushButton m_btnPrev;
  QPushButton m_btnNext;
  QPushButton m_btnSaveDef;
  QPushButton m_btnLoadDef;
  QPushButton m_btnImport;
  QPushButton m_btnClose;
  int m_nPreviewLine = 0;
  QStringList m_previewValues;
  ImportDefinition m_definition;
};
