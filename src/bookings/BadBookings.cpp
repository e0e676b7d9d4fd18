/*
 * Lists the bookings that have no person and resolves them, either by moving one to a person's
 * month table or by deleting it. Both ways lock the row first inside the transaction, so of two
 * workstations working on the same row only one handles it and the other learns that it is gone.
 * The gone flag travels from LockRow through the callback to Outcome, which turns it into the
 * caller's result.
 */
#include "bookings/BadBookings.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "terminals/JobText.h"
#include "terminals/TermBase.h"

namespace {
const QString kStore = QStringLiteral("Badbooks");

QString Text(const std::vector<std::optional<QString>>& row, size_t column)
{
  return column < row.size() && row[column] ? row[column]->trimmed() : QString();
}

// The row's date, read afresh; empty when the row is gone.
QString StoredDate(int recNum)
{
  // Read without a lock, because the date is needed to choose the month's table before the
  // transaction begins. Whether the row still exists is decided later by LockRow.
  Snapshot row;
  if (!theDatabase.Query(QStringLiteral("SELECT `Date` FROM badbooks WHERE rec_num = ?"), {recNum}, row)
      || row.rows.empty())
    return QString();
  return Text(row.rows.front(), 0);
}

// The row under lock: gone when another workstation took it meanwhile.
bool LockRow(int recNum, bool& gone)
{
  Snapshot row;
  if (!theDatabase.Query(QStringLiteral("SELECT rec_num FROM badbooks WHERE rec_num = ? FOR UPDATE"), {recNum}, row))
    return false;
  // Set only when the query ran, so a failed statement leaves gone false and ends as NotStored,
  // not as RowGone.
  gone = row.rows.empty();
  return !gone;
}

BadBookingOutcome Outcome(bool committed, bool gone)
{
  return committed ? BadBookingOutcome::Done : gone ? BadBookingOutcome::RowGone : BadBookingOutcome::NotStored;
}
} // namespace

std::vector<BadBooking> ListBadBookings()
{
  std::vector<BadBooking> bookings;
  Snapshot rows;
  if (!theDatabase.DescribeTable(kStore)
      || !theDatabase.Query(QStringLiteral("SELECT rec_num, PersId, `Date`, `Time`, Mc FROM badbooks "
                                           "ORDER BY PersId, rec_num"),
                            rows))
    return bookings;
  for (const auto& row : rows.rows)
    bookings.push_back({Text(row, 0).toInt(), Text(row, 1), Text(row, 2), Text(row, 3).toInt(), Text(row, 4).toInt()});
  return bookings;
}

// The card is stripped of blanks and leading zeros before the lookup, so " 00123" is searched as
// "123". The owner is the return value; person and inJob are there because the call takes them.
QString BadBookingOwner(const QString& card)
{
  CTermBase intake;
  QString trimmed = card.trimmed();
  QString person;
  int inJob = 0;
  return intake.FindCardOwner(TrimLeadingZeros(trimmed), person, inJob).trimmed();
}

BadBookingOutcome MoveBadBooking(int recNum, const QString& person, QString* date)
{
  // The date names the month's table: only a real day of the years the
  // stores take may.
  const QString stored = StoredDate(recNum);
  if (stored.isEmpty())
    return BadBookingOutcome::RowGone;
  if (!IsFieldYearDate(stored))
    return BadBookingOutcome::NoTable;
  // A table name cannot be bound as a parameter and is put into the SQL text below, which is why
  // the date is checked first.
  const QString table = MonthTableName(QStringLiteral("bk"), stored);
  CDbTable bookings;
  // Done ahead of the transaction, since creating a table inside it would commit it early.
  if (!OpenOrCreateTable(bookings, table))
    return BadBookingOutcome::NoTable;
  bool gone = false;
  const bool committed = RunInTransaction(Refusal::Journalled, [&] {
    // The lock comes before the copy, and the copy before the DELETE, because INSERT ... SELECT
    // reads the row from the store. Only PersId is replaced, by the person given.
    return LockRow(recNum, gone)
           && theDatabase.Execute(QStringLiteral("INSERT INTO %1 (PersId, `Date`, `Time`, Mc, GsTn, GtTn, Id) "
                                                 "SELECT ?, `Date`, `Time`, Mc, GsTn, GtTn, Id FROM badbooks "
                                                 "WHERE rec_num = ?")
                                      .arg(table),
                                  {person, recNum})
           && theDatabase.Execute(QStringLiteral("DELETE FROM badbooks WHERE rec_num = ?"), {recNum});
  });
  // The caller's date is set only for a committed move.
  if (committed && date)
    *date = stored;
  return Outcome(committed, gone);
}

BadBookingOutcome DeleteBadBooking(int recNum)
{
  bool gone = false;
  const bool committed = RunInTransaction(Refusal::Journalled, [&] {
    // A DELETE that matches no row is no error in SQL, so without the lock step a row already
    // taken would count as deleted.
    return LockRow(recNum, gone)
           && theDatabase.Execute(QStringLiteral("DELETE FROM badbooks WHERE rec_num = ?"), {recNum});
  });
  return Outcome(committed, gone);
}
