/*
 * Turns a view number into the SQL condition that picks the requests to list, and uses the same
 * condition again to decide whether one can still be processed. Processing reads the request
 * without a lock, checks its person and values and prepares the tables, then reads it again with
 * FOR UPDATE inside a transaction and goes on only if nothing differs. The effect and the mark on
 * the request share that transaction. Recalculation is left to the caller, which gets the person
 * and the range of days.
 */
#include "bookings/CorrectionRequests.h"

#include "bookings/AbsenceStore.h"
#include "bookings/CodeNames.h"
#include "bookings/CountCorrStore.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"

#include <algorithm>

namespace {
constexpr int kRequestStatus = -2;  // Sft of a booking entered by an approved request
constexpr int kLastMinute = 1439;
constexpr int kTimeAccounts = 50;

// The '1' and '2' that Mark writes both fail this test, so a processed request leaves the open
// views.
const QString kOpen = QStringLiteral("clevel = 1 AND (finished IS NULL OR TRIM(finished) IN ('', '0'))");

// The rows of a view, as the WHERE clause of BookCorr.
QString ViewCondition(int view)
{
  switch (view) {
  case kRequestBookings: return kOpen + QStringLiteral(" AND type = 0");
  case kRequestAbsences: return kOpen + QStringLiteral(" AND type = 3");
  case kRequestSurcharges: return kOpen + QStringLiteral(" AND type = 2");
  // NULL <> '1' is not true in SQL, so a request without any value in assigned needs the IS NULL
  // test to be listed. A view number other than 0, 1 or 2 also lands here.
  default: return QStringLiteral("finished = '1' AND type = 3 AND (assigned IS NULL OR assigned <> '1')");
  }
}

QString Text(const std::vector<std::optional<QString>>& row, size_t column)
{
  return column < row.size() && row[column] ? row[column]->trimmed() : QString();
}

bool IsFunctionCode(const QString& code)
{
  // toInt gives 0 for text that is no number; without the check before it, such a text would be
  // looked up as code 0.
  Snapshot found;
  return IsPlainInteger(code) && theDatabase.DescribeTable(QStringLiteral("McDef"))
         && theDatabase.Query(QStringLiteral("SELECT 1 FROM mcdef WHERE Code = ? LIMIT 1"), {code.toInt()}, found)
         && !found.rows.empty();
}

bool IsMinuteOfDay(const QString& text)
{
  // A day has 24 * 60 = 1440 minutes, so 0 is midnight, 1439 is 23:59 and 1440 is refused.
  return IsPlainInteger(text) && text.toInt() >= 0 && text.toInt() <= kLastMinute;
}

struct RequestRow {
  QString persId, dateFrom, dateTo, timeFrom, fct;
};

const QString kRowColumns = QStringLiteral("SELECT persid, datefrom, dateto, timefrom, fct FROM bookcorr");

// The request as it stands in the view; none when it left it.
std::optional<RequestRow> ReadRequest(int view, int recNum, bool forUpdate)
{
  Snapshot row;
  // The view's condition is part of the lookup by number, so a request finished in the meantime is
  // not found although its row still exists.
  const QString sql = kRowColumns + QStringLiteral(" WHERE rec_num = ? AND ") + ViewCondition(view)
                      + (forUpdate ? QStringLiteral(" FOR UPDATE") : QString());
  if (!theDatabase.Query(sql, {recNum}, row) || row.rows.empty())
    return std::nullopt;
  const auto& values = row.rows.front();
  return RequestRow{Text(values, 0), Text(values, 1), Text(values, 2), Text(values, 3), Text(values, 4)};
}

// Whether every value the approval writes is one we know; these values
// name the month's table and the account's column, and a day lies in the
// years the stores take.
bool IsValid(int view, const RequestRow& row)
{
  switch (view) {
  case kRequestBookings:
    return IsFieldYearDate(row.dateFrom) && IsMinuteOfDay(row.timeFrom) && IsFunctionCode(row.fct);
  case kRequestAbsences:
    // Dates as YYYYMMDD sort as text in the order of the days, so a plain comparison is enough:
    // "20240131" comes before "20240201".
    return IsFieldYearDate(row.dateFrom) && IsFieldYearDate(row.dateTo) && row.dateFrom <= row.dateTo
           && IsFunctionCode(row.fct);
  case kRequestSurcharges:
    // Here timeFrom is an amount of minutes to add and no time of day, so the limit of 1439 does
    // not apply. The account number must be 1 to 50 because it becomes part of a column name.
    return IsFieldYearDate(row.dateFrom) && IsPlainInteger(row.timeFrom) && IsPlainInteger(row.fct)
           && row.fct.toInt() >= 1 && row.fct.toInt() <= kTimeAccounts;
  default: return true;
  }
}

// Going through toInt drops leading zeros: "07" gives Time7, which IsCorrectionColumn accepts,
// while it would turn down Time07.
QString AccountColumn(const QString& fct) { return QStringLiteral("Time%1").arg(fct.toInt()); }

// Every table the approval writes, before its transaction.
bool PrepareTables(int view, const RequestRow& row)
{
  // Many databases commit the running transaction when a table is created, which would split the
  // effect from the mark. Absent is only looked up, not created; without it the approval ends as
  // NotStored.
  CDbTable table;
  switch (view) {
  case kRequestBookings: return OpenOrCreateTable(table, MonthTableName(QStringLiteral("bk"), row.dateFrom));
  case kRequestAbsences: return theDatabase.DescribeTable(QStringLiteral("Absent"));
  case kRequestSurcharges: return CCountCorrStore().Prepare();
  default: return true;
  }
}

bool CarryOut(int view, const RequestRow& row)
{
  switch (view) {
  case kRequestBookings: {
    CDbTable bookings;
    return bookings.Open(MonthTableName(QStringLiteral("bk"), row.dateFrom))
           && bookings.AppendRow({{QStringLiteral("Sft"), kRequestStatus},
                                  {QStringLiteral("PersId"), row.persId},
                                  {QStringLiteral("Date"), row.dateFrom},
                                  {QStringLiteral("Time"), row.timeFrom.toInt()},
                                  {QStringLiteral("Mc"), row.fct.toInt()}});
  }
  case kRequestAbsences:
    // Without PrepareTables the store writes no journal row: requests have none.
    return CAbsenceStore().Insert({row.persId, row.fct.toInt(), row.dateFrom, row.dateTo, 0});
  case kRequestSurcharges:
    // Add keeps earlier corrections: 30 minutes stored and 15 requested make 45. An outcome other
    // than Changed counts as failure and keeps Mark from running.
    return CCountCorrStore().Write(row.persId, row.dateFrom, {{AccountColumn(row.fct), row.timeFrom.toDouble()}},
                                   CorrectionMode::Add)
           == BookingOutcome::Changed;
  default: return true;
  }
}

bool Mark(int view, int recNum, bool approve)
{
  // finished stays '1' on acknowledging; it is the test on assigned that drops the request from
  // this view.
  if (view == kRequestApproved)
    return theDatabase.Execute(QStringLiteral("UPDATE bookcorr SET assigned = '1' WHERE rec_num = ?"), {recNum});
  // '1' passes an absence on to the approved view as long as assigned is not '1' yet, while '2'
  // matches no view.
  return theDatabase.Execute(QStringLiteral("UPDATE bookcorr SET finished = ?, level1 = ?, clevel = '1' "
                                            "WHERE rec_num = ?"),
                             {approve ? QStringLiteral("1") : QStringLiteral("2"), g_strCurrentUser, recNum});
}
} // namespace

std::vector<CorrectionRequest> ListCorrectionRequests(int view, const std::vector<PersonEntry>& persons)
{
  std::vector<CorrectionRequest> requests;
  Snapshot rows;
  if (!theDatabase.DescribeTable(QStringLiteral("BookCorr"))
      || !theDatabase.Query(QStringLiteral("SELECT rec_num, persid, datefrom, dateto, timefrom, fct, info FROM bookcorr "
                                           "WHERE ")
                                + ViewCondition(view) + QStringLiteral(" ORDER BY persid, `timestamp`, rec_num"),
                            rows))
    return requests;
  const bool accounts = view == kRequestSurcharges;
  for (const auto& row : rows.rows) {
    const QString persId = Text(row, 1);
    const auto person = std::find_if(persons.begin(), persons.end(),
                                     [&](const PersonEntry& entry) { return entry.fileNr.trimmed() == persId; });
    // A blank persId is dropped by its own test, since it would match a list entry with a blank
    // FileNr.
    if (persId.isEmpty() || person == persons.end())
      continue;
    const QString fct = Text(row, 5);
    const QString codes = accounts ? QStringLiteral("Cntnames") : QStringLiteral("McDef");
    requests.push_back({Text(row, 0).toInt(), persId, person->name, Text(row, 2), Text(row, 3), Text(row, 4), fct,
                        IsPlainInteger(fct) ? NameOfCode(codes, fct.toInt()) : QString(), Text(row, 6)});
  }
  return requests;
}

QString CorrectionRequestRightKey(int view)
{
  switch (view) {
  case kRequestBookings: return QStringLiteral("MPK002");
  case kRequestSurcharges: return QStringLiteral("MPK003");
  default: return QStringLiteral("MPK004");
  }
}

RequestResult ProcessCorrectionRequest(int view, int recNum, bool approve, const std::vector<PersonEntry>& persons)
{
  RequestResult result;
  if (!theDatabase.DescribeTable(QStringLiteral("BookCorr")))
    return result;
  const std::optional<RequestRow> row = ReadRequest(view, recNum, false);
  if (!row) {
    result.outcome = RequestOutcome::Gone;
    return result;
  }
  // Rejecting skips IsValid, so a request with unusable values can still be closed.
  if (!HoldsPerson(persons, row->persId) || (approve && !IsValid(view, *row))) {
    result.outcome = RequestOutcome::Invalid;
    return result;
  }
  if (approve && !PrepareTables(view, *row))
    return result;
  // Set inside the lambda and read after it: the false result alone does not tell a changed
  // request from a failed statement.
  bool gone = false;
  const bool committed = RunInTransaction(Refusal::Journalled, [&] {
    const std::optional<RequestRow> locked = ReadRequest(view, recNum, true);
    // What was checked is what is written: the front end may have changed the row.
    gone = !locked || locked->persId != row->persId || locked->dateFrom != row->dateFrom
           || locked->dateTo != row->dateTo || locked->timeFrom != row->timeFrom || locked->fct != row->fct;
    if (gone)
      return false;
    return (!approve || CarryOut(view, *row)) && Mark(view, recNum, approve);
  });
  if (!committed) {
    result.outcome = gone ? RequestOutcome::Gone : RequestOutcome::NotStored;
    return result;
  }
  result.outcome = RequestOutcome::Done;
  result.recalculate = approve && view != kRequestApproved;
  result.persId = row->persId;
  result.from = row->dateFrom;
  // dateTo is checked for absences only, so the other views report the single day dateFrom.
  result.to = view == kRequestAbsences ? row->dateTo : row->dateFrom;
  return result;
}
