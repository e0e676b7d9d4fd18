#pragma once
// "Lese verlorene Daten": asks for a terminal's text file and a period and
// reads the lost bookings of that period back (bookings/LostData.h). Modal;
// OK reads and closes the dialog.

#include "common/gui/AppDialog.h"
#include "common/gui/DateEdit.h"

#include <QLineEdit>
#include <QPushButton>

enum : int {
  IDC_LOST_PATH = 1008,
  IDC_LOST_BROWSE = 1009,
  IDC_LOST_FROM = 1220,
  IDC_LOST_TO = 1221,
};

class CReadLostDataDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CReadLostDataDlg(QWidget* parent = nullptr);

protected:
  void OnOK() override;

private:
  void BuildControls();
  void OnBrowse();

  CDateEdit m_from;
  CDateEdit m_to;
  QLineEdit m_path;
  QPushButton m_btnBrowse;
  QPushButton m_btnOk;
  QPushButton m_btnCancel;
};
