/*
 * Runs the absence window: a list of stored absences that can be filtered, edited in place,
 * deleted and printed, and an entry form that stores one absence for a person or a chosen group.
 * The filters and the year go through FillList, which reads the rows from the store and keeps
 * their record numbers and contents beside the grid, index for index. Edits and deletions find
 * their record through these two vectors. After each stored change the affected days are
 * recalculated and the main window's views are refreshed.
 */
#include "bookings/gui/AbsenceDlg.h"

#include "bookings/CodeNames.h"
#include "bookings/gui/AbsencePrint.h"
#include "calc/gui/CalcProgressDlg.h"
#include "common/data/AccessRights.h"
#include "common/data/DbTable.h"
#include "common/data/LangText.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/gui/ArialFont.h"
#include "common/gui/DateEdit.h"
#include "common/gui/GridBase.h"
#include "common/gui/GroupSelectDlg.h"
#include "common/gui/ImageButton.h"
#include "common/gui/PrinterChoice.h"
#include "common/gui/RangeCalendar.h"
#include "common/gui/TimeEdit.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <set>

namespace {
constexpr int kTemplate = 175;
constexpr int kMaxCalendarDays = 35;
// Serves twice: as the key of the access right and, in TranslateTexts, as the language key of the
// window title.
const QString kRightKey = QStringLiteral("MPK004");

// The values are grid columns and also indexes into kColumns. OnNotify tests the range COL_REASON
// to COL_TO, so the columns that can be edited have to stay next to each other.
enum Column : int { COL_NAME, COL_REASON, COL_FROM, COL_TO, COL_TIME, COL_COUNT };

struct GridColumn {
  const char* heading;
  const char* key;
  int width;
};
// A column without a key keeps its heading in every language; SetUpGrid tests for the null pointer
// before it looks up a text.
constexpr GridColumn kColumns[COL_COUNT] = {
  {"Name", "ID000091", 95}, {"Grund", "ID000057", 130}, {"Beginn", "ID000010", 67},
  {"Ende", "ID000011", 67}, {"Zeit", nullptr, 35},
};

// Labels with their language keys; those with a colon get one appended.
struct Label {
  // The control number ties an entry to its control: BuildControls takes the first text of a label
  // from here, and TranslateTexts later goes through the same table to translate it.
  int id;
  const char* text;
  const char* key;
  bool colon;
};
constexpr Label kLabels[] = {
  {1035, "Definition", "ID000090", false},        {1320, "Zeitraum", "ID000092", false},
  {1030, "Filter", "ID000066", false},            {1065, "Abwesenheitsgrund :", "ID000016", true},
  {1066, "Abwesenheitsgrund :", "ID000016", true}, {1067, "Vom:", "ID000005", true},
  {1070, "Vom:", "ID000005", true},               {1068, "Bis:", "ID000006", true},
  {1071, "Bis:", "ID000006", true},               {1060, "Zeit :", "ID000081", true},
  {1341, "Name :", "ID000091", true},             {1069, "Abteilung :", "ID000065", true},
};

const QString kDateError = QStringLiteral("Datumsfehler !!!");
const QString kEndBeforeStart = QStringLiteral("Das Ende liegt vor dem Beginn !!!");

QString Translated(const char* key, const QString& fallback) { return LangTextOr(key, fallback); }

void ShowError(const QString& text) { ShowMessage(text, MB_OK | MB_ICONSTOP); }

// Dates are YYYYMMDD text, so the smaller text is the earlier day. With LaterOf this gives the
// span that covers an absence both before and after an edit.
QString EarlierOf(const QString& a, const QString& b) { return std::min(a, b); }
QString LaterOf(const QString& a, const QString& b) { return std::max(a, b); }
} // namespace

CAbsenceDlg::CAbsenceDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  // The controls have to exist before the connections below, since connect needs the calendar that
  // is made here.
  BuildControls();
  MapCommand(IDC_ABS_FILTER_NAME, CBN_SELCHANGE, [this] { OnFilterChanged(); });
  MapCommand(IDC_ABS_FILTER_REASON, CBN_SELCHANGE, [this] { OnFilterChanged(); });
  MapCommand(IDC_ABS_FILTER_DEPARTMENT, CBN_SELCHANGE, [this] { OnDepartmentChanged(); });
  MapCommand(IDC_ABS_PREV_YEAR, BN_CLICKED, [this] { OnPrevYear(); });
  MapCommand(IDC_ABS_NEXT_YEAR, BN_CLICKED, [this] { OnNextYear(); });
  // Ticking the box and leaving either date field run the same handler, because any of the three
  // can be the step that completes the period.
  MapCommand(IDC_ABS_PERIOD, BN_CLICKED, [this] { OnPeriodCheck(); });
  MapCommand(IDC_ABS_PERIOD_FROM, EN_KILLFOCUS, [this] { OnPeriodCheck(); });
  MapCommand(IDC_ABS_PERIOD_TO, EN_KILLFOCUS, [this] { OnPeriodCheck(); });
  MapCommand(IDC_ABS_GROUPS, BN_CLICKED, [this] { OnGroups(); });
  MapCommand(IDC_ABS_DELETE, BN_CLICKED, [this] { OnDelete(); });
  MapCommand(IDC_ABS_PRINT, BN_CLICKED, [this] { OnPrint(); });
  connect(m_pCalendar, &CRangeCalendar::DaysPicked, this, [this] { OnCalendarSelChanged(); });
}

// A group that was chosen but not used by a store is still owned by the window and is freed here.
CAbsenceDlg::~CAbsenceDlg() { FreePersonList(m_pGroup); }

void CAbsenceDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Abwesenheiten"));
  auto* layout = new QGridLayout(this);

  auto* years = new QHBoxLayout;
  auto* prev = AddControl(IDC_ABS_PREV_YEAR, new QPushButton(QStringLiteral("<")));
  prev->setToolTip(QStringLiteral("vorheriges Jahr"));
  m_pYear = AddControl(IDC_ABS_YEAR, new QPushButton);
  m_pYear->setFont(ArialFont(20, QFont::Bold));
  m_pYear->setFlat(true);
  auto* next = AddControl(IDC_ABS_NEXT_YEAR, new QPushButton(QStringLiteral(">")));
  next->setToolTip(QStringLiteral("nächstes Jahr"));
  years->addWidget(prev);
  years->addWidget(m_pYear, 1);
  years->addWidget(next);
  layout->addLayout(years, 0, 0, 1, 2);

  m_pList = AddControl(IDC_ABS_LIST, new CGridBase);
  layout->addWidget(m_pList, 1, 0, 1, 2);

  // Makes the label for a control number with its text from kLabels; a number that is not in the
  // table gets an empty label.
  const auto label = [this](int id) {
    for (const Label& entry : kLabels)
      if (entry.id == id)
        return AddControl(id, new QLabel(QString::fromUtf8(entry.text)));
    return AddControl(id, new QLabel);
  };

  auto* definition = AddControl(1035, new QGroupBox(QStringLiteral("Definition")));
  auto* entry = new QGridLayout(definition);
  m_pReason = AddControl(IDC_ABS_REASON, new QComboBox);
  m_pFrom = AddControl(IDC_ABS_FROM, new CDateEdit);
  m_pTo = AddControl(IDC_ABS_TO, new CDateEdit);
  m_pTime = AddControl(IDC_ABS_TIME, new CDurationEdit);
  entry->addWidget(label(1065), 0, 0);
  entry->addWidget(m_pReason, 0, 1, 1, 3);
  entry->addWidget(label(1067), 1, 0);
  entry->addWidget(m_pFrom, 1, 1);
  entry->addWidget(label(1068), 1, 2);
  entry->addWidget(m_pTo, 1, 3);
  entry->addWidget(label(1060), 2, 0);
  entry->addWidget(m_pTime, 2, 1);
  m_pCalendar = AddControl(IDC_ABS_CALENDAR, new CRangeCalendar(kMaxCalendarDays));
  entry->addWidget(m_pCalendar, 3, 0, 1, 4);
  auto* entryButtons = new QHBoxLayout;
  m_pOk = AddControl(IDOK, new CButtonOk);
  m_pOk->setText(QStringLiteral("Übernehmen"));
  auto* groups = AddControl(IDC_ABS_GROUPS, new CButtonGroup);
  groups->setText(QStringLiteral("Gruppen"));
  m_pGroupIcon = AddControl(IDC_ABS_GROUP_ICON, new QLabel);
  m_pGroupIcon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(24, 24));
  // Visible only while a chosen group waits for the next store: OnGroups shows it and ClearGroup
  // hides it again.
  m_pGroupIcon->hide();
  entryButtons->addWidget(m_pOk);
  entryButtons->addWidget(groups);
  entryButtons->addWidget(m_pGroupIcon);
  entryButtons->addStretch();
  entry->addLayout(entryButtons, 4, 0, 1, 4);
  layout->addWidget(definition, 2, 0);

  auto* filterBox = AddControl(1030, new QGroupBox(QStringLiteral("Filter")));
  auto* filters = new QGridLayout(filterBox);
  m_pFilterName = AddControl(IDC_ABS_FILTER_NAME, new QComboBox);
  m_pFilterReason = AddControl(IDC_ABS_FILTER_REASON, new QComboBox);
  m_pFilterDepartment = AddControl(IDC_ABS_FILTER_DEPARTMENT, new QComboBox);
  m_pPeriod = AddControl(IDC_ABS_PERIOD, new QCheckBox(QStringLiteral("Zeitraum")));
  m_pPeriodFrom = AddControl(IDC_ABS_PERIOD_FROM, new CDateEdit);
  m_pPeriodTo = AddControl(IDC_ABS_PERIOD_TO, new CDateEdit);
  filters->addWidget(label(1341), 0, 0);
  filters->addWidget(m_pFilterName, 0, 1, 1, 3);
  filters->addWidget(label(1066), 1, 0);
  filters->addWidget(m_pFilterReason, 1, 1, 1, 3);
  filters->addWidget(label(1069), 2, 0);
  filters->addWidget(m_pFilterDepartment, 2, 1, 1, 3);
  filters->addWidget(m_pPeriod, 3, 0, 1, 4);
  filters->addWidget(label(1070), 4, 0);
  filters->addWidget(m_pPeriodFrom, 4, 1);
  filters->addWidget(label(1071), 4, 2);
  filters->addWidget(m_pPeriodTo, 4, 3);
  filters->setRowStretch(5, 1);
  layout->addWidget(filterBox, 2, 1);

  auto* buttons = new QHBoxLayout;
  auto* print = AddControl(IDC_ABS_PRINT, new CButtonPrint);
  print->setText(QStringLiteral("Drucken"));
  m_pDelete = AddControl(IDC_ABS_DELETE, new CButtonDelete);
  m_pDelete->setText(QStringLiteral("&Löschen"));
  m_pUndo = AddControl(IDC_ABS_UNDO, new CImageButton);
  m_pUndo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  m_pUndo->setToolTip(QStringLiteral("Rückgängig"));
  auto* close = AddControl(IDCANCEL, new CButtonCancel);
  close->setText(QStringLiteral("&Beenden"));
  buttons->addWidget(print);
  buttons->addWidget(m_pDelete);
  buttons->addWidget(m_pUndo);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons, 3, 0, 1, 2);
  // Room for the texts the edits hold and for every column of the list.
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // Widths are counted in digits of the window's font, so they follow the font size: 12 digits for
  // the two entry dates, 8 for the time and the filter dates.
  for (QWidget* edit : {static_cast<QWidget*>(m_pFrom), static_cast<QWidget*>(m_pTo)})
    edit->setMinimumWidth(12 * digit);
  for (QWidget* edit : {static_cast<QWidget*>(m_pTime), static_cast<QWidget*>(m_pPeriodFrom),
                        static_cast<QWidget*>(m_pPeriodTo)})
    edit->setMinimumWidth(8 * digit);
  layout->setRowStretch(1, 1);
  resize(760, 720);
}

// The order of the steps matters. The access right comes first because ShowRow asks it for every
// row, the translated texts come before the combos that begin with m_strAll, and the grid and the
// code lists come before FillList, which needs the columns and the reason choices.
void CAbsenceDlg::OnInitDialog()
{
  // Anything below full access opens the window for reading: filters and printing work, while
  // storing, deleting and editing in the list do not.
  m_bReadOnly = AccessLevelOf(GetAccessRight(kRightKey)) != kFullAccess;
  m_pFrom->m_nLength = 8;
  m_pTo->m_nLength = 8;
  m_pPeriodFrom->m_nLength = 6;
  m_pPeriodTo->m_nLength = 6;
  const QString today = GetToday();
  m_pFrom->SetDate(today);
  m_pTo->SetDate(today);
  m_pTime->clear();
  m_pPeriod->setChecked(false);
  m_pPeriodFrom->setText(QStringLiteral("__.__."));
  m_pPeriodTo->setText(QStringLiteral("__.__."));
  m_pPeriodFrom->setEnabled(false);
  m_pPeriodTo->setEnabled(false);
  m_pUndo->setEnabled(false);
  TranslateTexts();
  SetUpGrid();
  FillCodeLists();

  // Every person of the main window's selector, each entry with its number.
  const IMainFrame* frame = TheMainFrame();
  FillNameCombo(frame ? frame->PersonEntries() : std::vector<PersonEntry>{});
  // One entry is the choice of all persons, so a person can be preselected only from the second
  // entry on.
  if (frame && m_pFilterName->count() > 1) {
    const int current = m_pFilterName->findData(frame->CurrentPersonNumber());
    // findData gives -1 for a person who is not in the combo and 0 would be the entry for all; in
    // both cases the filter stays on all persons.
    if (current > 0)
      m_pFilterName->setCurrentIndex(current);
  }

  // FillList works out its range from m_nYear, so the year is set before the first fill.
  m_nYear = today.left(4).toInt();
  m_pCalendar->setSelectedDate(StoredToQDate(today));
  FillList();
  // Only the buttons are locked here; edits in the list are turned away by OnNotify.
  if (m_bReadOnly) {
    m_pOk->setEnabled(false);
    m_pDelete->setEnabled(false);
  }
}

void CAbsenceDlg::TranslateTexts()
{
  for (const Label& entry : kLabels)
    TranslateItem(entry.id, QString::fromLatin1(entry.key), entry.colon ? QStringLiteral(":") : QString());
  // First entry of the three filter combos, where it means no restriction. It has to be set before
  // they are filled.
  m_strAll = Translated("ID000062", QStringLiteral("<alle>"));
  // Goes into Lookup as the key and comes back as the text; when there is none, the title set by
  // BuildControls stays.
  QString caption = kRightKey;
  if (CLangText().Lookup(caption))
    setWindowTitle(caption + QLatin1Char(' '));
}

void CAbsenceDlg::SetUpGrid()
{
  m_pList->clear();
  m_pList->setRowCount(0);
  m_pList->SetColCount(COL_COUNT);
  m_pList->setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  m_pList->verticalHeader()->hide();
  m_pList->setFont(ArialFont(14, QFont::Medium));
  m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int col = 0; col < COL_COUNT; ++col) {
    const GridColumn& column = kColumns[col];
    // Row -1 is the heading row of the grid.
    m_pList->SetCellText(col, -1, column.key ? Translated(column.key, QString::fromUtf8(column.heading))
                                             : QString::fromUtf8(column.heading));
    m_pList->SetLayoutColumnWidth(col, column.width);
  }
  // Wide enough to show the columns without scrolling sideways: the frame on both sides, the
  // vertical scroll bar and the columns. The widths are read back from the grid instead of being
  // added up from kColumns, where they come to 394.
  int width = 2 * m_pList->frameWidth() + m_pList->verticalScrollBar()->sizeHint().width();
  for (int col = 0; col < COL_COUNT; ++col)
    width += m_pList->columnWidth(col);
  m_pList->setMinimumWidth(width);
}

// The reasons (function codes in code order) and the departments.
void CAbsenceDlg::FillCodeLists()
{
  // The combos hold names only. A chosen name is turned back into its code by CodeOfReason when an
  // entry or an edit is stored. If a table cannot be opened, its filter offers just the entry for
  // all.
  m_pReason->clear();
  m_pFilterReason->clear();
  m_pFilterReason->addItem(m_strAll);
  m_strCodeChoices.clear();
  CDbTable codes;
  if (codes.Open(QStringLiteral("McDef")) && codes.SetIndex(QStringLiteral("TMcCode")))
    for (bool row = codes.First(); row; row = codes.Next()) {
      const QString name = codes.GetField(QStringLiteral("Name")).trimmed();
      m_pReason->addItem(name);
      m_pFilterReason->addItem(name);
      // One name per line, the form in which ShowRow hands the choices to the drop-down cells of
      // the reason column.
      m_strCodeChoices += name + QLatin1Char('\n');
    }
  m_pFilterDepartment->clear();
  m_pFilterDepartment->addItem(m_strAll);
  CDbTable deps;
  if (deps.Open(QStringLiteral("Deps")) && deps.SetIndex(QStringLiteral("TCode")))
    for (bool row = deps.First(); row; row = deps.Next())
      m_pFilterDepartment->addItem(deps.GetField(QStringLiteral("Name")).trimmed());
  // Index -1 leaves the combo without a choice when there are no reasons.
  m_pReason->setCurrentIndex(m_pReason->count() > 0 ? 0 : -1);
  m_pFilterReason->setCurrentIndex(0);
  m_pFilterDepartment->setCurrentIndex(0);
}

void CAbsenceDlg::FillNameCombo(const std::vector<PersonEntry>& persons)
{
  // Clearing and refilling would otherwise report a changed choice and fill the list in between;
  // the callers call FillList themselves once the combo is complete.
  const QSignalBlocker quiet(m_pFilterName);
  m_pFilterName->clear();
  // Carries an empty number, while the other entries carry the person's number, which is what the
  // filter and the entry use.
  m_pFilterName->addItem(m_strAll, QString());
  for (const PersonEntry& person : persons)
    m_pFilterName->addItem(person.name, person.fileNr);
  m_pFilterName->setCurrentIndex(0);
}

QString CAbsenceDlg::FilterChoice(const QComboBox* combo) const
{
  // Index 0 is the entry for all and -1 is no choice; both give an empty text, which stands for no
  // filter.
  return combo->currentIndex() > 0 ? combo->currentText() : QString();
}

// Without the tick the dates in the fields do not count, whatever they show, and the list goes by
// the year.
QString CAbsenceDlg::PeriodFilterFrom() const { return m_pPeriod->isChecked() ? m_pPeriodFrom->GetDate() : QString(); }

QString CAbsenceDlg::PeriodFilterTo() const { return m_pPeriod->isChecked() ? m_pPeriodTo->GetDate() : QString(); }

void CAbsenceDlg::FillList()
{
  // While this is false OnNotify ignores the grid, so filling the cells is not taken for an edit
  // by the user.
  m_bListLoaded = false;
  m_pList->setRowCount(0);
  // Both vectors run parallel to the grid rows: entry n belongs to row n. They are emptied and
  // filled together with the grid, and edits and deletions depend on that match.
  m_recNums.clear();
  m_listed.clear();
  m_pYear->setText(QString::number(m_nYear));
  AbsenceListFilter filter;
  AbsenceListRange(m_nYear, PeriodFilterFrom(), PeriodFilterTo(), filter.first, filter.last);
  // The person is filtered by number, not by the name shown, so two persons of the same name stay
  // apart.
  filter.persId = m_pFilterName->currentIndex() > 0 ? m_pFilterName->currentData().toString() : QString();
  filter.department = FilterChoice(m_pFilterDepartment);
  filter.reason = FilterChoice(m_pFilterReason);
  std::vector<AbsenceListRow> rows;
  m_store.List(filter, rows);
  m_pList->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    ShowRow(row, rows[row]);
    m_recNums.push_back(rows[row].recNum);
    // Keeps the record as it was shown. A later edit passes it to UpdatePeriod as the state it
    // expects to find stored.
    m_listed.push_back({rows[row].persId, rows[row].code, rows[row].from, rows[row].to, rows[row].time});
  }
  m_pList->RedrawAll();
  m_bListLoaded = true;
}

void CAbsenceDlg::ShowRow(int row, const AbsenceListRow& absence)
{
  m_pList->SetCellText(COL_NAME, row, absence.name);
  m_pList->SetCellText(COL_REASON, row, absence.reason);
  // A reader gets plain text; the drop-down list appears only where the reason may be changed.
  if (!m_bReadOnly)
    m_pList->SetCellType(COL_REASON, row, CGridBase::CELLTYPE_DROPLIST, m_strCodeChoices);
  m_pList->SetCellText(COL_FROM, row, DateToDisplay(absence.from));
  m_pList->SetCellText(COL_TO, row, DateToDisplay(absence.to));
  // An absence without minutes shows an empty cell instead of a zero time.
  m_pList->SetCellText(COL_TIME, row, absence.time > 0 ? FormatAccountMinutesRounded(absence.time) : QString());
  for (const int col : {int(COL_FROM), int(COL_TO)})
    m_pList->SetCellMask(col, row, kDateCellMask);
  // Set on the cell items, so it comes after the SetCellText calls for these columns.
  for (const int col : {int(COL_FROM), int(COL_TO), int(COL_TIME)})
    m_pList->item(row, col)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CAbsenceDlg::OnFilterChanged() { FillList(); }

// The name filter offers the department's persons of the selector only.
void CAbsenceDlg::OnDepartmentChanged()
{
  // Refilling the name combo puts it back on all persons, so a person chosen before is no longer
  // the filter afterwards.
  const std::vector<PersonEntry> visible = SelectorPersons();
  const QString department = FilterChoice(m_pFilterDepartment);
  if (department.isEmpty()) {
    FillNameCombo(visible);
  } else {
    std::vector<PersonEntry> members;
    // Keeps the persons found in both lists. If the department has A, B and C and the selector
    // shows B and D, only B is offered.
    for (const PersonEntry& person : DepartmentPersons(department))
      if (HoldsPerson(visible, person.fileNr))
        members.push_back(person);
    FillNameCombo(members);
  }
  // Needed here because FillNameCombo blocks the signal that would otherwise lead to a new fill.
  FillList();
}

void CAbsenceDlg::OnPrevYear()
{
  --m_nYear;
  FillList();
}

void CAbsenceDlg::OnNextYear()
{
  ++m_nYear;
  FillList();
}

void CAbsenceDlg::OnPeriodCheck()
{
  const bool ticked = m_pPeriod->isChecked();
  m_pPeriodFrom->setEnabled(ticked);
  m_pPeriodTo->setEnabled(ticked);
  // With the tick set, the list waits until both dates are there, so a half-typed period leaves it
  // as it is. Removing the tick fills it at once and brings back the whole year.
  if (!ticked || (!m_pPeriodFrom->GetDate().isEmpty() && !m_pPeriodTo->GetDate().isEmpty()))
    FillList();
}

void CAbsenceDlg::OnCalendarSelChanged()
{
  // The entry is stored from the two date fields alone, so a pick in the calendar only fills them.
  // Dates typed there are not carried back to the calendar.
  const QDate first = m_pCalendar->FirstSelected();
  const QDate last = m_pCalendar->LastSelected();
  m_pFrom->SetDate(first.toString(QStringLiteral("yyyyMMdd")));
  m_pTo->SetDate(last.toString(QStringLiteral("yyyyMMdd")));
}

void CAbsenceDlg::OnGroups()
{
  CGroupSelectDlg dialog(this);
  // Cancelling keeps a group chosen earlier.
  if (dialog.DoModal() != IDOK)
    return;
  // The former list is freed before its pointer is replaced. From then on the window owns the list
  // taken from the dialog and frees it in ClearGroup, at the next choice or in the destructor.
  FreePersonList(m_pGroup);
  m_pGroup = dialog.m_pResult;
  // Kept apart from the pointer, so an empty group still counts as a group and the entry does not
  // fall back to the name filter.
  m_bGroup = true;
  m_pGroupIcon->show();
}

void CAbsenceDlg::ClearGroup()
{
  // A group serves one store only; the next entry goes by the name filter again.
  FreePersonList(m_pGroup);
  m_bGroup = false;
  m_pGroupIcon->hide();
}

GroupPersonNode* CAbsenceDlg::EntryPersons(GroupPersonNode*& single) const
{
  // A chosen group goes before the name filter. The list stays the window's own, and single
  // remains empty, so the caller can free single in either case without touching the group.
  if (m_bGroup)
    return m_pGroup;
  // Builds a list of one person in single, which the caller has to free. With the filter on all
  // persons and no group the result is null and nobody gets an entry.
  if (m_pFilterName->currentIndex() > 0)
    AppendPerson(single, nullptr, m_pFilterName->currentData().toString(), m_pFilterName->currentText());
  return single;
}

void CAbsenceDlg::OnOK()
{
  // The checks up to PrepareTables leave before anything is stored, and a chosen group stays in
  // place, so the user can correct the entry and try again.
  const std::optional<int> code = CAbsenceStore::CodeOfReason(m_pReason->currentText());
  if (!code || RefuseUnreadableDate(*m_pFrom, false) || RefuseUnreadableDate(*m_pTo, false))
    return;
  const QString from = m_pFrom->GetDate();
  const QString to = m_pTo->GetDate();
  // An absence of one day has the same date in both fields and passes.
  if (to < from) {
    ShowError(kEndBeforeStart);
    return;
  }
  // An empty field is no minutes; a field with open places or out of range is refused.
  const int minutes = m_pTime->text().trimmed().isEmpty() ? 0 : m_pTime->GetMinutes();
  if (minutes < 0) {
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    m_pTime->setFocus();
    return;
  }
  if (!m_store.PrepareTables()) {
    ShowError(QStringLiteral("Datenbank konnte nicht geöffnet werden !!!"));
    return;
  }
  // Holds the list made for a single person, if any, and is freed below after its last use.
  GroupPersonNode* single = nullptr;
  GroupPersonNode* persons = EntryPersons(single);
  // Only an entry for a single person asks about overlaps; a group is stored without a question
  // for each member.
  StoreForPersons({QString(), *code, from, to, minutes}, persons, !m_bGroup);
  // Has to run before the lists are freed and before ClearGroup, because it walks the persons and
  // reads m_bGroup to choose its way.
  RecalculateEntry(persons, from, to);
  FreePersonList(single);
  ClearGroup();
  if (IMainFrame* frame = TheMainFrame())
    frame->RefreshViews();
  FillList();
  m_pTime->SetMinutes(0);
}

void CAbsenceDlg::StoreForPersons(const AbsenceRecord& entry, GroupPersonNode* persons, bool askOverlap)
{
  QStringList failed;
  QString advice; // after the last person not stored: the server refused, or try again
  for (GroupPersonNode* person = persons; person; person = person->next) {
    if (person->fileNr.isEmpty())
      continue;
    // Each person gets a copy of the entry, which arrives with an empty person number.
    AbsenceRecord record = entry;
    record.persId = person->fileNr;
    // Only NotStored counts as a failure. An entry the user declined when asked about an overlap
    // is not reported as an error.
    const bool stored = askOverlap ? m_store.InsertAskingOnOverlap(record) != AbsenceInsert::NotStored
                                   : m_store.Insert(record);
    if (!stored) {
      failed << person->name;
      advice = NotStoredAdvice();
    }
  }
  if (!failed.isEmpty())
    ShowMessage(QStringLiteral("Die Abwesenheit konnte nicht gespeichert werden für: %1. %2").arg(failed.join(u", "), advice),
                MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
}

// Every person of the entry, also one whose entry was declined or failed.
void CAbsenceDlg::RecalculateEntry(GroupPersonNode* persons, const QString& from, const QString& to)
{
  std::vector<QString> numbers;
  for (GroupPersonNode* person = persons; person; person = person->next)
    if (!person->fileNr.isEmpty())
      numbers.push_back(person->fileNr);
  std::vector<QString> failed;
  // A group is recalculated in one call with a progress window, a single person directly. Either
  // way the numbers that failed are gathered for one message at the end.
  if (m_bGroup) {
    CCalcProgressDlg progress(this);
    failed = RecalculateAbsenceGroup(numbers, from, to, &progress);
  } else {
    for (const QString& number : numbers)
      if (!RecalculateAbsence(number, from, to))
        failed.push_back(number);
  }
  if (!failed.empty())
    ShowError(RecalculationFailedMessage(failed));
}

void CAbsenceDlg::OnDelete()
{
  std::vector<int> rows;
  std::set<int> seen;
  // The selection comes cell by cell, so a row with five selected cells appears five times. The
  // set lets each row through once and keeps the order in which it was met.
  for (const QModelIndex& index : m_pList->selectionModel()->selectedIndexes())
    if (seen.insert(index.row()).second)
      rows.push_back(index.row());
  if (rows.empty()
      || ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION,
                     QStringLiteral("Löschen"))
             != IDYES)
    return;
  m_store.PrepareTables();
  bool deletedAny = false;
  QStringList failed;
  // The grid is not changed inside this loop, so the row numbers go on matching m_recNums while
  // records are deleted. The list is filled again only after the loop.
  for (const int row : rows) {
    if (row >= static_cast<int>(m_recNums.size()))
      continue;
    // Delete fills in the record it removed; its person and period are needed for the
    // recalculation and could not be read afterwards.
    AbsenceRecord deleted;
    if (!m_store.Delete(m_recNums[row], &deleted)) {
      failed << m_pList->GetCellText(COL_NAME, row);
      continue;
    }
    deletedAny = true;
    // A failure here lists the name too, although the absence itself is already deleted; the
    // message covers both cases.
    if (!RecalculateAbsence(deleted.persId, deleted.from, deleted.to))
      failed << m_pList->GetCellText(COL_NAME, row);
  }
  if (!failed.isEmpty())
    ShowError(QStringLiteral("Das Löschen oder die Neuberechnung ist fehlgeschlagen für: %1").arg(failed.join(u", ")));
  // Comes after the names were taken from the grid, since filling replaces the rows.
  FillList();
  if (IMainFrame* frame = TheMainFrame())
    frame->RefreshViews();
  if (deletedAny)
    m_pUndo->setEnabled(true);
}

int CAbsenceDlg::OnNotify(int code, NotifyRecord& record)
{
  // Codes 9000 to 9100 are dealt with here; others go to the base class.
  if (code < 9000 || code > 9100)
    return CAppDialog::OnNotify(code, record);
  // Drops what the grid reports while it is being filled, and any edit by a user without full
  // access.
  if (!m_bListLoaded || m_bReadOnly)
    return 1;
  // The column arrives counted from 1 and the row from 0: a value of 2 is COL_REASON. The heading
  // row and rows without a record are dropped by the test below.
  const int col = record.value[0] - 1;
  const int row = record.value[1];
  if (row < 0 || row >= static_cast<int>(m_recNums.size()))
    return 1;
  // Name and time are not edited in the list; a change reported for them is ignored.
  if (code == NM_GRID_CELLEDITED && col >= COL_REASON && col <= COL_TO) {
    OnListEdited(col, row);
  } else if (code == NM_GRID_DCLICKED && (col == COL_FROM || col == COL_TO)) {
    // The clicked cell is made the current one before StartEdit, which is given no cell of its
    // own.
    m_pList->setCurrentCell(row, col);
    m_pList->StartEdit();
  }
  return 1;
}

// The period (and the reason) of a listed row, stored at once; a day that
// is not one date or an end before the start is refused and the row shows
// what is stored. A day that still shows the listed one keeps it. A row
// changed meanwhile elsewhere, or a right lost meanwhile, stores nothing:
// the user is told and the row shows what is stored.
void CAbsenceDlg::OnListEdited(int col, int row)
{
  const int recNum = m_recNums[static_cast<size_t>(row)];
  // A reference, not a copy: the assignments below and the one in RestoreRow change the entry that
  // the next edit of this row compares with.
  AbsenceRecord& listed = m_listed[static_cast<size_t>(row)];
  // Both dates are checked whichever column was edited, because the whole period is stored each
  // time.
  if (RefuseUnreadableDateCell(*m_pList, COL_FROM, row) || RefuseUnreadableDateCell(*m_pList, COL_TO, row)) {
    RestoreRow(row, recNum);
    return;
  }
  const QString from = DateFieldDate(m_pList->GetCellText(COL_FROM, row), true, listed.from);
  const QString to = DateFieldDate(m_pList->GetCellText(COL_TO, row), true, listed.to);
  if (from.isEmpty() || to.isEmpty() || to < from) {
    ShowError(from.isEmpty() || to.isEmpty() ? kDateError : kEndBeforeStart);
    RestoreRow(row, recNum);
    return;
  }
  // Stays empty when a date was edited, and the listed code is then kept below.
  const std::optional<int> code =
      col == COL_REASON ? CAbsenceStore::CodeOfReason(m_pList->GetCellText(COL_REASON, row)) : std::nullopt;
  // The right is asked again, since m_bReadOnly dates from the opening of the window. The listed
  // record goes along so that the store can tell whether the row still is what the user saw.
  if (GetAccessLevel(kRightKey) != kFullAccess || !m_store.UpdatePeriod(recNum, listed, from, to, code)) {
    ShowError(QStringLiteral("Die Änderung konnte nicht gespeichert werden."));
    RestoreRow(row, recNum);
    return;
  }
  // Copied before the listed record is overwritten, because the recalculation needs the former
  // period too.
  const AbsenceRecord old = listed;
  listed.from = from;
  listed.to = to;
  listed.code = code.value_or(old.code);
  // Covers the old and the new period together. Moving 20240310 to 20240314 on to 20240312 to
  // 20240320 recalculates 20240310 to 20240320, so the days left behind are worked out again as
  // well.
  if (!RecalculateAbsence(old.persId, EarlierOf(old.from, from), LaterOf(old.to, to)))
    ShowError(QStringLiteral("Die Neuberechnung ist fehlgeschlagen für die Personalnummer: %1").arg(old.persId));
  if (IMainFrame* frame = TheMainFrame())
    frame->RefreshViews();
}

// The row as stored, which the next edit of it expects; a row gone keeps
// what it shows.
void CAbsenceDlg::RestoreRow(int row, int recNum)
{
  AbsenceRecord stored;
  if (!m_store.Read(recNum, stored))
    return;
  // Without this the next edit would again be compared with the outdated record and refused.
  m_listed[static_cast<size_t>(row)] = stored;
  // The texts are put back without signals, so restoring a row does not count as another edit.
  const QSignalBlocker quiet(m_pList);
  m_pList->SetCellText(COL_REASON, row, NameOfCode(QStringLiteral("McDef"), stored.code).trimmed());
  m_pList->SetCellText(COL_FROM, row, DateToDisplay(stored.from));
  m_pList->SetCellText(COL_TO, row, DateToDisplay(stored.to));
}

void CAbsenceDlg::OnPrint()
{
  if (m_pList->rowCount() == 0)
    return;
  // The header names the days the list covers.
  QString first;
  QString last;
  // Uses the same year and period fields as FillList, read again at the time of printing.
  AbsenceListRange(m_nYear, PeriodFilterFrom(), PeriodFilterTo(), first, last);
  AbsencePrintout printout;
  printout.periodFrom = FormatDateMask(first, QStringLiteral("DD.MM.YYYY"));
  printout.periodTo = FormatDateMask(last, QStringLiteral("DD.MM.YYYY"));
  printout.today = DateToDisplay(GetToday());
  printout.department = FilterChoice(m_pFilterDepartment);
  // The rows are taken from the grid as shown, without reading the store again. The time column is
  // not printed.
  for (int row = 0; row < m_pList->rowCount(); ++row)
    printout.rows.push_back({m_pList->GetCellText(COL_NAME, row), m_pList->GetCellText(COL_REASON, row),
                             m_pList->GetCellText(COL_FROM, row), m_pList->GetCellText(COL_TO, row)});
  const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
  QPrinter printer(QPrinter::HighResolution);
  // The default printer is used without asking; the choice appears only when there is none, and
  // cancelling it ends the printing.
  if (!defaultPrinter.isNull())
    printer.setPrinterName(defaultPrinter.printerName());
  else if (!AskPrinter(printer, QStringLiteral("Abwesenheiten"), this))
    return;
  // A result of 0 is taken as a failed printout.
  if (PrintAbsences(printer, printout) == 0)
    ShowError(QStringLiteral("Der Ausdruck konnte nicht erstellt werden."));
}
