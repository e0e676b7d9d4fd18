#pragma once
// The docking pane "Kalender": one month calendar in which the user picks a
// day or a run of up to 42 days. A single day becomes the main window's
// current day; any pick asks the main window to refresh the other views and
// lets the accounts pane sum the picked period. Turning the month picks the
// same day of the new month, so the month views follow. Notice 10006 from the main
// window selects its current day.

#include "common/gui/Notify.h"
#include "common/gui/RangeCalendar.h"


enum : int { IDC_PERIOD_CALENDAR = 1000 };

class CPeriodCalendar : public CRangeCalendar, public CNotifyReceiver {
  Q_OBJECT
public:
  static constexpr int kMaxSelectedDays = 42;

  explicit CPeriodCalendar(QWidget* parent = nullptr);

  // 10006 selects the main window's current day; every code is handled.
  int OnNotify(int code, NotifyRecord& record) override;
  // Replaces the selection by the days from first to last (YYYYMMDD). The
  // first day counts from its 1st unless useDay; an empty last day is the
  // first day itself (useDay) or the end of its month.
  void SelectDays(const QString& first, const QString& last, bool useDay);

protected:
  // A pick of the user ended: the current day, the refresh and the accounts.
  void OnSelectionChanged() override;

private:
  void OnMonthTurned();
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
