#include "common/gui/RangeCalendar.h"

#include "common/format/DateUtil.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <algorithm>

void KeepToFieldYears(QCalendarWidget& calendar)
{
  calendar.setDateRange(FirstFieldDay(), LastFieldDay());
  calendar.setDateEditEnabled(false);
}

CRangeCalendar::CRangeCalendar(int maxDays, QWidget* parent)
    : QCalendarWidget(parent)
    , m_nMaxDays(maxDays)
{
  setLocale(QLocale(QLocale::German, QLocale::Germany));
  setFirstDayOfWeek(Qt::Monday);
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  setGridVisible(false);
  KeepToFieldYears(*this);
  if (auto* view = findChild<QTableView*>())
    view->viewport()->installEventFilter(this);
  connect(this, &QCalendarWidget::selectionChanged, this, &CRangeCalendar::OnKeyboardPick);
  SetSelection(selectedDate(), selectedDate());
}

// The keyboard moves the calendar's own single day: a pick of that day.
void CRangeCalendar::OnKeyboardPick()
{
  if (!m_bSilent)
    PickDays(selectedDate(), selectedDate());
}

void CRangeCalendar::SetSelection(QDate anchor, QDate end)
{
  // The days shown around the first and last month lie outside the years.
  anchor = std::clamp(anchor, minimumDate(), maximumDate());
  end = std::clamp(end, minimumDate(), maximumDate());
  const qint64 span = anchor.daysTo(end);
  if (span >= m_nMaxDays)
    end = anchor.addDays(m_nMaxDays - 1);
  else if (span <= -m_nMaxDays)
    end = anchor.addDays(1 - m_nMaxDays);
  m_first = std::min(anchor, end);
  m_last = std::max(anchor, end);
  m_bSilent = true;
  setSelectedDate(end); // shows end's month
  m_bSilent = false;
  updateCells();
}

QList<QDate> CRangeCalendar::SelectedDates() const
{
  QList<QDate> dates;
  for (QDate date = m_first; date.isValid() && date <= m_last; date = date.addDays(1))
    dates << date;
  return dates;
}

void CRangeCalendar::PickDays(QDate anchor, QDate end)
{
  if (!anchor.isValid() || !end.isValid())
    return;
  SetSelection(anchor, end);
  EndPick();
}

void CRangeCalendar::EndPick()
{
  OnSelectionChanged();
  emit DaysPicked();
}

// Cells of a run are painted as selected; a single day is the calendar's own.
void CRangeCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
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

bool CRangeCalendar::eventFilter(QObject* watched, QEvent* event)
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
    EndPick();
  }
  setCurrentPage(year, month);
  return true;
}

// The date of the cell under a point of the day grid: row 0 holds the
// weekday names; leading and trailing days belong to the months around.
QDate CRangeCalendar::DateAt(QPoint position) const
{
  const auto* view = findChild<QTableView*>();
  const QModelIndex index = view ? view->indexAt(position) : QModelIndex();
  bool ok = false;
  const int day = index.isValid() ? index.data(Qt::DisplayRole).toInt(&ok) : 0;
  if (!ok || index.row() == 0)
    return {};
  QDate month(yearShown(), monthShown(), 1);
  if (index.row() <= 2 && day > 20)
    month = month.addMonths(-1);
  else if (index.row() >= 4 && day < 15)
    month = month.addMonths(1);
  return QDate(month.year(), month.month(), day);
}
