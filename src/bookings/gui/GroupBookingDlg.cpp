/*
 * Takes booking lines typed into a grid and books them for a group of persons. OnInitDialog fills
 * the left list with persons and the grid with empty lines; entries move between the two lists and
 * carry their file numbers along. CheckCell marks bad times and turns code numbers into names as
 * cells are edited. OnOK checks the lines again, stores them in one call, recalculates the persons
 * and empties the grid for the next round. Without full access lines can be filled in but not
 * booked.
 */
#include "bookings/gui/GroupBookingDlg.h"

#include "bookings/AbsenceStore.h"
#include "bookings/CodeNames.h"
#include "bookings/GroupBooking.h"
#include "calc/gui/CalcProgressDlg.h"
#include "common/data/AccessRights.h"
#include "common/data/Database.h"
#include "common/data/PersonSelector.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesParse.h"
#include "common/gui/DateEdit.h"
#include "common/gui/WaitCursor.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1086;
constexpr int kFirstLines = 30;
constexpr int kPersonRole = Qt::UserRole;
constexpr int kTypedRole = Qt::UserRole;  // of a time cell marked "Fehler": the text typed
const QString kRightKey = QStringLiteral("MPK002");
const QString kError = QStringLiteral("Fehler");
const QString kUndefined = QStringLiteral("nicht definiert");

// The number a text starts with; 0 when it starts with none.
int LeadingCode(const QString& text)
{
  // The text "12 abc" gives 12. Without digits, or with a number too large for int, toInt yields
  // 0, which CheckCell takes as no code.
  qsizetype end = 0;
  while (end < text.size() && text[end].isDigit())
    ++end;
  return text.left(end).toInt();
}

// A negative result means empty as well as unreadable, so whoever must tell the two apart tests
// for an empty text first.
int CellMinutes(const QString& text) { return text.trimmed().isEmpty() ? -1 : ParseClockMinutes(text.trimmed()); }
} // namespace

CGroupBookingDlg::CGroupBookingDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  BuildControls();
}

void CGroupBookingDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Gruppenbuchungen"));
  const std::pair<QPushButton*, std::pair<const char*, const char*>> moves[] = {
    {&m_btnChoose, {">", "selektieren"}},
    {&m_btnChooseAll, {">>", "alle selektieren"}},
    {&m_btnUnchoose, {"<", "löschen"}},
    {&m_btnUnchooseAll, {"<<", "lösche alle"}},
  };
  for (const auto& [button, texts] : moves) {
    button->setText(QString::fromUtf8(texts.first));
    button->setToolTip(QString::fromUtf8(texts.second));
  }
  auto* moveButtons = new QVBoxLayout;
  moveButtons->addStretch();
  moveButtons->addWidget(AddControl(IDC_GROUPBOOK_CHOOSE, &m_btnChoose));
  moveButtons->addWidget(AddControl(IDC_GROUPBOOK_CHOOSE_ALL, &m_btnChooseAll));
  moveButtons->addWidget(AddControl(IDC_GROUPBOOK_UNCHOOSE, &m_btnUnchoose));
  moveButtons->addWidget(AddControl(IDC_GROUPBOOK_UNCHOOSE_ALL, &m_btnUnchooseAll));
  moveButtons->addStretch();
  // Both lists sort themselves, so a moved entry lands in its alphabetical place and can go back
  // without anyone remembering where it stood.
  for (QListWidget* list : {&m_available, &m_chosen}) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSortingEnabled(true);
    list->setMinimumWidth(160);
  }
  auto* persons = new QGridLayout;
  persons->addWidget(new QLabel(QStringLiteral("Verfügbar")), 0, 0);
  persons->addWidget(new QLabel(QStringLiteral("Selektiert")), 0, 2);
  persons->addWidget(AddControl(IDC_GROUPBOOK_AVAILABLE, &m_available), 1, 0);
  persons->addLayout(moveButtons, 1, 1);
  persons->addWidget(AddControl(IDC_GROUPBOOK_CHOSEN, &m_chosen), 1, 2);

  m_btnAdd.setText(QStringLiteral("&Hinzufügen"));
  m_btnDelete.setText(QStringLiteral("&Löschen"));
  QHBoxLayout* buttons =
      ClosingButtonRow(&m_btnOk, QStringLiteral("&Übernehmen"), &m_btnCancel, QStringLiteral("&Beenden"));
  // Both buttons go in at position 0, so the one inserted last, "&Hinzufügen", ends up leftmost.
  buttons->insertWidget(0, AddControl(IDC_GROUPBOOK_DELETE, &m_btnDelete));
  buttons->insertWidget(0, AddControl(IDC_GROUPBOOK_ADD, &m_btnAdd));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  m_lines.setMinimumSize(640, 320);
  top->addWidget(AddControl(IDC_GROUPBOOK_LINES, &m_lines), 3);
  top->addLayout(persons, 2);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  resize(980, 520);

  MapCommand(IDC_GROUPBOOK_CHOOSE, BN_CLICKED, [this] { MoveEntries(m_available, m_chosen, false); });
  MapCommand(IDC_GROUPBOOK_CHOOSE_ALL, BN_CLICKED, [this] { MoveEntries(m_available, m_chosen, true); });
  MapCommand(IDC_GROUPBOOK_UNCHOOSE, BN_CLICKED, [this] { MoveEntries(m_chosen, m_available, false); });
  MapCommand(IDC_GROUPBOOK_UNCHOOSE_ALL, BN_CLICKED, [this] { MoveEntries(m_chosen, m_available, true); });
  MapCommand(IDC_GROUPBOOK_ADD, BN_CLICKED, [this] { OnAddLine(); });
  MapCommand(IDC_GROUPBOOK_DELETE, BN_CLICKED, [this] { OnDeleteLine(); });
  // takeItem gives the entry up and addItem takes it over, so it keeps a single owner and its file
  // number.
  connect(&m_available, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    m_chosen.addItem(m_available.takeItem(m_available.row(item)));
  });
  connect(&m_chosen, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    m_available.addItem(m_chosen.takeItem(m_chosen.row(item)));
  });
}

void CGroupBookingDlg::OnInitDialog()
{
  static const std::pair<const char*, int> columns[] = {{"Tag", 85}, {"Beginn", 85}, {"Ende", 85}, {"Funktionscode", 210}};
  m_lines.SetColCount(COL_COUNT);
  for (int col = 0; col < COL_COUNT; ++col) {
    m_lines.SetCellText(col, -1, QString::fromLatin1(columns[col].first));
    m_lines.SetLayoutColumnWidth(col, columns[col].second);
  }
  m_lines.verticalHeader()->setFixedWidth(30);
  // Every column in view: a cell cut at the edge scrolls the lines sideways
  // when it opens, and the day's column looks cut off.
  m_lines.setMinimumWidth(m_lines.FullWidth());
  m_lines.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  for (const PersonEntry& person : SelectorPersons()) {
    auto* item = new QListWidgetItem(person.name);
    // The list shows the name; the trimmed file number behind it is what gets booked, so namesakes
    // stay distinct.
    item->setData(kPersonRole, person.fileNr.trimmed());
    m_available.addItem(item);
  }
  m_lines.EnableMenu(true);
  m_lines.AddMenuItem(IDM_GROUPBOOK_DELETE, QStringLiteral("Eintrag löschen"));
  m_lines.AddMenuItem(IDM_GROUPBOOK_ADD, QStringLiteral("Eintrag hinzufügen"));
  // The choices must stand before the first OnAddLine, which gives this newline-separated text to
  // the code cell of its line.
  m_strChoices.clear();
  for (const QString& name : CodeNames(QStringLiteral("McDef")))
    m_strChoices += name + u'\n';
  m_lines.setRowCount(0);
  m_nLinesMade = 0;
  for (int line = 0; line < kFirstLines; ++line)
    OnAddLine();
  if (GetAccessLevel(kRightKey) != kFullAccess)
    m_btnOk.EnableButton(false);
}

void CGroupBookingDlg::OnAddLine()
{
  const int row = m_lines.rowCount();
  m_lines.setRowCount(row + 1);
  m_lines.SetCellMask(COL_DAY, row, kDateCellMask);
  m_lines.SetCellMask(COL_BEGIN, row, QStringLiteral("99:99"));
  m_lines.SetCellMask(COL_END, row, QStringLiteral("99:99"));
  m_lines.SetCellType(COL_CODE, row, CGridBase::CELLTYPE_DROPLIST, m_strChoices);
  m_lines.SetCellText(-1, row, QString::number(++m_nLinesMade));
}

// Serves button and menu alike by taking the grid's current row; without one the row is -1 and
// nothing is removed.
void CGroupBookingDlg::OnDeleteLine()
{
  const int row = m_lines.currentRow();
  if (row >= 0 && row < m_lines.rowCount())
    m_lines.removeRow(row);
}

// Keeps the list's order: the entries are sorted wherever they go.
void CGroupBookingDlg::MoveEntries(QListWidget& from, QListWidget& to, bool all)
{
  // Runs backwards because takeItem shifts the entries behind it: going forwards, the entry after
  // a taken one would be skipped.
  for (int row = from.count() - 1; row >= 0; --row)
    if (all || from.item(row)->isSelected())
      to.addItem(from.takeItem(row));
}

int CGroupBookingDlg::OnNotify(int code, NotifyRecord& record)
{
  const int col = record.value[0] - 1;
  const int row = record.value[1];
  switch (code) {
  case NM_GRID_MENUCOMMAND:
    if (record.code == IDM_GROUPBOOK_DELETE)
      OnDeleteLine();
    else if (record.code == IDM_GROUPBOOK_ADD)
      OnAddLine();
    return 1;
  case NM_GRID_CELLEDITED: CheckCell(col, row); return 1;
  case NM_GRID_LCLICKED:
  case NM_GRID_DCLICKED:  // also a key typed into a cell
    // A single click already opens day and time cells. The code column is left out, as its cells
    // have a drop list, and so are the row headings, which arrive as -1.
    if (col >= COL_DAY && col < COL_CODE && row >= 0 && row < m_lines.rowCount()) {
      m_lines.setCurrentCell(row, col);
      m_lines.StartEdit();
    }
    return 1;
  default: return 0;
  }
}

// Marks times and codes that cannot be booked. A day that is not one date
// and a time marked are refused on booking.
void CGroupBookingDlg::CheckCell(int col, int row)
{
  if (row < 0 || row >= m_lines.rowCount())
    return;
  const QString text = m_lines.GetCellText(col, row).trimmed();
  if (text.isEmpty())
    return;
  switch (col) {
  case COL_BEGIN:
  case COL_END:
    // The typed text is kept behind the mark so that RefuseBadTime can quote it; "Fehler" is
    // itself no time and so holds up the booking. SetCellText runs first, since the typed text is
    // attached to the cell's item.
    if (CellMinutes(text) < 0) {
      m_lines.SetCellText(col, row, kError);
      m_lines.item(row, col)->setData(kTypedRole, text);
    }
    break;
  case COL_CODE:
    // A typed number such as "12" is replaced by its name. Text without a leading number stays as
    // it is. An unknown number becomes kUndefined, which OnOK treats as no code.
    if (const int code = LeadingCode(text); code >= 1) {
      const QString name = NameOfCode(QStringLiteral("McDef"), code);
      m_lines.SetCellText(col, row, name.isEmpty() ? kUndefined : name);
    }
    break;
  default: break;
  }
}

// A line with times needs its day: it would be dropped without a word.
bool CGroupBookingDlg::RefuseMissingDay(int row) const
{
  // A code alone does not count as an entry here, so a line with just a code passes without a day.
  const bool hasTimes = !m_lines.GetCellText(COL_BEGIN, row).trimmed().isEmpty()
                        || !m_lines.GetCellText(COL_END, row).trimmed().isEmpty();
  if (!hasTimes || !IsBlankDateText(m_lines.GetCellText(COL_DAY, row)))
    return false;
  ShowMessage(QString::fromUtf8("Zeile %1, %2: Bitte den Tag der Buchung als TT.MM.JJ oder TT.MM.JJJJ eingeben.")
                  .arg(m_lines.GetCellText(-1, row), m_lines.GetCellText(COL_DAY, -1)),
              MB_OK | MB_ICONINFORMATION, kError);
  return true;
}

// Booked as none, such a time would drop the line, or its end, unsaid.
bool CGroupBookingDlg::RefuseBadTime(int col, int row) const
{
  const QString text = m_lines.GetCellText(col, row).trimmed();
  if (text.isEmpty() || CellMinutes(text) >= 0)
    return false;
  const QTableWidgetItem* cell = m_lines.item(row, col);
  // The kept text wins, because the cell may by now just say "Fehler"; a cell without a kept text
  // is quoted as it stands.
  const QString typed = cell && cell->data(kTypedRole).isValid() ? cell->data(kTypedRole).toString() : text;
  ShowMessage(QString::fromUtf8("%1: „%2“ ist keine gültige Zeit.\n"
                                "Bitte die Zeit als HH:MM (0:00 bis 23:59) eingeben.")
                  .arg(m_lines.GetCellText(col, -1), typed),
              MB_OK | MB_ICONINFORMATION, kError);
  return true;
}

int CGroupBookingDlg::RefusedColumn(int row) const
{
  // Stops at the first problem, so the user gets one message at a time: the day first, unreadable
  // before missing, then begin and end. The result -1 means nothing to refuse.
  if (RefuseUnreadableDateCell(m_lines, COL_DAY, row) || RefuseMissingDay(row))
    return COL_DAY;
  for (const int col : {COL_BEGIN, COL_END})
    if (RefuseBadTime(col, row))
      return col;
  return -1;
}

std::vector<QString> CGroupBookingDlg::ChosenPersons() const
{
  std::vector<QString> persons;
  for (int row = 0; row < m_chosen.count(); ++row)
    persons.push_back(m_chosen.item(row)->data(kPersonRole).toString());
  return persons;
}

void CGroupBookingDlg::OnOK()
{
  // Tested here as well as on the button, so booking does not hinge on the button's state.
  if (GetAccessLevel(kRightKey) != kFullAccess)
    return;
  // A full pass before anything is stored: one refused line holds back the whole entry, and the
  // cursor goes to the cell at fault.
  for (int row = 0; row < m_lines.rowCount(); ++row) {
    if (const int col = RefusedColumn(row); col >= 0) {
      m_lines.setCurrentCell(row, col);
      m_lines.setFocus();
      return;
    }
  }
  std::vector<GroupBookingLine> lines;
  // Empty rows are passed on too, with -1 for their times. An empty or undefined code leaves
  // line.code at its default.
  for (int row = 0; row < m_lines.rowCount(); ++row) {
    GroupBookingLine line;
    line.date = DateEditTextToDate(m_lines.GetCellText(COL_DAY, row), true);
    line.begin = CellMinutes(m_lines.GetCellText(COL_BEGIN, row));
    line.end = CellMinutes(m_lines.GetCellText(COL_END, row));
    if (const QString name = m_lines.GetCellText(COL_CODE, row).trimmed(); !name.isEmpty() && name != kUndefined)
      line.code = CAbsenceStore::CodeOfReason(name);
    lines.push_back(line);
  }
  const std::vector<QString> persons = ChosenPersons();
  GroupBookingResult result;
  {
    // The inner scope ends the wait cursor before a message or the progress window opens.
    WaitCursor wait;
    result = StoreGroupBookings(lines, persons);
  }
  if (!result.stored) {
    // The lines stay, so the same "&Übernehmen" can be given again.
    ShowMessage(QStringLiteral("Die Buchungen konnten nicht gespeichert werden. ") + NotStoredAdvice(), MB_OK | MB_ICONSTOP,
                kError);
    return;
  }
  // Nothing booked means nothing to recalculate. Otherwise the chosen persons are recalculated
  // from result.first to result.last. A failure there is reported, but the bookings are stored by
  // then, so the lines are emptied all the same.
  if (result.booked > 0) {
    CCalcProgressDlg progress(this);
    const std::vector<QString> failed = RecalculateAbsenceGroup(persons, result.first, result.last, &progress);
    if (!failed.empty())
      ShowMessage(RecalculationFailedMessage(failed), MB_OK | MB_ICONSTOP, kError);
    // The open views show the stored bookings, as after the bookings window.
    if (IMainFrame* frame = TheMainFrame())
      frame->RefreshViews();
  }
  // Empties the cells but keeps the rows, their headings and the chosen persons, ready for further
  // lines. With the texts gone, a second "&Übernehmen" does not send the same bookings again.
  for (int row = 0; row < m_lines.rowCount(); ++row)
    for (int col = 0; col < COL_COUNT; ++col)
      m_lines.SetCellText(col, row, QString());
}
