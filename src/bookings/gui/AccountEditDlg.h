#pragma once
// "Konteneditierung": a person's day with the values of its time or count
// accounts and their manual corrections. A double-click into "Korrektur"
// opens the cell; the typed value replaces the day's correction of that
// account and the day is recalculated. A modeless window that follows the
// selector's person (notice 4000) and keeps its own day; closing tells the
// main window (10002).

#include "bookings/gui/AccountDayDlg.h"

#include <QRadioButton>

enum : int {
  IDC_ACCEDIT_COMMENT = 1146,
  IDC_ACCEDIT_COUNT = 1349,
  IDC_ACCEDIT_TIME = 1350,
  IDC_ACCEDIT_KIND_GROUP = 1064,
};

constexpr int kAccountEditClosedCode = 10002;

class CAccountEditDlg : public CAccountDayDlg {
  Q_OBJECT
public:
  explicit CAccountEditDlg(QWidget* parent = nullptr);

  // Takes the day and shows the window.
  void CreateModeless(const QString& date);

  // -1 refills every row; a row refreshes that row's cells.
  void LoadAccounts(int row = -1);
  AccountKind Kind() const { return m_kind; }

  int OnNotify(int code, NotifyRecord& record) override;

protected:
  void OnInitDialog() override;
  void OnCancel() override;
  void OnDayChanged() override { LoadAccounts(); }

private:
  void BuildControls();
  void TranslateLabels();
  void OnModeChanged();
  void OnComment();
  void StartEntry();
  void StoreEntry(int row);
  void ReopenEntry(int row);
  bool FullAccess() const;

  QRadioButton m_radioTime;
  QRadioButton m_radioCount;
  CImageButton m_btnComment;
  CButtonCancel m_btnCancel;
  AccountKind m_kind = AccountKind::Time;
  std::vector<CorrectionLine> m_lines;
  bool m_bNotices = false;  // list notices are handled once filled, not while refilling
};
