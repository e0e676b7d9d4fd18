/*
 * Shows the five sums of the caller's block as rows of controls and writes them back on
 * acceptance. OnInitDialog fills the rows through LoadBlock; OnOK closes the dialog once
 * StoreBlock has read them all back. The text layout and the threshold format come from the
 * functions in OvertimeSum. The caller must set m_pBlock before opening the dialog; while it is
 * null, nothing is loaded or stored.
 */
#include "rules/OvertimeSumDlg.h"

#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1066;
// These ids do not run on from the first one, hence a table instead of a sum.
constexpr int kThresholdIds[] = {1094, 1085, 1086, 1087, 1088};
constexpr int kFirstNoBalanceId = 1033;
constexpr int kFirstAccountId = 1095;  // five ids per row: four accounts, then the factor
} // namespace

int SumThresholdId(int r) { return kThresholdIds[r]; }
int SumNoBalanceId(int r) { return kFirstNoBalanceId + r; }
// Row 2, account 1 is 1095 + 10 + 1 = 1106; k = 4 gives the factor of the row, 1109.
int SumAccountId(int r, int k) { return kFirstAccountId + 5 * r + k; }
int SumFactorId(int r) { return SumAccountId(r, kSumAccountCount); }

COvertimeSumDlg::COvertimeSumDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Summenüberstunden"));
  BuildControls();
}

void COvertimeSumDlg::BuildControls()
{
  auto* group = new QGroupBox(QStringLiteral("Definition"));
  auto* grid = new QGridLayout(group);
  const char* const headings[] = {"> h: min", "Kein Saldo", "Kontenzuordnung", "Faktor [%]"};
  const int headingColumns[] = {0, 1, 2, 6};
  // The account heading spans the four account columns 2 to 5, which puts the factor in column 6.
  for (int i = 0; i < 4; ++i)
    grid->addWidget(new QLabel(QString::fromUtf8(headings[i])), 0, headingColumns[i], 1, i == 2 ? 4 : 1);
  for (int r = 0; r < 5; ++r) {
    SumRow& row = m_rows[r];
    row.threshold.SetMask(QStringLiteral("AAA:AA"));
    grid->addWidget(AddControl(SumThresholdId(r), &row.threshold), r + 1, 0);
    grid->addWidget(AddControl(SumNoBalanceId(r), &row.noBalance), r + 1, 1, Qt::AlignCenter);
    for (int k = 0; k < kSumAccountCount; ++k)
      grid->addWidget(AddControl(SumAccountId(r, k), &row.accounts[k]), r + 1, 2 + k);
    // The same width to which WriteSumText cuts the factor, so nothing typed is lost there.
    row.factor.setMaxLength(kSumFieldWidth);
    grid->addWidget(AddControl(SumFactorId(r), &row.factor), r + 1, 6);
  }
  grid->addWidget(new QLabel(QStringLiteral("F2 - Übersicht")), 6, 2, 1, 4);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Abbrechen"));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons);
}

void COvertimeSumDlg::OnInitDialog()
{
  if (m_pBlock)
    LoadBlock();
}

void COvertimeSumDlg::OnOK()
{
  if (m_pBlock && !StoreBlock())
    return;
  EndDialog(IDOK);
}

// An undefined sum (no account text) shows an empty row.
void COvertimeSumDlg::LoadBlock()
{
  for (int r = 0; r < 5; ++r) {
    const CSumRule& sum = (*m_pBlock)[r];
    SumRow& row = m_rows[r];
    if (sum.text.isEmpty()) {
      row.threshold.SetInputText(QString());
      continue;
    }
    if (!sum.flag.isEmpty())
      row.noBalance.setChecked(sum.flag.startsWith(u'1'));
    // A null field means the stored text ends before this account; its control is then left
    // untouched.
    for (int k = 0; k < kSumAccountCount; ++k)
      if (const QString field = SumAccountField(sum.text, k); !field.isNull())
        row.accounts[k].SetNumberText(field);
    row.factor.setText(SumFactor(sum.text));
    row.threshold.SetInputText(SumThresholdText(sum.threshold));
  }
}

bool COvertimeSumDlg::StoreBlock()
{
  // The rows are gathered in a local block and copied to the caller's after the last one has
  // passed, so a fault in row 4 does not leave rows 0 to 3 changed.
  COvertimeSumBlock block;
  for (int r = 0; r < 5; ++r) {
    SumRow& row = m_rows[r];
    CSumRule& sum = block[r];
    if (!ReadSumThreshold(row.threshold.GetInputText(), sum.threshold))
      return RefuseField(&row.threshold);
    if (!IsSumFactor(row.factor.text()))
      return RefuseField(&row.factor);
    std::array<int, kSumAccountCount> accounts{};
    // An empty account field, or one that is no number, becomes 0.
    for (int k = 0; k < kSumAccountCount; ++k)
      accounts[k] = row.accounts[k].GetText().trimmed().toInt();
    sum.text = WriteSumText(accounts, row.factor.text());
    sum.flag = row.noBalance.isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  }
  *m_pBlock = block;
  return true;
}

// Returns false so that StoreBlock can report the field and leave in one statement.
bool COvertimeSumDlg::RefuseField(QWidget* field)
{
  ShowMessage(QStringLiteral("Fehlerhafte Eingabe !"), MB_OK | MB_ICONSTOP, QStringLiteral("Warnung"));
  field->setFocus();
  return false;
}
