#pragma once
// The docking pane "Kalender": one month calendar in which the user picks a
// day or a run of up to 42 days. A single day becomes the main window's
// current day; any pick asks the main window to refresh the other views and
// lets the accounts pane sum the picked period. Notice 10006 from the main
// window selects its current day.

#include "common/gui/Notify.h"

#include <QCalendarWidget>
#include <QDate>

enum : int { IDC_PERIOD_CALENDAR = 1000 };

class CPeriodCalendar : public QCalendarWidget, public CNotifyReceiver {
  Q_OBJECT
public:
  static constexpr int kMaxSelectedDays = 42;

  explicit CPeriodCalendar(QWidget* parent = nullptr);

  // A pick of the user ended: the current day, the refresh and the accounts.
  void OnSelectionChanged();
  // 10006 selects the main window's current day; every code is handled.
  int OnNotify(int code, NotifyRecord& record) override;
  // Replaces the selection by the days from first to last (YYYYMMDD). The
  // first day counts from its 1st unless useDay; an empty last day is the
  // first day itself (useDay) or the end of its month.
  void SelectDays(const QString& first, const QString& last, bool useDay);

  // The user's pick of the days from anchor to end, as a click (the same
  // day twice) or a drag makes it.
  void PickDays(QDate anchor, QDate end);
  QList<QDate> SelectedDates() const;

protected:
  void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void OnCreate();
  // Selects without announcing; at most 42 days, counted from anchor.
  void SetSelection(QDate anchor, QDate end);
  QDate DateAt(QPoint position) const;
  void OnKeyboardPick();

  QDate m_first;
  QDate m_last;
  QDate m_anchor;      // where the last pick began
  bool m_bPicking = false; // the mouse is pressed on a day
  bool m_bSilent = false;
};

class CCalendarBar : public QWidget, public CNotifyReceiver {
  Q_OBJECT
public:
  explicit CCalendarBar(QWidget* parent = nullptr);

  int OnNotify(int code, NotifyRecord& record) override;
  CPeriodCalendar* Calendar() const { return m_pCalendar; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  CPeriodCalendar* m_pCalendar;
};
