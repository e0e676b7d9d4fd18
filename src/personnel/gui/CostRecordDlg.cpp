/*
 * Puts a factor, a flag and a colour under the base form's number and name fields and carries them
 * to and from a record. ClearRecord and LoadRecord fill the controls, CheckRecord refuses a factor
 * that cannot be read, and CollectValues turns the controls into column values. Where the derived
 * forms differ (the flag's text and stored form, the replacement for black), the CostFlag given at
 * construction decides.
 */
#include "personnel/gui/CostRecordDlg.h"

#include "common/format/StoredColor.h"
#include "common/gui/ColorButton.h"
#include "personnel/OrganisationValues.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace {
const QString kFlagColumn = QStringLiteral("PRODUKTIV");
const QString kFactorColumn = QStringLiteral("Factor");
} // namespace

CCostRecordDlg::CCostRecordDlg(int templateId, MasterDataSetup setup, CostFlag flag, QLineEdit* code, QWidget* parent)
    : COrganisationDlg(templateId, std::move(setup), {}, parent)
    , m_flag(flag)
{
  QGridLayout* grid = BuildDefinition(code, QStringLiteral("Bezeichner :"), QStringLiteral("Kurz:"));
  auto* factor = new QLineEdit;
  factor->setMaxLength(10);
  AddRow(grid, IDC_COST_FACTOR_LABEL, QStringLiteral("Faktor :"), IDC_COST_FACTOR, factor);
  m_pFlag = AddControl(m_flag.id, new QCheckBox(QString::fromUtf8(m_flag.text)));
  m_pColor = AddControl(IDC_COST_COLOR, new CColorButton);
  m_pColor->setText(QStringLiteral("&Farbe"));
  // Read once after the factor row was added, so the flag and the colour button land in the two
  // rows below it.
  const int row = grid->rowCount();
  grid->addWidget(m_pFlag, row, 1);
  grid->addWidget(m_pColor, row + 1, 1);
  CountAsChange(IDC_COST_FACTOR, EN_CHANGE);
  CountAsChange(m_flag.id, BN_CLICKED);
  CountAsChange(IDC_COST_COLOR, BN_CLICKED);
  connect(m_pColor, &CColorButton::colorChosen, this, [this] { MarkChanged(); });
}

bool CCostRecordDlg::FlagChecked() const { return m_pFlag->isChecked(); }

void CCostRecordDlg::ClearRecord()
{
  SetDlgItemText(IDC_COST_FACTOR, QString());
  m_pFlag->setChecked(m_flag.checkedByAdd);
  MoveListToFirstRow();
}

void CCostRecordDlg::LoadRecord(const MasterRecord& record)
{
  SetDlgItemText(IDC_COST_FACTOR, record.Field(kFactorColumn).trimmed());
  const QString flag = record.Field(kFlagColumn).trimmed();
  // As a number, "1" and "2" check the box, while an empty or unreadable text gives 0 and clears
  // it. As text, "t" or "1" leaves it unchecked.
  m_pFlag->setChecked(m_flag.numeric ? flag.toInt() != 0 : flag == u"T");
  m_pColor->SetColor(StoredColorFromText(record.Field(QStringLiteral("Color"))));
}

bool CCostRecordDlg::CheckRecord()
{
  if (!COrganisationDlg::CheckRecord())
    return false;
  QString factor;
  if (ReadFactor(GetDlgItemText(IDC_COST_FACTOR), factor))
    return true;
  RefuseInput(IDC_COST_FACTOR);
  return false;
}

void CCostRecordDlg::CollectValues(FieldValues& values)
{
  QString factor;
  // The result needs no test here: CheckRecord reads the same text with the same function and
  // refuses the input when that fails.
  ReadFactor(GetDlgItemText(IDC_COST_FACTOR), factor);
  values.emplace_back(kFactorColumn, factor);
  if (m_flag.numeric)
    values.emplace_back(kFlagColumn, FlagChecked() ? 1 : 0);
  else
    values.emplace_back(kFlagColumn, FlagChecked() ? QStringLiteral("T") : QStringLiteral("F"));
  values.emplace_back(QStringLiteral("Color"), StoredCostColor(m_pColor->GetColor(), m_flag.blackColor));
}
