#pragma once
// One person's year of absences without a widget: twelve months of 31 day
// cells (text and colour) and the day items behind them, as the year
// overview's calendar paints them and its print reads them. Also the
// function codes the overview offers (context menu, legend) and the period
// a selection of day cells gives.

#include <QColor>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

constexpr int kYearDayColumns = 31;
constexpr int kYearMonths = 12;

// One day of one month as loaded: the day plan, the absence ("keine" when
// the day has no code) and the day's accounts in minutes.
struct CYearDayItem {
  QString dayPlan;
  QString absence;
  int target = 0;
  int actual = 0;
  int dayBalance = 0;
  std::optional<int> balance{};  // running balance at the end of the day; none before it is calculated
};

struct YearCell {
  QString text;
  QColor color{255, 255, 255};
};

struct YearModel {
  int year = 0;
  bool found = false;  // the person has a PersStam row
  std::array<std::array<YearCell, kYearDayColumns>, kYearMonths> cells;
  std::array<std::vector<CYearDayItem>, kYearMonths> items;
};

// The shading of free days.
extern const QColor kYearHolidayColor;
extern const QColor kYearWeekendColor;

// "Januar" .. "Dezember" for 1 .. 12.
QString GermanMonthName(int month);

// The person (by file number) over the year. With shadeFreeDays, public
// holidays of the person's holiday group and weekends are shaded; a day
// beyond its month's end is shaded as the date it rolls over to. Days of
// hidden codes keep their item but no text or colour.
YearModel LoadYearModel(int year, const QString& fileNr, bool shadeFreeDays, const std::vector<int>& hiddenCodes);

// A context-menu item: command id from 1000 and the function code; an empty
// name is a separator that still uses up its id.
struct AbsenceMenuItem {
  int id = 0;
  int code = 0;
  QString name;
};
// The codes that can be entered as an absence, in code order.
std::vector<AbsenceMenuItem> ReadAbsenceMenu();

struct LegendCode {
  int code = 0;
  QString name;
  QColor color;
};
// Every function code, by name.
std::vector<LegendCode> ReadLegendCodes();
// Groups of three columns (check box, colour, name), five codes a group.
int LegendColumnCount(int codes);

// The period of a selection of day cells (column, row; rows are months
// from 0), given in selection order; heading cells (negative) are skipped.
// The period runs from the smallest to the largest existing date; days that
// do not exist are left out. Empty from: nothing to enter.
struct YearSelectionPeriod {
  bool acrossMonths = false;
  QString from;
  QString to;
};
YearSelectionPeriod SelectionPeriod(int year, const std::vector<std::pair<int, int>>& cells);
