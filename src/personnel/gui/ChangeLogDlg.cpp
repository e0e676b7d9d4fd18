/*
 * Lists the change journal in a grid, filtered by person and by an optional period. OnInitDialog
 * builds the columns, presets the filters from 1 January to today and fills the person list before
 * the first load, because LoadChangeLog takes its filter straight from the controls. The refresh
 * button runs the same load again; changing a filter alone reloads nothing.
 */
#include "personnel/gui/ChangeLogDlg.h"

#include "common/format/DateUtil.h"
#include "common/gui/DateEdit.h"
#include "common/gui/ImageButton.h"
#include "personnel/ChangeLog.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"
#include "shell/ServiceAccount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1105;

struct Column {
  const char* title;
  int width;
};
// The order must match the cells array in LoadChangeLog, which fills the columns by position. The
// titles are UTF-8 bytes and have to be converted with fromUtf8.
constexpr Column kColumns[] = {{"Datum", 60}, {"Uhrzeit", 60}, {"von", 150}, {"Änderung", 200}, {"für", 150}, {"Detail", 360}};
} // namespace

CChangeLogDlg::CChangeLogDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Änderungsprotokoll"));
  auto* layout = new QVBoxLayout(this);
  auto* filters = new QGridLayout;
  m_pPeriod = AddControl(IDC_CHANGELOG_PERIOD, new QCheckBox(QStringLiteral("Zeitraum")));
  m_pFrom = AddControl(IDC_CHANGELOG_FROM, new CDateEdit);
  m_pTo = AddControl(IDC_CHANGELOG_TO, new CDateEdit);
  m_pPerson = AddControl(IDC_CHANGELOG_PERSON, new QComboBox);
  filters->addWidget(m_pPeriod, 0, 0);
  filters->addWidget(new QLabel(QStringLiteral("vom :")), 0, 1);
  filters->addWidget(m_pFrom, 0, 2);
  filters->addWidget(new QLabel(QStringLiteral("bis :")), 0, 3);
  filters->addWidget(m_pTo, 0, 4);
  filters->addWidget(m_pPerson, 1, 0, 1, 5);
  filters->setColumnStretch(5, 1);
  layout->addLayout(filters);
  layout->addWidget(AddControl(IDC_CHANGELOG_LIST, new QWidget), 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddControl(IDC_CHANGELOG_REFRESH, new QPushButton(QStringLiteral("&Aktualisieren"))));
  buttons->addStretch();
  auto* close = AddControl(IDCANCEL, new CButtonCancel);
  close->setText(QStringLiteral("&Beenden"));
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // The grid is created over the placeholder widget with this ID, so the placeholder must already
  // have been added as a control.
  m_list.CreateOverControl(this, IDC_CHANGELOG_LIST);
  MapCommand(IDC_CHANGELOG_REFRESH, BN_CLICKED, [this] { OnRefresh(); });
  resize(1000, 500);
}

void CChangeLogDlg::OnInitDialog()
{
  m_list.setColumnCount(0);
  m_list.InsertColumns(static_cast<int>(std::size(kColumns)));
  for (int col = 0; col < static_cast<int>(std::size(kColumns)); ++col) {
    // Row -1 is the heading row; data rows start at 0.
    m_list.SetItemValue(col, -1, QString::fromUtf8(kColumns[col].title));
    m_list.setColumnWidth(col, kColumns[col].width);
  }
  m_list.SetHighlightActiveItem(true);
  m_pFrom->m_nLength = 8;
  m_pTo->m_nLength = 8;
  const QString today = GetToday();
  m_pTo->SetDate(today);
  // The first four digits are the year, so 20240315 gives 20240101.
  m_pFrom->SetDate(today.left(4) + QStringLiteral("0101"));
  m_pPeriod->setChecked(true);
  FillPersons();
  LoadChangeLog();
  EnableVisualStyle(false);
}

// "<alle>", then the main window's persons in their order; each entry keeps
// its person number, so two persons of one name stay apart.
void CChangeLogDlg::FillPersons()
{
  m_pPerson->clear();
  m_pPerson->addItem(QStringLiteral("<alle>"), QString());
  // Without a main window the list holds only the entry for all persons.
  if (const IMainFrame* frame = TheMainFrame())
    for (const PersonEntry& person : frame->PersonEntries())
      m_pPerson->addItem(person.name, person.fileNr);
  m_pPerson->setCurrentIndex(0);
}

void CChangeLogDlg::LoadChangeLog()
{
  ChangeLogFilter filter;
  // The entry's data, not its text, makes the filter. The entry for all persons carries an empty
  // number.
  filter.persId = m_pPerson->currentData().toString();
  filter.serviceAccount = CServiceAccount::Load().Name();
  // With the period unticked both dates stay empty in the filter, whatever the date fields show.
  if (m_pPeriod->isChecked()) {
    filter.dateFrom = m_pFrom->GetDate();
    filter.dateTo = m_pTo->GetDate();
  }
  std::vector<ChangeLogLine> lines;
  QString error;
  // A failed read does not return: after the message the old rows are cleared too, so the list
  // never shows rows from an earlier filter as the result of this one.
  if (!ReadChangeLog(filter, lines, &error))
    ShowMessage(QStringLiteral("Das Änderungsprotokoll konnte nicht gelesen werden.\n") + error, MB_OK | MB_ICONSTOP);
  m_list.Clear(false, false);
  for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
    const ChangeLogLine& line = lines[row];
    const QString cells[] = {line.date, line.time, line.user, line.change, line.person, line.detail};
    for (int col = 0; col < static_cast<int>(std::size(cells)); ++col)
      m_list.SetItemValue(col, row, cells[col]);
  }
  // The layout is brought up to date once, after all the rows are in.
  m_list.AdjustLayoutNow();
}

// Answers 1 to every notification without looking at it.
int CChangeLogDlg::OnNotify(int, NotifyRecord&) { return 1; }
