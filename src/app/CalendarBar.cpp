/*
 * Turns picks in a month calendar into updates of the main window. A pick, or a turned month
 * converted into one, ends in OnSelectionChanged, which hands the days to the frame and the
 * accounts pane. In the other direction a refresh notice passes through CCalendarBar to the
 * calendar, which selects the frame's current day. Days travel between the parts as yyyyMMdd text.
 */
#include "app/CalendarBar.h"

#include "common/format/DateUtil.h"
#include "app/AccountPane.h"
#include "shell/FrameAccess.h"

#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace {
const QString kDateForm = QStringLiteral("yyyyMMdd");

QString ToStored(QDate date) { return date.toString(kDateForm); }
} // namespace

CPeriodCalendar::CPeriodCalendar(QWidget* parent)
    : CRangeCalendar(kMaxSelectedDays, parent)
{
  SetControlId(this, IDC_PERIOD_CALENDAR);
  // The user's month change: the arrows, the month menu and the year field.
  for (const char* arrow : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"})
    if (auto* button = findChild<QToolButton*>(QLatin1String(arrow)))
      connect(button, &QToolButton::clicked, this, &CPeriodCalendar::OnMonthTurned);
  if (auto* months = findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")); months && months->menu())
    connect(months->menu(), &QMenu::triggered, this, &CPeriodCalendar::OnMonthTurned);
  // editingFinished also fires when the field merely loses focus; OnMonthTurned returns early
  // while the month is unchanged.
  if (auto* year = findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit")))
    connect(year, &QSpinBox::editingFinished, this, &CPeriodCalendar::OnMonthTurned);
}

// The views that show a month follow the calendar's month: the same day of
// the shown month (or its last) is picked as a click would pick it.
void CPeriodCalendar::OnMonthTurned()
{
  const QDate shown(yearShown(), monthShown(), 1);
  const QDate from = FirstSelected().isValid() ? FirstSelected() : selectedDate();
  if (from.year() == shown.year() && from.month() == shown.month())
    return;
  // With the 31st selected and February 2023 shown, min(31, 28) - 1 = 27 days are added to the
  // 1st, giving the 28th; uncapped, the day would spill into March.
  const QDate day = shown.addDays(std::min(from.day(), shown.daysInMonth()) - 1);
  PickDays(day, day);
}

void CPeriodCalendar::OnSelectionChanged()
{
  IMainFrame* frame = TheMainFrame();
  if (!FirstSelected().isValid() || !frame)
    return;
  const QString first = ToStored(FirstSelected());
  const QString last = ToStored(LastSelected());
  // A run of days leaves the current day as it was. The day is set before the refresh, so views
  // that read it then get the new one.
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

void CPeriodCalendar::SelectDays(const QString& first, const QString& last, bool useDay)
{
  // For first 20240215 and an empty last, useDay selects that day alone, otherwise 20240201 to
  // 20240229. If either end is no valid date, the old selection stays.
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

CCalendarBar::CCalendarBar(QWidget* parent)
    : QWidget(parent)
    , m_pCalendar(new CPeriodCalendar(this))
{
  setAutoFillBackground(true);
}

int CCalendarBar::OnNotify(int code, NotifyRecord& record) { return m_pCalendar->OnNotify(code, record); }

// The 20 pixels are the two margins that resizeEvent takes off again; change them together.
QSize CCalendarBar::sizeHint() const { return m_pCalendar->sizeHint() + QSize(20, 20); }

QSize CCalendarBar::minimumSizeHint() const { return m_pCalendar->minimumSizeHint() + QSize(20, 20); }

// The calendar keeps a margin of ten pixels on every side.
void CCalendarBar::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  m_pCalendar->setGeometry(10, 10, width() - 20, height() - 20);
}
