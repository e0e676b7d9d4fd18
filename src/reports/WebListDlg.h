#pragma once
// "Weblisten": the lists of the web client (rows of Report with reptype
// "w"): a name and up to twenty columns of the counter fields of ListFlds,
// each with format and heading. The program itself shows nothing of them.
// Saving and deleting need full access to the list generator's "MPW007".

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "reports/ListFieldGrid.h"
#include "reports/ReportDefStore.h"

#include <QLineEdit>

// Control ids.
enum : int {
  IDC_WL_NAMES = 101,
  IDC_WL_FIELDS = 1100,
  IDC_WL_NAME = 1131,
  IDC_WL_ADD = 3,
  IDC_WL_DELETE = 1155,
  IDC_WL_COPY = 1412,
};

// Makes the dialog known to the main frame's command under its class name.
void RegisterWebListDlg();

class CWebListDlg : public CAppDialog {
  Q_OBJECT
public:
  using enum CListFieldGrid::Column;

  explicit CWebListDlg(QWidget* parent = nullptr);

  // Shows the lines of the list being edited.
  void LoadList();
  // False, after a message, when a line with a field has no heading.
  bool CheckHeadings() { return m_fields.CheckHeadings(); }

  const QString& EditedName() const { return m_strEdited; }

protected:
  void OnInitDialog() override;
  void OnOK() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  void BuildControls();
  void SetUpFieldGrid();
  void SelectName(const QString& name);
  bool MayChange() const;
  // A name is typed and no other web list has it; else a message and the focus on the name.
  bool NameAccepted(const QString& name);
  void OnAdd();
  void OnCopy();
  void OnDelete();

  CReportDefStore m_store;
  QString m_strEdited; // empty while a new list is made
  bool m_bKeepLines = false; // the list of lists changes without loading another
  CListNameGrid m_names;
  CListFieldGrid m_fields;
  QLineEdit m_name;
  CButtonOk m_ok;
  CButtonCancel m_cancel;
  CButtonAdd m_add;
  CButtonCopy m_copy;
  CButtonDelete m_delete;
};
