#pragma once
// "Person anmelden": sends one person's user record (name, password, card,
// privilege and fingerprint templates) to the biometric terminals (type 16)
// ticked in its list, one after another, through the type-16 driver. A
// click on the heading "Senden" ticks every terminal again. The dialog
// stays open after a transfer; its summary names every terminal not
// served. Sending needs full access at the terminals' menu point.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"

#include <QPushButton>

enum : int {
  IDC_ENROL_GRID = 1185,
};

class CPersonEnrolDlg : public CAppDialog {
  Q_OBJECT
public:
  enum Column { kColCode = 0, kColName = 1, kColSend = 2 };

  explicit CPersonEnrolDlg(const QString& fileNr, QWidget* parent = nullptr);

  CGridBase& Grid() { return m_grid; }
  int OnNotify(int code, NotifyRecord& record) override;

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void TickAll();

  QString m_strFileNr;
  CGridBase m_grid;
  QPushButton m_btnSend;
  QPushButton m_btnCancel;
};
