/*
 * Lets the user pick a day or a run of days on a month calendar and passes the pick on to the main
 * window and the accounts pane. Mouse, keyboard and the main window's notice all end in
 * SetSelection, which stores the run as m_first to m_last and moves the base calendar's own day
 * under m_bSilent. Only the user's picks go on to OnSelectionChanged; a notice stops at
 * SetSelection, so the refresh it belongs to does not start another one. Painting and
 * SelectedDates read the same two dates.
 */
#include "shell/CalendarBar.h"

#include "common/format/DateUtil.h"
#include "shell/AccountPane.h"
#include "shell/FrameAccess.h"

#include <QAbstractItemView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

namespace {
const QString kDateForm = QStringLiteral("yyyyMMdd");

QString ToStored(QDate date) { return date.toString(kDateForm); }
} // namespace

CPeriodCalendar::CPeriodCalendar(QWidget* parent)
    : QCalendarWidget(parent)
{
  OnCreate();
}

void CPeriodCalendar::OnCreate()
{
  SetControlId(this, IDC_PERIOD_CALENDAR);
  setLocale(QLocale(QLocale::German, QLocale::Germany));
  setFirstDayOfWeek(Qt::Monday);
  // Without this header the grid shows no week numbers, which DateAt would read as days.
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  setGridVisible(false);
  // The grid inside the base class gets its mouse events on its viewport, so the filter has to sit
  // there and not on the view.
  if (auto* view = findChild<QTableView*>())
    view->viewport()->installEventFilter(this);
  connect(this, &QCalendarWidget::selectionChanged, this, &CPeriodCalendar::OnKeyboardPick);
  SetSelection(selectedDate(), selectedDate());
}

// The keyboard moves the calendar's own single day: a pick of that day.
void CPeriodCalendar::OnKeyboardPick()
{
  if (!m_bSilent)
    PickDays(selectedDate(), selectedDate());
}

// The anchor stays and the end gives way when the run is too long: from 1 March to 30 April the
// span is 60, so the end becomes 11 April, 42 days with both ends counted. A backward drag is cut
// the same way, and the two dates are then put in order.
void CPeriodCalendar::SetSelection(QDate anchor, QDate end)
{
  const qint64 span = anchor.daysTo(end);
  if (span >= kMaxSelectedDays)
    end = anchor.addDays(kMaxSelectedDays - 1);
  else if (span <= -kMaxSelectedDays)
    end = anchor.addDays(1 - kMaxSelectedDays);
  m_first = std::min(anchor, end);
  m_last = std::max(anchor, end);
  // setSelectedDate emits selectionChanged; unsilenced, OnKeyboardPick would shrink the run to its
  // end day and announce it.
  m_bSilent = true;
  setSelectedDate(end); // shows end's month
  m_bSilent = false;
  // The end day may be unchanged while the run is not, so the cells are repainted in any case.
  updateCells();
}

QList<QDate> CPeriodCalendar::SelectedDates() const
{
  QList<QDate> dates;
  for (QDate date = m_first; date.isValid() && date <= m_last; date = date.addDays(1))
    dates << date;
  return dates;
}

void CPeriodCalendar::PickDays(QDate anchor, QDate end)
{
  if (!anchor.isValid() || !end.isValid())
    return;
  SetSelection(anchor, end);
  OnSelectionChanged();
}

void CPeriodCalendar::OnSelectionChanged()
{
  IMainFrame* frame = TheMainFrame();
  if (!m_first.isValid() || !frame)
    return;
  // A run leaves the current day as it was. The day is set before the refresh, so that views which
  // read it then find the new one.
  const QString first = ToStored(m_first);
  const QString last = ToStored(m_last);
  if (first == last)
    frame->SetCurrentDay(first);
  frame->SendRefresh(REFRESH_CALENDAR, false);
  if (auto* window = dynamic_cast<QWidget*>(frame))
    if (auto* accounts = window->findChild<CAccountPane*>())
      accounts->ShowAccounts(first, last);
}

int CPeriodCalendar::OnNotify(int code, NotifyRecord& /*record*/)
{
  if (code == NM_REFRESH_VIEWS && TheMainFrame()) {
    const QString day = TheMainFrame()->CurrentDay();
    SelectDays(day, day, true);
  }
  return 1;
}

// With useDay false, 20240215 and an empty last day give 20240201 to 20240229. If either date is
// invalid, the old selection stays.
void CPeriodCalendar::SelectDays(const QString& first, const QString& last, bool useDay)
{
  const QString month = first.left(6);
  const QString startDay = useDay ? first : month + QStringLiteral("01");
  QString endDay = last;
  if (endDay.isEmpty())
    endDay = useDay ? first : QString::asprintf("%s%02d", qPrintable(month), DaysInMonthOfDate(first));
  const QDate start = StoredToQDate(startDay);
  const QDate end = StoredToQDate(endDay);
  if (start.isValid() && end.isValid())
    SetSelection(start, end);
}

// Cells of a run are painted as selected; a single day is the calendar's own.
void CPeriodCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
  if (m_first == m_last || date < m_first || date > m_last) {
    QCalendarWidget::paintCell(painter, rect, date);
    return;
  }
  painter->save();
  painter->fillRect(rect, palette().brush(QPalette::Highlight));
  painter->setPen(palette().color(QPalette::HighlightedText));
  painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
  painter->restore();
}

// The mouse picks: a press starts a run (with Shift it extends the last
// pick), a drag stretches it, the release ends the pick.
bool CPeriodCalendar::eventFilter(QObject* watched, QEvent* event)
{
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
      && type != QEvent::MouseButtonDblClick)
    return QCalendarWidget::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QDate date = DateAt(mouse->position().toPoint());
  // A pick with the mouse keeps the month in view, also on the days around it.
  const int year = yearShown();
  const int month = monthShown();
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && date.isValid()) {
    if (!(mouse->modifiers() & Qt::ShiftModifier) || !m_anchor.isValid())
      m_anchor = date;
    m_bPicking = true;
    SetSelection(m_anchor, date);
  } else if (type == QEvent::MouseMove && m_bPicking && date.isValid()) {
    SetSelection(m_anchor, date);
  } else if (type == QEvent::MouseButtonRelease && m_bPicking) {
    m_bPicking = false;
    OnSelectionChanged();
  }
  // SetSelection turns to the end day's month; going back to the page read before it keeps the
  // cells still under the mouse during a drag.
  setCurrentPage(year, month);
  // Consumed, so the base calendar does not make a selection of its own from the same click.
  return true;
}

// The date of the cell under a point of the day grid: row 0 holds the
// weekday names; leading and trailing days belong to the months around.
QDate CPeriodCalendar::DateAt(QPoint position) const
{
  const auto* view = findChild<QTableView*>();
  const QModelIndex index = view ? view->indexAt(position) : QModelIndex();
  bool ok = false;
  const int day = index.isValid() ? index.data(Qt::DisplayRole).toInt(&ok) : 0;
  if (!ok || index.row() == 0)
    return {};
  // Starting from day 1, addMonths never has to shorten the day. A 29 in row 1 then belongs to the
  // month before, a 3 in row 6 to the month after.
  QDate month(yearShown(), monthShown(), 1);
  if (index.row() <= 2 && day > 20)
    month = month.addMonths(-1);
  else if (index.row() >= 4 && day < 15)
    month = month.addMonths(1);
  return QDate(month.year(), month.month(), day);
}

CCalendarBar::CCalendarBar(QWidget* parent)
    : QWidget(parent)
    , m_pCalendar(new CPeriodCalendar(this))
{
  setAutoFillBackground(true);
}

int CCalendarBar::OnNotify(int code, NotifyRecord& record) { return m_pCalendar->OnNotify(code, record); }

// The 20 pixels are the two margins that resizeEvent takes off again.
QSize CCalendarBar::sizeHint() const { return m_pCalendar->sizeHint() + QSize(20, 20); }

QSize CCalendarBar::minimumSizeHint() const { return m_pCalendar->minimumSizeHint() + QSize(20, 20); }

// The calendar keeps a margin of ten pixels on every side.
void CCalendarBar::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  m_pCalendar->setGeometry(10, 10, width() - 20, height() - 20);
}
