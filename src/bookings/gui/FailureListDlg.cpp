/*
 * Turns a choice of persons and a period into a foldable list. OnChoosePersons fills the person
 * list and the period, then BuildList has m_document find the exceptions and puts the lines
 * without a day into the grid. m_rowLines ties grid rows to result lines, so whatever inserts or
 * removes a row must change both. Grid events arrive in OnNotify, which passes them on to folding,
 * the jump into the main window or the column menu. The export reads the document, while printing
 * hands over the grid.
 */
#include "bookings/gui/FailureListDlg.h"

#include "common/data/ReportRequest.h"
#include "common/format/DateUtil.h"
#include "common/gui/FilterDlg.h"
#include "overviews/GridDoc.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "shell/FrameAccess.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QSaveFile>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1103;
constexpr int kAbsencesCommand = 32830;
constexpr int kWidthPerFactor = 7;
const QString kColumnsKey = QStringLiteral("Settings/Failurelist");
const QString kExportFile = QStringLiteral("export.csv");
constexpr int kNameColumn = 0;
constexpr int kPersNrColumn = 1;
constexpr int kDayColumn = CSaldoDoc::kDayColumn;

// The position here is the column number throughout: it must match m_document.m_columns, kFactors
// and the stored flags. Another order would also make texts already in the profile hide different
// columns.
constexpr std::array<const char*, CSaldoDoc::kExceptionColumns> kTitles{
  "Name",    "Personalnr", "Abteilung", "Kostenstelle", "Firmenbereich", "Mandant",
  "Datum",   "unger. Anz.", "weiche KV", "harte KV",    "Rahmenzeit",    "kein Eintrag"};
constexpr std::array<int, CSaldoDoc::kExceptionColumns> kFactors{32, 32, 32, 32, 32, 32, 14, 14, 0, 14, 14, 14};

QPixmap StandardPixmap(const QWidget& widget, QStyle::StandardPixmap which)
{
  return widget.style()->standardIcon(which).pixmap(12, 12);
}
} // namespace

FailureColumnFlags ReadFailureColumns(const QString& stored)
{
  FailureColumnFlags shown{};
  // The size check stands before the index, so columns missing from a short text are shown. An
  // empty text shows the full twelve; "01" hides column 0 and shows the rest.
  for (int column = 0; column < CSaldoDoc::kExceptionColumns; ++column)
    shown[size_t(column)] = column >= stored.size() || stored[column] != QLatin1Char('0');
  return shown;
}

QString FailureColumnText(const FailureColumnFlags& shown)
{
  QString text;
  for (const bool column : shown)
    text += column ? QLatin1Char('1') : QLatin1Char('0');
  return text;
}

// The texts A;B and x give "A;B";x; and a carriage return, so the last field has its semicolon
// too. Quotes are doubled just inside a quoted text: 3"4 has no separator and goes out unchanged.
QByteArray FailureExportLine(const QStringList& texts)
{
  QString line;
  for (QString text : texts) {
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
      text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    line += text + QLatin1Char(';');
  }
  return ToCp1252(line) + '\r';
}

CFailureListDlg::CFailureListDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  for (int column = 0; column < kColumns; ++column) {
    m_titles[size_t(column)] = QString::fromUtf8(kTitles[size_t(column)]);
    m_factors[size_t(column)] = kFactors[size_t(column)];
  }
  m_closedImage = StandardPixmap(*this, QStyle::SP_ArrowRight);
  m_openImage = StandardPixmap(*this, QStyle::SP_ArrowDown);
  BuildControls();
}

// The person nodes have no Qt parent that would delete them, so the dialog releases them itself.
CFailureListDlg::~CFailureListDlg() { FreePersons(); }

void CFailureListDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Abnormitätenliste"));
  setSizeGripEnabled(true);
  // The handler is captured by value, since a click calls it long after BuildControls has
  // returned.
  const auto button = [this](CImageButton& control, int id, const char* text, QStyle::StandardPixmap image,
                             void (CFailureListDlg::*handler)()) {
    control.setText(QString::fromUtf8(text));
    control.setIcon(style()->standardIcon(image));
    AddControl(id, &control);
    MapCommand(id, BN_CLICKED, [this, handler] { (this->*handler)(); });
  };
  button(m_btnPersons, IDC_FAILURE_PERSONS, "Mitarbeiter", QStyle::SP_FileDialogContentsView,
         &CFailureListDlg::OnChoosePersons);
  button(m_btnRefresh, IDC_FAILURE_REFRESH, "Aktualisieren", QStyle::SP_BrowserReload, &CFailureListDlg::BuildList);
  button(m_btnExport, IDC_FAILURE_EXPORT, "Export", QStyle::SP_DialogSaveButton, &CFailureListDlg::OnExport);
  button(m_btnPrint, IDC_FAILURE_PRINT, "Drucken", QStyle::SP_FileDialogDetailedView, &CFailureListDlg::OnPrint);
  m_labelFrom.setText(QStringLiteral("vom :"));
  m_labelTo.setText(QStringLiteral("bis :"));
  m_from.setMinimumWidth(60);
  m_to.setMinimumWidth(60);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  for (QWidget* control : std::initializer_list<QWidget*>{&m_btnPersons, &m_btnRefresh, &m_btnExport, &m_btnPrint})
    top->addWidget(control);
  top->addSpacing(20);
  top->addWidget(&m_labelFrom);
  top->addWidget(AddControl(IDC_FAILURE_FROM, &m_from));
  top->addWidget(&m_labelTo);
  top->addWidget(AddControl(IDC_FAILURE_TO, &m_to));
  top->addStretch();

  const struct {
    int id;
    QAbstractButton* control;
    const char* text;
  } options[] = {
    {IDC_FAILURE_ODD, &m_checkOdd, "unger. Anzahl"},
    {IDC_FAILURE_SOFT, &m_checkSoft, "weiche KV"},
    {IDC_FAILURE_CORE, &m_checkCore, "Kernzeitverletzung"},
    {IDC_FAILURE_ALL_BOOKINGS, &m_radioAll, "Alle Buchungen"},
    {IDC_FAILURE_FIRST_LAST, &m_radioFirstLast, "nur 1. und letzte Buchung"},
    {IDC_FAILURE_FRAME, &m_checkFrame, "Rahmenzeit"},
    {IDC_FAILURE_NO_ENTRY, &m_checkNoEntry, "kein Eintrag"},
  };
  auto* choices = new QHBoxLayout;
  choices->setContentsMargins(0, 0, 0, 0);
  for (const auto& option : options) {
    option.control->setText(QString::fromUtf8(option.text));
    choices->addWidget(AddControl(option.id, option.control));
  }
  choices->addStretch();
  m_checkSoft.hide();
  m_coreChoice.addButton(&m_radioAll);
  m_coreChoice.addButton(&m_radioFirstLast);

  // The strip is a child of the dialog and is deleted with it. The controls on it are members:
  // they are destroyed before the base class deletes its children and leave the strip by then, so
  // nothing is deleted twice.
  m_pTop = new QWidget(this);
  auto* rows = new QVBoxLayout(m_pTop);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(2);
  rows->addLayout(top);
  rows->addLayout(choices);
  m_list.setParent(this);
  AddControl(IDC_FAILURE_LIST, &m_list);
  // Comes last, because resizeEvent places m_pTop and the list.
  resize(900, 500);
}

// Reads the stored columns before SetUpList, which applies m_shown to the grid. A profile without
// the key yields an empty text and so shows the columns.
void CFailureListDlg::OnInitDialog()
{
  for (QCheckBox* check : {&m_checkOdd, &m_checkCore, &m_checkFrame, &m_checkNoEntry})
    check->setChecked(true);
  m_radioFirstLast.setChecked(true);
  m_shown = ReadFailureColumns(ApplicationProfile()->value(kColumnsKey).toString());
  SetUpList();
}

void CFailureListDlg::SetUpList()
{
  m_list.verticalHeader()->setDefaultSectionSize(16);
  m_list.SetColCount(kColumns);
  for (int column = 0; column < kColumns; ++column) {
    m_list.SetCellText(column, -1, m_titles[size_t(column)]);
    ShowColumn(column, m_shown[size_t(column)]);
  }
  m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list.EnableMenu(true);
}

// A hidden column keeps its place with width 0; "weiche KV" has factor 0
// and so never takes room.
void CFailureListDlg::ShowColumn(int column, bool shown)
{
  m_shown[size_t(column)] = shown;
  m_list.SetLayoutColumnWidth(column, shown ? kWidthPerFactor * m_factors[size_t(column)] : 0);
}

// The two parts are placed by hand, without a layout. At 900 x 500 the strip is 875 wide, and the
// list starts at 50 with a height of 440, which leaves 10 free at the right and at the bottom.
void CFailureListDlg::resizeEvent(QResizeEvent* event)
{
  CAppDialog::resizeEvent(event);
  const QSize size = event->size();
  m_pTop->setGeometry(15, 2, size.width() - 25, 46);
  m_list.setGeometry(15, 50, size.width() - 25, size.height() - 60);
}

void CFailureListDlg::FreePersons() { FreePersonList(m_pPersons); }

void CFailureListDlg::OnChoosePersons()
{
  FreePersons();
  CFilterDlg filter(m_strFirst, m_strLast, 0, 0, 0, this);
  if (filter.DoModal() != IDOK)
    return;
  // The last node goes back into the next call, so the persons keep the order of the filter.
  GroupPersonNode* tail = nullptr;
  for (const PersonEntry& person : filter.CheckedPersons())
    tail = AppendPerson(m_pPersons, tail, person.fileNr, person.name);
  m_strFirst = filter.m_strFrom;
  m_strLast = filter.m_strTo;
  m_from.setText(DateToDisplay(m_strFirst));
  m_to.setText(DateToDisplay(m_strLast));
  BuildList();
}

// Reads the options as they stand now; ticking a box changes nothing until this runs again.
// Without persons the grid is left alone.
void CFailureListDlg::BuildList()
{
  if (!m_pPersons)
    return;
  const int firstAndLastOnly = m_radioFirstLast.isChecked() ? 1 : 0;
  m_document.BuildExceptionList(m_pPersons, m_strFirst, m_strLast, 2, firstAndLastOnly, m_checkCore.isChecked(),
                                m_checkFrame.isChecked(), m_checkNoEntry.isChecked(), m_checkOdd.isChecked());
  m_rowLines.clear();
  for (int line = 0; line < m_document.RowCount(); ++line)
    if (!IsDayLine(line))
      m_rowLines.push_back(line);
  // All rows at once: a thousand persons' lines inserted one by one are slow.
  m_list.setUpdatesEnabled(false);
  // Going through zero drops the old rows with their arrows and open marks, so the list comes up
  // closed.
  m_list.setRowCount(0);
  m_list.setRowCount(int(m_rowLines.size()));
  for (int row = 0; row < m_list.rowCount(); ++row) {
    FillListLine(row);
    // The total line is last and never opens.
    if (row + 1 < m_list.rowCount())
      m_list.SetCellImage(-1, row, m_closedImage);
  }
  m_list.setUpdatesEnabled(true);
}

QStringList CFailureListDlg::ResultLine(int line) const
{
  QStringList texts;
  for (int column = 0; column < kColumns; ++column)
    texts << m_document.m_columns[size_t(column)].value(line);
  return texts;
}

bool CFailureListDlg::IsDayLine(int line) const
{
  return !m_document.m_columns[size_t(kDayColumn)].value(line).isEmpty();
}

// Expects m_rowLines to hold the row already. The row heading is emptied because OnToggleLine
// takes a text there as the sign of an open person.
void CFailureListDlg::FillListLine(int row)
{
  m_list.SetCellText(-1, row, QString());
  const QStringList texts = ResultLine(m_rowLines[size_t(row)]);
  for (int column = 0; column < kColumns; ++column)
    m_list.SetCellText(column, row, texts[column]);
}

// Grid and m_rowLines grow at the same index, so the rows below keep their lines. FillListLine has
// to wait for both.
void CFailureListDlg::InsertListLine(int row, int line)
{
  m_list.insertRow(row);
  m_rowLines.insert(m_rowLines.begin() + row, line);
  FillListLine(row);
}

// Opens a person's line into its day lines or closes it again. Lines belong
// to a person by file number, so namesakes stay apart.
void CFailureListDlg::OnToggleLine(int row)
{
  if (row < 0 || row >= int(m_rowLines.size()) || IsDayLine(m_rowLines[size_t(row)]))
    return;
  const QString fileNr = m_document.m_fileNumbers.value(m_rowLines[size_t(row)]);
  const bool open = !m_list.GetCellText(-1, row).isEmpty();
  if (open) {
    m_list.SetCellImage(-1, row, m_closedImage);
    m_list.SetCellText(-1, row, QString());
    // Removes at row + 1 repeatedly, as the rows below move up. With a person at row 2 and days at
    // 3 to 5, row 3 goes three times, and the loop ends at the next file number.
    while (row + 1 < m_list.rowCount() && m_document.m_fileNumbers.value(m_rowLines[size_t(row + 1)]) == fileNr) {
      m_list.removeRow(row + 1);
      m_rowLines.erase(m_rowLines.begin() + row + 1);
    }
    return;
  }
  if (row + 1 >= m_list.rowCount())
    return;
  m_list.SetCellImage(-1, row, m_openImage);
  m_list.SetCellText(-1, row, QStringLiteral("1"));
  // Advances with each insertion, so the days stand in result order. The whole result is scanned,
  // since closed day lines are not in m_rowLines.
  int below = row + 1;
  for (int line = 0; line < m_document.RowCount(); ++line)
    if (IsDayLine(line) && m_document.m_fileNumbers.value(line) == fileNr)
      InsertListLine(below++, line);
}

// Makes the row's person the main window's and tells whether that worked. The total line has no
// file number and gives false. After true a caller can use the frame without testing it again.
bool CFailureListDlg::SelectLinePerson(int row)
{
  IMainFrame* frame = TheMainFrame();
  if (!frame || row < 0 || row >= int(m_rowLines.size()))
    return false;
  const QString fileNr = m_document.m_fileNumbers.value(m_rowLines[size_t(row)]);
  return !fileNr.isEmpty() && frame->SelectPerson(fileNr);
}

// The line's person and day become the main window's, in the bookings window.
void CFailureListDlg::JumpToDay(int row)
{
  // SelectLinePerson stands last because it already changes the main window; a summary line is
  // turned away before that.
  if (row < 0 || row >= int(m_rowLines.size()) || !IsDayLine(m_rowLines[size_t(row)]) || !SelectLinePerson(row))
    return;
  IMainFrame* frame = TheMainFrame();
  // Person and day are both set before the refresh, so the views load the new pair together.
  frame->SetCurrentDay(DisplayToDate(m_list.GetCellText(kDayColumn, row)));
  frame->RefreshViews();
  frame->ShowBookingsPane();
}

// Builds the menu afresh for the clicked cell and remembers that cell, because OnMenuItem gets
// just the item number. A row below 0 means the column headings.
void CFailureListDlg::OnMenuOpening(int column, int row)
{
  m_nMenuColumn = column;
  m_nMenuRow = row;
  m_list.EmptyMenu();
  if (row < 0) {
    m_list.AddMenuItem(ID_FAILURE_HIDE_COLUMN, QStringLiteral("Spalte ausblenden"));
    for (int hidden = 0; hidden < kColumns; ++hidden)
      if (!m_shown[size_t(hidden)])
        m_list.AddMenuItem(ID_FAILURE_SHOW_COLUMN + hidden,
                           QStringLiteral("Spalte \"%1\" einblenden").arg(m_titles[size_t(hidden)]));
    return;
  }
  if (column == kNoEntryColumn && !m_list.GetCellText(kPersNrColumn, row).isEmpty()) {
    m_list.AddMenuItem(ID_FAILURE_DAY, QStringLiteral("Tagesübersicht"));
    m_list.AddMenuItem(ID_FAILURE_ABSENCES, QStringLiteral("Abwesenheitsübersicht"));
  }
}

void CFailureListDlg::OnMenuItem(int item)
{
  if (item == ID_FAILURE_DAY) {
    JumpToDay(m_nMenuRow);
  } else if (item == ID_FAILURE_ABSENCES) {
    if (SelectLinePerson(m_nMenuRow)) {
      TheMainFrame()->RefreshViews();
      TheMainFrame()->RunCommand(kAbsencesCommand);
    }
  } else if (item >= ID_FAILURE_HIDE_COLUMN && item <= ID_FAILURE_SHOW_COLUMN + kColumns - 1) {
    // The range runs from 2000 to 2012: 2000 hides the clicked column, while 2004 shows column
    // 2004 - 2001 = 3.
    const bool hide = item == ID_FAILURE_HIDE_COLUMN;
    const int column = hide ? m_nMenuColumn : item - ID_FAILURE_SHOW_COLUMN;
    // m_nMenuColumn can be -1, which stands for the row headings and has no flag in m_shown.
    if (column < 0 || column >= kColumns)
      return;
    ShowColumn(column, !hide);
    m_list.RedrawAll();
    ApplicationProfile()->setValue(kColumnsKey, FailureColumnText(m_shown));
  }
}

// The record counts columns from the row headings, so 0 becomes -1 and 1 becomes the name column
// 0. A single click beside the name counts as handled but does nothing.
int CFailureListDlg::OnNotify(int code, NotifyRecord& record)
{
  if (record.idFrom != IDC_FAILURE_LIST)
    return 0;
  const int column = record.value[0] - 1;
  const int row = record.value[1];
  switch (code) {
  case NM_GRID_MENUCOMMAND:
    OnMenuItem(record.code);
    return 1;
  case NM_GRID_DCLICKED:
    JumpToDay(row);
    return 1;
  case NM_GRID_LCLICKED:
    if (column == kNameColumn)
      OnToggleLine(row);
    return 1;
  case NM_GRID_MENUOPENING:
    OnMenuOpening(column, row);
    return 1;
  default:
    return 0;
  }
}

// Every person's day and summary lines in result order; the total line
// stays out. The message comes only once the file is complete.
void CFailureListDlg::OnExport()
{
  // QSaveFile writes to a temporary file and replaces the target on commit, so after an error an
  // earlier export is still whole. The relative name puts it into the current directory.
  QSaveFile file(kExportFile);
  bool written = file.open(QIODevice::WriteOnly);
  // Closed persons and hidden columns are exported as well. The first failed write ends the loop
  // and skips the commit.
  for (int line = 0; written && line < m_document.RowCount(); ++line)
    if (!m_document.m_fileNumbers.value(line).isEmpty())
      written = file.write(FailureExportLine(ResultLine(line))) >= 0;
  if (!written || !file.commit()) {
    ShowMessage(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.")
                  .arg(QFileInfo(kExportFile).absoluteFilePath()),
                MB_OK | MB_ICONSTOP);
    return;
  }
  ShowMessage(QStringLiteral("Daten wurden exportiert!"));
}

void CFailureListDlg::OnPrint()
{
  // The request takes the period as YYYYMMDD, so the label texts are converted back from their
  // display form.
  CReportRequest request;
  request.m_strName = windowTitle();
  request.m_strFrom = DisplayToDate(m_from.text());
  request.m_strTo = DisplayToDate(m_to.text());
  request.m_nFlag = 0;
  OpenGridPrint(m_list, request);
}
