#pragma once
// "Netzwerkparameter": the database position, the booking, BDE and
// database servers of the parameter file, and the mail and web server.
// "Übernehmen" saves and keeps the dialog open. The password shows masked.
// With read-only rights at the menu point the dialog only shows.

#include "common/data/NetworkParamHolder.h"
#include "common/gui/AppDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <array>

// Control ids.
enum : int {
  IDC_NP_BOOKING_ADDRESS = 1001,
  IDC_NP_BOOKING_PORT = 1002,
  IDC_NP_BDE_ADDRESS = 1003,
  IDC_NP_BDE_PORT = 1004,
  IDC_NP_DB_ADDRESS = 1005,
  IDC_NP_DB_PORT = 1006,
  IDC_NP_DB_POSITION = 1007,
  IDC_NP_MAIL_SERVER = 1008,
  IDC_NP_MAIL_PORT = 1009,
  IDC_NP_MAIL_USER = 1010,
  IDC_NP_MAIL_PASSWORD = 1011,
  IDC_NP_SENDER = 1012,
  IDC_NP_WEB_SERVER = 1013,
};

// A value of the parameter file: at most 39 characters and no blank inside,
// which would split it into two and shift every later value.
bool IsServerParam(const QString& text);

class CNetworkParamDlg : public CAppDialog, public CNetworkParamHolder {
  Q_OBJECT
public:
  explicit CNetworkParamDlg(QWidget* parent = nullptr);

protected:
  void OnInitDialog() override;
  void OnAnyCommand() override;
  void OnOK() override;

private:
  void BuildControls();
  QLineEdit* Edit(int id);
  QLineEdit& Field(int id) { return m_edits[id - IDC_NP_BOOKING_ADDRESS]; }

  std::array<QLineEdit, IDC_NP_WEB_SERVER - IDC_NP_BOOKING_ADDRESS + 1> m_edits;
  QPushButton m_btnOk;
  QPushButton m_btnCancel;
  bool m_bReadOnly = false;
  bool m_bShown = false;  // fills while opening are no changes
};
