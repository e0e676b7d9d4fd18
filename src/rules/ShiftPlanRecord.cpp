/*
 * Converts a shift plan between CShiftRecord and its Shift row, and loads and saves it without a
 * dialog. Ten times and ten day-plan codes are each packed into one text of fixed four-character
 * fields, so a value's position tells its row. SaveShiftRecord checks the record first, then
 * prepares the table and writes; ReadShiftRecord undoes the packing.
 */
#include "rules/ShiftPlanRecord.h"

#include "common/data/DatabasePreparation.h"
#include "common/format/TextUtil.h"
#include "rules/DayPlanUse.h"

#include <QStringView>

namespace {
constexpr int kMaxShiftCode = 999;
constexpr int kDayPlansWidth = 50;
constexpr int kStdTpWidth = 5;
} // namespace

MasterTableDef ShiftTable()
{
  MasterTableDef def;
  def.table = QStringLiteral("Shift");
  return def;
}

QString ShiftTimesText(const std::array<int, kShiftRows>& times)
{
  QString text;
  // Padding keeps the fields aligned: 480 becomes " 480", 1439 fills its field, and kNoShiftTime
  // becomes "  -1". A value of five characters would shift the fields after it.
  for (const int minutes : times)
    text += QString::asprintf("%4d", minutes);
  return text;
}

QString ShiftDayPlansText(const std::array<int, kShiftRows>& codes)
{
  QString text;
  // A code is padded on the right, so 12 becomes "12  ". Zero and negative codes both become "
  // 0".
  for (const int code : codes)
    text += code > 0 ? QString::number(code).leftJustified(kShiftFieldWidth, u' ') : QStringLiteral("   0");
  return text;
}

int ShiftField(const QString& text, int k)
{
  // Field 2 is characters 8 to 11. QStringView::mid gives a shorter or empty view past the end
  // instead of failing, so short texts need no check here.
  return LeadingInt(QStringView(text).mid(k * kShiftFieldWidth, kShiftFieldWidth));
}

FieldValues ShiftValues(const CShiftRecord& record)
{
  return {{QStringLiteral("Name"), record.name},
          {QStringLiteral("toTimes"), ShiftTimesText(record.toTimes)},
          {QStringLiteral("tp"), ShiftDayPlansText(record.tp)},
          {QStringLiteral("stdTp"), record.stdTp > 0 ? QString::number(record.stdTp) : QString()}};
}

CShiftRecord ReadShiftRecord(const MasterRecord& row)
{
  CShiftRecord record;
  record.code = row.FieldInt(QStringLiteral("Code"));
  record.name = CutTrailingBlanks(row.Field(QStringLiteral("Name")));
  const QString times = row.Field(QStringLiteral("toTimes"));
  const QString plans = row.Field(QStringLiteral("tp"));
  for (int k = 0; k < kShiftRows; ++k) {
    record.toTimes[k] = ShiftField(times, k);
    record.tp[k] = ShiftField(plans, k);
  }
  record.stdTp = row.FieldInt(QStringLiteral("stdTp"));
  return record;
}

bool PrepareShiftTable()
{
  CMasterDataStore store(ShiftTable());
  // The steps run in order and stop at the first failure: the table has to exist before its
  // columns can be widened.
  return store.Open() && WidenTextColumns(QStringLiteral("shift"), {QStringLiteral("tp")}, kDayPlansWidth)
         && WidenTextColumns(QStringLiteral("shift"), {QStringLiteral("stdtp")}, kStdTpWidth);
}

QString ShiftRecordFault(const CShiftRecord& record)
{
  if (record.code <= 0 || record.code > kMaxShiftCode)
    return QStringLiteral("Fehlerhafte Eingabe");
  if (record.name.trimmed().isEmpty())
    return QStringLiteral("Bitte einen Bezeichner eingeben.");
  return {};
}

SaveResult SaveShiftRecord(const CShiftRecord& record, DbError* error)
{
  // A faulty record is turned away before the database is touched, and the reason goes to the
  // caller when an error object was given.
  if (const QString fault = ShiftRecordFault(record); !fault.isEmpty()) {
    if (error)
      error->message = fault;
    return kSaveRefused;
  }
  CMasterDataStore store(ShiftTable());
  const SaveResult result = PrepareShiftTable() ? store.Save(record.code, ShiftValues(record)) : kSaveRefused;
  if (result == kSaveRefused && error)
    *error = store.LastError();
  return result;
}

bool LoadShiftRecord(int code, CShiftRecord& record)
{
  CMasterDataStore store(ShiftTable());
  MasterRecord row;
  // The caller's record stays unchanged when no row has the code.
  if (!store.Read(code, row))
    return false;
  record = ReadShiftRecord(row);
  return true;
}

bool ShiftPlanInUse(int code) { return PeriodPlanNames(1, code); }
