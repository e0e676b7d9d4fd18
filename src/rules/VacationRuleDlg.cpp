/*
 * Lets the user edit the company-wide vacation rule: base days, probation days per month, two
 * bonus switches and two tables of ten steps. Opening loads the rule into the members inherited
 * from the holder and fills the controls from them. One grid serves both tables, so m_nActiveTab
 * must name the table it currently shows. A tab change copies the grid into the table being left
 * before showing the other. Confirming collects the remaining input into the same members, checks
 * the steps and stores the rule.
 */
#include "rules/VacationRuleDlg.h"

#include "common/data/AccessRights.h"
#include "common/format/TextUtil.h"
#include "common/data/GeneralOptions.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>

namespace {
constexpr int kTemplate = 142;
constexpr int kRows = 10;

// "%f" cut two places after the decimal point: 30 shows as 30.00.
QString TwoPlaces(double value)
{
  // "%f" writes six decimals, so 1.999 becomes "1.999000" and is cut, not rounded, to "1.99".
  const QString text = QString::asprintf("%f", value);
  return text.left(text.indexOf(QLatin1Char('.')) + 3);
}

// A decimal number as typed; a decimal comma reads as a point.
double Decimal(const QString& text)
{
  // atof stops at the first character that does not fit, and text without a leading number, such
  // as an empty cell, gives 0.
  return std::atof(QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toLatin1().constData());
}
} // namespace

CVacationRuleDlg::CVacationRuleDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Urlaub"));
  BuildControls();
  // Connected only after the tabs exist, because adding the first tab already emits
  // currentChanged.
  connect(&m_tabs, &QTabBar::currentChanged, this, [this](int tab) { OnChangeActiveTab(tab); });
}

void CVacationRuleDlg::BuildControls()
{
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Grundanspruch (Tage)")), 0, 0);
  layout->addWidget(AddControl(IDC_VR_BASE, &m_editBase), 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Je Monat in Probezeit")), 1, 0);
  layout->addWidget(AddControl(IDC_VR_PROBATION, &m_editProbation), 1, 1);
  layout->addWidget(AddControl(IDC_VR_SEPARATOR1, &m_separator1), 2, 0, 1, 2);
  m_checkAge.setText(QStringLiteral("Zusatzurlaub nach Lebensalter"));
  m_checkService.setText(QStringLiteral("Zusatzurlaub nach Betriebszugehörigkeit"));
  layout->addWidget(AddControl(IDC_VR_AGE_ON, &m_checkAge), 3, 0, 1, 2);
  layout->addWidget(AddControl(IDC_VR_SERVICE_ON, &m_checkService), 4, 0, 1, 2);
  layout->addWidget(AddControl(IDC_VR_SEPARATOR2, &m_separator2), 5, 0, 1, 2);
  m_tabs.addTab(QStringLiteral("Altersstufen"));
  m_tabs.addTab(QStringLiteral("Betriebszugehörigkeit"));
  layout->addWidget(AddControl(IDC_VR_TABS, &m_tabs), 6, 0, 1, 2);
  layout->addWidget(AddControl(IDC_VR_GRID, &m_grid), 7, 0, 1, 2);
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("Abbrechen"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons, 8, 0, 1, 2);
}

void CVacationRuleDlg::OnInitDialog()
{
  LoadHolidayDef();
  m_editBase.setText(TwoPlaces(BaseDays));
  m_editProbation.setText(TwoPlaces(ProbationDaysPerMonth));
  m_checkAge.setChecked(AgeBonusOn != 0);
  m_checkService.setChecked(ServiceBonusOn != 0);
  m_grid.SetColCount(2);
  m_grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  m_grid.setHorizontalHeaderLabels({QStringLiteral("Lebensalter"), QStringLiteral("Tage")});
  m_grid.setColumnWidth(0, 70);
  m_grid.setColumnWidth(1, 70);
  m_grid.verticalHeader()->setFixedWidth(20);
  // Header plus ten default rows and a small margin, so that all steps fit without scrolling.
  m_grid.setMinimumHeight(m_grid.horizontalHeader()->sizeHint().height() + kRows * m_grid.verticalHeader()->defaultSectionSize() + 4);
  for (int row = 0; row < kRows; ++row)
    m_grid.SetCellMask(0, row, QStringLiteral("99"));
  m_separator1.SetColors(QColor(0, 100, 0), QColor(0, 150, 0));
  m_separator2.SetColors(QColor(0, 100, 0), QColor(0, 150, 0));
  m_nActiveTab = 0;
  m_tabs.setCurrentIndex(0);
  ShowAgeSteps();
  // The rule belongs to the vacation-rule menu point.
  m_bReadOnly = GetAccessLevel(QStringLiteral("MPO006")) != kFullAccess;
  m_btnOk.setEnabled(!m_bReadOnly);
  // Set last: from here on a tab change reads the grid, which by now holds the age steps.
  m_bOpened = true;
}

void CVacationRuleDlg::ShowSteps(const std::array<CVacationStep, 10>& steps)
{
  for (int row = 0; row < kRows; ++row) {
    m_grid.SetCellText(0, row, QString::number(steps[row].years));
    m_grid.SetCellText(1, row, TwoPlaces(steps[row].days));
    // The text is set first because item() is dereferenced here and the cell must exist by then.
    for (int col = 0; col < 2; ++col)
      m_grid.item(row, col)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  m_grid.RedrawAll();
}

void CVacationRuleDlg::ReadSteps(std::array<CVacationStep, 10>& steps)
{
  for (int row = 0; row < kRows; ++row)
    steps[row] = {LeadingInt(m_grid.GetCellText(0, row)), Decimal(m_grid.GetCellText(1, row))};
}

void CVacationRuleDlg::OnChangeActiveTab(int tab)
{
  if (tab == m_nActiveTab)
    return;
  // With two tabs, arriving at 0 means the service steps were on show, and arriving at 1 the age
  // steps. They must be read before the grid is refilled below, or the edits would be lost.
  if (m_bOpened)
    tab == 0 ? ReadServiceSteps() : ReadAgeSteps();
  m_nActiveTab = tab;
  m_grid.setHorizontalHeaderItem(0, new QTableWidgetItem(tab == 0 ? QStringLiteral("Alter") : QStringLiteral("Jahre")));
  tab == 0 ? ShowAgeSteps() : ShowServiceSteps();
}

int CVacationRuleDlg::OnNotify(int code, NotifyRecord& record)
{
  if (record.idFrom != IDC_VR_GRID || code < 9000 || code > 9499)
    return CAppDialog::OnNotify(code, record);
  if (code == NM_GRID_DCLICKED)
    m_grid.StartEdit();
  // Grid codes from 9000 to 9499 count as handled here even when nothing was done for them.
  return 1;
}

void CVacationRuleDlg::OnOK()
{
  if (m_bReadOnly)
    return;
  AgeBonusOn = m_checkAge.isChecked() ? 1 : 0;
  ServiceBonusOn = m_checkService.isChecked() ? 1 : 0;
  BaseDays = LeadingInt(m_editBase.text());
  ProbationDaysPerMonth = Decimal(m_editProbation.text());
  // Only the table on show is still unread; the other was copied when its tab was left.
  m_nActiveTab == 0 ? ReadAgeSteps() : ReadServiceSteps();
  if (!StepsFit()) {
    ShowMessage(QStringLiteral("Alter, Jahre und Tage einer Stufe müssen zwischen 0 und 99 liegen."));
    return;
  }
  // The dialog closes only once the rule is stored; after a failure it stays open with the input.
  if (!SaveHolidayDef()) {
    ShowMessage(OptionsNotStoredText(), MB_OK | MB_ICONSTOP);
    return;
  }
  CAppDialog::OnOK();
}
