#pragma once
// "Summenüberstunden": edits the five overtime sums of the caller's block
// in place. It reads and writes no table; the caller stores the block with
// its record. Only "&Übernehmen" changes the block.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"
#include "common/gui/MaskedEdit.h"
#include "common/gui/NumberEdit.h"
#include "rules/OvertimeSum.h"

#include <QCheckBox>
#include <QLineEdit>
#include <array>

// The control ids of sum r: threshold, "Kein Saldo", account k, factor.
int SumThresholdId(int r);
int SumNoBalanceId(int r);
int SumAccountId(int r, int k);
int SumFactorId(int r);

class COvertimeSumDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit COvertimeSumDlg(QWidget* parent = nullptr);

  COvertimeSumBlock* m_pBlock = nullptr;  // the caller's block

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  struct SumRow {
    CMaskedEdit threshold;
    QCheckBox noBalance;
    std::array<CNumberEdit, kSumAccountCount> accounts;
    QLineEdit factor;
  };

  void BuildControls();
  void LoadBlock();
  // False (with a message, the focus on the field) when a field cannot be
  // stored; the block then stays as it was.
  bool StoreBlock();
  bool RefuseField(QWidget* field);

  std::array<SumRow, 5> m_rows;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
};
