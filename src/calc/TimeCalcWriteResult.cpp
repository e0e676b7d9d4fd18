// Writing a calculated day: the day row of the month table ct, the vacation
// account kept in step with the day's vacation value, the changes of a
// checked day, the project day rows and the day's flex accounts.
#include "calc/TimeCalc.h"

#include "calc/RowValues.h"
#include "calc/VacationYear.h"
#include "common/data/GeneralOptions.h"
#include "common/data/TableColumns.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <array>
#include <utility>

namespace {
constexpr int kCounts = 40;
constexpr int kTimes = 50;
constexpr int kFlexSlots = 20;

double FieldDouble(CDbTable& row, const QString& column) { return row.GetField(column).toDouble(); }

using StoredRows = CDayRowStore::Table;
using StoredRow = CDayRowStore::Row;

// The carried accounts' values as a row holds them.
std::vector<double> CarriedValuesOfRow(const StoredRows& rows, const StoredRow& row,
                                       const std::vector<CCarriedAccount>& accounts)
{
  std::vector<double> values;
  for (const CCarriedAccount& account : accounts)
    values.push_back(account.timeFlag ? rows.FieldInt(row, TimeColumn(account.index + 1))
                                      : rows.FieldDouble(row, CountColumn(account.index + 1)));
  return values;
}

// What the stored day row held before it is overwritten.
struct StoredDay {
  bool found = false;
  int recNo = -1;
  int hard13 = 0;
  int soll = 0;
  double vacation = 0.0; // the number in Hard5
  bool vacationChanged = false;
  double plannedDays = 0.0; // Hard5 held "P" (1) or "H" (0.5)
  bool halfDay = false;
  std::vector<double> carried;
};

StoredDay ReadStoredDay(const StoredRows& rows, const StoredRow& row, const CDayResult& record,
                        const std::vector<CCarriedAccount>& accounts)
{
  StoredDay stored;
  stored.found = true;
  stored.recNo = row.recNo;
  stored.hard13 = rows.FieldInt(row, QStringLiteral("Hard13"));
  stored.soll = rows.FieldInt(row, QStringLiteral("Soll"));
  const QString hard5 = rows.Field(row, QStringLiteral("Hard5"));
  const double number = DecimalValue(hard5);
  const double vacation = record.Hard[4];
  stored.vacation = number;
  stored.plannedDays = hard5.startsWith(QLatin1Char('P')) ? 1.0 : hard5.startsWith(QLatin1Char('H')) ? 0.5 : 0.0;
  // A plan always gives way to what the day now holds, 0 included.
  stored.vacationChanged = vacation != number || stored.plannedDays > 0;
  // A full day that became a half one changes by half a day too.
  stored.halfDay = (number > 0 && number < 1) || (vacation > 0 && vacation < 1);
  stored.carried = CarriedValuesOfRow(rows, row, accounts);
  return stored;
}

bool ValidDay(const QString& cardNr, const QString& date) { return IsPlainInteger(cardNr) && IsPlainInteger(date) && date.size() == 8; }
} // namespace

void CTimeCalc::WriteDayResult(CDayResult* record, const QString& date, int kind, int* changeFlag)
{
  if (kind == 1)
    WriteDayRow(*record, date, changeFlag, false);
  else if (kind == 2)
    WriteMonthEnd(*record, date);
}

FieldValues CTimeCalc::DayRowValues(const CDayResult& record, bool flexUsed) const
{
  FieldValues values;
  values.reserve(kCounts + kTimes + 24);
  for (int n = 0; n < kCounts; ++n)
    values.emplace_back(CountColumn(n + 1), CountText(record.Count[n]));
  for (int n = 0; n < kTimes; ++n)
    values.emplace_back(TimeColumn(n + 1), IntText(record.Time[n]));
  for (int n : {1, 2, 3, 4, 5, 11, 12})
    values.emplace_back(HardColumn(n), OneDecimalText(record.Hard[n - 1]));
  if (m_bNoBalance) {
    for (int n : {6, 7, 8})
      values.emplace_back(HardColumn(n), OneDecimalText(record.Hard[n - 1]));
  } else {
    values.emplace_back(QStringLiteral("Saldo"), IntText(record.Saldo));
    values.emplace_back(QStringLiteral("Ist"), IntText(record.Ist));
    values.emplace_back(QStringLiteral("DSaldo"), IntText(record.DSaldo));
    values.emplace_back(QStringLiteral("Soll"), IntText(record.Soll));
    values.emplace_back(HardColumn(6), IntText(m_carried.cappingSum));
    values.emplace_back(HardColumn(7), IntText(m_carried.raisingSum));
    values.emplace_back(HardColumn(8), IntText(m_carried.savedTimeSum));
  }
  values.emplace_back(QStringLiteral("Hard9"), IntText(m_day.code));
  values.emplace_back(QStringLiteral("MC"), IntText(record.MC));
  values.emplace_back(QStringLiteral("Absent"), IntText(record.Absent));
  values.emplace_back(QStringLiteral("Hard10"), IntText(0));
  values.emplace_back(QStringLiteral("Hard14"), IntText(flexUsed ? 1 : 0));
  values.emplace_back(QStringLiteral("Hard15"), IntText(m_nHard15));
  return values;
}

FieldValues CTimeCalc::ReadBackValues(const CDayResult& record) const
{
  FieldValues values;
  for (const CCarriedAccount& account : m_carriedAccounts) {
    if (account.timeFlag)
      values.emplace_back(TimeColumn(account.index + 1), IntText(record.Time[account.index]));
    else
      values.emplace_back(CountColumn(account.index + 1), CountText(record.Count[account.index]));
  }
  values.emplace_back(HardColumn(5), OneDecimalText(record.Hard[4]));
  if (m_bNoBalance) {
    values.emplace_back(HardColumn(8), OneDecimalText(record.Hard[7]));
  } else {
    values.emplace_back(QStringLiteral("Soll"), IntText(record.Soll));
    values.emplace_back(HardColumn(8), IntText(m_carried.savedTimeSum));
  }
  return values;
}

void CTimeCalc::WriteDayRow(const CDayResult& record, const QString& date, int* changeFlag, bool finalWriteFollows)
{
  const QString& cardNr = record.cardNr;
  CDbTable table;
  if (!ValidDay(cardNr, date) || !OpenOrCreateTable(table, MonthTableName(QStringLiteral("ct"), date)))
    return;
  std::optional<CDayRowStore> own;
  StoredRows* rows = DayResultRows(own, table.TableName(), cardNr);
  if (!rows)
    return;
  StoredRow* row = rows->First(date);
  // A first write that left the row to this one tells what the row would hold.
  const std::optional<StoredRow> first = TakeFirstWrite(date);
  const StoredRow* before = first ? &*first : row;
  StoredDay stored;
  if (before) {
    stored = ReadStoredDay(*rows, *before, record, m_carriedAccounts);
    const int savedTime = m_bNoBalance ? static_cast<int>(record.Hard[7]) : m_carried.savedTimeSum;
    m_nSavedTimeCorrection = savedTime - rows->FieldInt(*before, QStringLiteral("Hard8"));
  } else {
    stored.vacationChanged = record.Hard[4] != 0;
    stored.halfDay = record.Hard[4] == 0.5;
    if (changeFlag)
      *changeFlag = 0;
  }

  // Counted in days, a changed target alone changes no vacation day.
  const bool inHours = m_cache.VacationInHours();
  if (stored.vacationChanged || (inHours && stored.soll != record.Soll && record.Hard[4] > 0)) {
    const double day = inHours ? (stored.vacationChanged ? record.Soll : record.Soll - stored.soll) / 60.0 : 1.0;
    if (stored.plannedDays > 0) {
      // The whole plan comes off; taken grows by what the day holds.
      const double taken = record.Hard[4] <= 0 ? 0.0 : record.Hard[4] < 1 ? day / 2 : day;
      BookVacationChange(record, date, taken, day * stored.plannedDays, true);
    } else {
      const double amount = stored.halfDay ? day / 2 : day;
      // Taken follows the direction of the change; an unchanged value books the change of the target.
      const bool grows = record.Hard[4] != stored.vacation ? record.Hard[4] > stored.vacation : record.Hard[4] > 0;
      BookVacationChange(record, date, grows ? amount : -amount, amount, false);
    }
  }
  if (stored.hard13 != 0)
    UpdateCheckedAccounts(date, stored.recNo, record);

  // Within a run, where nothing reads the row before the day's final write
  // (a checked day reads its stored row there), the final write alone builds it.
  if (finalWriteFollows && m_pDayRows && stored.hard13 == 0 && LeaveRowToFinalWrite(*rows, row, date, record)) {
    if (!m_splits.empty())
      WriteProjectRows(date, true);
    else
      RemoveProjectRows(cardNr, date);
    WriteFlexRow(cardNr, date);
    return;
  }

  // The row is written whole: a new one in one INSERT, a stored one in one UPDATE.
  const bool flexUsed = m_flex[0].code != 0;
  FieldValues values = DayRowValues(record, flexUsed);
  if (row) {
    rows->Update(*row, values);
  } else {
    values.emplace_back(QStringLiteral("all"), QStringLiteral("F"));
    values.emplace_back(QStringLiteral("Datum"), date);
    values.emplace_back(QStringLiteral("correction"), QStringLiteral("F"));
    values.emplace_back(QStringLiteral("CardNr"), cardNr);
    rows->Append(values);
  }

  if (!m_splits.empty())
    WriteProjectRows(date);
  else
    RemoveProjectRows(cardNr, date);

  if (const StoredRow* written = rows->First(date); !written) {
    if (changeFlag)
      *changeFlag = 1;
  } else if (changeFlag && *changeFlag != 0 && stored.carried != CarriedValuesOfRow(*rows, *written, m_carriedAccounts)) {
    *changeFlag = 0;
  }
  WriteFlexRow(cardNr, date);
}

// The row as the first write would have left it, for the final write to
// read back; false when that cannot be told and the row is written now.
bool CTimeCalc::LeaveRowToFinalWrite(const StoredRows& rows, const StoredRow* row, const QString& date,
                                     const CDayResult& record)
{
  std::optional<StoredRow> written = rows.AsWritten(row, ReadBackValues(record));
  if (!written)
    return false;
  m_firstWrite.emplace(date, std::move(*written));
  return true;
}

std::optional<CDayRowStore::Row> CTimeCalc::TakeFirstWrite(const QString& date)
{
  std::optional<std::pair<QString, StoredRow>> first = std::exchange(m_firstWrite, std::nullopt);
  if (!first || first->first != date)
    return std::nullopt;
  return std::move(first->second);
}

CDayRowStore& CTimeCalc::DayRows(std::optional<CDayRowStore>& own)
{
  return m_pDayRows ? *m_pDayRows : own.emplace();
}

// The person's rows of a day results table, in the order of its seeks.
CDayRowStore::Table* CTimeCalc::DayResultRows(std::optional<CDayRowStore>& own, const QString& table,
                                              const QString& cardNr)
{
  const CDayRowStore::Request request = DayResultRequest(table, cardNr);
  return DayRows(own).Rows(request);
}

CDayRowStore::Request CTimeCalc::DayResultRequest(const QString& table, const QString& cardNr)
{
  return {table, PersonKeyEquals(QStringLiteral("cardnr"), cardNr), QStringLiteral("cardnr,datum,correction,rec_num")};
}

CDayRowStore::Request CTimeCalc::ProjectRowRequest(const QString& table, const QString& cardNr)
{
  return {table, PersonKeyEquals(QStringLiteral("cardnr"), cardNr), QStringLiteral("rec_num")};
}

// The day's vacation value changed (days or hours): taken grows or shrinks
// by the change, a plan it replaces is taken off by the amount, in the
// columns before or after the department's deadline; then the account is
// recomputed.
void CTimeCalc::BookVacationChange(const CDayResult& record, const QString& date, double change, double amount,
                                   bool planned)
{
  const bool before = BeforeDeadline(m_cache.VacationDeadline(m_person.department), date);
  const QString takenColumn = before ? QStringLiteral("TakenBef") : QStringLiteral("Taken");
  const QString plannedColumn = before ? QStringLiteral("PlanedBef") : QStringLiteral("Planed");
  const int year = VacationYearOf(date, m_person.vacationYearMode, m_person.Birthday, m_person.Entry);
  CDbTable vacation;
  if (SeekVacationRow(vacation, record.cardNr, year)) {
    FieldValues values;
    if (planned)
      values.emplace_back(plannedColumn, QString::asprintf("%f", FieldDouble(vacation, plannedColumn) - amount));
    values.emplace_back(takenColumn, FieldDouble(vacation, takenColumn) + change);
    vacation.UpdateRow(values);
  } else if (vacation.QueryRan()) {
    vacation.AppendRow({{QStringLiteral("PersId"), record.cardNr}, {QStringLiteral("Year"), year}, {takenColumn, change}});
  }
  UpdateVacationAccount(record.cardNr, date);
}

void CTimeCalc::WriteFlexRow(const QString& cardNr, const QString& date)
{
  CDbTable table;
  const QString name = MonthTableName(QStringLiteral("fc"), date);
  const bool used = m_flex[0].code != 0;
  if (used ? !OpenOrCreateTable(table, name) : !m_cache.TableExists(name))
    return;
  std::optional<CDayRowStore> own;
  StoredRows* rows = DayRows(own).Rows(name, PersonKeyEquals(QStringLiteral("cardnr"), cardNr),
                                       QStringLiteral("cardnr,datum,rec_num"));
  StoredRow* row = rows ? rows->First(date) : nullptr;
  if (!used) {
    if (row)
      rows->Remove(*row);
    return;
  }
  if (!rows)
    return;
  FieldValues values;
  int k = 0;
  for (const CFlexSlot& slot : m_flex) {
    if (slot.value == 0)
      continue;
    ++k;
    values.emplace_back(NumberedColumn("flex", k), OneDecimalText(slot.value));
    values.emplace_back(NumberedColumn("name", k), QString::number(slot.code));
  }
  while (k < kFlexSlots) {
    ++k;
    values.emplace_back(NumberedColumn("flex", k), OneDecimalText(0));
    values.emplace_back(NumberedColumn("name", k), QStringLiteral("0"));
  }
  if (row) {
    rows->Update(*row, values);
    return;
  }
  values.emplace_back(QStringLiteral("Datum"), date);
  values.emplace_back(QStringLiteral("CardNr"), cardNr);
  rows->Append(values);
}

void CTimeCalc::UpdateCheckedAccounts(const QString& date, int recNo, const CDayResult& record)
{
  CDbTable stored;
  if (!ValidDay(record.cardNr, date)
      || !stored.Query(QStringLiteral("select * from ") + MonthTableName(QStringLiteral("ct"), date)
                           + QStringLiteral(" where rec_num=") + QString::number(recNo),
                       true)
      || stored.NotFound())
    return;
  std::array<double, kCounts> counts{};
  std::array<int, kTimes + 3> times{}; // the times, then Ist, DSaldo and Soll
  const std::array<QString, 3> totals = {QStringLiteral("ist"), QStringLiteral("dsaldo"), QStringLiteral("soll")};
  const std::array<int, 3> recordTotals = {record.Ist, record.DSaldo, record.Soll};
  bool changed = false;
  for (int n = 0; n < kCounts; ++n)
    changed |= (counts[n] = record.Count[n] - FieldDouble(stored, NumberedColumn("Count", n + 1))) != 0;
  for (int n = 0; n < kTimes; ++n)
    changed |= (times[n] = record.Time[n] - FieldInt(stored, NumberedColumn("Time", n + 1))) != 0;
  for (int n = 0; n < 3; ++n)
    changed |= (times[kTimes + n] = recordTotals[n] - FieldInt(stored, totals[n])) != 0;
  if (!changed)
    return;

  CDbTable checked;
  if (!OpenOrCreateTable(checked, QStringLiteral("chexcnt")))
    return;
  const bool found = checked.SeekKey(record.cardNr, date);
  FieldValues values;
  for (int n = 0; n < kCounts; ++n) {
    const QString column = NumberedColumn("Count", n + 1);
    values.emplace_back(column, CountText(counts[n] + (found ? FieldDouble(checked, column) : 0.0)));
  }
  for (int n = 0; n < kTimes + 3; ++n) {
    const QString column = n < kTimes ? NumberedColumn("Time", n + 1) : totals[n - kTimes];
    values.emplace_back(column, QString::number(times[n] + (found ? FieldInt(checked, column) : 0)));
  }
  if (found) {
    checked.UpdateRow(values);
    return;
  }
  values.emplace_back(QStringLiteral("Datum"), date);
  values.emplace_back(QStringLiteral("CardNr"), record.cardNr);
  checked.AppendRow(values);
}
