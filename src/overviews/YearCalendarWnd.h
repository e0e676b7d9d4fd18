#pragma once
// The calendar of the year absence overview: twelve month rows by 31 day
// columns, painted from a YearModel. Cells can be selected in any number;
// the order in which they were selected is kept. A double click on a day
// shows its details in a small pop-up beside the cell, which the next
// mouse move hides again.

#include "common/gui/GridBase.h"
#include "overviews/YearModel.h"

#include <QFont>
#include <QPoint>
#include <QWidget>
#include <utility>
#include <vector>

class CInfoPopupWnd : public QWidget {
  Q_OBJECT
public:
  explicit CInfoPopupWnd(QWidget* parent = nullptr);

  QString m_strText;

protected:
  void paintEvent(QPaintEvent* event) override;
};

class CYearCalendarWnd : public CGridBase {
  Q_OBJECT
public:
  explicit CYearCalendarWnd(QWidget* parent = nullptr);

  // Column and row sizes, headings and selection, the font and the pop-up.
  void OnSetup();
  // Takes the model and shows its texts and colours.
  void ShowYear(YearModel model);
  const YearModel& Year() const { return m_year; }
  // The selected cells (column, row), in the order they were selected.
  const std::vector<std::pair<int, int>>& SelectionOrder() const { return m_selectionOrder; }
  CInfoPopupWnd* Popup() const { return m_pPopup; }
  // The pop-up's text of a day cell; empty when the month has no such item.
  QString DayInfo(int col, int row) const;

protected:
  void OnDClicked(int col, int row, QPoint point) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  void TrackSelection(const QItemSelection& selected, const QItemSelection& deselected);

  YearModel m_year;
  CInfoPopupWnd* m_pPopup;
  QFont m_font;
  QPoint m_lastMouse;
  std::vector<std::pair<int, int>> m_selectionOrder;
};
