#pragma once
// "Kontenumbuchung": moves an amount of time on a person's day from one
// time account to another, booked minus on the source and plus on the
// target in the day's correction row (added to what is there), then the
// day recalculated. Modal; the person is the selector's, the day the
// window's own.

#include "bookings/gui/AccountDayDlg.h"
#include "common/gui/TimeEdit.h"

#include <QComboBox>

enum : int {
  IDC_ACCTRANS_AMOUNT = 1146,
  IDC_ACCTRANS_FROM = 1248,
  IDC_ACCTRANS_TO = 1249,
};

class CAccountTransferDlg : public CAccountDayDlg {
  Q_OBJECT
public:
  // The day is the first day of the main window's calendar selection.
  explicit CAccountTransferDlg(QWidget* parent = nullptr);

  void LoadAccounts();

  int OnNotify(int code, NotifyRecord& record) override;

protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnDayChanged() override { LoadAccounts(); }

private:
  void BuildControls();
  int ChosenLine(const QComboBox& list) const;

  CTimeEdit m_amount;
  QComboBox m_from;
  QComboBox m_to;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  std::vector<CorrectionLine> m_lines;
};
