#pragma once
// "allgemeine Einstellungen": the general options that all workstations
// share, and the workstation's USB RFID reader. The holder loads them when
// built; the dialog shows and saves them. With read-only rights at the
// general-options menu it only shows them.

#include "common/data/GeneralOptionsHolder.h"
#include "common/gui/AppDialog.h"
#include "common/gui/DateEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Control ids.
enum : int {
  IDC_GO_FROM = 1001,      // radio "ab"
  IDC_GO_LAST = 1002,      // radio "letzte"
  IDC_GO_DATE = 1003,
  IDC_GO_MONTHS = 1004,
  IDC_GO_ARCHIVE = 1005,
  IDC_GO_VACATION = 1006,
  IDC_GO_FONTSIZE = 1007,
  IDC_GO_READER = 1008,
  IDC_GO_RFID = 1009,
  IDC_GO_DELAY = 1010,
  IDC_GO_NMINUTE = 1011,
};

// Whether the months of the period restriction are a whole number.
bool IsMonthsEntry(const QString& text);

class CGeneralOptionsDlg : public CAppDialog, public CGeneralOptionsHolder {
  Q_OBJECT
public:
  explicit CGeneralOptionsDlg(QWidget* parent = nullptr);

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void BuildControls();
  QLineEdit* Edit(int id, QLineEdit& edit);

  // Containers first: their children leave before they go.
  QGroupBox m_period;
  QGroupBox m_online;
  QRadioButton m_radioFrom;
  QRadioButton m_radioLast;
  CDateEdit m_editDate;
  QLineEdit m_editMonths;
  QCheckBox m_checkArchive;
  QCheckBox m_checkVacation;
  QLineEdit m_editFontSize;
  QLineEdit m_editReader;
  QCheckBox m_checkRfid;
  QLineEdit m_editDelay;
  QLineEdit m_editNMinute;
  QPushButton m_btnOk;
  QPushButton m_btnCancel;
  bool m_bReadOnly = false;
};
