#include "app/DayInfoBar.h"

#include "calc/CalcHelper.h"
#include "calc/DayResult.h"
#include "calc/RowValues.h"
#include "common/data/AccessRights.h"
#include "common/data/DbTable.h"
#include "common/data/LangText.h"
#include "common/data/TableCatalog.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/MinutesParse.h"
#include "common/format/TextUtil.h"
#include "personnel/gui/ChangeCommentDlg.h"
#include "platform/MessageBox.h"
#include "shell/AccountTotals.h"
#include "app/DayAssignDlg.h"
#include "app/DayGridCtrl.h"
#include "app/DayInfoToolBar.h"
#include "shell/FrameAccess.h"

#include <QHeaderView>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <algorithm>

namespace {
constexpr int kRecalcDelayMs = 500;
const QString kGeneral = QStringLiteral("Allgemein");
const QString kAccounts = QStringLiteral("Konten");
const QString kBookings = QStringLiteral("Buchungen");
// The pane writes bookings with the right of the bookings window.
const QString kBookingsRightKey = QStringLiteral("MPK002");

// The column of the bookings list: come time and terminal, group, go time and terminal.
enum BookingColumn : int { kComeTime = 0, kComeTerminal = 1, kGoTime = 3, kGoTerminal = 4 };

// "Neue Buchung": a sheet with a plus, drawn in dark lines that show on the
// face of every scheme. The kit's file icon, a white sheet with a faint rim,
// all but vanished on the light ones.
QIcon NewBookingIcon()
{
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QColor(64, 64, 64));
  painter.setBrush(Qt::white);
  painter.drawPolygon(QPolygon({QPoint(2, 0), QPoint(9, 0), QPoint(13, 4), QPoint(13, 15), QPoint(2, 15)}));
  painter.drawPolyline(QPolygon({QPoint(9, 0), QPoint(9, 4), QPoint(13, 4)}));
  const QColor plus(0, 128, 0);
  painter.fillRect(QRect(4, 8, 8, 2), plus);
  painter.fillRect(QRect(7, 5, 2, 8), plus);
  return QIcon(picture);
}

// A label of the day's accounts: the short text, replaced by the text of
// the first key and that by the text of the second, where the language
// table has them.
QString AccountLabel(CLangText& texts, const QString& shortLabel, const char* firstKey, const char* secondKey)
{
  QString label = shortLabel;
  for (const char* key : {firstKey, secondKey}) {
    QString text = QString::fromLatin1(key);
    if (texts.Lookup(text))
      label = text;
  }
  return label;
}
} // namespace

CDayInfoBar::CDayInfoBar(QWidget* parent)
    : QWidget(parent)
    , m_pGeneral(new CDayGridCtrl(this, IDC_DAY_GENERAL, {100, 99, 0}, {}))
    , m_pAccounts(new CDayGridCtrl(this, IDC_DAY_ACCOUNTS, {150, 49, 0}, {1}))
    , m_pBookings(new CDayGridCtrl(this, IDC_DAY_BOOKINGS, {50, 25, 0, 50, 25}, {kComeTime, kGoTime}))
    , m_pToolBar(new CDayInfoToolBar(this))
{
  SetControlId(this, IDD_DAY_PANE);
  setFocusProxy(m_pBookings);
  OnCreate();
}

void CDayInfoBar::OnCreate()
{
  m_pGeneral->SetReadOnly(true);
  m_pAccounts->SetReadOnly(true);
  const QStyle* look = style();
  m_pToolBar->AddCommand(ID_DAY_NEW_BOOKING, QStringLiteral("Neue Buchung"), NewBookingIcon(),
                         [this] { OnNewBooking(); });
  m_pToolBar->AddCommand(ID_DAY_DELETE_BOOKING, QStringLiteral("Buchung löschen"),
                         look->standardIcon(QStyle::SP_TrashIcon), [this] { OnDeleteBooking(); });
  m_pToolBar->AddCommand(ID_DAY_CHANGE_COMMENT, QStringLiteral("Änderungs-Kommentar"),
                         look->standardIcon(QStyle::SP_FileDialogDetailedView), [this] { OnChangeComment(); });
  m_timer.setSingleShot(true);
  m_timer.setInterval(kRecalcDelayMs);
  connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(ID_DAY_RECALC_TIMER); });
  RecalcLayout();
  FillPane();
}

int CDayInfoBar::OnNotify(int code, NotifyRecord& record)
{
  if (code == NM_GRID_CELLEDITED && record.idFrom == IDC_DAY_BOOKINGS) {
    // Each store restarts the timer: a run of edits is recalculated once.
    if (StoreBookingEdit(record.value[0] - 1, record.value[1]) >= 0)
      m_timer.start();
    return 1;
  }
  if (code == NM_REFRESH_VIEWS) {
    FillPane();
    return 1;
  }
  return 0;
}

void CDayInfoBar::FillPane()
{
  if (const IMainFrame* frame = TheMainFrame()) {
    const QString person = frame->CurrentPersonNumber();
    if (IsKnownPerson(person))
      m_state.person = person;
    m_state.day = frame->CurrentDay();
  }
  for (CDayGridCtrl* list : {m_pGeneral, m_pAccounts, m_pBookings})
    list->setRowCount(0);
  m_pAccounts->AddGroupRow(kAccounts);
  m_pBookings->AddGroupRow(kBookings);
  m_pGeneral->AddGroupRow(kGeneral);
  m_nDayPlan = -1;
  FillAccounts();
  FillBookings();

  const int dayRow = m_pGeneral->AddRow(kGeneral);
  m_pGeneral->SetCell(dayRow, 0, new QTableWidgetItem(QStringLiteral("Tag")), false);
  m_pGeneral->SetCell(dayRow, 1, new QTableWidgetItem(DateToDisplay(m_state.day)), false);
  CDbTable dayPlans;
  if (dayPlans.Open(QStringLiteral("DayProg")) && dayPlans.SetIndex(QStringLiteral("TDayCode"))
      && dayPlans.SeekInt(m_nDayPlan)) {
    const int planRow = m_pGeneral->AddRow(kGeneral);
    m_pGeneral->SetCell(planRow, 0, new QTableWidgetItem(QStringLiteral("Tagesplan")), false);
    m_pGeneral->SetCell(planRow, 1, new QTableWidgetItem(CutTrailingBlanks(dayPlans.GetField(QStringLiteral("Name")))),
                        false);
  }
  for (CDayGridCtrl* list : {m_pGeneral, m_pAccounts, m_pBookings})
    list->AdjustLayoutNow();
  RecalcLayout();
}

void CDayInfoBar::AddAccountRow(const QString& label, const QString& value)
{
  const int row = m_pAccounts->AddRow(kAccounts);
  m_pAccounts->SetCell(row, 0, new QTableWidgetItem(label), false);
  m_pAccounts->SetCell(row, 1, new QTableWidgetItem(value), false);
}

void CDayInfoBar::FillAccounts()
{
  m_state.dayEnd = 0;
  QString previous = m_state.day;
  PrevDay(previous);
  CDbTable results;
  int previousHard8 = 0;
  int previousHard6 = 0;
  if (results.Open(MonthTableName(QStringLiteral("ct"), previous)) && results.SeekKey(m_state.person, previous)) {
    previousHard8 = FieldInt(results, QStringLiteral("Hard8"));
    previousHard6 = FieldInt(results, QStringLiteral("Hard6"));
  }
  if (!results.Open(MonthTableName(QStringLiteral("ct"), m_state.day)) || !results.SeekKey(m_state.person, m_state.day))
    return;
  // The day end places typed bookings around midnight, with or without account definitions.
  m_state.dayEnd = FieldInt(results, QStringLiteral("Hard11"));
  m_nDayPlan = FieldInt(results, QStringLiteral("Hard9"));
  CDbTable cntnames;
  if (!cntnames.Open(QStringLiteral("Cntnames")))
    return;
  // The day's growth of the saved time and of the capped time.
  const int savedGrowth = FieldInt(results, QStringLiteral("Hard8")) - previousHard8;
  const int cappedGrowth = FieldInt(results, QStringLiteral("Hard6")) - previousHard6;
  CDayResult values;
  ClearDayResult(values);
  AddDayRow(results, values);
  CLangText texts;
  AddAccountRow(AccountLabel(texts, QStringLiteral("Ist"), "ID000013", "ID000040"), FormatTimeMinutes(values.Ist, false));
  AddAccountRow(AccountLabel(texts, QStringLiteral("Soll"), "ID000012", "ID000039"),
                FormatTimeMinutes(values.Soll, false));
  AddAccountRow(AccountLabel(texts, QStringLiteral("Saldo"), "ID000036", "ID000014"), FormatSignedMinutes(values.DSaldo));
  if (savedGrowth != 0)
    AddAccountRow(AccountLabel(texts, QStringLiteral("VHZ"), "ID000248", "ID000190"), FormatSignedMinutes(savedGrowth));
  if (cappedGrowth != 0)
    AddAccountRow(AccountLabel(texts, QStringLiteral("Kapp+"), "ID000249", "ID000229"),
                  FormatSignedMinutes(cappedGrowth));
  for (const AccountEntry& entry : NamedAccountEntries(values, cntnames, QStringLiteral("#.##")))
    AddAccountRow(entry.label, entry.value);
}

void CDayInfoBar::FillBookings()
{
  const DayWindow window = ReadDayWindow(m_state.day, m_state.person);
  m_state.windowStart = window.start;
  m_state.count = 0;
  ::BookingList items;
  CCalcHelper helper;
  helper.ReadDayBookings(m_state.day, m_state.person, window.start, 0, window.end, items, true);
  int row = 0;
  for (const BookingItem& item : items) {
    // Bookings put in where the clock states show one missing have no row
    // to change or delete; a day of more than 50 shows the first 50.
    if (!item.HasRow() || m_state.count == kMaxDayBookings)
      continue;
    const int index = m_state.count++;
    m_state.bookings[index] = ListedEntry(item);
    m_state.recNums[index] = item.recNo;
    const bool come = index % 2 == 0;
    if (come)
      row = m_pBookings->AddRow(kBookings);
    m_pBookings->SetCell(row, come ? kComeTime : kGoTime, new QTableWidgetItem(item.timeText),
                         IsOwnBooking({item.date, item.recNo}));
    m_pBookings->SetCell(row, come ? kComeTerminal : kGoTerminal, new CBookingGridItem(item.functionText), false);
  }
  if (m_state.count % 2 == 1) {
    m_pBookings->SetCell(row, kGoTime, new QTableWidgetItem, true);
    m_pBookings->SetCell(row, kGoTerminal, new QTableWidgetItem, true);
  }
}

void CDayInfoBar::RecalcLayout()
{
  const int barHeight = m_pToolBar->sizeHint().height();
  m_pToolBar->setGeometry(0, 0, width(), barHeight);
  int top = barHeight;
  for (CDayGridCtrl* list : {m_pGeneral, m_pAccounts}) {
    const int height = list->ContentHeight();
    list->setGeometry(0, top, width(), height);
    top += height;
  }
  m_pBookings->setGeometry(0, top, width(), std::max(0, height() - top));
}

void CDayInfoBar::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  RecalcLayout();
}

int CDayInfoBar::StoreBookingEdit(int column, int row)
{
  if (!CheckBookingRight()) {
    // The typed time leaves the list once the list's edit has ended.
    QMetaObject::invokeMethod(this, [this] { FillPane(); }, Qt::QueuedConnection);
    return -1;
  }
  const QTableWidgetItem* cell = m_pBookings->item(row, column);
  const int minutes = ParseClockMinutes(cell ? cell->text() : QString());
  if (minutes < 0) {
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe!"));
    return -1;
  }
  QString target = m_state.day;
  switch (PlaceBooking(minutes, m_state.windowStart, m_state.dayEnd)) {
  case BookingPlace::AskUser: {
    CDayAssignDlg dialog;
    dialog.DoModal();
    if (dialog.m_nChoice == 1)
      NextDay(target);
    break;
  }
  case BookingPlace::NextDay:
    NextDay(target);
    break;
  case BookingPlace::Refused:
    ShowMessage(QStringLiteral("Buchung konnte nicht im Tagesschema eingeordnet werden!"));
    return -1;
  case BookingPlace::CurrentDay:
    break;
  }
  StoredBooking written;
  const int stored = StoreDayBooking(m_state, BookingIndex(column, row), minutes, target, written);
  if (stored == kBookingChanged)
    RefuseChangedBooking();
  if (stored == kBookingNotStored)
    RefuseUnstoredBooking();
  if (stored < 0)
    return stored;
  if (!IsOwnBooking(written))
    m_ownBookings.push_back(written);
  // Shown once the list's edit has ended, as after a refusal.
  QMetaObject::invokeMethod(this, [this, written] { ShowStoredBooking(written); }, Qt::QueuedConnection);
  return stored;
}

// The pane is filled anew once the list's edit has ended (the cell that
// sent the notice is still in use), and the open month overview reloads
// the day as after a store.
void CDayInfoBar::RefuseChangedBooking()
{
  ShowMessage(QString::fromUtf8(kBookingChangedText), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  QMetaObject::invokeMethod(this, [this] {
    FillPane();
    RefreshMonthOverview();
  }, Qt::QueuedConnection);
}

// Told, and the typed time leaves the list once its edit has ended: left
// there, it would look stored.
void CDayInfoBar::RefuseUnstoredBooking()
{
  ShowMessage(QStringLiteral("Die Buchung konnte nicht gespeichert werden. ") + NotStoredAdvice(), MB_OK | MB_ICONSTOP,
              QStringLiteral("Fehler"));
  QMetaObject::invokeMethod(this, [this] { FillPane(); }, Qt::QueuedConnection);
}

// The stored booking takes its place among the day's bookings, selected
// and editable: a second edit changes it and the trash deletes it.
void CDayInfoBar::ShowStoredBooking(const StoredBooking& booking)
{
  FillPane();
  for (int index = 0; index < m_state.count; ++index)
    if (StoredBooking{m_state.bookings[index].date, m_state.recNums[index]} == booking)
      m_pBookings->setCurrentCell(index / 2 + 1, index % 2 == 0 ? kComeTime : kGoTime);
}

bool CDayInfoBar::IsOwnBooking(const StoredBooking& booking) const
{
  return std::find(m_ownBookings.begin(), m_ownBookings.end(), booking) != m_ownBookings.end();
}

// Asked at every add and delete, whatever started it: the right may have
// changed since the pane was filled.
bool CDayInfoBar::CheckBookingRight() const
{
  if (GetAccessLevel(kBookingsRightKey) == kFullAccess)
    return true;
  ShowMessage(QString::fromUtf8(kNoRightText), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  return false;
}

void CDayInfoBar::OnNewBooking()
{
  if (!CheckBookingRight())
    return;
  const int row = m_pBookings->AddRow(kBookings);
  m_pBookings->SetCell(row, kComeTime, new QTableWidgetItem(QStringLiteral("Neu")), true);
  m_pBookings->SetCell(row, kGoTime, new QTableWidgetItem, true);
  m_pBookings->viewport()->update();
  m_pBookings->setCurrentCell(row, kGoTime);
  // The toolbar takes no focus: the time typed next belongs in this cell,
  // not in the window that had the keys before, the calendar say.
  m_pBookings->setFocus(Qt::OtherFocusReason);
}

void CDayInfoBar::OnDeleteBooking()
{
  const QTableWidgetItem* current = m_pBookings->currentItem();
  if (!current || !current->isSelected() || !CheckBookingRight())
    return;
  DeletedBooking deleted;
  switch (DeleteDayBooking(m_state, BookingIndex(current->column(), current->row()), deleted)) {
  case DayDelete::Deleted:
    RecalculateAndNotify(deleted.person, deleted.extend);
    FillPane();
    raise();
    break;
  case DayDelete::Changed:
    RefuseChangedBooking();
    break;
  case DayDelete::NotStored:
    ShowMessage(QStringLiteral("Die Buchung konnte nicht gelöscht werden. ") + NotStoredAdvice(), MB_OK | MB_ICONSTOP,
                QStringLiteral("Fehler"));
    break;
  case DayDelete::Nothing:
    break;
  }
}

void CDayInfoBar::OnChangeComment()
{
  CChangeCommentDlg dialog;
  dialog.SetPerson(m_state.person);
  dialog.SetDate(m_state.day);
  dialog.DoModal();
}

void CDayInfoBar::OnTimer(int id)
{
  if (id != ID_DAY_RECALC_TIMER)
    return;
  m_timer.stop();
  RecalculateAndNotify(m_state.person, false);
}

// The open month overview shows the recalculated day at once.
void CDayInfoBar::RecalculateAndNotify(const QString& person, bool extend)
{
  RecalculateDay(m_state.day, person, extend);
  RefreshMonthOverview();
}

void CDayInfoBar::RefreshMonthOverview()
{
  if (IMainFrame* frame = TheMainFrame())
    frame->SendRefresh(REFRESH_MONTH_OVERVIEW, true);
}
