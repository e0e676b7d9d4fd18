/*
 * Stores plans, groups, holidays and bookings as database rows, so that tests can describe them as
 * plain structs. Each writer turns its struct into pairs of column name and text, with the packed
 * text fields laid out as the editors store them, and hands them to AppendRow, which creates a
 * table when it cannot be opened. Rows refer to each other only by code, and no writer checks that
 * the other row exists. Writers add rows and never replace them, so writing a code twice leaves
 * both sets in the table.
 */
#include "PlanWriter.h"

#include "calc/FormulaLine.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/format/MinutesFormat.h"
#include "common/data/TableColumns.h"

#include <gtest/gtest.h>

namespace {
QString Number(int value) { return QString::number(value); }
QString Numbered(const char* name, int n) { return QLatin1String(name) + QString::number(n); }
// Times of day that may need the stored form go through ToStoredMinutes; columns filled with
// Number get the value unchanged.
QString Signed(int minutes) { return Number(ToStoredMinutes(minutes)); }

// Formula lines in the editors' stored forms.
void AddFormulas(ColumnTexts& columns, const std::vector<FormulaLine>& formulas, bool dayPlanForm)
{
  for (size_t n = 0; n < formulas.size(); ++n) {
    const CFormulaLine line{formulas[n].remark, formulas[n].formula, formulas[n].day};
    columns.emplace_back(Numbered("Formel", static_cast<int>(n) + 1),
                         dayPlanForm ? WriteDayPlanFormula(line) : WriteFixedFormFormula(line));
  }
}

// Day plans and period plans carry the flag at the end of the sum's text, as in text + flag in
// Sum00; time groups keep it apart in Check00 to Check04.
void AddSums(ColumnTexts& columns, const std::array<SumEntry, 5>& sums, bool flagInText)
{
  for (int i = 0; i < 5; ++i) {
    columns.emplace_back(Numbered("Sum0", i), flagInText ? sums[i].text + sums[i].flag : sums[i].text);
    columns.emplace_back(Numbered("SumTime", i), Number(sums[i].threshold));
    if (!flagInText)
      columns.emplace_back(Numbered("Check0", i), sums[i].flag);
  }
}

// The period-plan editor's week text: "4-" in front for four-digit codes,
// each code left-aligned in its field, blanks for a day without a plan.
QString WeekText(const std::vector<int>& days, size_t first, int programLen)
{
  // With programLen 4 the days {1, 12, -1} become "4-", "1   ", "12  " and four blanks. A code is
  // found by its position, and leftJustified does not cut, so a code longer than programLen would
  // shift the days behind it.
  QString text = programLen == 4 ? QStringLiteral("4-") : QString();
  for (size_t d = first; d < days.size() && d < first + 7; ++d)
    text += (days[d] < 0 ? QString() : Number(days[d])).leftJustified(programLen, QLatin1Char(' '));
  return text;
}

void Exec(const QString& sql)
{
  DbError error;
  // ASSERT leaves only this function: the failure is recorded, but the caller runs on. It also
  // needs a function that returns void.
  ASSERT_TRUE(theDatabase.Execute(sql, &error)) << sql.toStdString() << ": " << error.message.toStdString();
}
} // namespace

void CreateCatalogTable(const QString& name)
{
  CDbTable table;
  ASSERT_TRUE(table.CreateTable(name, GetTableFields(name), GetTableIndexes(name))) << name.toStdString();
}

void AppendRow(const QString& name, const ColumnTexts& columns)
{
  CDbTable table;
  // The table comes into being with its first row, in the catalog's form. A writer that needs
  // wider columns must therefore create and alter it before calling here.
  if (!table.Open(name))
    CreateCatalogTable(name);
  ASSERT_TRUE(table.Append()) << name.toStdString();
  for (const auto& [column, text] : columns)
    table.SetField(text, column);
}

DayPlanRow OfficeDayPlan()
{
  // Times are minutes after midnight: standard time 08:00 to 16:30, frame 06:00 to 20:00, core
  // 09:00 to 15:00. Break plan 1 and rounding 7 are only codes; a test that needs their rows
  // writes them itself.
  DayPlanRow plan;
  plan.standStart = 480;
  plan.standEnd = 990;
  plan.frameStart = 360;
  plan.frameEnd = 1200;
  plan.coreStart = 540;
  plan.coreEnd = 900;
  plan.breakPlans = {1};
  plan.rounding = 7;
  return plan;
}

void WriteDayPlan(const DayPlanRow& plan)
{
  // Codes stand right-aligned in three characters each, so {1, 12} is stored as "  1 12".
  QString breaks;
  for (int code : plan.breakPlans)
    breaks += QString::asprintf("%3d", code);
  ColumnTexts columns = {
    {"Code", Number(plan.code)},           {"Name", plan.name},
    {"Short", plan.name.left(2)},          {"SollZeit", Number(plan.sollZeit)},
    {"KernStart", Signed(plan.coreStart)}, {"KernEnde", Signed(plan.coreEnd)},
    {"StandStart", Signed(plan.standStart)}, {"StandEnde", Signed(plan.standEnd)},
    {"FrameStart", Signed(plan.frameStart)}, {"FrameEnde", Signed(plan.frameEnd)},
    {"SaldoMax", Number(plan.saldoMax)},   {"DayEnd", Number(plan.dayEnd)},
    {"DayStart", Number(plan.dayStart)},   {"BreakMin", Number(plan.breakMin)},
    {"BreakMax", Number(plan.breakMax)},   {"FreeDay", plan.freeDay},
    {"Break", breaks},                     {"MC", Number(plan.functionCode)},
    {"Rounding", Number(plan.rounding)},   {"SaveTime", Number(plan.saveTime)},
    {"AddTime", Number(plan.addTime)},     {"AddSel", Number(plan.addSel)},
    {"C05", plan.eventAccounts[0]},        {"C06", plan.eventAccounts[1]},
  };
  for (int r = 0; r < 5; ++r) {
    const AccountWindowEntry& window = plan.windows[r];
    // A window's start and end lie five columns apart: window 2 uses CTime2 and CTime7.
    columns.emplace_back(Numbered("C0", r), window.accounts);
    columns.emplace_back(Numbered("CTime", r), Signed(window.from));
    columns.emplace_back(Numbered("CTime", r + 5), Signed(window.to));
    columns.emplace_back(Numbered("H0", r), window.threshold);
    columns.emplace_back(Numbered("MAX", r), window.lower);
    // The first cap column is spelled Min0, unlike MIN1 to MIN4, so Numbered cannot build all five
    // names from one prefix.
    columns.emplace_back(r == 0 ? QStringLiteral("Min0") : Numbered("MIN", r), window.cap);
  }
  AddSums(columns, plan.sums, true);
  AddFormulas(columns, plan.formulas, true);
  AppendRow(QStringLiteral("DayProg"), columns);
}

void WriteBreakPlan(const BreakPlanRow& plan)
{
  AppendRow(QStringLiteral("Breakgrp"), {{"Code", Number(plan.code)},
                                         {"Name", QStringLiteral("Pause %1").arg(plan.code)},
                                         {"AfterMin", Number(plan.afterMin)},
                                         {"MinToTake", Number(plan.minToTake)},
                                         {"From", Number(plan.from)},
                                         {"To", Number(plan.to)},
                                         {"AutoBreak", Number(plan.autoBreak)},
                                         {"Payed", QStringLiteral("T")}});
}

void WriteRoundingPlan(int code, const QString& name, const std::vector<RoundingEntry>& entries)
{
  // The entries of one plan share code and name and are told apart by EntryNo, counted from 0. An
  // empty list writes no row.
  for (size_t n = 0; n < entries.size(); ++n) {
    const RoundingEntry& entry = entries[n];
    AppendRow(QStringLiteral("RndGroup"), {{"Code", Number(code)},
                                           {"EntryNo", Number(static_cast<int>(n))},
                                           {"Name", name},
                                           {"From", Number(entry.from)},
                                           {"To", Number(entry.to)},
                                           {"IntervSize", Number(entry.intervSize)},
                                           {"Value", Number(entry.value)},
                                           {"BookType", Number(entry.bookType)},
                                           {"RoundType", Number(entry.roundType)}});
  }
}

PeriodPlanRow Cycle(int code, const QString& startDate, const std::vector<int>& days, int shiftDp, int programLen)
{
  PeriodPlanRow plan;
  plan.code = code;
  plan.startDate = startDate;
  plan.days = days;
  plan.shiftDp = shiftDp;
  plan.programLen = programLen;
  return plan;
}

void WritePeriodPlan(const PeriodPlanRow& plan)
{
  ColumnTexts columns = {{"Code", Number(plan.code)},
                         {"Name", QStringLiteral("Zyklus %1").arg(plan.code)},
                         {"StartDate", plan.startDate},
                         {"NrDays", Number(static_cast<int>(plan.days.size()))},
                         {"Shift_Dp", Number(plan.shiftDp)}};
  // Every seven days fill one column: ten days give Week0 with seven codes and Week1 with three.
  for (size_t first = 0; first < plan.days.size(); first += 7)
    columns.emplace_back(Numbered("Week", static_cast<int>(first / 7)), WeekText(plan.days, first, plan.programLen));
  AddSums(columns, plan.sums, true);
  AddFormulas(columns, plan.formulas, false);
  CDbTable table;
  // Opened only to see whether the table exists. The columns have to be widened before AppendRow,
  // which would otherwise create the table with the catalog's widths.
  if (!table.Open(QStringLiteral("Cyclus"))) {
    CreateCatalogTable(QStringLiteral("Cyclus"));
    // A four-digit week needs 30 characters, two more than the catalog gives.
    for (int w = 0; w < 25; ++w)
      Exec(QStringLiteral("ALTER TABLE cyclus MODIFY `week%1` varchar(30)").arg(w));
  }
  AppendRow(QStringLiteral("Cyclus"), columns);
}

void WriteShiftPlan(int code, int stdTp, const std::vector<std::pair<int, int>>& rows)
{
  // Both texts use four characters per entry, so entry n sits at the same place in each: {720, 1}
  // and {1440, 2} give " 7201440" and "1   2   ".
  QString times;
  QString plans;
  for (const auto& [until, plan] : rows) {
    times += QString::asprintf("%4d", until);
    plans += Number(plan).leftJustified(4, QLatin1Char(' '));
  }
  CDbTable table;
  if (!table.Open(QStringLiteral("Shift"))) {
    CreateCatalogTable(QStringLiteral("Shift"));
    // The widths of a database brought to the current schema.
    Exec(QStringLiteral("ALTER TABLE shift MODIFY `tp` varchar(50), MODIFY `stdtp` varchar(5)"));
  }
  AppendRow(QStringLiteral("Shift"), {{"Code", Number(code)},
                                      {"Name", QStringLiteral("Schicht %1").arg(code)},
                                      {"toTimes", times},
                                      {"tp", plans},
                                      {"stdTp", Number(stdTp)}});
}

void WriteTimeGroup(const TimeGroupRow& group)
{
  ColumnTexts columns = {
    {"Code", Number(group.code)},          {"Name", QStringLiteral("Gruppe %1").arg(group.code)},
    {"Cyclus", Number(group.cyclus)},      {"HolGroup", Number(group.holGroup)},
    {"TpPreHol", Number(group.tpPreHol)},  {"TpHol", Number(group.tpHol[0])},
    {"Flex", Number(group.flex)},          {"SaldoMax", Number(group.saldoMax)},
    {"SaldoMin", Number(group.saldoMin)},  {"CalcType", Number(group.calcType)},
    {"EndCalc", Number(group.endCalc)},    {"SchoolHol", QStringLiteral("-1")},
  };
  // Type 1 has the column TpHol without a number, set above; type 2 goes to TpHol2 from tpHol[1],
  // and so on up to type 6.
  for (int type = 2; type <= 6; ++type)
    columns.emplace_back(Numbered("TpHol", type), Number(group.tpHol[type - 1]));
  AddSums(columns, group.sums, false);
  AddFormulas(columns, group.formulas, false);
  AppendRow(QStringLiteral("Departm"), columns);
}

void WriteHolidayGroup(int code, const std::vector<HolidayRow>& rows)
{
  // The position in rows decides what a row is: the first 18 get Hard 1, later ones 2. Names count
  // from 1, and the year is a fixed 2000, so "0501" is stored as 20000501 and an empty monthDay as
  // just "2000".
  for (size_t n = 0; n < rows.size(); ++n) {
    const HolidayRow& row = rows[n];
    AppendRow(QStringLiteral("Holiday"), {{"Code", Number(code)},
                                          {"Group", QStringLiteral("Feiertage %1").arg(code)},
                                          {"Name", QStringLiteral("Feiertag %1").arg(n + 1)},
                                          {"Holiday", QStringLiteral("2000") + row.monthDay},
                                          {"Enable", row.enable},
                                          {"Hard", n < 18 ? QStringLiteral("1") : QStringLiteral("2")},
                                          {"HalfDay", row.halfDay},
                                          {"Type", Number(row.type)}});
  }
}

std::vector<HolidayRow> StandardHolidayRows() { return std::vector<HolidayRow>(18); }

int WriteBooking(const BookingRow& booking)
{
  // Bookings lie in one table per month: 20240603 goes to bk202406. A negative orgTime stands for
  // the same time as the booking.
  const QString table = QStringLiteral("bk") + booking.date.left(6);
  AppendRow(table, {{"PersId", booking.persId},
                    {"Date", booking.date},
                    {"Time", Number(booking.time)},
                    {"Sec", QStringLiteral("0")},
                    {"Clockstate", Number(booking.clockState)},
                    {"OrgTime", Number(booking.orgTime < 0 ? booking.time : booking.orgTime)},
                    {"RndTime", Number(booking.time)},
                    {"Mc", Number(booking.mc)},
                    {"Sft", booking.sft},
                    {"Cost", booking.cost},
                    {"Project", booking.project}});
  CDbTable last;
  // The new row's number is taken as the highest rec_num in the month's table, so this has to
  // follow the append directly.
  last.Query(QStringLiteral("select max(rec_num) from ") + table, true);
  return last.GetFieldValue(0).toInt();
}

void WriteOfficeWeek(const QString& monday, const DayPlanRow& workingDay)
{
  WriteDayPlan(workingDay);
  DayPlanRow free;
  free.code = 2;
  free.name = "Frei";
  free.sollZeit = 0;
  free.freeDay = "T";
  WriteDayPlan(free);
  // The cycle links to the day plans by code, so workingDay must have code 1 to serve Monday to
  // Friday; code 2 is the free day. The start date must be a Monday, or the free days miss the
  // weekend. The time group below then ties cycle 10 and holiday group 1 together.
  WritePeriodPlan(Cycle(10, monday, {1, 1, 1, 1, 1, 2, 2}));
  WriteHolidayGroup(1, StandardHolidayRows());
  TimeGroupRow group;
  group.cyclus = 10;
  group.holGroup = 1;
  WriteTimeGroup(group);
}
