#pragma once
// Writes rows of the time models in the forms their editors store, so that
// the engine meets what it meets in a real database: signed clock times as
// the time plus 9999, break plans as "%3d" codes, day-plan formulas as
// "remark#day#formula", period-plan weeks in three- or four-digit fields.

#include <QString>
#include <array>
#include <utility>
#include <vector>

// Column names and the texts written into them.
using ColumnTexts = std::vector<std::pair<QString, QString>>;

// Creates a table from the catalog.
void CreateCatalogTable(const QString& name);
// Appends a row, creating the table from the catalog when it is missing.
void AppendRow(const QString& table, const ColumnTexts& columns);

struct FormulaLine {
  QString remark;
  QString day;
  QString formula;
};

struct AccountWindowEntry {
  QString accounts; // the 25 characters of C00..C04
  int from = 0;     // clock times, negative before midnight
  int to = 0;
  QString threshold;
  QString lower; // MAX0..MAX4
  QString cap;   // Min0, MIN1..MIN4
};

struct SumEntry {
  QString text; // 25 characters
  QString flag;
  int threshold = 0;
};

struct DayPlanRow {
  int code = 1;
  QString name = QStringLiteral("Normal");
  int sollZeit = 480;
  QString freeDay = QStringLiteral("F");
  // Clock times, negative before midnight.
  int coreStart = 0;
  int coreEnd = 0;
  int standStart = 0;
  int standEnd = 0;
  int frameStart = 0;
  int frameEnd = 0;
  int dayStart = 0;
  int dayEnd = 0;
  int saldoMax = 0;
  int breakMin = 0;
  int breakMax = 0;
  int saveTime = 0;
  int addTime = 0;
  int addSel = 0;
  int functionCode = -1;
  std::vector<int> breakPlans;
  int rounding = -1;
  std::array<AccountWindowEntry, 5> windows;
  std::array<QString, 2> eventAccounts; // C05, C06
  std::array<SumEntry, 5> sums;
  std::vector<FormulaLine> formulas; // formel1 onwards
};
void WriteDayPlan(const DayPlanRow& plan);
// An office day: target 8 hours, standard 08:00-16:30, frame 06:00-20:00,
// core time 09:00-15:00, break plan 1, rounding plan 7.
DayPlanRow OfficeDayPlan();

struct BreakPlanRow {
  int code = 1;
  int autoBreak = 0;
  int minToTake = 0;
  int from = 0;
  int to = 0;
  int afterMin = 0;
};
void WriteBreakPlan(const BreakPlanRow& plan);

struct RoundingEntry {
  int bookType = 0;
  int roundType = 0;
  int from = 0;
  int to = 0;
  int value = 0;
  int intervSize = 0;
};
void WriteRoundingPlan(int code, const QString& name, const std::vector<RoundingEntry>& entries);

struct PeriodPlanRow {
  int code = 1;
  QString startDate;
  std::vector<int> days; // the cycle; -1 for a day without a plan
  int shiftDp = 0;
  int programLen = 3;    // 4 writes the "4-" form
  std::vector<FormulaLine> formulas;
  std::array<SumEntry, 5> sums;
};
// A cycle of day plans (shift plans with shiftDp 1) from its start date.
PeriodPlanRow Cycle(int code, const QString& startDate, const std::vector<int>& days, int shiftDp = 0,
                    int programLen = 3);
void WritePeriodPlan(const PeriodPlanRow& plan);

// A shift plan with its standard day plan and (until time, day plan) rows.
void WriteShiftPlan(int code, int stdTp, const std::vector<std::pair<int, int>>& rows);

struct TimeGroupRow {
  int code = 1;
  int cyclus = 1;
  int holGroup = 0;
  int tpPreHol = 0;
  std::array<int, 6> tpHol{};
  int flex = 0;
  int saldoMax = 0;
  int saldoMin = 0;
  int calcType = 4;
  int endCalc = 0;
  std::array<SumEntry, 5> sums;
  std::vector<FormulaLine> formulas;
};
void WriteTimeGroup(const TimeGroupRow& group);

struct HolidayRow {
  QString enable = QStringLiteral("T");
  int type = 1;
  QString halfDay = QStringLiteral("0");
  QString monthDay = QStringLiteral("0101"); // only read for rows 19 on
};
// The rows of a holiday group in list order: 18 standard holidays, then the
// group's own (Hard "2").
void WriteHolidayGroup(int code, const std::vector<HolidayRow>& rows);
// The 18 standard rows, all in force with type 1.
std::vector<HolidayRow> StandardHolidayRows();

struct BookingRow {
  QString date;
  int time = 0;
  int clockState = 0; // 50 come, 51 go, 0 none
  int orgTime = -1;   // -1: the time (a terminal booking); 0 entered by hand
  int mc = 0;
  QString sft = QStringLiteral("0");
  QString cost = QString();
  QString project = QString();
  QString persId = QStringLiteral("42");
};
// A booking row in its month's table, as a terminal stores it; returns its rec_num.
int WriteBooking(const BookingRow& booking);

// An office week from the Monday on: the working day as plan 1 on Monday to
// Friday, a free plan 2 at weekends (period plan 10), the standard holidays
// (holiday group 1), and time group 1 over both.
void WriteOfficeWeek(const QString& monday, const DayPlanRow& workingDay = OfficeDayPlan());
