/*
 * Finds a person's correction row of a day and changes values in it, or appends a row when there
 * is none. Write makes its refusals and creates the table before the transaction; WriteUnit then
 * locks, reads, computes and writes inside it. WriteUnit reports through outcome, because the
 * transaction's result does not tell why it ended. Store recalculates only after Write has
 * returned, so the calculation works on committed values.
 */
#include "bookings/CountCorrStore.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "shell/DayBookingEdit.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
const QString kTable = QStringLiteral("CountCorr");
constexpr int kNoFrameOverride = -1;  // Hard19, Hard20 of a new row
constexpr int kTimeAccounts = 50;
constexpr int kCountAccounts = 40;

// A whole number binds as an integer, so an int column takes it unchanged.
QVariant Bound(double value)
{
  // 30.0 binds as the integer 30, while 7.5 has a fraction and stays a double.
  return value == std::floor(value) ? QVariant(static_cast<qlonglong>(value)) : QVariant(value);
}

std::optional<CorrectionRow> RowOf(const Snapshot& result)
{
  if (result.rows.empty())
    return std::nullopt;
  CorrectionRow row;
  // Lower-case keys let Field find a column however the table or the caller spells it. NULL
  // becomes empty text, the same answer Field gives for an unknown column.
  for (size_t i = 0; i < result.columns.size(); ++i)
    row.fields[result.columns[i].name.toLower()] = result.rows.front()[i].value_or(QString());
  return row;
}

const QString kRowOfDay = QStringLiteral("SELECT * FROM countcorr WHERE cardnr=? AND datum=? ORDER BY rec_num LIMIT 1");
} // namespace

QString CorrectionRow::Field(const QString& column) const
{
  const auto found = fields.find(column.toLower());
  return found == fields.end() ? QString() : found->second;
}

bool IsCorrectionColumn(const QString& column)
{
  static const QRegularExpression numbered(QStringLiteral("^(time|count)([1-9][0-9]?)$"),
                                           QRegularExpression::CaseInsensitiveOption);
  const QString name = column.toLower();
  if (name == u"saldo" || name == u"hard8" || name == u"hard6" || name == u"hard19" || name == u"hard20")
    return true;
  const QRegularExpressionMatch match = numbered.match(name);
  if (!match.hasMatch())
    return false;
  // The pattern takes 1 to 99 without leading zeros, and the account limits cut that down: time50
  // and count40 pass, time51 and count41 do not.
  const int number = match.captured(2).toInt();
  return number <= (match.captured(1) == u"time" ? kTimeAccounts : kCountAccounts);
}

CCountCorrStore::CCountCorrStore(CDatabase& database)
    : m_database(database)
{
}

bool CCountCorrStore::Prepare()
{
  CDbTable table(&m_database);
  return OpenOrCreateTable(table, kTable);
}

std::optional<CorrectionRow> CCountCorrStore::Read(const QString& person, const QString& date)
{
  Snapshot result;
  if (!m_database.DescribeTable(kTable) || !m_database.Query(kRowOfDay, {person, date}, result))
    return std::nullopt;
  return RowOf(result);
}

BookingOutcome CCountCorrStore::Write(const QString& person, const QString& date, const CorrectionValues& values,
                                      CorrectionMode mode)
{
  // One column that is not permitted turns down the whole call before a table is touched, so the
  // other values are not written either.
  for (const auto& value : values)
    if (!IsCorrectionColumn(value.first))
      return BookingOutcome::Nothing;
  if (!IsPlainInteger(person) || !IsPlainInteger(date))
    return BookingOutcome::NotStored;
  if (RefuseDateOutsideYears(date))
    return BookingOutcome::Refused;
  if (!Prepare())
    return BookingOutcome::NotStored;
  BookingOutcome outcome = BookingOutcome::NotStored;
  if (!RunInTransaction(Refusal::Journalled, [&] { return WriteUnit(person, date, values, mode, outcome); }, m_database))
    return outcome == BookingOutcome::PersonGone ? outcome : BookingOutcome::NotStored;
  return BookingOutcome::Changed;
}

// The person's row lock first: every writer of the person's day waits for
// the one before, and then finds the row that one appended.
bool CCountCorrStore::WriteUnit(const QString& person, const QString& date, const CorrectionValues& values,
                                CorrectionMode mode, BookingOutcome& outcome)
{
  outcome = BookingOutcome::NotStored;
  Snapshot lock;
  if (!m_database.Query(QStringLiteral("SELECT rec_num FROM persstam WHERE FileNr=? FOR UPDATE"), {person}, lock))
    return false;
  if (lock.rows.empty()) {
    outcome = BookingOutcome::PersonGone;
    return false;
  }
  Snapshot found;
  if (!m_database.Query(kRowOfDay + QStringLiteral(" FOR UPDATE"), {person, date}, found))
    return false;
  const std::optional<CorrectionRow> row = RowOf(found);
  FieldValues written;
  for (const auto& [column, value] : values) {
    // With Replace, or without a row, former is 0 and the value stands alone. With Add, 30 stored
    // and -10 given make 20; an empty field counts as 0.
    const double former = mode == CorrectionMode::Add && row ? row->Field(column).trimmed().toDouble() : 0;
    written.emplace_back(column, Bound(former + value));
  }
  CDbTable table(&m_database);
  if (!table.Open(kTable))
    return false;
  if (row) {
    // Going by rec_num updates the very row that was read and locked above, even if the day has
    // several.
    if (!table.GoToRecNo(row->Field(QStringLiteral("rec_num")).toInt()) || !table.UpdateRow(written))
      return false;
  } else {
    FieldValues whole{{QStringLiteral("CardNr"), person},
                      {QStringLiteral("Datum"), date},
                      {QStringLiteral("correction"), QStringLiteral("T")}};
    for (const char* flag : {"Hard19", "Hard20"}) {
      // A flag among the given values is not added here, or its column would stand twice in the
      // new row: with Hard19 given as -2, only Hard20 gets the -1. Case is ignored because
      // IsCorrectionColumn ignores it too.
      const auto given = std::find_if(written.begin(), written.end(), [flag](const auto& value) {
        return value.first.compare(QLatin1String(flag), Qt::CaseInsensitive) == 0;
      });
      if (given == written.end())
        whole.emplace_back(QLatin1String(flag), kNoFrameOverride);
    }
    whole.insert(whole.end(), written.begin(), written.end());
    if (!table.AppendRow(whole))
      return false;
  }
  outcome = BookingOutcome::Changed;
  return true;
}

BookingResult CCountCorrStore::Store(const QString& person, const QString& date, const CorrectionValues& values,
                                     CorrectionMode mode)
{
  BookingResult result;
  result.outcome = Write(person, date, values, mode);
  // When the recalculation fails, the outcome stays Changed with recalculated false: the
  // correction is stored, but the day's results may not show it yet.
  if (result.outcome == BookingOutcome::Changed)
    result.recalculated = RecalculateBookingDay(date, person, false);
  return result;
}
