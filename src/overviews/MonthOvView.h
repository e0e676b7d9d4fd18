#pragma once
// The month overview of one person: a title band with the month and two
// month buttons, and below it the day grid with one row per day (bookings,
// balances, absences, comments as notes, row colours by the day plan).
// Person and month come from the main window at every load; the grid is
// where the user changes a day's plan or opens the day's other windows.

#include "calc/HolidayList.h"
#include "calc/PlanData.h"
#include "common/gui/Notify.h"
#include "shell/Document.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <optional>

class CDbTable;
class CGridBase;
class QPainter;
class QPushButton;

enum : int {
  IDC_MONTH_GRID = 1185,
  ID_NEXT_MONTH = 1021,
  ID_PREV_MONTH = 1022,
  ID_STANDARD_DAYPLAN = 1000,
};

// Columns of the day grid, whatever their headings.
enum MonthColumn : int {
  MCOL_DAY = 0,
  MCOL_WEEKDAY = 1,
  MCOL_DAYPLAN = 3,
  MCOL_FIRST = 4,
  MCOL_MANY = 5,
  MCOL_LAST = 6,
  MCOL_ODD = 7,
  MCOL_TARGET = 8,
  MCOL_ACTUAL = 9,
  MCOL_DAY_BALANCE = 10,
  MCOL_BALANCE = 11,
  MCOL_ABSENT = 12,
  MCOL_ABSENCE_COLOUR = 13,
  MCOL_ABSENCE_NAME = 14,
};

// One column of the layout.
struct MonthLayoutColumn {
  QString format;
  QString heading;
  QString field;
  int code = 0;
  int width = 0;
};

class CMonthOvView : public QWidget, public CNotifyReceiver, public CView {
  Q_OBJECT
public:
  static constexpr int kColumnCount = 22;
  static constexpr int kBandHeight = 60;

  explicit CMonthOvView(QWidget* parent = nullptr);
  ~CMonthOvView() override;

  // Grid, layout, buttons and the first load; -1 when the layout cannot be
  // applied (never here: kept for the shape of the frame's creation).
  int OnCreate();
  // The first MonthDef row; false keeps the defaults.
  bool ReadLayout();
  void LoadMonth();
  // The number of the main window's current person; empty, with a message,
  // when that person is not in PersStam.
  QString GetPersonFileNr();
  void LoadTimeGroup(const QString& code);
  QString SelectTimeGroup(const QString& date, const QStringList& changes, const QString& current,
                          const QString& own);

  void OnInitialUpdate() override;
  void OnDraw(QPainter& painter);
  void OnSize(int width, int height);
  int OnNotify(int code, NotifyRecord& record) override;
  // Lets the user choose the day plan of the current row's day.
  void ChangeDayPlan(QPoint screenPoint);
  void OnPrevMonth();
  void OnNextMonth();

  CGridBase* Grid() const { return m_pGrid; }
  QString MonthDate() const { return m_strMonthDate; }
  QString MonthTitle() const { return m_strMonthTitle; }
  const std::array<MonthLayoutColumn, kColumnCount>& LayoutColumns() const { return m_columns; }
  QSize ScrollSize() const { return m_scrollSize; }
  QPushButton* PrevButton() const { return m_pPrevButton; }
  QPushButton* NextButton() const { return m_pNextButton; }

protected:
  // The day-plan choice at the point, the current plan preselected; none
  // when the user cancels.
  virtual std::optional<int> PickDayPlan(QPoint screenPoint, const QString& current);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct DayTables;
  struct BookingCursor;

  void SetDefaultColumns();
  void ApplyLayoutColumns();
  void CreateGrid();
  void FillLastColumn();
  void CreateMonthButtons();
  bool MayChangeDayPlans() const;
  QString CurrentRowDate() const;
  void OnRestoreStandardDayPlan();
  void RecalculateDay(const QString& person, const QString& date);
  void OnDoubleClick(int col, int row, QPoint point);
  void MoveEdit(int col, int row);
  void SetMonthDate(const QString& date);
  // The first day of the month step months from the shown one; empty
  // outside the years the date fields take.
  QString SteppedMonth(int step) const;
  // An arrow that would lead out of those years is disabled, as the calendar's.
  void EnableMonthButtons();
  void StepMonth(int step);

  // LoadMonth's parts (MonthOvLoad.cpp).
  QString LoadPerson(QString& ownGroup);
  QStringList ReadTimeGroupChanges(const QString& person) const;
  void FillCalculatedDay(int row, const std::vector<std::optional<QString>>& result, DayTables& tables,
                         BookingCursor& bookings, int previousEnd);
  void FillDayWithoutResult(int row, bool trailing, DayTables& tables);
  void FillBookings(int row, const QString& date, int previousEnd, int frameEnd, BookingCursor& bookings);
  void ColourRow(int row, const QString& freeDay);
  void SetEditMasks(int row);
  void ShowAbsence(int row, const QString& date, bool withColour);
  void FillComments(const QString& person);

  QString m_strMonthDate;
  CGridBase* m_pGrid = nullptr;
  QPushButton* m_pPrevButton = nullptr;
  QPushButton* m_pNextButton = nullptr;
  QString m_strMonthTitle;
  std::array<MonthLayoutColumn, kColumnCount> m_columns;
  QColor m_workDayColour;
  QColor m_freeDayColour;
  QColor m_holidayColour;
  int m_nShortNames = 0;
  int m_n3dLook = 0;
  int m_nClientWidth = 0;
  int m_nClientHeight = 0;
  QSize m_scrollSize;
  QPixmap m_oddMarker;
  QPixmap m_emptyMarker;
  QPixmap m_manyMarker;
  HolidayList m_holidays;
  CTimeGroupPlans m_plans;
  QString m_strPersonNr;
};
