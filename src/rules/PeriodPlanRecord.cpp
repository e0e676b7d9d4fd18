/*
 * Turns a CCyclusRecord into the column values of its Cyclus row and back, and checks it before it
 * is stored. Saving goes from CheckCyclusRecord through PrepareWeekColumns and CyclusValues to the
 * store; loading reads the row and hands it to ReadCyclusRecord, which splits the week texts into
 * one code per day. The functions keep no state between calls. WeekText and DayCodes are a pair: a
 * change to the field layout in one has to be matched by the reading side.
 */
#include "rules/PeriodPlanRecord.h"

#include "calc/PlanData.h"
#include "common/data/DatabasePreparation.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "rules/DayProgRecord.h"
#include "rules/ShiftPlanRecord.h"

#include <QDate>
#include <QStringList>

namespace {
constexpr int kDaysOfWeek = 7;
constexpr int kFourDigitWeekWidth = 2 + kDaysOfWeek * 4;

QString Numbered(const char* name, int n) { return QLatin1String(name) + QString::number(n); }

// Brings the setting down to the two widths there are: 2 gives 3, 6 gives 4.
int FieldWidth(int programLen) { return programLen >= 4 ? 4 : 3; }

// A line stored blank reads as an empty line; the remark without the
// blanks that fill it to its places.
CFormulaLine ReadFormula(const QString& stored)
{
  if (stored.trimmed().isEmpty())
    return {};
  CFormulaLine line = ReadFixedFormFormula(stored);
  line.remark = CutTrailingBlanks(line.remark);
  return line;
}
} // namespace

MasterTableDef CyclusTable()
{
  MasterTableDef def;
  def.table = QStringLiteral("Cyclus");
  return def;
}

MasterTableDef DayCodeTable(int shiftDp) { return shiftDp == 1 ? ShiftTable() : DayProgTable(); }

// Rounds up, so a partly used week counts: 14 days give (14 + 6) / 7 = 2 weeks, 15 give 3. A
// length of zero or below gives 0, so loops over the weeks do not run.
int CycleWeeks(int nrDays) { return nrDays > 0 ? (nrDays + kDaysOfWeek - 1) / kDaysOfWeek : 0; }

// Each code must fit the width: leftJustified pads but does not cut, and a longer code would push
// the later days of the week out of their places. The text ends with the last day of the cycle: of
// 10 days, week 1 holds the indexes 7 to 9 and is 9 characters long at width 3.
QString WeekText(const std::vector<int>& days, int week, int programLen)
{
  const int width = FieldWidth(programLen);
  QString text = width == 4 ? QStringLiteral("4-") : QString();
  const size_t first = static_cast<size_t>(week) * kDaysOfWeek;
  for (size_t d = first; d < days.size() && d < first + kDaysOfWeek; ++d)
    text += (days[d] > 0 ? QString::number(days[d]) : QString()).leftJustified(width, u' ');
  return text;
}

// Day index 9 is read from week 9 / 7 = 1 at place 9 % 7 = 2. The result has nrDays entries even
// when the cycle runs past the week columns: from index 175 on the days get 0 instead of reaching
// beyond the array.
std::vector<int> DayCodes(const std::array<QString, kCycleWeeks>& weeks, int nrDays)
{
  std::vector<int> days;
  for (int d = 0; d < nrDays; ++d)
    days.push_back(d / kDaysOfWeek < kCycleWeeks ? WeekRowCode(weeks[d / kDaysOfWeek], d % kDaysOfWeek) : 0);
  return days;
}

CyclusFault CheckCyclusRecord(const CCyclusRecord& record)
{
  if (record.nrDays <= 0)
    return CyclusFault::NoDays;
  if (record.nrDays > kMaxCycleDays)
    return CyclusFault::TooManyDays;
  if (record.name.trimmed().isEmpty())
    return CyclusFault::BlankName;
  if (record.code <= 0)
    return CyclusFault::BadCode;
  if (!StoredToQDate(record.startDate).isValid())
    return CyclusFault::BadStartDate;
  return CyclusFault::None;
}

QString CyclusFaultMessage(CyclusFault fault)
{
  switch (fault) {
  case CyclusFault::None: break;
  case CyclusFault::NoDays: return QStringLiteral("Periode muss grösser als 0 sein !");
  case CyclusFault::TooManyDays: return QStringLiteral("Periode darf höchstens %1 Tage lang sein !").arg(kMaxCycleDays);
  case CyclusFault::BlankName: return QStringLiteral("Bitte einen Bezeichner eingeben.");
  case CyclusFault::BadCode:
  case CyclusFault::BadStartDate: return QStringLiteral("Fehlerhafte Eingabe");
  }
  return {};
}

// Code is left out because the store gets it separately as the key. Sum00, SumTime0 and Week0
// count from 0 but Formel1 from 1; ReadCyclusRecord has to build the same names.
FieldValues CyclusValues(const CCyclusRecord& record, int programLen)
{
  FieldValues values;
  values.emplace_back(QStringLiteral("Name"), record.name);
  values.emplace_back(QStringLiteral("StartDate"), record.startDate);
  values.emplace_back(QStringLiteral("NrDays"), record.nrDays);
  values.emplace_back(QStringLiteral("Shift_Dp"), record.shiftDp);
  for (int k = 0; k < 5; ++k) {
    values.emplace_back(Numbered("Sum0", k), StoredSumColumn(record.sums[k]));
    values.emplace_back(Numbered("SumTime", k), record.sums[k].threshold);
  }
  for (int n = 0; n < kPeriodFormulaCount; ++n)
    values.emplace_back(Numbered("Formel", n + 1), WriteFixedFormFormula(record.formulas[n]));
  // The second bound matters for a record that did not pass the check: with more than 175 days it
  // keeps the loop from naming a column Week25.
  for (int w = 0; w < CycleWeeks(record.nrDays) && w < kCycleWeeks; ++w)
    values.emplace_back(Numbered("Week", w), WeekText(record.days, w, programLen));
  return values;
}

CCyclusRecord ReadCyclusRecord(const MasterRecord& row)
{
  CCyclusRecord record;
  record.code = row.FieldInt(QStringLiteral("Code"));
  record.name = CutTrailingBlanks(row.Field(QStringLiteral("Name")));
  record.nrDays = row.FieldInt(QStringLiteral("NrDays"));
  record.startDate = row.Field(QStringLiteral("StartDate")).trimmed();
  record.shiftDp = row.FieldInt(QStringLiteral("Shift_Dp"));
  std::array<QString, kCycleWeeks> weeks;
  for (int w = 0; w < kCycleWeeks; ++w)
    weeks[w] = row.Field(Numbered("Week", w));
  // Week columns beyond the cycle are fetched too, with whatever they hold; DayCodes stops at
  // nrDays, which therefore has to be read before this call.
  record.days = DayCodes(weeks, record.nrDays);
  for (int k = 0; k < 5; ++k)
    record.sums[k] = SumFromColumn(row.Field(Numbered("Sum0", k)), row.FieldInt(Numbered("SumTime", k)));
  for (int n = 0; n < kPeriodFormulaCount; ++n)
    record.formulas[n] = ReadFormula(row.Field(Numbered("Formel", n + 1)));
  return record;
}

bool PrepareWeekColumns(int programLen)
{
  if (FieldWidth(programLen) < 4)
    return true;
  QStringList columns;
  for (int w = 0; w < kCycleWeeks; ++w)
    columns << Numbered("week", w);
  return WidenTextColumns(QStringLiteral("cyclus"), columns, kFourDigitWeekWidth);
}

SaveResult SaveCyclusRecord(const CCyclusRecord& record, int programLen, DbError* error)
{
  // The check comes before the table is opened, so a record with a fault touches nothing in the
  // database.
  if (const CyclusFault fault = CheckCyclusRecord(record); fault != CyclusFault::None) {
    if (error)
      error->message = CyclusFaultMessage(fault);
    return kSaveRefused;
  }
  CMasterDataStore store(CyclusTable());
  // The columns are widened before the save, since the longer week texts would not fit the old
  // width. If opening or widening fails, && stops there and nothing is saved.
  const SaveResult result = store.Open() && PrepareWeekColumns(programLen)
                                ? store.Save(record.code, CyclusValues(record, programLen))
                                : kSaveRefused;
  if (result == kSaveRefused && error)
    *error = store.LastError();
  return result;
}

bool LoadCyclusRecord(int code, CCyclusRecord& record)
{
  CMasterDataStore store(CyclusTable());
  MasterRecord row;
  if (!store.Read(code, row))
    return false;
  // Assigned only after a successful read, so the caller's record is unchanged when the result is
  // false.
  record = ReadCyclusRecord(row);
  return true;
}
