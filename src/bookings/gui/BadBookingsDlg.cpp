/*
 * Lists bookings whose card had no owner and, on OK, moves the ticked ones to the card's present
 * owner or deletes them. FillList() builds the grid and m_items in step, and row n of one must
 * remain row n of the other. Clicks and edits arrive through OnNotify() and merely change cells
 * and the OK button; the database is written in OnOK(). That method first works through the ticked
 * rows and notes each result in its Item, then recalculates the days of moved bookings and removes
 * finished rows.
 */
#include "bookings/gui/BadBookingsDlg.h"

#include "bookings/AbsenceStore.h"
#include "bookings/BadBookings.h"
#include "bookings/BookingStore.h"
#include "bookings/CodeNames.h"
#include "common/data/AccessRights.h"
#include "common/data/Database.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/gui/WaitCursor.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1090;
const QString kRightKey = QStringLiteral("MPK002");

// The name of the card's owner; empty when nobody owns it.
QString OwnerName(const QString& card)
{
  const QString person = BadBookingOwner(card);
  Snapshot name;
  // The conditions run in order: the query needs a person, and the first cell may be read only
  // when there is a row and its name is not null.
  if (person.isEmpty()
      || !theDatabase.Query(QStringLiteral("SELECT Name FROM persstam WHERE FileNr = ? LIMIT 1"), {person}, name)
      || name.rows.empty() || !name.rows.front().front())
    return QString();
  return name.rows.front().front()->trimmed();
}
} // namespace

CBadBookingsDlg::CBadBookingsDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  BuildControls();
}

void CBadBookingsDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Fehlbuchungsspeicher"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddControl(IDC_BADBOOK_LIST, &m_list), 1);
  layout->addLayout(
      ClosingButtonRow(&m_btnOk, QStringLiteral("&Übernehmen"), &m_btnCancel, QStringLiteral("&Beenden")));

  // In the order of the COL_ values, as the loop below uses the column number as index.
  static const std::pair<const char*, int> columns[] = {
    {"Kartennr.", 60},    {"Name", 130},       {"Datum", 60},  {"Zeit", 50},
    {"Funktionscode", 130}, {"Übernehmen", 65}, {"Löschen", 65},
  };
  m_list.SetColCount(COL_COUNT);
  m_list.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  int width = 0;
  for (int col = 0; col < COL_COUNT; ++col) {
    m_list.SetCellText(col, -1, QString::fromUtf8(columns[col].first));
    m_list.SetLayoutColumnWidth(col, columns[col].second);
    // Summed from the widths the grid really took, because SetLayoutColumnWidth() need not give
    // the number passed in.
    width += m_list.columnWidth(col);
  }
  m_list.verticalHeader()->hide();
  // Every column fits, beside the scroll bar of a long list: a click into a
  // column cut at the edge would scroll the grid sideways, and the next click
  // at the same place would tick another column ("Löschen" of the next row
  // where "Übernehmen" was). The text columns take what the dialog has more.
  for (const int col : {COL_NAME, COL_CODE})
    m_list.horizontalHeader()->setSectionResizeMode(col, QHeaderView::Stretch);
  m_list.setMinimumSize(width + 2 * m_list.frameWidth() + m_list.verticalScrollBar()->sizeHint().width(), 260);
  resize(minimumSizeHint().expandedTo(QSize(640, 400)));
}

bool CBadBookingsDlg::MayChange() const { return GetAccessLevel(kRightKey) == kFullAccess; }

void CBadBookingsDlg::OnInitDialog()
{
  m_btnOk.EnableButton(false);
  FillList();
}

void CBadBookingsDlg::FillList()
{
  WaitCursor wait;
  // Blocks OnNotify() while cells are written; otherwise filling a card cell could be handled as
  // an edit of it.
  m_bLoaded = false;
  m_items.clear();
  const std::vector<BadBooking> bookings = ListBadBookings();
  m_list.setRowCount(static_cast<int>(bookings.size()));
  for (int row = 0; row < static_cast<int>(bookings.size()); ++row) {
    const BadBooking& booking = bookings[row];
    Item item;
    item.recNum = booking.recNum;
    m_items.push_back(item);
    m_list.SetCellText(COL_CARD, row, booking.card);
    m_list.SetCellText(COL_NAME, row, OwnerName(booking.card));
    m_list.SetCellText(COL_DATE, row, DateToDisplay(booking.date));
    m_list.SetCellText(COL_TIME, row, FormatTimeMinutes(booking.time, false));
    // The text is set first because a table cell without an item would give a null pointer here.
    m_list.item(row, COL_TIME)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_list.SetCellText(COL_CODE, row, NameOfCode(QStringLiteral("McDef"), booking.mc));
    for (const int col : {COL_MOVE, COL_DELETE}) {
      m_list.SetCellType(col, row, CGridBase::CELLTYPE_CHECKBOX);
      // A checkbox cell keeps its state as text, "0" or "1", which is what Ticked() compares.
      m_list.SetCellText(col, row, QStringLiteral("0"));
      m_list.item(row, col)->setTextAlignment(Qt::AlignCenter);
    }
  }
  m_bLoaded = true;
}

bool CBadBookingsDlg::Ticked(int col, int row) const { return m_list.GetCellText(col, row) == u"1"; }

int CBadBookingsDlg::OnNotify(int code, NotifyRecord& record)
{
  if (!m_bLoaded)
    return 0;
  // Columns come counted from 1, rows from 0: a click on "Löschen" arrives as value[0] = 7 and
  // becomes COL_DELETE, 6.
  const int col = record.value[0] - 1;
  const int row = record.value[1];
  switch (code) {
  case NM_GRID_CELLEDITED: OnCardEdited(row); return 1;
  case NM_GRID_DCLICKED:
    if (col == COL_CARD && MayChange()) {
      m_list.setCurrentCell(row, COL_CARD);
      m_list.StartEdit();
    }
    return 1;
  case NM_GRID_LCLICKED: OnTicked(col, row); return 1;
  default: return 0;
  }
}

// The row keeps its stored card until it is moved; the list shows whose it is now.
void CBadBookingsDlg::OnCardEdited(int row)
{
  if (row < 0 || row >= m_list.rowCount())
    return;
  const QString name = OwnerName(m_list.GetCellText(COL_CARD, row));
  if (name.isEmpty())
    return;
  m_list.SetCellText(COL_NAME, row, name);
  m_btnOk.EnableButton(MayChange());
}

void CBadBookingsDlg::OnTicked(int col, int row)
{
  // Taking a tick away ends here, so the OK button is not switched back off. OnOK() copes with
  // having nothing ticked.
  if ((col != COL_MOVE && col != COL_DELETE) || !Ticked(col, row))
    return;
  // A moved booking leaves this list, so the delete box is ticked along with it. The user may
  // clear that box again without effect, since OnOK() looks at the move tick first.
  if (col == COL_MOVE)
    m_list.SetCellText(COL_DELETE, row, QStringLiteral("1"));
  m_btnOk.EnableButton(MayChange());
}

void CBadBookingsDlg::OnOK()
{
  // Asked again here, so the write does not depend on the state of the button.
  if (!MayChange())
    return;
  QStringList failures;
  {
    WaitCursor wait;
    for (int row = 0; row < m_list.rowCount(); ++row) {
      const bool move = Ticked(COL_MOVE, row);
      const bool remove = Ticked(COL_DELETE, row);
      if (!move && !remove)
        continue;
      Item& item = m_items[row];
      BadBookingOutcome outcome;
      if (move) {
        // The owner is looked up from the card text now in the cell, which may have been corrected
        // since loading, and not from the name beside it.
        const QString person = BadBookingOwner(m_list.GetCellText(COL_CARD, row));
        if (person.isEmpty())
          continue;  // stays ticked: it moves once the card has an owner
        // Item.date is filled by the move itself; the recalculation below needs that day and not
        // the one shown in the list.
        outcome = MoveBadBooking(item.recNum, person, &item.date);
        item.moved = outcome == BadBookingOutcome::Done;
        item.person = person;
      } else {
        outcome = DeleteBadBooking(item.recNum);
      }
      // A row that is already gone from the table also leaves the list. It does not count as
      // moved, so no day is recalculated for it.
      item.removed = outcome == BadBookingOutcome::Done || outcome == BadBookingOutcome::RowGone;
      if (outcome == BadBookingOutcome::NoTable || outcome == BadBookingOutcome::NotStored)
        failures << QStringLiteral("%1 %2 %3").arg(m_list.GetCellText(COL_CARD, row), m_list.GetCellText(COL_DATE, row),
                                                   m_list.GetCellText(COL_TIME, row));
    }
  }
  m_btnOk.EnableButton(false);
  std::vector<QString> unrecalculated;
  bool moved = false;
  // Backwards, since removing a row shifts those after it: with rows 2 and 4 finished, 4 goes
  // first and 2 still has its index. Recalculation waits for this second pass, so several bookings
  // moved to one day are in place before that day is calculated.
  for (int row = static_cast<int>(m_items.size()) - 1; row >= 0; --row) {
    const Item& item = m_items[row];
    moved = moved || item.moved;
    // The booking stays moved even if this fails; the person is just collected for the message at
    // the end.
    if (item.moved && !RecalculateBookingDay(item.date, item.person, false))
      unrecalculated.push_back(item.person);
    if (item.removed) {
      m_items.erase(m_items.begin() + row);
      m_list.removeRow(row);
    }
  }
  // The views follow the persons' new bookings, as after the bookings window.
  if (IMainFrame* frame = TheMainFrame(); frame && moved)
    frame->NotifyPersonChanged();
  // Messages come last, when the list and the other views already show the new state.
  if (!failures.isEmpty())
    ShowMessage(QStringLiteral("Diese Buchungen konnten nicht übernommen werden:\n%1").arg(failures.join(u'\n')),
                MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  if (!unrecalculated.empty())
    ShowMessage(RecalculationFailedMessage(unrecalculated), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
}
