/*
 * Shows correction requests in one of four views and processes the ones the user ticks for
 * approval or rejection. The chosen view, held in m_nView, decides the headings, the access right
 * and which requests are read. FillList loads m_items and the grid together, so a grid row number
 * is also the index into m_items. Ticks exist only as "0" or "1" in the checkbox cells until OnOK
 * reads them, and any reload clears them.
 */
#include "bookings/gui/CorrectionRequestsDlg.h"

#include "bookings/AbsenceStore.h"
#include "common/data/AccessRights.h"
#include "common/data/Database.h"
#include "common/data/PersonSelector.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/gui/WaitCursor.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 191;
// The view number indexes kHeadings and kViewTexts and is added to IDC_CORR_BOOKINGS, so the
// tables and the button ids must keep the same order and the ids must be consecutive.
constexpr int kViewCount = 4;

struct Heading {
  const char* text;
  int width;
};

// Headings and widths of the columns per view; width 0 hides a column.
const Heading kHeadings[kViewCount][CCorrectionRequestsDlg::COL_COUNT] = {
  {{"Name", 150}, {"Datum", 65}, {"bis", 0}, {"Zeit", 65}, {"auf", 0}, {"Funktionscode", 150},
   {"Information", 150}, {"Genehmigen", 65}, {"Löschen", 65}},
  {{"Name", 150}, {"vom", 65}, {"bis", 65}, {"Zeit", 0}, {"auf", 0}, {"Funktionscode", 150},
   {"Information", 150}, {"Genehmigen", 65}, {"Löschen", 65}},
  {{"Name", 150}, {"Datum", 65}, {"bis", 0}, {"Zeit", 65}, {"auf", 0}, {"Zuschlags-Konto", 150},
   {"Information", 150}, {"Genehmigen", 65}, {"Löschen", 65}},
  {{"Name", 150}, {"vom", 65}, {"bis", 65}, {"Zeit", 0}, {"auf", 0}, {"Funktionscode", 150},
   {"Information", 215}, {"Gelesen", 65}, {"Löschen", 0}},
};

const char* const kViewTexts[kViewCount] = {"Buchungen", "Fehlzeiten", "Zuschläge", "genehmigte Abwesenheiten"};

// Text that is not a plain integer is shown unchanged instead of being converted.
QString RequestTime(const QString& minutes)
{
  return IsPlainInteger(minutes) ? FormatTimeMinutes(minutes.toInt(), true) : minutes;
}

// An empty text means there is nothing to report; OnOK relies on that. A new outcome falls into
// the default and stays silent until it gets a case here.
QString OutcomeText(RequestOutcome outcome)
{
  switch (outcome) {
  case RequestOutcome::Invalid: return QStringLiteral("ungültige Angaben");
  case RequestOutcome::NotStored: return QStringLiteral("nicht gespeichert");
  default: return QString();
  }
}
} // namespace

CCorrectionRequestsDlg::CCorrectionRequestsDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  BuildControls();
}

void CCorrectionRequestsDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Korrekturanträge"));
  auto* views = new QHBoxLayout;
  for (int view = 0; view < kViewCount; ++view) {
    m_views[view].setText(QString::fromUtf8(kViewTexts[view]));
    views->addWidget(AddControl(IDC_CORR_BOOKINGS + view, &m_views[view]));
    // view is captured by value because the handler runs long after the loop variable is gone.
    MapCommand(IDC_CORR_BOOKINGS + view, BN_CLICKED, [this, view] { OnViewChanged(view); });
  }
  views->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(views);
  layout->addWidget(AddControl(IDC_CORR_LIST, &m_list), 1);
  layout->addLayout(
      ClosingButtonRow(&m_btnOk, QStringLiteral("&Übernehmen"), &m_btnCancel, QStringLiteral("&Beenden")));
  m_list.SetColCount(COL_COUNT);
  m_list.setMinimumSize(860, 260);
  m_list.AddMenuItem(IDM_CORR_ALL_READ, QStringLiteral("Alle als gelesen markieren."));
  m_list.AddMenuItem(IDM_CORR_ALL_UNREAD, QStringLiteral("Alle als ungelesen markieren."));
  resize(860, 420);
}

void CCorrectionRequestsDlg::OnInitDialog()
{
  m_views[kRequestBookings].setChecked(true);
  // Qt emits no clicked signal for setChecked, so the first view is loaded explicitly.
  OnViewChanged(kRequestBookings);
}

// The right belongs to the current view, so the answer can change with every switch. Any level
// other than kFullAccess can still look at the list.
bool CCorrectionRequestsDlg::MayProcess() const
{
  return GetAccessLevel(CorrectionRequestRightKey(m_nView)) == kFullAccess;
}

void CCorrectionRequestsDlg::OnViewChanged(int view)
{
  // Must come first: SetHeadings and FillList both read m_nView.
  m_nView = view;
  SetHeadings();
  m_list.EnableMenu(view == kRequestApproved);
  m_btnOk.EnableButton(false);
  FillList();
}

void CCorrectionRequestsDlg::SetHeadings()
{
  for (int col = 0; col < COL_COUNT; ++col) {
    const Heading& heading = kHeadings[m_nView][col];
    m_list.SetCellText(col, -1, QString::fromUtf8(heading.text));
    m_list.SetLayoutColumnWidth(col, heading.width);
    // Set for visible columns too, so that one hidden by the previous view reappears: "bis" has
    // width 0 for bookings but 65 for absences.
    m_list.setColumnHidden(col, heading.width == 0);
  }
}

void CCorrectionRequestsDlg::FillList()
{
  WaitCursor wait;
  m_items = ListCorrectionRequests(m_nView, SelectorPersons());
  // Period views fill the end date and leave the time blank, the others the reverse, matching the
  // columns that kHeadings hides.
  const bool period = m_nView == kRequestAbsences || m_nView == kRequestApproved;
  m_list.setRowCount(static_cast<int>(m_items.size()));
  for (int row = 0; row < static_cast<int>(m_items.size()); ++row) {
    const CorrectionRequest& request = m_items[row];
    m_list.SetCellText(COL_NAME, row, request.name);
    m_list.SetCellText(COL_FROM, row, DateToDisplay(request.dateFrom));
    m_list.SetCellText(COL_TO, row, period ? DateToDisplay(request.dateTo) : QString());
    m_list.SetCellText(COL_TIME, row, period ? QString() : RequestTime(request.timeFrom));
    m_list.SetCellText(COL_ON, row, QString());
    m_list.SetCellText(COL_CODE, row, request.fctName);
    m_list.SetCellText(COL_INFO, row, request.info);
    for (const int col : {COL_APPROVE, COL_REJECT}) {
      m_list.SetCellType(col, row, CGridBase::CELLTYPE_CHECKBOX);
      m_list.SetCellText(col, row, QStringLiteral("0"));
    }
  }
}

int CCorrectionRequestsDlg::OnNotify(int code, NotifyRecord& record)
{
  if (code == NM_GRID_LCLICKED) {
    // The notification counts columns from one, the grid calls from zero: 8 becomes 7, the
    // "Genehmigen" column. The row needs no shift.
    OnTicked(record.value[0] - 1, record.value[1]);
    return 1;
  }
  if (code == NM_GRID_MENUCOMMAND && m_nView == kRequestApproved
      && (record.code == IDM_CORR_ALL_READ || record.code == IDM_CORR_ALL_UNREAD)) {
    TickAll(record.code == IDM_CORR_ALL_READ);
    return 1;
  }
  return 0;
}

// Approving and rejecting a request exclude each other: ticking one clears the other.
void CCorrectionRequestsDlg::OnTicked(int col, int row)
{
  // Only a box that now holds "1" matters; unticking leaves the other box and the button as they
  // are.
  if ((col != COL_APPROVE && col != COL_REJECT) || m_list.GetCellText(col, row) != u"1")
    return;
  m_list.SetCellText(col == COL_APPROVE ? COL_REJECT : COL_APPROVE, row, QStringLiteral("0"));
  m_btnOk.EnableButton(MayProcess());
}

void CCorrectionRequestsDlg::TickAll(bool ticked)
{
  // Only the approve column is set. The menu works just in the approved view, where that column is
  // headed "Gelesen" and the reject column is hidden.
  for (int row = 0; row < m_list.rowCount(); ++row)
    m_list.SetCellText(COL_APPROVE, row, ticked ? QStringLiteral("1") : QStringLiteral("0"));
  m_list.RedrawAll();
  m_btnOk.EnableButton(MayProcess());
}

// Works in stages: process every ticked row, recalculate, refresh the main window, report
// failures, reload. A refused request does not stop the rows after it.
void CCorrectionRequestsDlg::OnOK()
{
  if (!MayProcess())
    return;
  const std::vector<PersonEntry> persons = SelectorPersons();
  std::vector<RequestResult> done;
  QStringList refused;
  {
    WaitCursor wait;
    // Runs from the last row up, so results and refusals are collected in reverse list order. No
    // row is removed here, which keeps row and m_items in step.
    for (int row = m_list.rowCount() - 1; row >= 0; --row) {
      const bool approve = m_list.GetCellText(COL_APPROVE, row) == u"1";
      const bool reject = m_list.GetCellText(COL_REJECT, row) == u"1";
      if (!approve && !reject)
        continue;
      const RequestResult result = ProcessCorrectionRequest(m_nView, m_items[row].recNum, approve, persons);
      // Kept apart from the outcome check below, so a result can ask for recalculation whatever
      // its outcome.
      if (result.recalculate)
        done.push_back(result);
      if (const QString why = OutcomeText(result.outcome); !why.isEmpty())
        refused << QStringLiteral("%1 %2: %3").arg(m_items[row].name, DateToDisplay(m_items[row].dateFrom), why);
    }
  }
  m_btnOk.EnableButton(false);
  // Recalculation waits until all ticked requests are processed. A person is added once per failed
  // range, so two failures give two entries.
  std::vector<QString> unrecalculated;
  for (const RequestResult& result : done)
    if (!RecalculateAbsence(result.persId, result.from, result.to))
      unrecalculated.push_back(result.persId);
  // The open views show the approved bookings and absences.
  if (IMainFrame* frame = TheMainFrame(); frame && !done.empty())
    frame->RefreshViews();
  if (!refused.isEmpty())
    ShowMessage(QStringLiteral("Diese Anträge bleiben offen:\n%1").arg(refused.join(u'\n')), MB_OK | MB_ICONSTOP,
                QStringLiteral("Fehler"));
  if (!unrecalculated.empty())
    ShowMessage(RecalculationFailedMessage(unrecalculated), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  // Comes last because it replaces m_items and clears the ticks; requests still open show up again
  // unticked.
  FillList();
}
