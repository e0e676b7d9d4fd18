/*
 * Shows one person's absences of a year in a calendar and lets the user page through years, hide
 * absence codes, enter new absences and print. The year, the free-days box and the list of hidden
 * codes are the shared state; whatever changes one of them calls LoadYear, which builds the model
 * from all three. Grid clicks, menu commands and refresh requests arrive through OnNotify.
 * Printing passes its request to the new document through a global pointer that is set only while
 * the document is being opened.
 */
#include "overviews/YearAbsenceDlg.h"

#include "bookings/AbsenceStore.h"
#include "common/data/AccessRights.h"
#include "common/data/LangText.h"
#include "common/format/DateUtil.h"
#include "common/gui/ArialFont.h"
#include "common/gui/FilterDlg.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "common/gui/WaitCursor.h"
#include "overviews/YearCalendarWnd.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <algorithm>

// Null except while OnPrint opens the print document.
CYearPrintRequest* g_pYearPrintRequest = nullptr;

namespace {
constexpr int kTemplate = 1068;
const QString kEntryRightKey = QStringLiteral("MPK004");
const QString kTitleKey = QStringLiteral("MPW009");
constexpr int kLegendRows = 5;

// Publishes the request only while the document opens, so no later reader
// finds it.
class PublishedYearRequest {
public:
  explicit PublishedYearRequest(CYearPrintRequest* request) { g_pYearPrintRequest = request; }
  // Clears the pointer rather than restoring an earlier one, so two of these must not be nested.
  // Copying is deleted because a copy's end would clear the pointer too early.
  ~PublishedYearRequest() { g_pYearPrintRequest = nullptr; }
  PublishedYearRequest(const PublishedYearRequest&) = delete;
  PublishedYearRequest& operator=(const PublishedYearRequest&) = delete;
};
} // namespace

CYearAbsenceDlg::CYearAbsenceDlg(QWidget* parent) : CAppDialog(kTemplate, parent)
{
  BuildControls();
}

void CYearAbsenceDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Jahresfehlzeit-Übersicht"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  m_pFreeDays = AddControl(IDC_YEAR_FREE_DAYS, new QCheckBox(QStringLiteral("Wochenenden/Feiertage")));
  m_pPrev = AddControl(IDC_YEAR_PREV, new CImageButton);
  m_pPrev->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  m_pPrev->setToolTip(QStringLiteral("vorheriges Jahr"));
  m_pYear = AddControl(IDC_YEAR_LABEL, new QLabel(QStringLiteral("Jahr")));
  m_pYear->setAlignment(Qt::AlignCenter);
  m_pYear->setMinimumWidth(135);
  m_pNext = AddControl(IDC_YEAR_NEXT, new CImageButton);
  m_pNext->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  m_pNext->setToolTip(QStringLiteral("nächstes Jahr"));
  m_pPrint = AddControl(IDC_YEAR_PRINT, new CImageButton);
  m_pPrint->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  m_pPrint->setToolTip(QStringLiteral("Drucken"));
  top->addWidget(m_pFreeDays);
  top->addStretch(1);
  top->addWidget(m_pPrev);
  top->addWidget(m_pYear);
  top->addWidget(m_pNext);
  top->addStretch(1);
  top->addWidget(m_pPrint);
  layout->addLayout(top);
  m_pCalendar = AddControl(IDC_YEAR_CALENDAR, new CYearCalendarWnd);
  layout->addWidget(m_pCalendar, 1);
  m_pLegend = AddControl(IDC_YEAR_LEGEND, new CGridBase);
  // Five legend rows of 16 plus 4 to spare; keep it in step with kLegendRows and the row height
  // set in OnInitDialog.
  m_pLegend->setMinimumHeight(5 * 16 + 4);
  layout->addWidget(m_pLegend);

  MapCommand(IDC_YEAR_PREV, BN_CLICKED, [this] { StepYear(false); });
  MapCommand(IDC_YEAR_NEXT, BN_CLICKED, [this] { StepYear(true); });
  MapCommand(IDC_YEAR_FREE_DAYS, BN_CLICKED, [this] { LoadYear(false); });
  MapCommand(IDC_YEAR_PRINT, BN_CLICKED, [this] { OnPrint(); });
  resize(760, 520);
}

void CYearAbsenceDlg::Create() { show(); }

void CYearAbsenceDlg::OnInitDialog()
{
  // The order matters: LoadYear reads the year, the free-days box, the hidden codes and the
  // translated title, so all of them are set before it runs. FillLegend ticks every code, which
  // fits the hidden list emptied here.
  m_pCalendar->OnSetup();
  m_pLegend->verticalHeader()->setDefaultSectionSize(16);
  m_pLegend->horizontalHeader()->setDefaultSectionSize(20);
  m_pLegend->EnableRowHighlight(false);
  m_pLegend->horizontalHeader()->hide();
  m_pLegend->verticalHeader()->hide();
  m_pLegend->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pLegend->setSelectionMode(QAbstractItemView::NoSelection);

  m_yearFont = ArialFont(25, QFont::Bold);
  m_pYear->setFont(m_yearFont);
  // A full date is kept, but the label and LoadYear use only its first four digits.
  m_strYear = GetToday();
  ShowYearLabel();
  m_pFreeDays->setChecked(true);
  m_hiddenCodes.clear();
  ApplyLanguageTexts();

  m_pCalendar->EnableMenu(true);
  m_pCalendar->EmptyMenu();
  m_menu = ReadAbsenceMenu();
  for (const AbsenceMenuItem& item : m_menu)
    m_pCalendar->AddMenuItem(item.id, item.name);

  LoadYear(false);
  FillLegend();
  EnableVisualStyle(false);
}

void CYearAbsenceDlg::ApplyLanguageTexts()
{
  TranslateItem(IDC_YEAR_FREE_DAYS, QStringLiteral("ID000068"));
  CLangText texts;
  // Lookup replaces the key with its text when it succeeds; otherwise the German tooltip from
  // BuildControls stays.
  for (auto [button, key] : {std::pair(m_pPrev, "ID000071"), std::pair(m_pNext, "ID000072")}) {
    QString text = QString::fromLatin1(key);
    if (texts.Lookup(text))
      button->setToolTip(text);
  }
  QString title = kTitleKey;
  m_strTitle = texts.Lookup(title) ? title : windowTitle();
  setWindowTitle(m_strTitle);
}

void CYearAbsenceDlg::ShowYearLabel() { m_pYear->setText(QString::number(m_strYear.left(4).toInt())); }

YearModel CYearAbsenceDlg::LoadYear(bool print, const QString& fileNr)
{
  WaitCursor wait;
  const int year = m_strYear.left(4).toInt();
  // For print the model of the given person is returned without touching the calendar or the
  // window title. Otherwise fileNr is ignored and the main frame's current person is shown. The
  // free-days box and the hidden codes apply to both, so a printout filters as the screen does.
  if (print)
    return LoadYearModel(year, fileNr, m_pFreeDays->isChecked(), m_hiddenCodes);
  const IMainFrame* frame = TheMainFrame();
  m_strPersonName = frame ? frame->CurrentPersonName() : QString();
  setWindowTitle(m_strTitle + QLatin1Char(' ') + m_strPersonName);
  YearModel model = LoadYearModel(year, frame ? frame->CurrentPersonNumber() : QString(), m_pFreeDays->isChecked(),
                                  m_hiddenCodes);
  m_pCalendar->ShowYear(model);
  return model;
}

void CYearAbsenceDlg::FillLegend()
{
  const std::vector<LegendCode> codes = ReadLegendCodes();
  m_pLegend->clear();
  m_pLegend->SetColCount(LegendColumnCount(int(codes.size())));
  m_pLegend->setRowCount(kLegendRows);
  for (int col = 0; col < m_pLegend->columnCount(); ++col)
    m_pLegend->setColumnWidth(col, col % 3 == 2 ? 170 : 15);
  // The legend fills downwards in groups of three columns: check box, colour, name. Code 7,
  // counted from 0, lands in column 3 * (7 / 5) = 3 and row 7 % 5 = 2.
  for (size_t i = 0; i < codes.size(); ++i) {
    const int col = 3 * int(i / kLegendRows);
    const int row = int(i % kLegendRows);
    m_pLegend->SetCellType(col, row, CGridBase::CELLTYPE_CHECKBOX);
    m_pLegend->SetCellText(col, row, QStringLiteral("1"));
    // The empty text is set first so that the cell has an item, which the background call below
    // uses without a null check.
    m_pLegend->SetCellText(col + 1, row, QString());
    if (codes[i].color.isValid())
      m_pLegend->item(row, col + 1)->setBackground(codes[i].color);
    m_pLegend->SetCellText(col + 2, row, codes[i].name);
  }
}

void CYearAbsenceDlg::OnLegendClick(int col, int row)
{
  // Only the check box column of each group reacts, and an empty cell there is a place without a
  // code.
  if (col % 3 != 0)
    return;
  const QString value = m_pLegend->GetCellText(col, row);
  if (value.isEmpty())
    return;
  // The code is found again through the name shown beside the box, so that cell must hold the
  // unchanged reason name. A name without a code is carried as -1.
  const std::optional<int> found = CAbsenceStore::CodeOfReason(m_pLegend->GetCellText(col + 2, row));
  const int code = found.value_or(-1);
  // 0 means unticked: the code joins the hidden list, and any other value takes it out again.
  if (value == u"0") {
    m_hiddenCodes.push_back(code);
  } else {
    const auto hidden = std::find(m_hiddenCodes.begin(), m_hiddenCodes.end(), code);
    if (hidden != m_hiddenCodes.end())
      m_hiddenCodes.erase(hidden);
  }
  LoadYear(false);
}

void CYearAbsenceDlg::StepYear(bool forward)
{
  const QString year = m_strYear.left(4);
  // Steps over the year's edge by one day: from 2024 forwards 20241231 becomes 20250101, backwards
  // 20240101 becomes 20231231.
  m_strYear = year + (forward ? QStringLiteral("1231") : QStringLiteral("0101"));
  if (forward)
    NextDay(m_strYear);
  else
    PrevDay(m_strYear);
  ShowYearLabel();
  LoadYear(false);
}

void CYearAbsenceDlg::EnterAbsence(int commandId)
{
  // A menu entry with an empty name is never carried out, even if its id matches.
  const auto item = std::find_if(m_menu.begin(), m_menu.end(), [commandId](const AbsenceMenuItem& entry) {
    return entry.id == commandId && !entry.name.isEmpty();
  });
  if (item == m_menu.end())
    return;
  // The checks run from the selection to the access right to the person, and the tables are
  // prepared only when all have passed. An empty selection or a missing person ends it without a
  // message.
  const YearSelectionPeriod period = SelectionPeriod(m_strYear.left(4).toInt(), m_pCalendar->SelectionOrder());
  if (period.acrossMonths) {
    ShowMessage(QStringLiteral("Abwesenheitszeiträume können nur innerhalb \neines Monats definiert werden !!!"),
                MB_OK, QStringLiteral("Fehler"));
    return;
  }
  if (period.from.isEmpty())
    return;
  if (AccessLevelOf(GetAccessRight(kEntryRightKey)) != kFullAccess) {
    ShowMessage(QStringLiteral("Sie haben keine Berechtigung, Abwesenheiten einzutragen."), MB_OK | MB_ICONSTOP,
                QStringLiteral("Fehler"));
    return;
  }
  IMainFrame* frame = TheMainFrame();
  const QString person = frame ? frame->CurrentPersonNumber() : QString();
  if (person.isEmpty())
    return;
  CAbsenceStore store;
  if (!store.PrepareTables()) {
    ShowMessage(QStringLiteral("Datenbank konnte nicht geöffnet werden !!!"), MB_OK | MB_ICONSTOP);
    return;
  }
  const AbsenceInsert stored = store.InsertAskingOnOverlap({person, item->code, period.from, period.to, 0});
  // The user has already been asked about the overlap inside the call, so no further message
  // follows.
  if (stored == AbsenceInsert::Overlaps)
    return;
  if (stored == AbsenceInsert::NotStored) {
    ShowMessage(QStringLiteral("Die Abwesenheit konnte nicht gespeichert werden."), MB_OK | MB_ICONSTOP);
    return;
  }
  // The absence is already stored at this point, so a failed recalculation is reported but the
  // views are still refreshed.
  if (!RecalculateAbsence(person, period.from, period.to))
    ShowMessage(QStringLiteral("Die Neuberechnung ist fehlgeschlagen."), MB_OK | MB_ICONSTOP);
  // frame can't be null here: without a frame the person number would have been empty and the
  // method left earlier.
  frame->RefreshViews();
}

void CYearAbsenceDlg::OnPrint()
{
  CFilterDlg filter(QString(), QString(), 0, 0, 0, this);
  filter.m_bHidePeriod = true;
  if (filter.DoModal() != IDOK)
    return;
  // The request is a member, so it outlives this call, and it carries the dialog itself along with
  // the persons and the year.
  m_printRequest.persons = filter.CheckedPersons();
  m_printRequest.yearText = m_strYear;
  m_printRequest.overview = this;
  IMainFrame* frame = TheMainFrame();
  if (!frame)
    return;
  // The pointer is cleared when this method ends, so the document has to pick up the request while
  // OpenDocument runs.
  PublishedYearRequest published(&m_printRequest);
  frame->OpenDocument(QStringLiteral("CYearOVPrint"));
}

int CYearAbsenceDlg::OnNotify(int code, NotifyRecord& record)
{
  switch (code) {
  case NM_GRID_MENUCOMMAND:
    if (record.idFrom == IDC_YEAR_CALENDAR)
      EnterAbsence(record.code);
    return 1;
  case NM_GRID_LCLICKED:
    // The notification counts columns one higher than the legend's cells do, while the row is used
    // as it comes.
    if (record.idFrom == IDC_YEAR_LEGEND)
      OnLegendClick(record.value[0] - 1, record.value[1]);
    return 1;
  // The current person may have changed as well, and LoadYear asks the main frame for it anew.
  case NM_REFRESH_VIEWS:
    LoadYear(false);
    return 1;
  default: return CAppDialog::OnNotify(code, record);
  }
}

void CYearAbsenceDlg::OnCancel()
{
  // The dialog is still used as the sender after the base class has closed it, so closing must not
  // destroy it at once.
  CAppDialog::OnCancel();
  NotifyRecord record;
  SendNotify(this, kYearAbsencesClosedCode, record);
}
