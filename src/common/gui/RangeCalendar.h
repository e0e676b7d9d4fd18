#pragma once
// A month calendar, Monday first, in which the user picks one day or a run
// of days up to a limit: a press starts a run (with Shift it extends the
// last pick), a drag stretches it, the release ends the pick. The keyboard
// moves a single day. Each ended pick calls OnSelectionChanged and emits
// DaysPicked.

#include <QCalendarWidget>
#include <QDate>

// Keeps a calendar to the years the date fields take, and leaves typing a
// date to those fields: the calendar's own typed date read "26" as the year
// 26, and a time with Enter as no date at all.
void KeepToFieldYears(QCalendarWidget& calendar);

class CRangeCalendar : public QCalendarWidget {
  Q_OBJECT
public:
  CRangeCalendar(int maxDays, QWidget* parent = nullptr);

  // The user's pick of the days from anchor to end, as a click (the same
  // day twice) or a drag makes it.
  void PickDays(QDate anchor, QDate end);
  QList<QDate> SelectedDates() const;
  QDate FirstSelected() const { return m_first; }
  QDate LastSelected() const { return m_last; }

signals:
  void DaysPicked();

protected:
  // A pick ended; the base does nothing.
  virtual void OnSelectionChanged() {}
  // Selects without announcing; at most the limit of days, counted from
  // anchor, and none outside the calendar's years.
  void SetSelection(QDate anchor, QDate end);

  void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QDate DateAt(QPoint position) const;
  void OnKeyboardPick();
  void EndPick();

  int m_nMaxDays;
  QDate m_first;
  QDate m_last;
  QDate m_anchor;          // where the last pick began
  bool m_bPicking = false; // the mouse is pressed on a day
  bool m_bSilent = false;
};
